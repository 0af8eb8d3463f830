#pragma once
// Bytes as hexadecimal text and back, many at a time: the record formats spend most of their
// time here.

#include <cstddef>
#include <cstdint>

// count bytes as 2 × count upper-case digits, high digit first; the sum of the bytes.
uint32_t EncodeHex(const uint8_t* data, size_t count, char* text);

// 2 × count digits, high digit first, as count bytes, their sum added to sum. False, with sum
// unchanged and out not to be used, when any character is not an upper-case hexadecimal digit
// (lower case included: callers that take it read those bytes one by one). readable is how
// many characters from text may be read, at least 2 × count: with 16 or more a short run is
// decoded in one step, whatever follows it.
bool DecodeUpperHex(const uint8_t* text, size_t count, uint8_t* out, uint32_t& sum,
                    size_t readable = 0);
