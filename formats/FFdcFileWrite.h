#pragma once
// Writer of free-format decimal files (format 12): values as three digits with leading zeros.

#include "formats/FreeFileWrite.h"

class CFFdcFileWrite : public CFreeFileWrite {
public:
    explicit CFFdcFileWrite(CObjFile* buffer);

    // The low byte of the value as hundreds, tens and units.
    void PutDecimal(int value);

protected:
    void PutValue(uint8_t value) override { PutDecimal(value); }
};
