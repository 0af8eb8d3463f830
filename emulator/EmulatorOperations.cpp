// Long operations of the emulated programmer and its status line.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
constexpr int kStatusBlank = 5, kStatusChecksum = 6, kStatusRead = 7, kStatusErase = 9,
              kStatusProgram = 1, kStatusVerify = 2, kStatusIdentify = 11;
constexpr int kStatusNoDevice = 148, kStatusNoType = 149;
constexpr int kDone = 3, kEmpty = 2, kBlankFail = 134, kProgFail = 135, kVerifyFail = 138,
              kEraseFail = 141, kLocked = 150;
} // namespace

bool CProgrammerEmulator::AnyChipPresent() const {
    return std::any_of(m_chips.begin(), m_chips.end(),
                       [](const CEmulatedChip& c) { return c.present; });
}

void CProgrammerEmulator::ResetStatus() {
    m_statusCode = 0;
    std::fill(std::begin(m_socketCodes), std::end(m_socketCodes), 0);
    std::fill(std::begin(m_socketValues), std::end(m_socketValues), 0u);
    std::fill(std::begin(m_masters), std::end(m_masters), 0u);
}

void CProgrammerEmulator::StatusLine() {
    std::string line = Hex(Hex(Hex("Y", 0, 2), 0, 2), static_cast<uint32_t>(m_header3), 2);
    line = Hex(line, m_deviceType, 4) + "00" + "00";
    line = Hex(line, static_cast<uint32_t>(m_statusCode) & 0xFF, 2);
    for (int code : m_socketCodes)
        line = Hex(line, static_cast<uint32_t>(code) & 0xFF, 2);
    for (uint32_t value : m_socketValues)
        line = Hex(line, value, 8);
    for (uint32_t value : m_masters)
        line = Hex(line, value, 8);
    Reply(line);
}

void CProgrammerEmulator::ApplyFaults() {
    for (size_t s = 0; s < 16; ++s) {
        SocketFault& fault = m_faults.sockets[s];
        if (fault.code < 0)
            continue;
        m_socketCodes[s] = fault.code;
        m_socketValues[s] = fault.value;
        fault.code = -1;
    }
    if (m_faults.statusCode >= 0) {
        m_statusCode = m_faults.statusCode;
        m_faults.statusCode = -1;
    }
}

void CProgrammerEmulator::EmitPhases(const std::string& phases) {
    std::string stream = "YB";
    for (size_t i = 0; i < phases.size(); ++i) {
        if (i)
            stream += "B";
        stream += phases[i];
        stream = Hex(stream, m_rangeTo - m_rangeFrom + 1, 8);
        stream += std::string(static_cast<size_t>(std::max(0, starsPerPhase)), '*');
    }
    Reply(stream);
}

void CProgrammerEmulator::LongOperation(const std::string& op) {
    std::string phases;
    const int previousStatus = m_statusCode;
    std::fill(std::begin(m_socketCodes), std::end(m_socketCodes), 0);
    std::fill(std::begin(m_socketValues), std::end(m_socketValues), 0u);
    if (!RunOperationBody(op, phases)) {
        m_statusCode = previousStatus;
        Refuse('?');
        return;
    }
    ApplyFaults();
    if (phases.empty())
        Reply("Y");
    else
        EmitPhases(phases);
}

bool CProgrammerEmulator::RunOperationBody(const std::string& op, std::string& phases) {
    const bool halcyon = m_family == FAMILY_HALCYON;
    const uint32_t from = m_rangeFrom, to = m_rangeTo;
    uint32_t a = 0, b = 0, c = 0;

    // RAM operations need no device.
    if (op.size() == 28 && op.compare(0, 2, "XK") == 0 && ParseHex(op, 4, 8, a) &&
        ParseHex(op, 12, 8, b) && ParseHex(op, 24, 4, c)) {
        for (uint64_t addr = a; addr <= b && addr < m_ram.size(); ++addr)
            m_ram[addr] = static_cast<uint8_t>(((addr - a) & 1) ? c >> 8 : c);
        phases = "K";
        return true;
    }
    if (op.size() == 6 && op.compare(0, 2, "XT") == 0 && ParseHex(op, 2, 2, a)) {
        for (size_t addr = 0; addr < m_ram.size(); ++addr)
            m_ram[addr] = a == 1 ? static_cast<uint8_t>(addr) : (addr & 1) ? 0xAA : 0x55;
        phases = "T";
        return true;
    }

    int status = 0;
    enum { Blank, Erase, Sum, Read, Verify, Program, Identify, Nothing } kind;
    if (op == "XB" || (halcyon && op == "B"))
        kind = Blank, status = kStatusBlank, phases = "B";
    else if (op == "XE" || (halcyon && op == "E"))
        kind = Erase, status = kStatusErase, phases = "EB";
    else if (op == "XA" || (halcyon && op == "C"))
        kind = Sum, status = kStatusChecksum, phases = "C";
    else if (halcyon && op == "R")
        kind = Read, status = kStatusRead, phases = "R";
    else if (halcyon && op == "V")
        kind = Verify, status = kStatusVerify, phases = "V";
    else if (op == "XP" || (halcyon && (op == "Y" || op == "Z")))
        kind = halcyon ? Program : Nothing, status = kStatusProgram, phases = halcyon ? "PV" : "";
    else if ((op.size() == 9 && op.compare(0, 5, "F0000") == 0 && ParseHex(op, 5, 4, a)) ||
             (halcyon && op == "A"))
        kind = Identify, status = kStatusIdentify;
    else
        return false;

    if (m_deviceType == 0 && kind != Identify) {
        m_statusCode = kStatusNoType;
        phases.clear();
        return true;
    }
    if (!AnyChipPresent()) {
        m_statusCode = kStatusNoDevice;
        m_header3 = halcyon ? 2 : 1;
        for (size_t s = 0; s < m_chips.size(); ++s)
            m_socketCodes[s] = kEmpty;
        phases.clear();
        return true;
    }
    m_header3 = 1;
    m_statusCode = status;
    const uint32_t ramSum = [&] {
        uint32_t sum = 0;
        for (uint64_t addr = from; addr <= to && addr < m_ram.size(); ++addr)
            sum += m_ram[addr];
        return sum;
    }();
    if (kind == Sum && halcyon)
        std::fill(std::begin(m_masters), std::end(m_masters), ramSum);

    for (size_t s = 0; s < m_chips.size(); ++s) {
        CEmulatedChip& chip = m_chips[s];
        int& code = m_socketCodes[s];
        uint32_t& value = m_socketValues[s];
        if (!chip.present) {
            code = kEmpty;
            continue;
        }
        code = kDone;
        switch (kind) {
        case Blank:
            if (auto fail = chip.FirstNotBlank(from, to))
                code = kBlankFail, value = *fail;
            break;
        case Erase:
            chip.Erase();
            if (chip.locked)
                code = kLocked;
            else if (chip.FirstNotBlank(0, chip.Size() ? chip.Size() - 1 : 0))
                code = kEraseFail;
            break;
        case Sum: value = chip.Sum(from, to); break;
        case Read:
            if (s == 0)
                for (uint64_t addr = from; addr <= to && addr < m_ram.size(); ++addr)
                    m_ram[addr] = chip.Get(static_cast<uint32_t>(addr));
            break;
        case Verify:
        case Program:
            for (uint64_t addr = from; addr <= to && addr < m_ram.size(); ++addr) {
                const uint32_t at = static_cast<uint32_t>(addr);
                if (kind == Program && !chip.Program(at, m_ram[addr])) {
                    code = chip.locked ? kLocked : kProgFail, value = at;
                    break;
                }
                if (kind == Verify && chip.Get(at) != m_ram[addr]) {
                    code = kVerifyFail, value = at;
                    break;
                }
            }
            break;
        case Identify:
            if (s == 0 && chip.deviceCode)
                m_deviceType = chip.deviceCode;
            break;
        case Nothing: break;
        }
    }
    return true;
}
