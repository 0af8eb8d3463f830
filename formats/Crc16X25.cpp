/*
 * Feeds the register bit by bit, so input may be split over several Update calls.
 */
#include "formats/Crc16X25.h"

void CCrc16X25::Update(uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit, byte >>= 1) {
        // The outgoing register bit and the incoming data bit together decide whether the
        // polynomial applies.
        if ((m_register ^ byte) & 1)
            m_register = static_cast<uint16_t>((m_register >> 1) ^ 0x8408);
        else
            m_register = static_cast<uint16_t>(m_register >> 1);
    }
}

void CCrc16X25::Update(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        Update(bytes[i]);
}
