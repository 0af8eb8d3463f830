/*
 * Plays the device's side of the port by reacting to changes of the control bits. Write latches
 * the data byte or passes a control change to ControlChanged, where a rising strobe hands the
 * latched byte to the emulator and select steps through a byte being read. Read shows a nibble on
 * the status lines while m_ack is set and the idle flags otherwise. The host must write the data
 * before it raises the strobe.
 */
#include "emulator/EmulatorParport.h"

#include <cerrno>

bool CEmulatorParport::Claim(int lptNumber) {
    m_claimed = lptNumber;
    return true;
}

bool CEmulatorParport::Release() {
    m_claimed = 0;
    return true;
}

bool CEmulatorParport::Write(uint32_t reg, uint8_t value) {
    if (reg == PP_REG_DATA) {
        m_data = value;
        return true;
    }
    if (reg != PP_REG_CONTROL) {
        errno = EINVAL;
        return false;
    }
    const uint8_t previous = m_control;
    m_control = value;
    ControlChanged(previous, value);
    return true;
}

void CEmulatorParport::ControlChanged(uint8_t previous, uint8_t value) {
    const auto rose = [&](uint8_t bit) { return (value & bit) && !(previous & bit); };
    const auto fell = [&](uint8_t bit) { return !(value & bit) && (previous & bit); };
    if (rose(kPpControlStrobe)) {
        if (value & kPpControlAutoFd)
            m_emulator.HostControl(m_data);
        else
            m_emulator.HostByte(m_data);
        m_taken = true;
    }
    if (fell(kPpControlStrobe))
        m_taken = false;
    // A new byte is fetched only for the low nibble, and the fall of select switches to the other
    // half. The byte 0xA5 so takes two rounds, showing 5 and then A.
    if (rose(kPpControlSelect)) {
        if (m_nibble == 0)
            m_current = static_cast<uint8_t>(m_emulator.ReadByte());
        m_ack = true;
    }
    if (fell(kPpControlSelect)) {
        m_ack = false;
        m_nibble ^= 1;
    }
}

uint8_t CEmulatorParport::NibbleStatus() const {
    const uint8_t n = m_nibble ? m_current >> 4 : m_current & 0x0F;
    return static_cast<uint8_t>(kPpStatusAck | ((n & 1) ? kPpStatusError : 0) |
                                ((n & 2) ? kPpStatusSelect : 0) |
                                ((n & 4) ? kPpStatusPaperOut : 0) | ((n & 8) ? kPpStatusBusy : 0));
}

// Busy reads 1 while the programmer takes a byte: not while a strobed byte is still latched,
// nor while a download runs ahead of its programming.
uint8_t CEmulatorParport::IdleStatus() const {
    const bool takes = !m_taken && m_emulator.TakesData();
    return static_cast<uint8_t>((takes ? kPpStatusBusy : 0) |
                                (m_emulator.OutputWaiting() ? kPpStatusPaperOut : 0));
}

bool CEmulatorParport::Read(uint32_t reg, uint8_t& value) {
    switch (reg) {
    case PP_REG_DATA: value = m_data; return true;
    case PP_REG_STATUS: value = m_ack ? NibbleStatus() : IdleStatus(); return true;
    case PP_REG_CONTROL: value = m_control; return true;
    default: errno = EINVAL; return false;
    }
}
