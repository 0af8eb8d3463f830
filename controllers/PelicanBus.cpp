#include "controllers/PelicanBus.h"

#include "controllers/ControllerMessages.h"
#include "controllers/OperationReport.h"
#include "link/ComPort.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

constexpr uint32_t kProgressStep = 256;
// The end of a block is reported once this little remains of the operation.
constexpr uint32_t kCompleteWithin = 2048;
constexpr uint8_t kSelect = 0xA0;
constexpr uint8_t kRead = 0x01;

struct RegisterWrite {
    int reg;
    int value;
};

// The set-up registers' values, in the order the Pelican takes them.
constexpr RegisterWrite kPowerUp[] = {{3, 0x00}, {4, 0xFF}, {5, 0xB0}, {2, 0x80}, {1, 0x08},
                                      {3, 0x02}, {7, 0x01}, {4, 0x90}, {5, 0xB0}};
constexpr RegisterWrite kPowerDown[] = {{4, 0xFF}, {5, 0xB0}, {3, 0x00}, {3, 0x00},
                                        {5, 0x00}, {2, 0x00}, {1, 0x00}, {7, 0x00}};
// Tenths of a second the supply settles for.
constexpr int kSettleTenths = 10;

} // namespace

CPelicanBus::CPelicanBus() {
    m_report.SetFamily(FAMILY_PELICAN);
    m_report.SetSocketCount(1);
}

int CPelicanBus::AttachPort() { return AttachPort(GetMainComPort()); }

int CPelicanBus::AttachPort(CComPort* port) {
    m_port = port;
    return 1;
}

void CPelicanBus::ResetStatus() {
    HostStatusRecord& status = GetStatus();
    status.header3 = 1;
    status.statusCode = 0;
    status.socketCodes[0] = SRC_NONE;
    status.socketValues[0] = 0;
}

void CPelicanBus::MarkSocketOkIfIdle() {
    int& socket = GetStatus().socketCodes[0];
    if (socket == SRC_NONE)
        socket = SRC_DONE;
}

void CPelicanBus::NoDevice() {
    HostStatusRecord& status = GetStatus();
    status.header3 = 1;
    status.statusCode = HSC_NO_DEVICE;
    status.socketCodes[0] = SRC_EMPTY;
    status.socketValues[0] = 0;
}

void CPelicanBus::InitTransfer(uint32_t total) {
    m_total = total;
    m_done = 0;
    m_byteSum = 0;
}

// ---- Power ---------------------------------------------------------------------------------

void CPelicanBus::WriteRegister(int reg, int value) {
    // The bus has no way to judge a register write: a failed one changes nothing.
    if (m_port)
        m_port->WritePortRegister(reg, value);
    if (reg == REG_BUS)
        m_lines = static_cast<uint8_t>(value);
}

int CPelicanBus::PowerUp() {
    for (const RegisterWrite& write : kPowerUp)
        WriteRegister(write.reg, write.value);
    WaitPumping(kSettleTenths);
    m_clockEdgeUs = m_conditionUs = Clock().NowUs();
    return 1;
}

void CPelicanBus::PowerDown() {
    for (const RegisterWrite& write : kPowerDown)
        WriteRegister(write.reg, write.value);
}

// ---- Bit level -----------------------------------------------------------------------------

void CPelicanBus::Hold(uint64_t dueUs) {
    IClock& clock = Clock();
    for (uint64_t now = clock.NowUs(); now < dueUs; now = clock.NowUs())
        clock.SleepUs(dueUs - now);
}

void CPelicanBus::Lines(uint8_t value) {
    const bool clockWas = (m_lines & kClock) != 0, clock = (value & kClock) != 0;
    const bool dataWas = (m_lines & kData) != 0, data = (value & kData) != 0;
    const bool condition = clock && clockWas && data != dataWas;
    if (clock != clockWas) {
        // Each clock level lasts its minimum; a clock that falls after a start also keeps
        // the start's hold time.
        const uint64_t due =
            clockWas ? std::max(m_clockEdgeUs, m_conditionUs) + kHighUs : m_clockEdgeUs + kLowUs;
        Hold(due);
    } else if (condition) {
        // A start or stop: the clock has been high, and the bus free, for the set-up time.
        Hold(std::max(m_clockEdgeUs, m_conditionUs) + kLowUs);
    }
    WriteRegister(REG_BUS, value);
    if (clock != clockWas)
        m_clockEdgeUs = Clock().NowUs();
    else if (condition)
        m_conditionUs = Clock().NowUs();
}

bool CPelicanBus::Sample(bool acknowledge) {
    int value = 0;
    if (!m_port || !m_port->ReadPortRegister(REG_BUS, value))
        return GetConnectionMode() == CONNECTION_DEMO ? !acknowledge : true;
    return (value & kData) != 0;
}

void CPelicanBus::Start() {
    Lines(kAlways | kClock | kData);
    Lines(kAlways | kClock);
    Lines(kAlways);
    Lines(kAlways | kData);
}

void CPelicanBus::Stop() {
    Lines(kAlways);
    Lines(kAlways | kClock);
    Lines(kAlways | kClock | kData);
}

bool CPelicanBus::SendByte(uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
        const uint8_t d = (byte >> bit) & 1 ? kData : 0;
        Lines(kAlways | d);
        Lines(kAlways | kClock | d);
        Lines(kAlways | d);
    }
    // The acknowledge clock, with the data line released for the device to pull low.
    Lines(kAlways | kData);
    Lines(kAlways | kClock | kData);
    const bool acknowledged = !Sample(true);
    Lines(kAlways | kData);
    return acknowledged;
}

uint8_t CPelicanBus::ReceiveByte() {
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        Lines(kAlways | kClock | kData);
        byte = static_cast<uint8_t>(byte << 1 | (Sample(false) ? 1 : 0));
        Lines(kAlways | kData);
    }
    return byte;
}

void CPelicanBus::SendNoAck() {
    Lines(kAlways | kData);
    Lines(kAlways | kClock | kData);
    Lines(kAlways | kData);
}

int CPelicanBus::ReadByteAt(uint32_t address, uint8_t& byte) {
    // Address bits 8 to 10 go in the select byte's block bits; higher ones are not sent.
    const uint8_t select = static_cast<uint8_t>(kSelect | ((address >> 7) & 0x0E));
    Start();
    bool answered = SendByte(select) && SendByte(static_cast<uint8_t>(address));
    if (answered) {
        Start();
        answered = SendByte(select | kRead);
    }
    if (!answered) {
        Stop();
        NoDevice();
        return 0;
    }
    byte = ReceiveByte();
    SendNoAck();
    Stop();
    return 1;
}

// ---- Blocks --------------------------------------------------------------------------------

int CPelicanBus::RunBlock(uint32_t address, uint32_t count, uint8_t* buffer,
                          COperationReport* report, ByteStep step) {
    if (m_total == 0)
        m_total = count;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (!ReadByteAt(address, byte))
            break;
        const bool more = (this->*step)(address, byte, buffer, i);
        ++address;
        ++m_done;
        if (report && address % kProgressStep == 0)
            report->SetProgress(static_cast<int>(uint64_t{m_done} * 100 / m_total));
        if (!more)
            break;
    }
    // The transfer's end, not the operation's: "Operation Complete" is the report's to say.
    if (report && uint64_t{m_done} + kCompleteWithin >= m_total)
        report->SetProgress(100);
    return 1;
}

bool CPelicanBus::StoreByte(uint32_t, uint8_t byte, uint8_t* buffer, uint32_t index) {
    buffer[index] = byte;
    m_byteSum += byte;
    return true;
}

bool CPelicanBus::CheckBlank(uint32_t address, uint8_t byte, uint8_t*, uint32_t) {
    if (byte == 0xFF)
        return true;
    HostStatusRecord& status = GetStatus();
    // The first byte that is not blank is the one reported, whichever range finds another.
    if (status.socketCodes[0] != SRC_BLANK_FAIL) {
        status.socketCodes[0] = SRC_BLANK_FAIL;
        status.socketValues[0] = address;
    }
    return false;
}

bool CPelicanBus::AddToSum(uint32_t, uint8_t byte, uint8_t*, uint32_t) {
    m_byteSum += byte;
    return true;
}

int CPelicanBus::ReadBlock(uint32_t address, uint32_t count, uint8_t* buffer,
                           COperationReport* report) {
    return RunBlock(address, count, buffer, report, &CPelicanBus::StoreByte);
}

int CPelicanBus::BlankCheckBlock(uint32_t address, uint32_t count, COperationReport* report) {
    return RunBlock(address, count, nullptr, report, &CPelicanBus::CheckBlank);
}

int CPelicanBus::ChecksumBlock(uint32_t address, uint32_t count, COperationReport* report) {
    return RunBlock(address, count, nullptr, report, &CPelicanBus::AddToSum);
}
