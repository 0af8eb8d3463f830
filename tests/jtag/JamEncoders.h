#pragma once
// Encoders of the packed array forms, for the tests: the compressed (ACA) LZ stream in the
// 6-bit alphabet and the run-length (RLC) code, written from the format's description. Bits
// are given as one byte 0 or 1 each, element 0 first.

#include <cstdint>
#include <string>
#include <vector>

inline char SixBitChar(int value) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_@";
    return kAlphabet[value & 63];
}

class CBitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i)
            m_bits.push_back(static_cast<uint8_t>((value >> i) & 1));
    }
    // The stream as 6-bit characters, least significant bit first.
    std::string SixBit() const {
        std::string text;
        for (size_t i = 0; i < m_bits.size(); i += 6) {
            int value = 0;
            for (size_t b = 0; b < 6 && i + b < m_bits.size(); ++b)
                value |= m_bits[i + b] << b;
            text.push_back(SixBitChar(value));
        }
        return text;
    }

private:
    std::vector<uint8_t> m_bits;
};

inline int BitsNeeded(int value) {
    int bits = 0;
    for (unsigned v = static_cast<unsigned>(value); v; v >>= 1)
        ++bits;
    return bits ? bits : 1;
}

// The LZ stream of bytes: length, then literal groups of up to three bytes and
// back-references of up to 255 bytes within the window (8192 JAM, 8191 STAPL).
inline std::string EncodeAca(const std::vector<uint8_t>& data, bool stapl = false) {
    const int window = stapl ? 8191 : 8192;
    CBitWriter out;
    out.Put(static_cast<uint32_t>(data.size()), 32);
    const int n = static_cast<int>(data.size());
    for (int p = 0; p < n;) {
        int bestLength = 0, bestDistance = 0;
        for (int d = 1; d <= std::min(p, window); ++d) {
            int length = 0;
            while (length < 255 && p + length < n && data[p + length] == data[p - d + length])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestDistance = d;
            }
        }
        if (bestLength >= 4) {
            out.Put(1, 1);
            out.Put(static_cast<uint32_t>(bestDistance), BitsNeeded(std::min(p, window)));
            out.Put(static_cast<uint32_t>(bestLength), 8);
            p += bestLength;
            continue;
        }
        out.Put(0, 1);
        for (int i = 0; i < 3 && p < n; ++i)
            out.Put(data[p++], 8);
    }
    return out.SixBit();
}

// Bits packed into bytes, element 0 in bit 0 of byte 0.
inline std::vector<uint8_t> PackBits(const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (bits[i] << (i % 8)));
    return bytes;
}

inline std::string RlcCount(int count, char first) {
    int digits = 1;
    while (digits < 5 && count >= (1 << (6 * digits)))
        ++digits;
    std::string text(1, static_cast<char>(first + digits - 1));
    for (int d = digits - 1; d >= 0; --d)
        text.push_back(SixBitChar(count >> (6 * d)));
    return text;
}

// Runs of six or more equal bits as zero or one runs, the rest as literal runs.
inline std::string EncodeRlc(const std::vector<uint8_t>& bits) {
    std::string text;
    const size_t n = bits.size();
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && bits[i + run] == bits[i])
            ++run;
        if (run >= 6) {
            text += RlcCount(static_cast<int>(run), bits[i] ? 'I' : 'A');
            i += run;
            continue;
        }
        size_t end = i;
        for (;;) {
            size_t r = 1;
            while (end + r < n && bits[end + r] == bits[end])
                ++r;
            if (end >= n || r >= 6)
                break;
            end += r;
        }
        text += RlcCount(static_cast<int>(end - i), 'Q');
        for (size_t k = i; k < end; k += 6) {
            int value = 0;
            for (size_t b = 0; b < 6 && k + b < end; ++b)
                value |= bits[k + b] << b;
            text.push_back(SixBitChar(value));
        }
        i = end;
    }
    return text;
}

// A reproducible pattern of bits with long runs and noisy stretches.
inline std::vector<uint8_t> PatternBits(size_t n, uint32_t seed) {
    std::vector<uint8_t> bits(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        const bool noisy = (i / 97) % 3 == 0;
        bits[i] = static_cast<uint8_t>(noisy ? (x >> 16) & 1 : (i / 41) & 1);
    }
    return bits;
}

inline std::string BinText(const std::vector<uint8_t>& bits) {
    std::string text;
    for (uint8_t b : bits)
        text.push_back(b ? '1' : '0');
    return text;
}
