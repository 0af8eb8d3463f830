#pragma once
// Writer of extended Tektronix hex files (format 18): a data record with a 6-digit address
// for each run of up to 16 defined bytes, and the termination record "%0A81640000".

#include "formats/NibbleFileWrite.h"

class CEThxFileWrite : public CNibbleFileWrite {
public:
    explicit CEThxFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int End() override;

private:
    void PutRun(const uint8_t* data, uint32_t count, bool startsBlock) override;
};
