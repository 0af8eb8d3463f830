#include "emulator/ProgrammerEmulator.h"

#include "emulator/EmulatorText.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
constexpr uint8_t kEscape = 0x9B;
constexpr size_t kLineLimit = 600; // longer lines are noise; they are dropped whole
constexpr uint32_t kHalcyonRam = 0x200000;

uint32_t ByteSum(uint32_t value) {
    return (value & 0xFF) + ((value >> 8) & 0xFF) + ((value >> 16) & 0xFF) + (value >> 24);
}
} // namespace

CProgrammerEmulator::CProgrammerEmulator(int model)
    : m_model(model), m_family(GetModelFamily(model)) {
    int sockets = std::max(1, ::GetSocketCount(model));
    m_chips.assign(static_cast<size_t>(sockets), CEmulatedChip(m_deviceSize));
    if (m_family == FAMILY_HALCYON)
        m_ram.assign(kHalcyonRam, 0xFF);
    m_settings = {{'M', 1}, {'B', 1}, {'D', 1}, {'R', 3}, {'I', 3}};
    ResetStatus();
}

void CProgrammerEmulator::SetDeviceSize(uint32_t size) {
    m_deviceSize = size;
    for (CEmulatedChip& chip : m_chips)
        chip.Resize(size);
    m_rangeFrom = 0;
    m_rangeTo = size ? size - 1 : 0;
}

uint32_t CProgrammerEmulator::Setting(char letter) const {
    auto it = m_settings.find(letter);
    return it == m_settings.end() ? 0 : it->second;
}

std::string CProgrammerEmulator::Identity() const { return GetModelName(m_model); }

// ---- output ----

void CProgrammerEmulator::Emit(const std::string& text) {
    EmitBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void CProgrammerEmulator::EmitBytes(const uint8_t* data, size_t count) {
    if (m_faults.silent || m_mode == Mode::Silent)
        return;
    if (m_outPos > 65536 && m_outPos * 2 > m_out.size()) {
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(m_outPos));
        if (m_heldFrom != SIZE_MAX)
            m_heldFrom -= m_outPos;
        m_outPos = 0;
    }
    m_out.insert(m_out.end(), data, data + count);
}

size_t CProgrammerEmulator::VisibleEnd() const {
    if (m_heldFrom != SIZE_MAX && Clock().NowMs() < m_heldUntil)
        return std::max(m_outPos, std::min(m_heldFrom, m_out.size()));
    return m_out.size();
}

void CProgrammerEmulator::ShapeAnswer(size_t answerStart) {
    if (m_out.size() <= answerStart)
        return;
    if (m_faults.babbleAfter >= 0) {
        const size_t kept =
            std::min(m_out.size() - answerStart, static_cast<size_t>(m_faults.babbleAfter));
        m_out.resize(answerStart + kept);
        m_out.insert(m_out.end(), static_cast<size_t>(std::max(0, m_faults.babbleCount)),
                     static_cast<uint8_t>(m_faults.babbleChar));
        m_faults.babbleAfter = -1;
    }
    if (m_faults.lateMs >= 0) {
        m_heldFrom = answerStart + m_faults.lateFrom;
        m_heldUntil = Clock().NowMs() + static_cast<uint64_t>(m_faults.lateMs);
        m_faults.lateMs = -1;
    }
}

int CProgrammerEmulator::ReadByte() {
    if (m_outPos >= VisibleEnd())
        return -1;
    return m_out[m_outPos++];
}

size_t CProgrammerEmulator::Read(uint8_t* data, size_t max) {
    size_t n = std::min(max, OutputWaiting());
    std::copy_n(m_out.begin() + static_cast<std::ptrdiff_t>(m_outPos), n, data);
    m_outPos += n;
    return n;
}

// ---- input ----

void CProgrammerEmulator::HostBytes(const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i)
        HostByte(data[i]);
}

void CProgrammerEmulator::HostStream(const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (m_escape) {
            m_escape = false;
            if (data[i] == kEscape)
                HostByte(kEscape);
            else
                HostControl(data[i]);
        } else if (data[i] == kEscape) {
            m_escape = true;
        } else {
            HostByte(data[i]);
        }
    }
}

void CProgrammerEmulator::HostByte(uint8_t byte) {
    switch (m_mode) {
    case Mode::Command: DataByte(byte); break;
    case Mode::Download: DownloadByte(byte); break;
    case Mode::DownloadSum:
        if (m_sumText.size() < 8)
            m_sumText.push_back(static_cast<char>(byte));
        break;
    case Mode::Jtag: {
        // Bit 0 TMS, bit 1 TDI, bit 2 asks for TDO. Without bit 3 TDO is the bit this clock
        // shifts out, with it the bit the next clock will shift out.
        const uint8_t before = m_bypass;
        m_bypass = (byte >> 1) & 1;
        if (byte & 0x04) {
            const uint8_t tdo = (byte & 0x08) ? m_bypass : before;
            EmitBytes(&tdo, 1);
        }
        break;
    }
    case Mode::Discard:
    case Mode::Silent: break;
    }
}

void CProgrammerEmulator::HostControl(int code) {
    if (code == 0) { // reset: everything stops, the programmer says it is there
        m_mode = Mode::Command;
        m_line.clear();
        m_out.clear();
        m_outPos = 0;
        m_heldFrom = SIZE_MAX;
        Emit("\n");
        return;
    }
    if (code != 1) {
        ControlCode(code);
        return;
    }
    // Counted from the read position, which stays put while the answer is made.
    const size_t waiting = m_out.size() - m_outPos;
    AnswerLine();
    ShapeAnswer(m_outPos + waiting);
}

void CProgrammerEmulator::AnswerLine() {
    switch (m_mode) {
    case Mode::Command: {
        std::string line;
        line.swap(m_line);
        if (!line.empty())
            Execute(line);
        break;
    }
    case Mode::Download: // the host broke the download off
        m_mode = Mode::Command;
        Refuse('X');
        break;
    case Mode::DownloadSum: FinishDownload(); break;
    case Mode::Discard: m_mode = Mode::Command; break;
    case Mode::Jtag:
        m_mode = Mode::Command;
        Reply("Y");
        break;
    case Mode::Silent: break;
    }
}

void CProgrammerEmulator::ControlCode(int code) {
    // The test codes of the direct link test.
    if (code == 252) {
        for (int i = 0; i < 256; ++i) {
            uint8_t b = static_cast<uint8_t>(i);
            EmitBytes(&b, 1);
        }
    } else if (code == 255) {
        uint8_t b = 0x5A;
        EmitBytes(&b, 1);
    } else if (code == 254) {
        Emit(m_line);
    }
}

void CProgrammerEmulator::DataByte(uint8_t byte) {
    if (m_line.size() >= kLineLimit)
        return;
    m_line.push_back(static_cast<char>(byte));
    CheckHeader();
}

bool CProgrammerEmulator::RefuseIfAsked(const std::string& line) {
    if (!m_faults.refuseLetter ||
        line.compare(0, m_faults.refusePrefix.size(), m_faults.refusePrefix) != 0)
        return false;
    const char letter = m_faults.refuseLetter;
    m_faults.refuseLetter = 0;
    Refuse(letter);
    return true;
}

// Transfer headers and the pass-through carry no line end: they act once complete.
void CProgrammerEmulator::CheckHeader() {
    uint32_t count = 0, address = 0;
    if (m_line.size() == 14 && m_line.compare(0, 2, "FP") == 0) {
        if (ParseHex(m_line, 2, 6, count) && ParseHex(m_line, 8, 6, address)) {
            m_lines.push_back(m_line);
            StartDownload(true, count, address);
        }
    } else if (m_line.size() == 23 && m_line.compare(0, 3, "FXP") == 0) {
        if (ParseHex(m_line, 7, 8, count) && ParseHex(m_line, 15, 8, address)) {
            m_lines.push_back(m_line);
            StartDownload(false, count, address);
        }
    } else if (m_line == "HJ000000") {
        m_lines.push_back(m_line);
        m_line.clear();
        m_mode = Mode::Jtag;
        m_bypass = 0;
    }
}

void CProgrammerEmulator::StartDownload(bool shortForm, uint32_t count, uint32_t address) {
    const std::string header = m_line;
    m_line.clear();
    if (RefuseIfAsked(header)) {
        m_mode = Mode::Discard;
        return;
    }
    if (m_family != FAMILY_HALCYON && !m_chips[0].present && m_transferKind < 48) {
        Refuse('I');
        m_mode = Mode::Discard;
        return;
    }
    m_shortForm = shortForm;
    m_count = count;
    m_address = address;
    m_received = 0;
    m_sum = ByteSum(count) + ByteSum(address) + (shortForm ? 0 : 4);
    m_sumText.clear();
    m_programFailed = false;
    m_blockLimit = m_faults.abortAfterBlocks >= 0 ? m_faults.abortAfterBlocks * 256 : -1;
    m_faults.abortAfterBlocks = -1;
    m_mode = count ? Mode::Download : Mode::DownloadSum;
}

void CProgrammerEmulator::DownloadByte(uint8_t byte) {
    if (m_faults.corruptDownload) {
        m_faults.corruptDownload = false;
        byte ^= 0x01;
    }
    m_sum += byte;
    if (!m_programFailed && !StoreByte(m_address + m_received, byte)) {
        m_programFailed = true;
        m_failAddress = m_address + m_received;
    }
    ++m_received;
    if (m_blockLimit >= 0 && m_received >= static_cast<uint32_t>(m_blockLimit)) {
        m_mode = Mode::Silent;
        return;
    }
    if (m_faults.earlyReplyAfter >= 0 &&
        m_received >= static_cast<uint32_t>(m_faults.earlyReplyAfter)) {
        m_faults.earlyReplyAfter = -1;
        m_mode = Mode::Command;
        Refuse(m_faults.earlyReplyLetter);
        m_mode = Mode::Discard;
        return;
    }
    if (m_received >= m_count)
        m_mode = Mode::DownloadSum;
}

bool CProgrammerEmulator::StoreByte(uint32_t address, uint8_t byte) {
    if (m_family == FAMILY_HALCYON || m_transferKind == 48) {
        if (address < m_ram.size())
            m_ram[address] = byte;
        return address < m_ram.size() || m_ram.empty();
    }
    if (m_transferKind >= 128) // device-data records: taken, kept by the firmware
        return true;
    CEmulatedChip& chip = m_chips[0];
    if (m_transferKind == 16 || m_transferKind == 17 || m_transferKind == 19) {
        if (chip.Get(address) != byte) {
            if (m_socketCodes[0] != 138) {
                m_statusCode = 2;
                m_socketCodes[0] = 138;
                m_socketValues[0] = address;
            }
        }
        return true;
    }
    return chip.Program(address, byte);
}

void CProgrammerEmulator::FinishDownload() {
    m_mode = Mode::Command;
    lastChecksumText = m_sumText;
    uint32_t sent = 0;
    if (m_sumText.size() != 2 || !ParseHex(m_sumText, 0, 2, sent) || sent != (m_sum & 0xFF)) {
        Refuse('X');
        return;
    }
    if (m_programFailed) {
        m_statusCode = 1;
        m_socketCodes[0] = 135;
        m_socketValues[0] = m_failAddress;
        Reply(Hex("NP", m_failAddress, m_shortForm ? 6 : 8));
        return;
    }
    Reply("Y");
}

uint8_t CProgrammerEmulator::SourceByte(uint32_t address) const {
    if (m_family == FAMILY_HALCYON)
        return address < m_ram.size() ? m_ram[address] : 0xFF;
    return m_chips[0].Get(address);
}

void CProgrammerEmulator::Upload(bool shortForm, uint32_t count, uint32_t address,
                                 const std::string& echo) {
    if (m_family != FAMILY_HALCYON && !m_chips[0].present) {
        Refuse('I');
        return;
    }
    if (m_family == FAMILY_HALCYON ? uint64_t(address) + count > m_ram.size()
                                   : uint64_t(address) + count > m_chips[0].Size()) {
        Refuse('D');
        return;
    }
    uint32_t sum = 0;
    Emit("=");
    if (shortForm) {
        Emit(echo);
        for (size_t i = 0; i + 1 < echo.size(); i += 2) {
            uint32_t b = 0;
            ParseHex(echo, i, 2, b);
            sum += b;
        }
    }
    uint32_t limit = count;
    if (m_faults.abortAfterBlocks >= 0) {
        limit = std::min<uint32_t>(count, static_cast<uint32_t>(m_faults.abortAfterBlocks) * 256);
        m_faults.abortAfterBlocks = -1;
    }
    std::vector<uint8_t> data(limit);
    for (uint32_t i = 0; i < limit; ++i) {
        data[i] = SourceByte(address + i);
        sum += data[i];
    }
    EmitBytes(data.data(), data.size());
    if (limit < count) {
        m_mode = Mode::Silent;
        return;
    }
    if (m_faults.badUploadChecksum) {
        m_faults.badUploadChecksum = false;
        ++sum;
    }
    Reply(Hex("", sum & 0xFF, 2));
}
