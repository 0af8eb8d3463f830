/*
 * Turns a block's values into the private clipboard format and into hex text, and reads both back.
 * Encode and Decode mirror each other, as do Text and ParseText, though ParseText accepts more
 * than Text writes. Both readers treat their input as foreign: they return none for what does not
 * fit and hand back no partial result.
 */
#include "view/ClipboardBlock.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace ClipboardBlock {

namespace {
constexpr size_t kCountBytes = 4;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// The byte of one or two hex digits; none for anything else.
std::optional<uint8_t> ByteOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 2)
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        const char* at = std::strchr(kHex, std::toupper(static_cast<unsigned char>(c)));
        // strchr also finds the zero that ends kHex, so a zero character in the text would pass as
        // a digit of value 16 without this test.
        if (c == '\0' || !at)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(at - kHex);
    }
    return static_cast<uint8_t>(value);
}
} // namespace

std::vector<uint8_t> Encode(const std::vector<uint8_t>& values) {
    std::vector<uint8_t> data;
    data.reserve(values.size() + kCountBytes);
    // The count field has 32 bits, so the number of values must fit in it; kMaxValues does.
    const auto n = static_cast<uint32_t>(values.size());
    // Lowest byte first: 300 values, 0x12C, are written as 2C 01 00 00.
    for (size_t i = 0; i < kCountBytes; ++i)
        data.push_back(static_cast<uint8_t>(n >> (8 * i)));
    data.insert(data.end(), values.begin(), values.end());
    return data;
}

std::optional<std::vector<uint8_t>> Decode(const std::vector<uint8_t>& data) {
    if (data.size() < kCountBytes)
        return std::nullopt;
    uint64_t n = 0;
    for (size_t i = 0; i < kCountBytes; ++i)
        n |= uint64_t{data[i]} << (8 * i);
    // The subtraction cannot wrap, since the size was checked above. Bytes beyond the count are
    // ignored, and a count of 0 gives an empty vector, not none.
    if (n > data.size() - kCountBytes)
        return std::nullopt;
    return std::vector<uint8_t>(data.begin() + kCountBytes,
                                data.begin() + static_cast<std::ptrdiff_t>(kCountBytes + n));
}

std::string Text(const std::vector<uint8_t>& values, uint32_t firstAddress) {
    std::string text;
    // Three characters for each value and ample room for the line ends, which come at most once in
    // 16 values.
    text.reserve(values.size() * 3 + values.size() / 8);
    uint32_t address = firstAddress;
    for (uint8_t value : values) {
        text += kHex[value >> 4];
        text += kHex[value & 0xF];
        text += ' ';
        // The break follows the address and not the count, so the first line may be short: from
        // 0x1E it ends after two values.
        if ((address & 0xF) == 0xF)
            text += '\n';
        ++address;
    }
    return text;
}

std::optional<std::vector<uint8_t>> ParseText(const std::string& text) {
    std::vector<uint8_t> values;
    size_t at = 0;
    while (at < text.size()) {
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view item(text.data() + at, end - at);
        at = end;
        // A bare "0x" is too short to count as prefixed; it goes on as a pair of digits and is
        // refused at the x.
        const bool prefixed =
            item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X');
        if (prefixed) {
            // "0x5" and "0x05" alike: one byte.
            const std::optional<uint8_t> value = ByteOf(item.substr(2));
            if (!value)
                return std::nullopt;
            values.push_back(*value);
        } else {
            // Without a prefix an odd number of digits cannot be split into bytes: "123" might be
            // 12 3 or 1 23.
            if (item.size() % 2 != 0)
                return std::nullopt;
            for (; !item.empty(); item.remove_prefix(2)) {
                const std::optional<uint8_t> value = ByteOf(item.substr(0, 2));
                if (!value)
                    return std::nullopt;
                values.push_back(*value);
            }
        }
        // Checked after each item, so that a long text is given up early and not read to its end.
        if (values.size() > kMaxValues)
            return std::nullopt;
    }
    // An empty text, or one of separators only, gets here without a value.
    if (values.empty())
        return std::nullopt;
    return values;
}

} // namespace ClipboardBlock
