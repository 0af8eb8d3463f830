#include "view/ClipboardBlock.h"

namespace ClipboardBlock {

namespace {
constexpr size_t kCountBytes = 4;
constexpr char kHex[] = "0123456789ABCDEF";
} // namespace

std::vector<uint8_t> Encode(const std::vector<uint8_t>& values) {
    std::vector<uint8_t> data;
    data.reserve(values.size() + kCountBytes);
    const auto n = static_cast<uint32_t>(values.size());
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
    if (n > data.size() - kCountBytes)
        return std::nullopt;
    return std::vector<uint8_t>(data.begin() + kCountBytes,
                                data.begin() + static_cast<std::ptrdiff_t>(kCountBytes + n));
}

std::string Text(const std::vector<uint8_t>& values, uint32_t firstAddress) {
    std::string text;
    text.reserve(values.size() * 3 + values.size() / 8);
    uint32_t address = firstAddress;
    for (uint8_t value : values) {
        text += kHex[value >> 4];
        text += kHex[value & 0xF];
        text += ' ';
        if ((address & 0xF) == 0xF)
            text += '\n';
        ++address;
    }
    return text;
}

} // namespace ClipboardBlock
