#pragma once
// Writer of XSVF files (format 26): the buffer's bytes from its lowest to its highest address
// as they stand, without header or trailer.

#include "buffer/ObjFileWrite.h"

class CXsvfFileWrite : public CObjFileWrite {
public:
    explicit CXsvfFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    // The bytes as they stand; undefined ones with the value the window holds. A failed
    // stream shows message 124 and gives 0.
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;
};
