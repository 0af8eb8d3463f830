#include "specials/Family42Bytes.h"

#include "specials/UserIdText.h"

namespace {

// Offsets of status, vector, BVEC0, I2CSLAVE, lock and clock by variant (-1: none).
const std::array<int, kByte42Count>& Offsets(int variant) {
    static const std::array<int, kByte42Count> v3 = {-1, -1, -1, -1, 0, 1};
    static const std::array<int, kByte42Count> v4 = {0, 1, 2, 3, 4, -1};
    static const std::array<int, kByte42Count> others = {0, 1, -1, -1, 2, 3};
    return variant == 3 ? v3 : variant == 4 ? v4 : others;
}

// Variant 3 keeps only the lock bits 1-3 and the clock bit.
uint8_t StoredMask(int variant, Byte42 which) {
    if (variant != 3)
        return 0xFF;
    return which == Byte42::Lock ? 0x0E : 0x80;
}

} // namespace

CFamily42Bytes::CFamily42Bytes(int variant, uint32_t deviceSize)
    : m_variant(variant), m_base(deviceSize + (variant == 2 ? 0x1000 : 0)) {}

int CFamily42Bytes::BytesCovered() const { return m_variant == 3 ? 2 : m_variant == 4 ? 5 : 4; }

int CFamily42Bytes::OffsetOf(Byte42 which) const {
    return Offsets(m_variant)[static_cast<int>(which)];
}

const char* CFamily42Bytes::ClockCaption() const {
    return m_variant == 2 || m_variant == 3 ? "Clock x6" : "Clock x12";
}

bool CFamily42Bytes::Load(ISpecialBytes& bytes) {
    std::array<uint8_t, kByte42Count> read = m_bytes;
    for (int i = 0; i < kByte42Count; ++i) {
        const int offset = Offsets(m_variant)[i];
        if (offset >= 0 && !bytes.Read(m_base + static_cast<uint32_t>(offset), &read[i], 1))
            return false;
    }
    m_bytes = read;
    return true;
}

bool CFamily42Bytes::Store(ISpecialBytes& bytes) const {
    for (int i = 0; i < kByte42Count; ++i) {
        const int offset = Offsets(m_variant)[i];
        if (offset < 0)
            continue;
        const uint8_t value = m_bytes[i] & StoredMask(m_variant, static_cast<Byte42>(i));
        if (!bytes.Write(m_base + static_cast<uint32_t>(offset), &value, 1))
            return false;
    }
    return true;
}

bool CFamily42Bytes::EditByte(Byte42 which, const std::string& text) {
    const auto value = ParseUserId(text, 2);
    if (!value)
        return false;
    m_bytes[static_cast<int>(which)] = static_cast<uint8_t>(*value);
    return true;
}

void CFamily42Bytes::SetBit(Byte42 which, int bit, bool on) {
    uint8_t& b = m_bytes[static_cast<int>(which)];
    b = static_cast<uint8_t>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

bool CFamily42Bytes::Bit(Byte42 which, int bit) const {
    return (m_bytes[static_cast<int>(which)] >> bit) & 1;
}
