#pragma once
// One line of a hexadecimal record format, built in place and then put out whole: characters,
// and bytes as two upper-case hexadecimal digits each, whose sum it keeps. A line holds a
// record of up to 255 bytes with its marks, count, address, checksum and line end.

#include "buffer/HexText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The low bytes (1 to 4) of a number as 2 × bytes digits, most significant first, written
// with eight characters' room at text; the sum of those bytes.
inline uint32_t PutNumberDigits(char* text, uint32_t value, int bytes) {
    // All eight digits at once: the bytes wanted, most significant first, one to a 16-bit
    // lane from the lowest; then each lane's high nibble in its first byte, its low nibble in
    // its second, and the nibbles made ASCII digits.
    const uint32_t top = value << (8 * (4 - bytes));
    uint64_t lanes = __builtin_bswap32(top);
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFu;
    lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FFu;
    uint64_t v = (lanes >> 4 | lanes << 8) & 0x0F0F0F0F0F0F0F0Fu;
    const uint64_t letters = ((v + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
    v += 0x3030303030303030u + 7 * letters;
    char digits[8];
    for (int i = 0; i < 8; ++i)
        digits[i] = static_cast<char>(v >> (8 * i));
    std::memcpy(text, digits, 8);
    // The four lanes summed in the top one.
    return static_cast<uint32_t>((lanes * 0x0001000100010001u) >> 48);
}

class CHexLine {
public:
    static constexpr size_t kCapacity = 2 * (255 + 8) + 8;

    // A line built in a buffer of its own,
    CHexLine() = default;
    // or in place in text, which has room for kCapacity characters (an output buffer).
    explicit CHexLine(char* text) : m_pText(text) {}
    CHexLine(const CHexLine&) = delete;
    CHexLine& operator=(const CHexLine&) = delete;

    void Char(char c) {
        if (m_nSize < kCapacity)
            m_pText[m_nSize++] = c;
    }
    void Byte(uint32_t b) {
        b &= 0xFF;
        if (m_nSize + 2 > kCapacity)
            return;
        std::memcpy(m_pText + m_nSize, kHexPairs.text + 2 * b, 2);
        m_nSize += 2;
        m_nSum += b;
    }
    // The low bytes (1 to 4) of a number, most significant first.
    void Number(uint32_t value, int bytes) {
        if (m_nSize + 8 > kCapacity) {
            for (int i = bytes - 1; i >= 0; --i)
                Byte(value >> (8 * i));
            return;
        }
        m_nSum += PutNumberDigits(m_pText + m_nSize, value, bytes);
        m_nSize += 2 * static_cast<size_t>(bytes);
    }
    void Bytes(const uint8_t* data, size_t count) {
        count = std::min(count, (kCapacity - m_nSize) / 2);
        m_nSum += EncodeHex(data, count, m_pText + m_nSize);
        m_nSize += 2 * count;
    }

    // The sum of the bytes put so far.
    uint32_t GetSum() const { return m_nSum; }
    const char* GetText() const { return m_pText; }
    size_t GetSize() const { return m_nSize; }

private:
    char m_Own[kCapacity];
    char* m_pText = m_Own;
    size_t m_nSize = 0;
    uint32_t m_nSum = 0;
};
