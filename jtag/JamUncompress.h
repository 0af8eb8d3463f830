#pragma once
// The decompressor of ACA data: an LZ stream of literal runs and back-references, read least
// significant bit first. Bounded on both sides: it never reads past its input nor writes past
// its output, and a stream that runs out or refers before its start is refused.

#include <cstdint>

// The bytes produced, or -1 when the stated length exceeds the destination, the input runs
// out, or a back-reference lies outside what was produced. The window is 8191 bytes in
// STAPL (version 2), 8192 otherwise.
int32_t JamUncompress(const uint8_t* in, int32_t inLength, uint8_t* out, int32_t outLength,
                      int version);
// The number of significant bits of a value, 1 for 0.
int JamBitsNeeded(int32_t value);
