#pragma once
// Writer of Intel 8080 absolute object modules (format 13): the module header, one content
// record for each run of up to 32768 defined bytes, the module end and the end of file.
// Addresses have 16 bits.

#include "formats/AbsObjFileWrite.h"

class CI80FileWrite : public CAbsObjFileWrite {
public:
    explicit CI80FileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int End() override;

protected:
    void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) override;
};
