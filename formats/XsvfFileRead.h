#pragma once
// Reader of XSVF files (format 26): the compact binary JTAG programs are not decoded; their
// bytes are loaded as they stand, page by page, honouring the file address offset, byte
// select and polarity of the file.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CXsvfFileRead : public CObjFileRead {
public:
    CXsvfFileRead(CObjFile* buffer, const char* path);

    // 0, or 15 when the settings leave no byte of the file to show.
    int ParsePages(int firstPage, int secondPage) override;

private:
    // Each gives the number of bytes stored at the start of the span's destination.
    uint32_t LoadAlternateBytes(uint8_t* data, uint8_t* mask, uint64_t spanStart,
                                uint32_t spanLength, uint64_t imageSize);
    uint32_t LoadAllBytes(uint8_t* data, uint8_t* mask, uint64_t spanStart, uint32_t spanLength,
                          uint64_t imageSize);
    void ComposeWarnings();
};
