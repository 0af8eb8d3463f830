#pragma once
// The single configuration byte of special-function family 46, 4 KiB behind the device's
// memory.

#include "specials/SpecialBytes.h"

#include <cstdint>
#include <string>

class CFamily46Byte {
public:
    explicit CFamily46Byte(uint32_t deviceSize) : m_address(deviceSize + 0x1000) {}

    uint32_t Address() const { return m_address; }
    bool Load(ISpecialBytes& bytes) { return bytes.Read(m_address, &m_value, 1); }
    bool Store(ISpecialBytes& bytes) const { return bytes.Write(m_address, &m_value, 1); }
    // An empty text leaves the byte as it is; other invalid texts are refused.
    bool EditByte(const std::string& text);
    uint8_t Value() const { return m_value; }

private:
    uint32_t m_address;
    uint8_t m_value = 0xFF;
};
