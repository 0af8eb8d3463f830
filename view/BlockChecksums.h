#pragma once
// The three checksums of Checksum Block over the bytes of a block in address order: the sum of
// its elements (bytes, or big-endian words or double words) in 32 bits, the CRC-16/MODBUS, and
// the 32-bit signature that the 89LPC9xx microcontrollers compute over their flash. Bytes may
// come in pieces of any size.

#include <cstddef>
#include <cstdint>
#include <string>

class CBlockChecksums {
public:
    // Bytes of one element: 1, 2 or 4.
    explicit CBlockChecksums(int elementBytes);

    void Add(const uint8_t* bytes, size_t count);

    uint32_t Sum() const { return m_sum; }
    uint16_t Crc16() const { return m_crc; }
    uint32_t Signature() const { return m_signature; }
    // The message box's text: the sum (a byte or a word checksum), the CRC and the signature on
    // three lines.
    std::string Text() const;

    // The CRC-16/MODBUS register after the bytes (start with 0xFFFF; no final exclusive-or).
    static uint16_t Crc16Modbus(uint16_t crc, const uint8_t* bytes, size_t count);

private:
    int m_elementBytes;
    uint32_t m_sum = 0;
    // The bytes of an element not yet complete, most significant first.
    uint32_t m_element = 0;
    int m_elementFill = 0;
    uint16_t m_crc = 0xFFFF;
    uint32_t m_signature = 0;
};
