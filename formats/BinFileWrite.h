#pragma once
// Writer of plain binary images (format 4): every byte of the range, holes holding the fill.

#include "buffer/ObjFileWrite.h"

class CBinFileWrite : public CObjFileWrite {
public:
    explicit CBinFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    // The bytes as they stand; the mask is not consulted. A failed stream shows message 124
    // (once) and gives 0.
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;
};
