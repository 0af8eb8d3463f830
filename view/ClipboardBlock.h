#pragma once
// What Copy Block puts on the clipboard and the pastes take from it. The private format
// "KvxData" holds a little-endian 32-bit count n and then n values (the block's bytes, or one
// 0/1 byte per fuse); a hex text of the same values goes beside it for other programs, lines
// ending after each address whose low four bits are all set, as the dump's lines do (with the
// platform's line end, a line feed).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ClipboardBlock {

// The clipboard's name for the private format "KvxData": every program that asks for it by
// this name gets the same data.
constexpr const char* kMimeType = "application/x-kvxdata";
// The most values a copy puts on the clipboard (message 441 above it); the hex text, three
// times larger, goes only with blocks up to kMaxTextValues.
constexpr uint64_t kMaxValues = 0x10000000;
constexpr uint64_t kMaxTextValues = 0x1000000;

// The private format's data of these values.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& values);
// The values of the private format's data; none when the data is shorter than its count says
// (any program can put data under the name).
std::optional<std::vector<uint8_t>> Decode(const std::vector<uint8_t>& data);
// "%02X " for each value, a line end after the one whose address ends in 0xF.
std::string Text(const std::vector<uint8_t>& values, uint32_t firstAddress);

} // namespace ClipboardBlock
