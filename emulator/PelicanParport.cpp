/*
 * Turns register writes into line levels and supply changes for the socketed device, and builds
 * status reads from the probe answer or the data line. Data writes drive the bus directly, while
 * control writes are compared with the previous value because the supply and the probe act on
 * edges. Claim rearms the probe, whose bytes are then used up by select pulses.
 */
#include "emulator/PelicanParport.h"

#include "platform/Clock.h"

#include <cerrno>

namespace {
constexpr uint8_t kClockBit = 0x20;
constexpr uint8_t kDataBit = 0x10;
// ppdev writes the control register's four line bits only.
constexpr uint8_t kControlLines = 0x0F;
} // namespace

bool CPelicanParport::Claim(int lptNumber) {
    m_claimed = lptNumber;
    // Each search finds the probe's answer waiting.
    m_probeLeft = kProbe.size();
    m_nibble = 0;
    m_nibbleShown = false;
    return true;
}

void CPelicanParport::Insert(CSerialEeprom* device) {
    m_device = device;
    // The supply state is passed on before the line levels, so the device knows whether it is
    // powered when it sees them.
    if (m_device)
        m_device->SetPowered(IsPowered(), Clock().NowUs());
    DriveDevice();
}

bool CPelicanParport::Release() {
    m_claimed = 0;
    return true;
}

void CPelicanParport::Record(bool write, uint32_t reg, uint8_t value) {
    if (trace.size() < m_traceLimit)
        trace.push_back({write, reg, value, Clock().NowUs()});
}

bool CPelicanParport::Write(uint32_t reg, uint8_t value) {
    if (reg == PP_REG_DATA) {
        Record(true, reg, value);
        m_data = value;
        DriveDevice();
        return true;
    }
    if (reg != PP_REG_CONTROL) {
        errno = EINVAL;
        return false;
    }
    Record(true, reg, value & kControlLines);
    const uint8_t previous = m_control;
    m_control = value & kControlLines;
    ControlChanged(previous);
    return true;
}

void CPelicanParport::ControlChanged(uint8_t previous) {
    const uint8_t rose = m_control & ~previous;
    const uint8_t fell = previous & ~m_control;
    // The probe's answer goes out a nibble for each nSelectIn pulse.
    if (m_probeLeft > 0) {
        if (rose & kPpControlSelect)
            m_nibbleShown = true;
        // A fall counts only after a rise seen since Claim, so a line left high beforehand cannot
        // use up a nibble. Two pulses finish a byte, and eight the whole answer.
        if ((fell & kPpControlSelect) && m_nibbleShown) {
            m_nibbleShown = false;
            m_nibble ^= 1;
            if (m_nibble == 0)
                --m_probeLeft;
        }
    }
    if (m_device && ((rose | fell) & kPpControlSelect))
        m_device->SetPowered(IsPowered(), Clock().NowUs());
    DriveDevice();
}

void CPelicanParport::DriveDevice() {
    if (!m_device)
        return;
    const bool on = IsBusEnabled();
    // With the buffers off both lines are forced to 1, whatever the data register holds.
    m_device->Drive(!on || (m_data & kClockBit), !on || (m_data & kDataBit), Clock().NowUs());
}

// Needs m_probeLeft above 0, which Read checks, or the index would run past the array. Nibbles go
// low first: 0x50 shows 0 as Ack alone, then 5 as Ack with Error and PaperOut.
uint8_t CPelicanParport::ProbeNibbleStatus() const {
    const uint8_t byte = kProbe[kProbe.size() - m_probeLeft];
    const uint8_t n = m_nibble ? byte >> 4 : byte & 0x0F;
    return static_cast<uint8_t>(kPpStatusAck | ((n & 1) ? kPpStatusError : 0) |
                                ((n & 2) ? kPpStatusSelect : 0) |
                                ((n & 4) ? kPpStatusPaperOut : 0) | ((n & 8) ? kPpStatusBusy : 0));
}

uint8_t CPelicanParport::BusStatus() const {
    // The line is a wired AND: it reads 1 only if neither the PC nor the device pulls it low.
    bool line = true;
    if (IsBusEnabled()) {
        line = (m_data & kDataBit) != 0;
        if (m_device)
            line = line && m_device->SdaOut();
    }
    return static_cast<uint8_t>((line ? kPpStatusSelect : 0) |
                                (m_probeLeft > 0 ? kPpStatusPaperOut : 0));
}

bool CPelicanParport::Read(uint32_t reg, uint8_t& value) {
    switch (reg) {
    case PP_REG_DATA: value = m_data; break;
    case PP_REG_STATUS:
        value = m_probeLeft > 0 && m_nibbleShown ? ProbeNibbleStatus() : BusStatus();
        break;
    case PP_REG_CONTROL: value = m_control; break;
    default: errno = EINVAL; return false;
    }
    Record(false, reg, value);
    return true;
}
