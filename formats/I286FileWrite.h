#pragma once
// Writer of Intel 80286 absolute object files (format 15): the 96-byte header, one data block
// for each run of up to 16384 defined bytes, and the file's checksum byte. The header's length
// field counts the blocks, so it is completed once they are written. Addresses have 24 bits.

#include "formats/AbsObjFileWrite.h"

class CI286FileWrite : public CAbsObjFileWrite {
public:
    explicit CI286FileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int End() override;

protected:
    void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) override;

private:
    uint32_t m_nBlockBytes = 0;
};
