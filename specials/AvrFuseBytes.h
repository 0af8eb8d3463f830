#pragma once
// The data of the AVR fuse and lock byte dialog (special-function family 40): the fuse bytes,
// the lock byte and, for some variants, the calibration record (the address of the
// calibration byte, low byte first, and the program-calibration flag, 0x00 = on) behind the
// device's memory in the object buffer.

#include "specials/AvrFuseLayout.h"
#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>

class CAvrFuseBytes {
public:
    CAvrFuseBytes(int variant, uint32_t deviceSize);

    // Variants without a layout edit nothing.
    bool IsSupported() const { return m_supported; }
    const AvrFuseLayout& Layout() const { return m_layout; }
    uint32_t Address(uint32_t offset) const { return m_size + offset; }
    uint32_t EditEnd() const { return m_size + m_layout.EditEnd(); }

    bool Load(ISpecialBytes& bytes);
    bool Store(ISpecialBytes& bytes) const;

    // An edit of a byte box (fuse 0 to 2, or the lock with index 3): 1 or 2 hexadecimal
    // digits are taken; anything else is refused, false, and the byte kept.
    bool EditByte(int index, const std::string& text);
    // An edit of the calibration address: 1 to 2W hexadecimal digits; a value above the
    // maximum stores the maximum and counts as refused.
    bool EditCalibrationAddress(const std::string& text);
    void SetCalibrationOn(bool on) { m_calibrationOn = on; }

    uint8_t Byte(int index) const { return m_bytes[index]; }
    std::string ByteText(int index) const;
    uint32_t CalibrationAddress() const { return m_calibrationAddress; }
    uint32_t CalibrationMaximum() const;
    std::string CalibrationText() const;
    bool CalibrationOn() const { return m_calibrationOn; }

private:
    uint32_t m_size;
    bool m_supported;
    AvrFuseLayout m_layout{};
    std::array<uint8_t, 4> m_bytes{0xFF, 0xFF, 0xFF, 0xFF}; // fuse low, high, extended, lock
    uint32_t m_calibrationAddress = 0;
    bool m_calibrationOn = false;
};
