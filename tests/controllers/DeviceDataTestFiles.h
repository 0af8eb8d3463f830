#pragma once
// Device-data file images for tests.

#include "controllers/DeviceDataFile.h"

#include <cstdint>
#include <vector>

// Stores a little-endian 32-bit value in an image.
inline void Put32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A file of three records: 1 and 3 hold data (3 bytes and 40 bytes of 0xA5), 2 is absent.
inline std::vector<uint8_t> ThreeRecords() {
    return CDeviceDataFile::BuildImage(
        {{1, {0x11, 0x22, 0x33}}, {3, std::vector<uint8_t>(40, 0xA5)}});
}
