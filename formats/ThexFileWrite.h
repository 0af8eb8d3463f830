#pragma once
// Writer of Tektronix hex files (format 17): a record of up to 16 bytes for each run of
// defined bytes, and the termination record "/00000000". Addresses have 16 bits.

#include "formats/NibbleFileWrite.h"

class CThexFileWrite : public CNibbleFileWrite {
public:
    explicit CThexFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int End() override;

private:
    void PutRun(const uint8_t* data, uint32_t count, bool startsBlock) override;
};
