/*
 * Unpacks a stream that starts with a 32-bit length and goes on in groups, each led by a flag bit:
 * 0 for up to three literal bytes, 1 for a distance and a count that copy earlier output.
 * CBitReader supplies the bits, and its -1 for exhausted input ends the work with -1.
 */
#include "jtag/JamUncompress.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads bits least significant first from a byte stream.
class CBitReader {
public:
    CBitReader(const uint8_t* data, int32_t length) : m_data(data), m_length(length) {}

    // Up to 16 bits, the first read being the lowest; -1 when a byte beyond the end is needed.
    int32_t JamReadBits(int bits) {
        int32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_bitsLeft == 0) {
                if (m_index >= m_length)
                    return -1;
                m_current = m_data[m_index++];
                m_bitsLeft = 8;
            }
            value |= static_cast<int32_t>(m_current & 1) << i;
            m_current >>= 1;
            --m_bitsLeft;
        }
        return value;
    }

private:
    const uint8_t* m_data;
    int32_t m_length;
    int32_t m_index = 0;
    uint8_t m_current = 0;
    int m_bitsLeft = 0;
};

} // namespace

int JamBitsNeeded(int32_t value) {
    int bits = 0;
    // Shifted as unsigned, so that a negative value ends after 32 steps.
    for (uint32_t v = static_cast<uint32_t>(value); v; v >>= 1)
        ++bits;
    return bits ? bits : 1;
}

int32_t JamUncompress(const uint8_t* in, int32_t inLength, uint8_t* out, int32_t outLength,
                      int version) {
    const int32_t window = version == 2 ? 8191 : 8192;
    if (outLength > 0)
        std::memset(out, 0, static_cast<size_t>(outLength));
    CBitReader reader(in, inLength);
    uint32_t stated = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t byte = reader.JamReadBits(8);
        if (byte < 0)
            return -1;
        stated |= static_cast<uint32_t>(byte) << (8 * i);
    }
    // Compared before the cast to signed, so a huge length is refused and cannot turn negative.
    if (stated > static_cast<uint32_t>(std::max(outLength, 0)))
        return -1;
    const int32_t total = static_cast<int32_t>(stated);
    int32_t p = 0;
    while (p < total) {
        const int32_t flag = reader.JamReadBits(1);
        if (flag < 0)
            return -1;
        if (flag == 0) {
            for (int i = 0; i < 3 && p < total; ++i) {
                const int32_t byte = reader.JamReadBits(8);
                if (byte < 0)
                    return -1;
                out[p++] = static_cast<uint8_t>(byte);
            }
            continue;
        }
        // The field widens with the output: 2 bits after 3 bytes, and at most 13 bits for the
        // window of 8191 or 14 for 8192.
        const int32_t distance = reader.JamReadBits(JamBitsNeeded(std::min(p, window)));
        const int32_t count = reader.JamReadBits(8);
        if (distance < 0 || count < 0 || distance == 0 || distance > p)
            return -1;
        // Copied singly and forwards because source and target may overlap: distance 1 with count
        // 5 repeats the last byte five times.
        for (int32_t i = 0; i < count && p < total; ++i, ++p)
            out[p] = out[p - distance];
    }
    return total;
}
