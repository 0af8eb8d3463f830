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

// The names the private data goes under, the same data under each: a MIME type for the
// desktop's programs, and the format's own name "KvxData", which programs that register the
// format by that name ask for. A paste takes the first of them that the clipboard holds.
constexpr const char* kFormatNames[] = {"application/x-kvxdata", "KvxData"};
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
// The values of hexadecimal text: the text Text writes, and what other programs copy as bytes.
// Items are separated by blanks, line ends and commas; an item is pairs of hex digits, each
// pair a byte in the order written ("1234" is 12 then 34), or "0x" and one or two digits.
// None when the text holds no item or anything else (a word, an odd digit, more than
// kMaxValues bytes): it is not data to paste.
std::optional<std::vector<uint8_t>> ParseText(const std::string& text);

} // namespace ClipboardBlock
