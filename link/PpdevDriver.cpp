/*
 * Turns the port object's driver requests into a byte handshake over the parallel port's
 * registers. Outgoing bytes go through Strobe and incoming ones through ReadOne as two nibbles,
 * both relying on WaitStatus to poll the status register under a deadline. Claim comes before the
 * transfers and puts the control lines in their idle state. The register requests at the end
 * bypass the handshake and act on the lines directly.
 */
#include "link/PpdevDriver.h"

#include "link/LinkTimeout.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace {
constexpr uint8_t kIdleControl = kPpControlInit; // nInit high: the programmer is not reset

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Takes the first number of the kernel's entry, which is in decimal: 888 is 0x378. A missing or
// unreadable entry gives 0.
uint32_t ReadBaseAddress(int index) {
    std::ifstream in("/proc/sys/dev/parport/parport" + std::to_string(index) + "/base-addr");
    uint32_t base = 0;
    if (!(in >> base))
        return 0;
    return base;
}
} // namespace

CPpdevDriver::CPpdevDriver(std::unique_ptr<IParportRegisters> registers, std::string deviceFolder)
    : m_registers(std::move(registers)), m_deviceFolder(std::move(deviceFolder)) {
    if (!m_registers)
        m_registers = std::make_unique<CPpdevRegisters>();
}

// A list the registers can give is final, even an empty one; the device folder counts only when
// ListPorts fails. With listed = 5 (binary 101), indexes 0 and 2 are present and 1 is not.
bool CPpdevDriver::PortPresent(int index) {
    unsigned listed = 0;
    if (m_registers->ListPorts(listed))
        return (listed >> index) & 1;
    return Exists(m_deviceFolder + "parport" + std::to_string(index));
}

bool CPpdevDriver::Open() {
    for (int i = 0; i < 3; ++i)
        if (PortPresent(i)) {
            m_open = true;
            return true;
        }
    errno = ENOENT;
    return false;
}

bool CPpdevDriver::Close() {
    if (m_claimed)
        Release();
    m_open = false;
    return true;
}

bool CPpdevDriver::GetVersion(uint32_t& version) {
    version = kDriverVersion;
    return true;
}

// The addresses stay in port order, with 0 for an absent port: ports 0 and 2 at 0x378 and 0x278
// give 2, 1, 0x378, 0, 0x278.
bool CPpdevDriver::GetPortList(uint32_t words[5]) {
    words[0] = 0;
    words[1] = 1; // ppdev addresses the ports itself
    for (int i = 0; i < 3; ++i) {
        const bool present = PortPresent(i);
        words[0] += present ? 1 : 0;
        words[2 + i] = present ? ReadBaseAddress(i) : 0;
    }
    return true;
}

bool CPpdevDriver::Claim(uint32_t lptNumber, uint32_t) {
    if (lptNumber < 1 || lptNumber > 3) {
        errno = EINVAL;
        return false;
    }
    if (!m_registers->Claim(static_cast<int>(lptNumber)))
        return false;
    if (!m_registers->Write(PP_REG_CONTROL, kIdleControl)) {
        // A failed claim holds nothing: the caller will not release it.
        const int error = errno;
        m_registers->Release();
        errno = error;
        return false;
    }
    // Set only once the idle levels are written, so that Close does not release a claim that
    // failed.
    m_claimed = true;
    return true;
}

bool CPpdevDriver::Release() {
    m_claimed = false;
    return m_registers->Release();
}

bool CPpdevDriver::Status(uint8_t& status) { return m_registers->Read(PP_REG_STATUS, status); }

// The status is read before the deadline is checked, so a line already at its level succeeds at
// once. Each call has a new deadline: it bounds one wait, not a whole byte or block.
bool CPpdevDriver::WaitStatus(uint8_t mask, uint8_t want) {
    CLinkDeadline deadline;
    for (;;) {
        uint8_t status = 0;
        if (!Status(status))
            return false;
        if ((status & mask) == want)
            return true;
        if (deadline.Expired()) {
            errno = ETIMEDOUT;
            return false;
        }
        deadline.Idle();
    }
}

// Waits for the Busy bit to be set, puts the byte on the data lines, raises the strobe, waits for
// Busy to clear and drops the strobe. Busy coming back is left for the next Strobe to wait for.
// AutoFd raised with the strobe marks a control code.
bool CPpdevDriver::Strobe(uint8_t byte, bool control) {
    if (!WaitStatus(kPpStatusBusy, kPpStatusBusy))
        return false;
    const uint8_t mark = control ? kPpControlAutoFd : 0;
    if (!m_registers->Write(PP_REG_DATA, byte) ||
        !m_registers->Write(PP_REG_CONTROL, kIdleControl | kPpControlStrobe | mark))
        return false;
    if (!WaitStatus(kPpStatusBusy, 0)) {
        // Take the strobe back before reporting why the byte was not taken.
        const int error = errno;
        m_registers->Write(PP_REG_CONTROL, kIdleControl);
        errno = error;
        return false;
    }
    return m_registers->Write(PP_REG_CONTROL, kIdleControl);
}

// PaperOut means here that the peer has a byte to send. ReadNibble uses the same line for a data
// bit, so the answer holds only between whole bytes.
bool CPpdevDriver::Waiting(bool& waiting) {
    uint8_t status = 0;
    if (!Status(status))
        return false;
    waiting = (status & kPpStatusPaperOut) != 0;
    return true;
}

// Raising Select asks for a nibble and Ack says it is on the status lines. Waiting for Ack to
// clear at the end keeps the next nibble from passing on the old Ack. Error, Select, PaperOut and
// Busy are bits 0 to 3: Error and PaperOut alone give 1 + 4 = 5.
bool CPpdevDriver::ReadNibble(uint8_t& nibble) {
    if (!m_registers->Write(PP_REG_CONTROL, kIdleControl | kPpControlSelect) ||
        !WaitStatus(kPpStatusAck, kPpStatusAck))
        return false;
    uint8_t status = 0;
    if (!Status(status))
        return false;
    nibble = static_cast<uint8_t>(
        ((status & kPpStatusError) ? 1 : 0) | ((status & kPpStatusSelect) ? 2 : 0) |
        ((status & kPpStatusPaperOut) ? 4 : 0) | ((status & kPpStatusBusy) ? 8 : 0));
    return m_registers->Write(PP_REG_CONTROL, kIdleControl) && WaitStatus(kPpStatusAck, 0);
}

// The low nibble comes first: 5, then 0xA, gives 0xA5.
bool CPpdevDriver::ReadOne(uint8_t& byte) {
    uint8_t low = 0, high = 0;
    if (!ReadNibble(low) || !ReadNibble(high))
        return false;
    byte = static_cast<uint8_t>(low | (high << 4));
    return true;
}

bool CPpdevDriver::SendByte(uint8_t byte, uint32_t& status) {
    bool waiting = false;
    if (!Strobe(byte, false) || !Waiting(waiting)) {
        status = kDriverStatusFailed;
        return false;
    }
    // The byte has gone out in either case; the status only tells that the peer now has something
    // to send.
    status = waiting ? kDriverStatusPeerTalking : 0;
    return true;
}

bool CPpdevDriver::SendControl(int code, uint32_t& status) {
    if (!Strobe(static_cast<uint8_t>(code), true)) {
        status = kDriverStatusFailed;
        return false;
    }
    status = 0;
    return true;
}

bool CPpdevDriver::ReceiveByte(int32_t& value) {
    bool waiting = false;
    if (!Waiting(waiting))
        return false;
    // -1 lies outside the 0 to 255 of a byte and means nothing was waiting.
    value = -1;
    if (!waiting)
        return true;
    uint8_t byte = 0;
    if (!ReadOne(byte))
        return false;
    value = byte;
    return true;
}

bool CPpdevDriver::ByteWaiting(uint32_t& waiting) {
    bool w = false;
    if (!Waiting(w))
        return false;
    waiting = w ? 1 : 0;
    return true;
}

bool CPpdevDriver::ReadyToSend(uint32_t& ready) {
    uint8_t status = 0;
    if (!Status(status))
        return false;
    ready = (status & kPpStatusBusy) ? 1 : 0;
    return true;
}

// Stops with true when the peer starts talking, so success does not mean that everything went out:
// if it talks before the fourth byte, sent is 3 and data[3] is the next to send.
bool CPpdevDriver::SendBlock(const uint8_t* data, uint32_t count, uint32_t& status,
                             uint32_t& sent) {
    sent = 0;
    status = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool waiting = false;
        if (!Waiting(waiting)) {
            status = kDriverStatusFailed;
            return false;
        }
        if (waiting) {
            status = kDriverStatusPeerTalking;
            return true;
        }
        if (!Strobe(data[i], false)) {
            status = kDriverStatusFailed;
            return false;
        }
        // Added only after the strobe succeeded. The sum wraps at 32 bits and is shared with
        // ReceiveBlock until ClearChecksum; the single-byte calls and RawReceive leave it alone.
        m_checksum += data[i];
        ++sent;
    }
    return true;
}

bool CPpdevDriver::ReceiveBlock(uint8_t* data, uint32_t wanted, uint32_t& received) {
    if (!RawReceive(data, wanted, received))
        return false;
    for (uint32_t i = 0; i < received; ++i)
        m_checksum += data[i];
    return true;
}

bool CPpdevDriver::ClearChecksum() {
    m_checksum = 0;
    return true;
}

bool CPpdevDriver::ReadChecksum(uint32_t& sum) {
    sum = m_checksum;
    return true;
}

// Takes what the peer offers without waiting for more: a pause ends the read with true and
// received below wanted.
bool CPpdevDriver::RawReceive(uint8_t* data, uint32_t wanted, uint32_t& received) {
    received = 0;
    while (received < wanted) {
        bool waiting = false;
        if (!Waiting(waiting))
            return false;
        if (!waiting)
            break;
        if (!ReadOne(data[received]))
            return false;
        ++received;
    }
    return true;
}

bool CPpdevDriver::SetControlBit(uint8_t bit, bool on) {
    uint8_t control = 0;
    if (!m_registers->Read(PP_REG_CONTROL, control))
        return false;
    return m_registers->Write(PP_REG_CONTROL,
                              static_cast<uint8_t>(on ? control | bit : control & ~bit));
}

// The register requests number the registers as the Pelican does; they go to ppdev's three
// registers as link/README.md lays out.
bool CPpdevDriver::WriteRegister(uint32_t reg, uint32_t value) {
    const uint8_t v = static_cast<uint8_t>(value);
    switch (reg) {
    case kRegBusSetup:
    case kRegBus: return m_registers->Write(PP_REG_DATA, v);
    case kRegBusEnable: return SetControlBit(kPpControlAutoFd, (v & kBusEnableBit) != 0);
    case kRegSupply: return SetControlBit(kPpControlSelect, (v & kSupplyBit) != 0);
    default: return m_registers->Write(reg, v);
    }
}

bool CPpdevDriver::ReadRegister(uint32_t reg, uint32_t& value) {
    uint8_t v = 0, status = 0;
    switch (reg) {
    case kRegBusSetup:
        if (!m_registers->Read(PP_REG_DATA, v))
            return false;
        break;
    case kRegBus:
        // The data line comes back on Select, in the bit it is driven from.
        if (!m_registers->Read(PP_REG_DATA, v) || !m_registers->Read(PP_REG_STATUS, status))
            return false;
        // With 0xFF on the data lines and the Select bit clear, the result is 0xEF.
        v = static_cast<uint8_t>((v & ~kBusDataBit) | (status & kPpStatusSelect ? kBusDataBit : 0));
        break;
    case kRegBusEnable:
    case kRegSupply:
        // Here status holds the control register, not the status register.
        if (!m_registers->Read(PP_REG_CONTROL, status))
            return false;
        v = reg == kRegSupply ? ((status & kPpControlSelect) ? kSupplyBit : 0)
                              : ((status & kPpControlAutoFd) ? kBusEnableBit : 0);
        break;
    default:
        if (!m_registers->Read(reg, v))
            return false;
        break;
    }
    value = v;
    return true;
}
