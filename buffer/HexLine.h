#pragma once
// One line of a hexadecimal record format, built in place and then put out whole: characters,
// and bytes as two upper-case hexadecimal digits each, whose sum it keeps. A line holds a
// record of up to 255 bytes with its marks, count, address, checksum and line end.

#include "buffer/HexText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// "000102...FF": the two upper-case digits of every byte value.
struct CHexPairs {
    char text[512];
    constexpr CHexPairs() : text() {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            text[2 * b] = digits[b >> 4];
            text[2 * b + 1] = digits[b & 0xF];
        }
    }
};

class CHexLine {
public:
    static constexpr size_t kCapacity = 2 * (255 + 8) + 8;

    void Char(char c) {
        if (m_nSize < kCapacity)
            m_Text[m_nSize++] = c;
    }
    void Byte(uint32_t b) {
        b &= 0xFF;
        if (m_nSize + 2 > kCapacity)
            return;
        std::memcpy(m_Text + m_nSize, kPairs.text + 2 * b, 2);
        m_nSize += 2;
        m_nSum += b;
    }
    // The low bytes of a number, most significant first.
    void Number(uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            Byte(value >> (8 * i));
    }
    void Bytes(const uint8_t* data, size_t count) {
        count = std::min(count, (kCapacity - m_nSize) / 2);
        m_nSum += EncodeHex(data, count, m_Text + m_nSize);
        m_nSize += 2 * count;
    }

    // The sum of the bytes put so far.
    uint32_t GetSum() const { return m_nSum; }
    const char* GetText() const { return m_Text; }
    size_t GetSize() const { return m_nSize; }

private:
    static constexpr CHexPairs kPairs{};

    char m_Text[kCapacity];
    size_t m_nSize = 0;
    uint32_t m_nSum = 0;
};
