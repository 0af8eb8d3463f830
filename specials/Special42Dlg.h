#pragma once
// The special bytes of special-function family 42 (8051-type flash parts) behind the device's
// memory: status, vector (BVEC1), BVEC0, I2CSLAVE, lock and clock bytes, whose places depend
// on the variant; and the single configuration byte of family 46.

#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>

enum class Byte42 { Status, Vector, Bvec0, I2cSlave, Lock, Clock };
constexpr int kByte42Count = 6;

class CSpecial42Dlg {
public:
    CSpecial42Dlg(int variant, uint32_t deviceSize);

    uint32_t Base() const { return m_base; }
    int BytesCovered() const;
    // The byte's place as an offset from the base; -1 when the variant has no such byte.
    int OffsetOf(Byte42 which) const;
    const char* ClockCaption() const;

    bool Load(ISpecialBytes& bytes);
    bool Store(ISpecialBytes& bytes) const;

    // 1 or 2 hexadecimal digits; anything else is refused and the byte kept.
    bool EditByte(Byte42 which, const std::string& text);
    // Lock bits 1, 2, 3 and 7; the clock's bit 7.
    void SetBit(Byte42 which, int bit, bool on);
    bool Bit(Byte42 which, int bit) const;
    uint8_t Value(Byte42 which) const { return m_bytes[static_cast<int>(which)]; }
    void ZeroAll() { m_bytes.fill(0); }

private:
    int m_variant;
    uint32_t m_base;
    std::array<uint8_t, kByte42Count> m_bytes{};
};

class CSpecial46Dlg {
public:
    explicit CSpecial46Dlg(uint32_t deviceSize) : m_address(deviceSize + 0x1000) {}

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
