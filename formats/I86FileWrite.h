#pragma once
// Writer of Intel 8086 absolute object modules (format 14): the L-module and T-module
// headers, one physical enumerated data record for each run of up to 16384 defined bytes, and
// the module end. Addresses have 20 bits.

#include "formats/AbsObjFileWrite.h"

class CI86FileWrite : public CAbsObjFileWrite {
public:
    explicit CI86FileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int End() override;

protected:
    void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) override;

private:
    void PutHeader(uint8_t type);
};
