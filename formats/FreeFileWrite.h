#pragma once
// Base of the free-format writers: every byte from the low to the high address, holes with
// the value the window holds for them, in lines of up to 16 values, each value followed by a
// blank.

#include "buffer/ObjFileWrite.h"

class CFreeFileWrite : public CObjFileWrite {
public:
    explicit CFreeFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {}

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;

protected:
    virtual void PutValue(uint8_t value) = 0;

private:
    uint32_t m_nAddress = 0;
};
