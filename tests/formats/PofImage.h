#pragma once
// POF files for tests, built packet by packet in either byte order, with the CRC packet at the
// end.

#include "formats/Crc16X25.h"

#include <cstdint>
#include <string>

class PofImage {
public:
    explicit PofImage(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    std::string Word(uint32_t w) const {
        char lo = static_cast<char>(w & 0xFF), hi = static_cast<char>(w >> 8 & 0xFF);
        return m_bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    std::string Dword(uint32_t v) const {
        return m_bigEndian ? Word(v >> 16) + Word(v & 0xFFFF) : Word(v & 0xFFFF) + Word(v >> 16);
    }
    PofImage& Packet(uint32_t tag, const std::string& content) {
        return Raw(Word(tag) + Dword(static_cast<uint32_t>(content.size())) + content);
    }
    PofImage& Raw(const std::string& bytes) {
        m_packets += bytes;
        ++m_count;
        return *this;
    }
    PofImage& Text(uint32_t tag, const std::string& text) {
        return Packet(tag, text + std::string(1, '\0'));
    }
    PofImage& Fuses17(uint32_t bits, const std::string& data, uint32_t firstBit = 0,
                      uint32_t flags = 1) {
        return Packet(17, Dword(firstBit) + Word(0) + Dword(bits) + Word(flags) + data);
    }
    // The packet count is the packets plus the CRC packet unless given; the CRC is worked out
    // unless given.
    std::string Build(int count = -1, int crc = -1) const {
        std::string head = std::string("POF", 4) +
                           (m_bigEndian ? std::string("\0\1", 2) : Word(0)) + Word(1) +
                           Dword(count < 0 ? m_count + 1 : count);
        std::string body = head + m_packets + Word(8) + Dword(2);
        CCrc16X25 sum;
        sum.Reset();
        sum.Update(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        return body + Word(crc < 0 ? sum.Get() : crc);
    }

private:
    bool m_bigEndian;
    std::string m_packets;
    uint32_t m_count = 0;
};
