#pragma once
// The special bytes of special-function family 42 (8051-type flash parts) behind the device's
// memory: status, vector (BVEC1), BVEC0, I2CSLAVE, lock and clock bytes, whose places depend
// on the variant.

#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>

enum class Byte42 { Status, Vector, Bvec0, I2cSlave, Lock, Clock };
constexpr int kByte42Count = 6;

class CFamily42Bytes {
public:
    CFamily42Bytes(int variant, uint32_t deviceSize);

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
