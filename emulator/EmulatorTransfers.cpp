// Block transfers of the emulated programmer: downloads ("FP", "FXP") into a device, the
// RAM or the device-data store, and uploads ("FR", "FXR") out of a device or the RAM.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
constexpr int kKindRam = 0x30;
constexpr int kKindRecordR = 0x80, kKindRecordX = 0xA0;
// Kinds whose data is compared with the device instead of programmed into it.
constexpr bool IsVerifyKind(int kind) { return kind == 16 || kind == 17 || kind == 19; }
// State bytes (ID and configuration words, fuse, lock and sector bytes) lie this far past a
// device's memory; a PIC18's ID locations, configuration bytes and data EEPROM lie in windows
// of their own, each [from, to).
constexpr uint64_t kStateSpan = 0x20000;
struct Window {
    uint64_t from, to;
};
constexpr Window kPic18Windows[] = {
    {0x200000, 0x200008}, // ID locations
    {0x300000, 0x300100}, // configuration bytes
    {0xF00000, 0xF00400}, // data EEPROM
};
constexpr int kFamilyPic18 = 35;

// The transfer checksum runs over bytes, so a header number counts as its four bytes: 0x00010203
// gives 6.
uint32_t ByteSum(uint32_t value) {
    return (value & 0xFF) + ((value >> 8) & 0xFF) + ((value >> 16) & 0xFF) + (value >> 24);
}
} // namespace

// The Halcyon directs its transfers with the transfer kind: 0x30 its RAM, 0 to 15 one
// socket's device. The single-socket programmers transfer to and from their device, and keep
// the device-data records the PC downloads with kinds 128 and 160.
CProgrammerEmulator::Target CProgrammerEmulator::TransferTarget(int& socket) const {
    // Callers index m_chips with this, so it is 0 unless a Halcyon kind names another socket.
    socket = 0;
    if (m_transferKind == kKindRecordR || m_transferKind == kKindRecordX)
        return Target::Record;
    if (m_dialect == COLUMN_HALCYON) {
        // A kind at or past the socket count falls through to the RAM: with 8 sockets, 7 is a
        // socket and 8 is not.
        if (m_transferKind >= 0 && m_transferKind < GetSocketCount()) {
            socket = m_transferKind;
            return Target::Socket;
        }
        return Target::Ram;
    }
    if (m_transferKind == kKindRam)
        return m_ram.empty() ? Target::Nowhere : Target::Ram;
    return Target::Socket;
}

bool CProgrammerEmulator::InDevice(const CEmulatedChip& chip, uint64_t address,
                                   uint64_t count) const {
    // One past the last byte, worked out in 64 bits so that a transfer near the top of the 32-bit
    // range does not wrap to a small address.
    const uint64_t end = address + count;
    // The larger of the chip in the socket and the selected device sets the limit. For 0x10000
    // bytes, a transfer may end at up to 0x30000.
    const uint64_t size = std::max<uint64_t>(chip.Size(), m_deviceSize);
    if (end <= size + kStateSpan)
        return true;
    if (!m_typeInfo || m_typeInfo->family != kFamilyPic18)
        return false;
    // The whole transfer has to fit one window: 8 bytes at 0x200000 end at 0x200008 and fit the
    // first, 9 do not.
    return std::any_of(std::begin(kPic18Windows), std::end(kPic18Windows),
                       [&](const Window& w) { return address >= w.from && end <= w.to; });
}

// Checks that the target can take the transfer, then sets up the sum, timing and limits that
// DownloadByte works with. FinishDownload judges the outcome, so everything left from the previous
// download has to be cleared here.
void CProgrammerEmulator::StartDownload(bool shortForm, uint32_t count, uint32_t address) {
    const std::string header = m_line;
    m_line.clear();
    if (RefuseIfAsked(header)) {
        m_mode = Mode::Discard;
        return;
    }
    int socket = 0;
    const Target target = TransferTarget(socket);
    if (target == Target::Socket) {
        const CEmulatedChip& chip = m_chips[static_cast<size_t>(socket)];
        // A missing device is reported ahead of a bad range, and 0 means no refusal.
        const char refusal = !chip.present ? 'I' : !InDevice(chip, address, count) ? 'D' : 0;
        if (refusal) {
            Refuse(refusal);
            m_mode = Mode::Discard;
            return;
        }
        // The data asked for again is coming.
        if (m_status.socketCodes[socket] == SOCKET_SEND_AGAIN)
            m_status.socketCodes[socket] = SOCKET_IDLE;
    }
    m_shortForm = shortForm;
    m_count = count;
    m_address = address;
    m_received = 0;
    // The header counts towards the checksum before the data does. In the short form, count 0x100
    // and address 0x1234 start it at 0x01 + 0x12 + 0x34 = 0x47; the long form adds 4 more.
    m_sum = ByteSum(count) + ByteSum(address) + (shortForm ? 0 : 4);
    m_sumText.clear();
    m_programFailed = false;
    m_record.clear();
    const EmulatorWork work = target != Target::Socket       ? EmulatorWork::Transfer
                              : IsVerifyKind(m_transferKind) ? EmulatorWork::Read
                                                             : EmulatorWork::Program;
    // Programming is the operation the status reports from now on (a blank check before it,
    // say, no longer).
    if (work == EmulatorWork::Program && !(m_status.statusCode & 0x80))
        m_status.statusCode = ES_PROGRAM;
    // Work still under way delays the start: the download's time runs from the later of now and
    // the moment the programmer is ready.
    m_dlStartUs = std::max(NowUs(), m_readyUs);
    m_dlTotalUs = m_speed.Us(work, count, m_typeInfo ? m_typeInfo->programUsPerByte : 0);
    m_readyUs = m_dlStartUs;
    // The block faults work once: each becomes a byte limit for this download, 2 blocks giving 512
    // bytes, and is then cleared. A limit of -1 means none.
    m_blockLimit = m_faults.abortAfterBlocks >= 0 ? m_faults.abortAfterBlocks * 256 : -1;
    m_faults.abortAfterBlocks = -1;
    m_unplugLimit = m_faults.unplugAfterBlocks >= 0 ? m_faults.unplugAfterBlocks * 256 : -1;
    m_faults.unplugAfterBlocks = -1;
    // An empty download expects its checksum at once. DownloadByte, which divides by m_count, is
    // thereby skipped.
    m_mode = count ? Mode::Download : Mode::DownloadSum;
}

void CProgrammerEmulator::DownloadByte(uint8_t byte) {
    // The bit flips before the byte is summed, so the sum differs from the host's and
    // FinishDownload answers "NW".
    if (m_faults.corruptDownload) {
        m_faults.corruptDownload = false;
        byte ^= 0x01;
    }
    m_sum += byte;
    // After the first failure nothing more is stored, but bytes are still counted and summed so
    // that the checksum can be judged. m_failAddress keeps the first failing address.
    if (!m_programFailed && !StoreByte(m_address + m_received, byte)) {
        m_programFailed = true;
        m_failAddress = m_address + m_received;
    }
    ++m_received;
    // Worked out from the start for each byte, so rounding does not build up: 3 bytes in 1000 us
    // are ready at 333, 666 and 1000.
    m_readyUs = m_dlStartUs + m_dlTotalUs * m_received / m_count;
    // The limits are tested in order of precedence: an unplug wins over falling silent, and both
    // over an early reply.
    if (m_unplugLimit >= 0 && m_received >= static_cast<uint32_t>(m_unplugLimit)) {
        m_unplugged = true;
        return;
    }
    if (m_blockLimit >= 0 && m_received >= static_cast<uint32_t>(m_blockLimit)) {
        m_mode = Mode::Silent;
        return;
    }
    if (m_faults.earlyReplyAfter >= 0 &&
        m_received >= static_cast<uint32_t>(m_faults.earlyReplyAfter)) {
        m_faults.earlyReplyAfter = -1;
        m_mode = Mode::Command;
        Reply(std::string("N") + m_faults.earlyReplyLetter, MsOf(m_readyUs));
        m_mode = Mode::Discard;
        return;
    }
    if (m_received >= m_count)
        m_mode = Mode::DownloadSum;
}

// Returns false only where a byte could not be stored, which ends in an "NP" reply. A verify
// difference returns true and shows in the status alone.
bool CProgrammerEmulator::StoreByte(uint32_t address, uint8_t byte) {
    int socket = 0;
    switch (TransferTarget(socket)) {
    case Target::Ram:
        if (address < m_ram.size())
            m_ram[address] = byte;
        return address < m_ram.size();
    case Target::Record: m_record.push_back(byte); return true;
    // Without RAM the bytes are accepted and dropped, so the download can still end in "Y".
    case Target::Nowhere: return true;
    case Target::Socket: break;
    }
    CEmulatedChip& chip = m_chips[static_cast<size_t>(socket)];
    if (IsVerifyKind(m_transferKind)) {
        // The programmer compares; the first difference is the socket's result.
        const int code = m_transferKind == 16   ? SOCKET_VERIFY_HIGH_FAIL
                         : m_transferKind == 17 ? SOCKET_VERIFY_LOW_FAIL
                                                : SOCKET_VERIFY_FAIL;
        // Once the socket holds this code, later differences leave its address alone, also in a
        // following download of the same kind. A different code is replaced.
        if (chip.Get(address) != byte && m_status.socketCodes[socket] != code) {
            m_status.statusCode = ES_VERIFY;
            m_status.socketCodes[socket] = code;
            m_status.socketValues[socket] = address;
        }
        return true;
    }
    return chip.Program(address, byte);
}

// Compares the two checksum digits with the running sum before anything else, so a damaged
// transfer answers "NW" without storing its record or reporting a programming failure. Bytes
// already written to a device or the RAM stay there.
void CProgrammerEmulator::FinishDownload() {
    m_mode = Mode::Command;
    lastChecksumText = m_sumText;
    const uint64_t at = MsOf(m_readyUs);
    uint32_t sent = 0;
    // Only the low byte of the sum is compared: a sum of 0x347 needs "47".
    if (m_sumText.size() != 2 || !ParseHex(m_sumText, 0, 2, sent) || sent != (m_sum & 0xFF)) {
        // The data did not arrive as sent: the file checksum error.
        Reply("NW", at);
        return;
    }
    int socket = 0;
    const Target target = TransferTarget(socket);
    if (target == Target::Record)
        m_deviceData[m_transferKind] = m_record;
    // The injected socket code is set once and before the failure check, so a real programming
    // failure overwrites it.
    if (target == Target::Socket && m_faults.downloadSocketCode >= 0) {
        m_status.socketCodes[socket] = m_faults.downloadSocketCode;
        m_faults.downloadSocketCode = -1;
    }
    if (m_programFailed) {
        if (target == Target::Socket) {
            const bool locked = m_chips[static_cast<size_t>(socket)].locked;
            m_status.statusCode = ES_PROGRAM;
            m_status.socketCodes[socket] = locked ? SOCKET_LOCKED : SOCKET_PROG_FAIL;
            m_status.socketValues[socket] = m_failAddress;
        }
        // The address has 6 digits in the short form and 8 in the long: 0x1234 gives "NP001234" or
        // "NP00001234". A write past the end of the RAM also ends here, with the socket results
        // untouched.
        Reply(Hex("NP", m_failAddress, m_shortForm ? 6 : 8), at);
        return;
    }
    Reply("Y", at);
}

// RAM addresses past the end read as 0xFF. Upload refuses the record and nowhere targets first, so
// they do not reach the chip lookup.
uint8_t CProgrammerEmulator::SourceByte(uint32_t address) const {
    int socket = 0;
    if (TransferTarget(socket) == Target::Ram)
        return address < m_ram.size() ? m_ram[address] : 0xFF;
    return m_chips[static_cast<size_t>(socket)].Get(address);
}

// Refuses what it cannot read, then queues "=", the echoed header in the short form, the data and
// a two-digit checksum over echo and data. Output is queued at once, with due times that spread it
// over the reading time.
void CProgrammerEmulator::Upload(bool shortForm, uint32_t count, uint32_t address,
                                 const std::string& echo) {
    int socket = 0;
    const Target target = TransferTarget(socket);
    if (target == Target::Socket) {
        const CEmulatedChip& chip = m_chips[static_cast<size_t>(socket)];
        if (!chip.present) {
            Refuse('I');
            return;
        }
        if (!InDevice(chip, address, count)) {
            Refuse('D');
            return;
        }
    } else if (target != Target::Ram || uint64_t(address) + count > m_ram.size()) {
        // Records and absent RAM cannot be uploaded, and a RAM range has to fit whole; the 64-bit
        // sum keeps a high address from wrapping past the test.
        Refuse('D');
        return;
    }
    uint32_t sum = 0;
    Emit("=");
    if (shortForm) {
        Emit(echo);
        // Two echoed digits make one summed byte: "0100" adds 1. Testing i + 1 also copes with an
        // empty echo.
        for (size_t i = 0; i + 1 < echo.size(); i += 2) {
            uint32_t b = 0;
            ParseHex(echo, i, 2, b);
            sum += b;
        }
    }
    uint32_t limit = count;
    const bool unplug = m_faults.unplugAfterBlocks >= 0;
    // If both faults are set the unplug wins, and both are used up.
    const int breakAfter = unplug ? m_faults.unplugAfterBlocks : m_faults.abortAfterBlocks;
    if (breakAfter >= 0) {
        // Three blocks cut a 1024-byte upload to 768. A limit at or above count cuts nothing.
        limit = std::min<uint32_t>(count, static_cast<uint32_t>(breakAfter) * 256);
        m_faults.abortAfterBlocks = m_faults.unplugAfterBlocks = -1;
    }
    // The data leaves in blocks at the pace the programmer reads them.
    const uint64_t startUs = NowUs();
    // Timed for the full count, so an upload that is cut short still runs at the normal pace.
    const uint64_t totalUs = m_speed.Us(EmulatorWork::Read, count);
    std::vector<uint8_t> block;
    for (uint32_t done = 0; done < limit;) {
        const uint32_t n = std::min<uint32_t>(256, limit - done);
        block.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            block[i] = SourceByte(address + done + i);
            sum += block[i];
        }
        done += n;
        EmitBytes(block.data(), n, MsOf(startUs + totalUs * done / std::max(1u, count)));
    }
    m_uploadEnd = m_out.End();
    if (limit < count) {
        // A cut upload sends no checksum. The unplug is tied to the end of the queued output,
        // while an abort silences the programmer.
        if (unplug)
            m_unplugAt = m_out.End();
        else
            m_mode = Mode::Silent;
        return;
    }
    if (m_faults.badUploadChecksum) {
        m_faults.badUploadChecksum = false;
        ++sum;
    }
    Reply(Hex("", sum & 0xFF, 2), MsOf(startUs + totalUs));
}
