#pragma once
// Where the JEDEC and POF readers get a user signature from the fuse bits: the device layer's
// text maps, which that layer installs here because it sits above the readers. With none
// installed there is no device to map the bits, so no signature is found and the header text
// stays as it is.

#include <cstddef>
#include <cstdint>

enum class FuseTextKind {
    Jedec, // a JEDEC file's user signature
    Pof,   // a POF file's user signature
};

// Fills the zero-terminated header field of `capacity` bytes from data[0..dataLen) read as
// fuseCount fuses; 1 when a text was found, 0 when none.
using FuseTextExtractor = int (*)(FuseTextKind kind, const uint8_t* data, size_t dataLen,
                                  uint32_t fuseCount, char* header, size_t capacity);
void SetFuseTextExtractor(FuseTextExtractor extractor);
int ExtractFuseText(FuseTextKind kind, const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                    char* header, size_t capacity);
