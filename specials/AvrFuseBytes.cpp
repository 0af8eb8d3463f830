#include "specials/AvrFuseBytes.h"

#include "specials/UserIdText.h"

#include <algorithm>

namespace {
constexpr int kLock = 3;
} // namespace

CAvrFuseBytes::CAvrFuseBytes(int variant, uint32_t deviceSize) : m_size(deviceSize) {
    const auto layout = GetAvrFuseLayout(variant);
    m_supported = layout.has_value();
    if (layout)
        m_layout = *layout;
}

uint32_t CAvrFuseBytes::CalibrationMaximum() const {
    // The calibration byte lies in the program memory, or for the parts with three fuse
    // records anywhere below the fuse bytes.
    return m_layout.fuseCount > 1 ? Address(m_layout.fuseOffset) - 1 : m_size - 1;
}

bool CAvrFuseBytes::Load(ISpecialBytes& bytes) {
    if (!m_supported)
        return false;
    std::array<uint8_t, 4> read = m_bytes;
    for (int i = 0; i < m_layout.fuseCount; ++i)
        if (!bytes.Read(Address(m_layout.fuseOffset) + i, &read[i], 1))
            return false;
    if (!bytes.Read(Address(m_layout.lockOffset), &read[kLock], 1))
        return false;
    uint32_t calibration = m_calibrationAddress;
    bool on = m_calibrationOn;
    if (m_layout.calibrationWidth) {
        uint8_t record[4] = {};
        const uint32_t r = Address(m_layout.calibrationOffset);
        if (!bytes.Read(r, record, static_cast<uint32_t>(m_layout.calibrationWidth + 1)))
            return false;
        calibration = 0;
        for (int i = m_layout.calibrationWidth - 1; i >= 0; --i)
            calibration = (calibration << 8) | record[i];
        calibration = std::min(calibration, CalibrationMaximum());
        on = record[m_layout.calibrationWidth] == 0x00;
    }
    m_bytes = read;
    m_calibrationAddress = calibration;
    m_calibrationOn = on;
    return true;
}

bool CAvrFuseBytes::Store(ISpecialBytes& bytes) const {
    if (!m_supported)
        return false;
    if (!bytes.Write(Address(m_layout.fuseOffset), &m_bytes[0], 1) ||
        !bytes.Write(Address(m_layout.lockOffset), &m_bytes[kLock], 1))
        return false;
    for (int i = 1; i < m_layout.fuseCount; ++i)
        if (!bytes.Write(Address(m_layout.fuseOffset) + i, &m_bytes[i], 1))
            return false;
    if (!m_layout.calibrationWidth)
        return true;
    uint8_t record[4] = {};
    for (int i = 0; i < m_layout.calibrationWidth; ++i)
        record[i] = static_cast<uint8_t>(m_calibrationAddress >> (8 * i));
    record[m_layout.calibrationWidth] = m_calibrationOn ? 0x00 : 0xFF;
    return bytes.Write(Address(m_layout.calibrationOffset), record,
                       static_cast<uint32_t>(m_layout.calibrationWidth + 1));
}

bool CAvrFuseBytes::EditByte(int index, const std::string& text) {
    const auto value = ParseUserId(text, 2);
    if (!value || index < 0 || index > kLock)
        return false;
    m_bytes[index] = static_cast<uint8_t>(*value);
    return true;
}

bool CAvrFuseBytes::EditCalibrationAddress(const std::string& text) {
    const auto value = ParseUserId(text, 2 * m_layout.calibrationWidth);
    if (!value)
        return false;
    m_calibrationAddress = std::min(*value, CalibrationMaximum());
    return *value <= CalibrationMaximum();
}

std::string CAvrFuseBytes::ByteText(int index) const { return FormatUserId(m_bytes[index], 2); }

std::string CAvrFuseBytes::CalibrationText() const {
    return FormatUserId(m_calibrationAddress, m_layout.calibrationWidth == 3 ? 6 : 4);
}
