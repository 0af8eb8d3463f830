#pragma once
// CRC-16/X-25, the checksum of POF files: the CCITT polynomial in its bit-reversed form
// 0x8408, the register starting at 0xFFFF, each byte entering least significant bit first,
// the result complemented.

#include <cstddef>
#include <cstdint>

class CCrc16X25 {
public:
    void Reset() { m_register = 0xFFFF; }
    void Update(uint8_t byte);
    void Update(const uint8_t* bytes, size_t count);
    // The checksum of everything fed since the last Reset.
    uint16_t Get() const { return static_cast<uint16_t>(~m_register); }

private:
    uint16_t m_register = 0xFFFF;
};
