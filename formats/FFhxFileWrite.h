#pragma once
// Writer of free-format hexadecimal files (format 11): values as two upper-case digits.

#include "formats/FreeFileWrite.h"

class CFFhxFileWrite : public CFreeFileWrite {
public:
    explicit CFFhxFileWrite(CObjFile* buffer);

protected:
    void PutValue(uint8_t value) override { PutHexByte(value); }
};
