#pragma once
// Writer of C source data (format 10): one line "\t0x01, 0x02, ...," of up to 16 constants for
// each run of defined bytes. No addresses are written: the bytes after a hole move down when
// the file is read back.

#include "buffer/ObjFileWrite.h"

class CCSrcFileWrite : public CObjFileWrite {
public:
    explicit CCSrcFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;

private:
    uint32_t m_nAddress = 0;
};
