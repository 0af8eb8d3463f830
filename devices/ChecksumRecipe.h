#pragma once
// The 16-bit fuse checksum of a POF (tag 7) image by the device's recipe: an initial sum and
// blocks of rows x bytes, each block 18 bytes after the end of the previous one.

#include "devices/TransformLibrary.h"

#include <cstddef>
#include <cstdint>

class CChecksumRecipe {
public:
    // Runs the recipe whose body the record's stream stands at over data[0..len). Returns 1
    // with the sum, or 0 after a message: 408 for a recipe without blocks or cut short, 232
    // when its blocks run past the data.
    static int Calc(CXformRecord& record, const uint8_t* data, size_t len, uint16_t& sum);
    // The recipe's initial sum.
    static int ReadInit(CXformRecord& record, uint32_t& value);

    // Each block begins after the packet header this many bytes on.
    static constexpr uint32_t kBlockGap = 18;
};
