/*
 * Plays the programmer's side of the serial link: host bytes come in, are sorted by the current
 * mode, and answers go to a queue that releases them on the program's clock. In command mode
 * characters collect in m_line until the line-end control code executes them, except for transfer
 * headers, which act on their last character. Nothing runs in the background; a long job advances
 * when the host reads, writes or asks what is waiting. The fault settings can cut, delay, refuse
 * or silence answers along the way.
 */
#include "emulator/ProgrammerEmulator.h"

#include "emulator/EmulatorJob.h"
#include "emulator/EmulatorText.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
constexpr uint8_t kEscape = 0x9B;
constexpr size_t kLineLimit = 600; // longer lines are noise; they are dropped whole
constexpr uint32_t kHalcyonRam = 0x200000;
// Data bytes the programmer takes ahead of its programming.
constexpr uint64_t kInputBuffer = 1024;
} // namespace

CProgrammerEmulator::CProgrammerEmulator(int model)
    : m_model(model), m_family(GetModelFamily(model)),
      m_dialect(FamilyRow(m_family).protocolColumn) {
    // At least one chip must exist, because BlankValue reads the first one.
    int sockets = std::max(1, ::GetSocketCount(model));
    m_chips.assign(static_cast<size_t>(sockets), CEmulatedChip(m_deviceSize));
    m_copySocket = CEmulatedChip(m_deviceSize);
    m_copySocket.present = false;
    if (m_dialect == COLUMN_HALCYON) {
        m_ram.assign(kHalcyonRam, 0xFF);
        m_transferKind = 0x30; // the RAM buffer
    }
    m_settings = {{'M', 1}, {'B', 1}, {'D', 1}, {'R', 3}, {'I', 3}};
    m_status.Reset();
}

CProgrammerEmulator::~CProgrammerEmulator() = default;

void CProgrammerEmulator::SetDeviceSize(uint32_t size) {
    m_deviceSize = size;
    for (CEmulatedChip& chip : m_chips)
        chip.Resize(size);
    m_copySocket.Resize(size);
    m_rangeFrom = 0;
    // The range's end is inclusive; without the test a size of 0 would wrap to 0xFFFFFFFF.
    m_rangeTo = size ? size - 1 : 0;
}

void CProgrammerEmulator::SetRamSize(uint32_t size) { m_ram.assign(size, 0xFF); }

uint32_t CProgrammerEmulator::Setting(char letter) const {
    auto it = m_settings.find(letter);
    return it == m_settings.end() ? 0 : it->second;
}

bool CProgrammerEmulator::IsSpecialEnabled(int index) const {
    return index >= 0 && index < 5 && m_specialEnable[index] != 0;
}

const std::vector<uint8_t>& CProgrammerEmulator::DeviceData(int kind) const {
    static const std::vector<uint8_t> none;
    auto it = m_deviceData.find(kind);
    return it == m_deviceData.end() ? none : it->second;
}

std::string CProgrammerEmulator::Identity() const { return GetModelName(m_model); }

uint8_t CProgrammerEmulator::BlankValue() const {
    return m_blankFlag ? static_cast<uint8_t>(m_blankValue) : m_chips[0].Blank();
}

// ---- time ----

uint64_t CProgrammerEmulator::NowUs() const { return Clock().NowMs() * 1000; }

// Brings a running job up to the present. The entry points call it before touching input or
// output, so the job's text is queued ahead of anything that follows from the call.
void CProgrammerEmulator::CatchUp() {
    if (!m_job)
        return;
    if (m_job->Advance(NowUs(), [this](const std::string& text) { Emit(text); }))
        FinishJob();
}

bool CProgrammerEmulator::TakesData() {
    CatchUp();
    if (m_mode != Mode::Download)
        return true;
    // The time that 1024 bytes of this download take to program: with 4096 bytes in 4,096,000 us
    // that is 1,024,000 us. The host may send while the backlog is no longer than this. The lower
    // bound of 1 avoids dividing by zero.
    const uint64_t ahead = m_dlTotalUs * kInputBuffer / std::max<uint32_t>(1, m_count);
    return m_readyUs <= NowUs() + ahead;
}

// ---- output ----

void CProgrammerEmulator::Emit(const std::string& text, uint64_t releaseMs) {
    EmitBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), releaseMs);
}

void CProgrammerEmulator::EmitBytes(const uint8_t* data, size_t count, uint64_t releaseMs) {
    // Output is discarded here for good, not kept for later, and this covers a job's text as well
    // as replies.
    if (m_faults.silent || m_mode == Mode::Silent || m_unplugged || m_shape.muted)
        return;
    if (m_shape.active && m_shape.babbleAfter >= 0) {
        const uint64_t limit = m_shape.start + static_cast<uint64_t>(m_shape.babbleAfter);
        const uint64_t end = m_out.End();
        // Positions count all bytes ever queued. If the answer starts at 100 and breaks after 5,
        // the limit is 105; with the end at 103, a 10-byte piece keeps 2 bytes before the babble.
        if (end + count > limit) {
            // The answer breaks off here and the line never ends.
            const size_t kept = end < limit ? static_cast<size_t>(limit - end) : 0;
            m_out.Append(data, kept, releaseMs);
            const std::string babble(static_cast<size_t>(std::max(0, m_faults.babbleCount)),
                                     m_faults.babbleChar);
            m_out.Append(babble, releaseMs);
            m_shape.muted = true;
            return;
        }
    }
    m_out.Append(data, count, releaseMs);
}

// Must run before the first byte of an answer is queued, since the start position is taken from
// the queue's end. A fresh shape lifts earlier muting, and each fault used is set back to -1 so
// that it strikes one answer only.
void CProgrammerEmulator::StartAnswer() {
    m_shape = Shape();
    m_shape.start = m_out.End();
    if (m_faults.babbleAfter >= 0) {
        m_shape.active = true;
        m_shape.babbleAfter = m_faults.babbleAfter;
        m_faults.babbleAfter = -1;
    }
    if (m_faults.lateMs >= 0) {
        m_out.HoldFrom(m_shape.start + m_faults.lateFrom,
                       Clock().NowMs() + static_cast<uint64_t>(m_faults.lateMs));
        m_faults.lateMs = -1;
    }
}

size_t CProgrammerEmulator::OutputWaiting() {
    CatchUp();
    return m_out.Visible(Clock().NowMs());
}

int CProgrammerEmulator::ReadByte() {
    CatchUp();
    const int c = m_out.ReadByte(Clock().NowMs());
    // The queue's end less what is unread is the number of bytes the host has taken. The
    // unplugging thus comes after the byte that reaches the mark has been handed over, and
    // UINT64_MAX means it does not come.
    if (c >= 0 && m_out.End() - m_out.Unread() >= m_unplugAt)
        m_unplugged = true;
    return c;
}

size_t CProgrammerEmulator::Read(uint8_t* data, size_t max) {
    CatchUp();
    const size_t n = m_out.Read(data, max, Clock().NowMs());
    if (n && m_out.End() - m_out.Unread() >= m_unplugAt)
        m_unplugged = true;
    return n;
}

// ---- input ----

void CProgrammerEmulator::HostBytes(const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i)
        HostByte(data[i]);
}

void CProgrammerEmulator::HostStream(const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // An escape byte makes the next byte a control code, and a doubled one stands for itself:
        // 9B 01 ends a line, 9B 9B is the data byte 9B. The flag is a member so that a pair split
        // between two calls still decodes.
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
    if (m_unplugged)
        return;
    CatchUp();
    switch (m_mode) {
    case Mode::Command: DataByte(byte); break;
    case Mode::Download: DownloadByte(byte); break;
    case Mode::DownloadSum:
        // Characters past the eighth are ignored; the sum is examined when the line end arrives.
        if (m_sumText.size() < 8)
            m_sumText.push_back(static_cast<char>(byte));
        break;
    case Mode::Jtag:
        // A pin byte is answered only if it asked for TDO, so most of the traffic can run without
        // replies.
        if (const std::optional<uint8_t> tdo = m_jtag.PinByte(byte))
            EmitBytes(&*tdo, 1);
        break;
    case Mode::Discard:
    case Mode::Silent: break;
    }
}

void CProgrammerEmulator::HostControl(int code) {
    if (m_unplugged)
        return;
    CatchUp();
    // Reset comes ahead of the mode and job checks, so it works in whatever state the programmer
    // is in, even Silent.
    if (code == 0) {
        Reset();
        return;
    }
    if (code != 1) {
        ControlCode(code);
        return;
    }
    if (m_job) {
        // The host breaks the long operation off.
        m_line.clear();
        AbortJob(true);
        return;
    }
    const uint64_t now = Clock().NowMs();
    // The position of the first byte not yet released. With the end at 500, 300 unread and 50 of
    // them visible, it is 250; below m_uploadEnd, the held bytes still belong to the upload.
    const uint64_t firstHeld = m_out.End() - (m_out.Unread() - m_out.Visible(now));
    if (m_out.Holding(now) && firstHeld < m_uploadEnd) {
        // The host breaks an upload off while its data goes out: the rest of it, and the
        // checksum line behind it, are never sent.
        m_out.DropHeld(now);
        m_line.clear();
        return;
    }
    // The shape is set up first so that faults apply from the reply's first byte.
    StartAnswer();
    AnswerLine();
}

void CProgrammerEmulator::HostGone() {
    // Unlike Reset, a departing host does not abort the job: it runs to its end at once, with its
    // text thrown away because nobody is there to read it.
    if (m_job) {
        m_job->Advance(m_job->EndUs(), [](const std::string&) {});
        FinishJob();
    }
    m_mode = Mode::Command;
    // A download's bytes are programmed as they come: what the programmer still had to work
    // through is done now, and the next host waits for none of it.
    m_readyUs = std::min(m_readyUs, NowUs());
    m_line.clear();
    m_escape = false;
    m_out.Clear();
    m_shape = Shape();
    m_unplugAt = UINT64_MAX;
}

// Everything stops; the programmer says it is there.
void CProgrammerEmulator::Reset() {
    // The job is stopped before the queue is cleared, so text it may have left is wiped too. The
    // newline must come last: an earlier one would be cleared, or swallowed by Silent mode or a
    // muted shape.
    if (m_job)
        AbortJob(false);
    m_mode = Mode::Command;
    // A download broken off leaves no programming for the next command to wait for.
    m_readyUs = std::min(m_readyUs, NowUs());
    m_line.clear();
    m_out.Clear();
    m_shape = Shape();
    m_unplugAt = UINT64_MAX;
    Emit("\n");
}

void CProgrammerEmulator::AnswerLine() {
    switch (m_mode) {
    case Mode::Command: {
        std::string line;
        // The line is taken out before it runs, so m_line is already empty for the next command
        // while Execute works. An empty line gets no answer.
        line.swap(m_line);
        if (!line.empty())
            Execute(line);
        break;
    }
    case Mode::Download: // the host broke the download off
        m_mode = Mode::Command;
        // The refusal is timed for when the bytes already received have been programmed.
        Reply("NX", MsOf(m_readyUs));
        break;
    case Mode::DownloadSum: FinishDownload(); break;
    // The line end only closes the discarded data and gets no reply.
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
        // Echoes the characters collected so far and leaves them in place, so the line can still
        // be continued or executed.
        Emit(m_line);
    }
}

void CProgrammerEmulator::DataByte(uint8_t byte) {
    // While a job runs, data bytes are ignored; only control codes get through to stop it.
    if (m_job || m_line.size() >= kLineLimit)
        return;
    m_line.push_back(static_cast<char>(byte));
    CheckHeader();
}

bool CProgrammerEmulator::RefuseIfAsked(const std::string& line) {
    // An empty refusePrefix matches any line, so the letter alone arms this fault. It is cleared
    // before refusing and strikes once.
    if (!m_faults.refuseLetter ||
        line.compare(0, m_faults.refusePrefix.size(), m_faults.refusePrefix) != 0)
        return false;
    const char letter = m_faults.refuseLetter;
    m_faults.refuseLetter = 0;
    Refuse(letter);
    return true;
}

bool CProgrammerEmulator::UnplugIfAsked(const std::string& line) {
    // Here an empty prefix switches the fault off, the reverse of RefuseIfAsked.
    if (m_faults.unplugPrefix.empty() || line.rfind(m_faults.unplugPrefix, 0) != 0)
        return false;
    m_faults.unplugPrefix.clear();
    m_unplugged = true;
    return true;
}

// Transfer headers and the pass-through carry no line end: they act once complete.
void CProgrammerEmulator::CheckHeader() {
    uint32_t count = 0, address = 0;
    const auto corruptIfAsked = [this] {
        if (m_faults.corruptPrefix.empty() ||
            m_line.compare(0, m_faults.corruptPrefix.size(), m_faults.corruptPrefix) != 0)
            return;
        m_faults.corruptPrefix.clear();
        m_faults.corruptDownload = true;
    };
    // The exact length makes the header act on its last character. FP000100000200 asks for 0x100
    // bytes at address 0x200. If a field is not hex, nothing starts and the text stays an ordinary
    // line.
    if (m_line.size() == 14 && m_line.compare(0, 2, "FP") == 0) {
        if (ParseHex(m_line, 2, 6, count) && ParseHex(m_line, 8, 6, address)) {
            m_lines.push_back(m_line);
            corruptIfAsked();
            StartDownload(true, count, address);
        }
    } else if (m_line.size() == 23 && m_line.compare(0, 3, "FXP") == 0) {
        // The four characters after FXP are not checked here; count and address follow as eight
        // hex digits each.
        if (ParseHex(m_line, 7, 8, count) && ParseHex(m_line, 15, 8, address)) {
            m_lines.push_back(m_line);
            corruptIfAsked();
            StartDownload(false, count, address);
        }
    } else if (m_line == "HJ000000") {
        m_lines.push_back(m_line);
        // The bytes after this header are pin bytes, not text, until a line end returns to command
        // mode with Y.
        m_line.clear();
        m_mode = Mode::Jtag;
    }
}
