// Long operations of the emulated programmer ("H" and the operation text). Each is planned
// as a job of phases over the address range; the job runs on the clock, works on every
// socket a piece at a time, and sets the status line when it ends.
//
// Vireo: "XB" blank check, "XE" erase, "XA" checksum, "F0000%04X" identification.
// Halcyon: "A" identification, "B", "C" (with the masters), "E", "R" (socket A1 into the RAM),
// "V" (every socket against its master), "XP" (the programming cycle from the masters), "Y"
// and "Z" (the enabled special functions before and after programming), "XK" and "XT" (RAM
// fill and test pattern).

#include "emulator/EmulatorJob.h"
#include "emulator/EmulatorText.h"
#include "emulator/GangLayout.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

#include <algorithm>
#include <map>

namespace {
// Settings whose bit 0 switches a step of the programming cycle on.
constexpr char kBlankCheckSetting = 'B', kVerifySetting = 'D';
} // namespace

bool CProgrammerEmulator::AnyChipPresent() const {
    return std::any_of(m_chips.begin(), m_chips.end(),
                       [](const CEmulatedChip& c) { return c.present; });
}

// Prepares the socket codes before anything is planned. Callers go on only when it returns true;
// with every socket empty it leaves ES_NO_DEVICE in the status, and header3 becomes 2 on a
// Halcyon.
bool CProgrammerEmulator::StartSockets() {
    m_status.header3 = 1;
    for (size_t s = 0; s < m_chips.size(); ++s)
        m_status.socketCodes[s] = m_chips[s].present ? SOCKET_IDLE : SOCKET_EMPTY;
    if (AnyChipPresent())
        return true;
    m_status.statusCode = ES_NO_DEVICE;
    m_status.header3 = m_dialect == COLUMN_HALCYON ? 2 : 1;
    return false;
}

// The first failure sticks. A code with bit 7 set counts as failed, so a later byte cannot replace
// the code and value noted first, and Phase stops working on that socket.
void CProgrammerEmulator::SocketFailed(int socket, int code, uint32_t value) {
    if (m_status.socketCodes[socket] & 0x80)
        return;
    m_status.socketCodes[socket] = code;
    m_status.socketValues[socket] = value;
}

// Gives the byte the chip in this socket should hold, which programming, verifying and the master
// sums share. An image address beyond the RAM reads as 0xFF; the 64-bit address keeps that
// comparison from wrapping.
uint8_t CProgrammerEmulator::MasterByte(int socket, uint32_t address) const {
    if (CGangLayout::FromRom(m_split))
        return m_copySocket.Get(address);
    const uint64_t at = CGangLayout::RamAddress(m_split, socket, m_deviceSize, address);
    return at < m_ram.size() ? m_ram[at] : 0xFF;
}

// Puts the injected faults over the results the job worked out. Each one strikes once: a negative
// code marks it as used up.
void CProgrammerEmulator::ApplyFaults() {
    for (size_t s = 0; s < 16; ++s) {
        SocketFault& fault = m_faults.sockets[s];
        if (fault.code < 0)
            continue;
        m_status.socketCodes[s] = fault.code;
        m_status.socketValues[s] = fault.value;
        fault.code = -1;
    }
    if (m_faults.statusCode >= 0) {
        m_status.statusCode = m_faults.statusCode;
        m_faults.statusCode = -1;
    }
}

// ---- the job ----

void CProgrammerEmulator::LongOperation(const std::string& op) {
    std::vector<JobPhase> phases;
    std::function<void()> finish;
    const int previousStatus = m_status.statusCode;
    m_status.ClearSockets();
    // A plan that stops on an error still counts as accepted. The host gets its "Y" and finds the
    // error in the status code; only an unknown text is refused, with the earlier status code put
    // back.
    if (!PlanOperation(op, phases, finish)) {
        m_status.statusCode = previousStatus;
        Refuse('?');
        return;
    }
    Emit("Y");
    StartJob(std::move(phases), std::move(finish));
}

void CProgrammerEmulator::StartJob(std::vector<JobPhase> phases, std::function<void()> finish) {
    // The job gets the size of the address range as well as its phases, counted with both ends
    // included.
    m_job = std::make_unique<CEmulatorJob>(std::move(phases), NowUs(), starsPerPhase,
                                           m_rangeTo - m_rangeFrom + 1);
    m_jobFinish = std::move(finish);
    CatchUp();
}

void CProgrammerEmulator::FinishJob() {
    m_job.reset();
    // The callback moves to a local and the member is set to null before the call, because a
    // moved-from std::function has no guaranteed state. The faults come after the callback so that
    // it cannot overwrite them, and the reply goes out last, when the status is final.
    std::function<void()> finish = std::move(m_jobFinish);
    m_jobFinish = nullptr;
    if (finish)
        finish();
    ApplyFaults();
    Reply("");
}

// Stopped by the host: what was done stays done; the status says the operation was aborted.
void CProgrammerEmulator::AbortJob(bool lineEnd) {
    m_job.reset();
    // The finish step is dropped without running, so no socket is marked done here, and injected
    // faults are not used up by an aborted job.
    m_jobFinish = nullptr;
    m_status.statusCode = ES_ABORTED;
    if (lineEnd)
        Reply("");
}

// A phase over the address range that calls work for every socket still in the running, a
// piece of the range [from, to] at a time.
JobPhase CProgrammerEmulator::Phase(char letter, EmulatorWork work,
                                    std::function<void(CEmulatedChip&, int, uint32_t)> perByte) {
    JobPhase phase;
    phase.letter = letter;
    // Both ends belong to the range: 0 to 0x7FFF makes 0x8000 units.
    phase.units = m_rangeTo - m_rangeFrom + 1;
    phase.durationUs = m_speed.Us(work, phase.units, m_typeInfo ? m_typeInfo->programUsPerByte : 0);
    // The pieces come as offsets into the range, with the end excluded. In a range that starts at
    // 0x100, a piece from 0 to 16 covers addresses 0x100 to 0x10F. perByte is captured by copy
    // because the phase outlives this call.
    phase.work = [this, perByte](uint32_t from, uint32_t to) {
        for (size_t s = 0; s < m_chips.size(); ++s) {
            CEmulatedChip& chip = m_chips[s];
            if (!chip.present || (m_status.socketCodes[s] & 0x80))
                continue;
            // The code is tested again before each byte, so a socket stops at its first failure
            // while the others go on.
            for (uint32_t i = from; i < to && !(m_status.socketCodes[s] & 0x80); ++i)
                perByte(chip, static_cast<int>(s), m_rangeFrom + i);
        }
    };
    return phase;
}

// Returns false only for a text it does not know. When the operation cannot run it returns true
// with an error status and no phases. The RAM operations are tried first because they need neither
// a device type nor a chip.
bool CProgrammerEmulator::PlanOperation(const std::string& op, std::vector<JobPhase>& phases,
                                        std::function<void()>& finish) {
    if (PlanRam(op, phases))
        return true;
    const bool halcyon = m_dialect == COLUMN_HALCYON;
    uint32_t a = 0;
    // The long form is nine characters, such as "F00001234". The last four must be hex digits, but
    // their value does not steer the identification.
    const bool identify =
        (op.size() == 9 && op.compare(0, 5, "F0000") == 0 && ParseHex(op, 5, 4, a)) ||
        (halcyon && op == "A");
    char kind = 0;
    if (op == "XB" || (halcyon && op == "B"))
        kind = 'B';
    else if (op == "XE" || (halcyon && op == "E"))
        kind = 'E';
    else if (op == "XA" || (halcyon && op == "C"))
        kind = 'C';
    else if (halcyon && (op == "R" || op == "V" || op == "Y" || op == "Z"))
        kind = op[0];
    else if (op == "XP")
        kind = 'P';
    else if (!identify)
        return false;

    // Identification is let through without a type because it is what sets m_deviceType.
    if (m_deviceType == 0 && !identify) {
        m_status.statusCode = ES_NO_TYPE;
        return true;
    }
    // The result of StartSockets is not needed here: if no chip is found, the finish step from
    // PlanIdentify sets ES_NO_IDENTIFY over its status.
    if (identify) {
        // Reading the signatures takes a moment and says no phase.
        StartSockets();
        JobPhase signatures;
        signatures.letter = 0;
        signatures.durationUs = m_speed.Us(EmulatorWork::Read, 0);
        phases.push_back(std::move(signatures));
        PlanIdentify(finish);
        return true;
    }
    if (!StartSockets())
        return true;
    // Every socket that took part and failed nothing is done.
    auto done = [this](int sockets) {
        for (int s = 0; s < sockets; ++s)
            if (m_status.socketCodes[s] == SOCKET_IDLE)
                m_status.socketCodes[s] = SOCKET_DONE;
    };
    if (kind == 'P' && !halcyon) {
        // The single-socket programmers program through downloads.
        m_status.statusCode = ES_PROGRAM;
        // The lambda done is copied into the callback, since the local is gone by the time the job
        // ends.
        finish = [done, this] { done(GetSocketCount()); };
        return true;
    }
    PlanDeviceWork(kind, phases);
    // Bit 7 in the status code tells that PlanDeviceWork gave up. Returning here leaves finish
    // empty, so idle sockets are not marked done.
    if (m_status.statusCode & 0x80)
        return true;
    // A read into the RAM uses the first socket alone, so the others stay idle instead of being
    // marked done.
    const int participants = kind == 'R' ? 1 : GetSocketCount();
    finish = [this, done, participants, kind] {
        done(participants);
        if (kind != 'C' || m_dialect != COLUMN_HALCYON)
            return;
        // The masters of the checksum: each socket position's master image.
        std::map<int, uint32_t> sums;
        // Socket positions in the same group share one master image, so each group is summed once
        // and the sum is reused for its other positions.
        for (int k = 0; k < 8; ++k) {
            const int group = CGangLayout::Group(m_split, k);
            if (!sums.count(group)) {
                uint32_t sum = 0;
                // The 64-bit counter lets the loop end even if m_rangeTo is 0xFFFFFFFF, where a
                // 32-bit one would wrap to 0.
                for (uint64_t addr = m_rangeFrom; addr <= m_rangeTo; ++addr)
                    sum += MasterByte(k, static_cast<uint32_t>(addr));
                sums[group] = sum;
            }
            m_status.masters[k] = sums[group];
        }
        if (CGangLayout::FromRom(m_split) && GetSocketCount() <= 8)
            m_status.socketValues[8] = m_status.masters[0];
    };
    return true;
}

// The layout is asked for position 0, so the data lands where the first socket's master lies.
// Bytes whose place is beyond the RAM are dropped.
void CProgrammerEmulator::CopyToRam(const CEmulatedChip& chip, uint32_t address) {
    const uint64_t at = CGangLayout::RamAddress(m_split, 0, m_deviceSize, address);
    if (at < m_ram.size())
        m_ram[at] = chip.Get(address);
}

// The operations on the RAM need no device.
bool CProgrammerEmulator::PlanRam(const std::string& op, std::vector<JobPhase>& phases) {
    uint32_t a = 0, b = 0, c = 0;
    JobPhase phase;
    // The fill text has 28 characters: the start address at position 4, the end address at 12 and
    // the fill word at 24. The characters at 2 to 3 and 20 to 23 are not looked at.
    if (op.size() == 28 && op.compare(0, 2, "XK") == 0 && ParseHex(op, 4, 8, a) &&
        ParseHex(op, 12, 8, b) && ParseHex(op, 24, 4, c)) {
        phase.letter = 'K';
        // The end address is included: 0x100 to 0x10F gives 16 units. An end below the start gives
        // none, so nothing is filled.
        phase.units = b >= a ? b - a + 1 : 0;
        phase.work = [this, a, c](uint32_t from, uint32_t to) {
            // The bytes of the word alternate by distance from the start, not by absolute address.
            // Filling from 0x101 with 0x1234 puts 0x34 at 0x101 and 0x12 at 0x102. The 64-bit sums
            // cannot wrap at the top of the address space.
            for (uint64_t addr = uint64_t(a) + from; addr < uint64_t(a) + to && addr < m_ram.size();
                 ++addr)
                m_ram[addr] = static_cast<uint8_t>(((addr - a) & 1) ? c >> 8 : c);
        };
    } else if (op.size() == 6 && op.compare(0, 2, "XT") == 0 && ParseHex(op, 2, 2, a)) {
        phase.letter = 'T';
        phase.units = static_cast<uint32_t>(m_ram.size());
        phase.work = [this, a](uint32_t from, uint32_t to) {
            // Pattern 1 writes the low byte of each address, so 0x1234 gets 0x34. Other numbers
            // write 0x55 at even and 0xAA at odd addresses.
            for (size_t addr = from; addr < to && addr < m_ram.size(); ++addr)
                m_ram[addr] = a == 1 ? static_cast<uint8_t>(addr) : (addr & 1) ? 0xAA : 0x55;
        };
    } else {
        return false;
    }
    phase.durationUs = m_speed.Us(EmulatorWork::RamFill, phase.units);
    phases.push_back(std::move(phase));
    return true;
}

// Each case sets the status code for success first and adds its phases in the order they are to
// run. A case whose conditions fail puts an error code there and returns before adding a phase.
void CProgrammerEmulator::PlanDeviceWork(char kind, std::vector<JobPhase>& phases) {
    const uint8_t blank = BlankValue();
    auto blankCheck = [this, blank](int failCode) {
        return Phase('B', EmulatorWork::Blank,
                     [this, blank, failCode](CEmulatedChip& chip, int s, uint32_t addr) {
                         // The check after an erase reports an erase failure with value 0; a plain
                         // blank check reports the first address that is not blank.
                         if (chip.Get(addr) != blank)
                             SocketFailed(s, failCode, failCode == SOCKET_ERASE_FAIL ? 0 : addr);
                     });
    };
    auto verify = [this] {
        return Phase('V', EmulatorWork::Read, [this](CEmulatedChip& chip, int s, uint32_t addr) {
            if (chip.Get(addr) != MasterByte(s, addr))
                SocketFailed(s, SOCKET_VERIFY_FAIL, addr);
        });
    };
    switch (kind) {
    case 'B':
        m_status.statusCode = ES_BLANK;
        phases.push_back(blankCheck(SOCKET_BLANK_FAIL));
        break;
    case 'E':
        // Only a type known to be not erasable is turned away; without type information the erase
        // is tried.
        if (m_typeInfo && !m_typeInfo->erasable) {
            m_status.statusCode = ES_INAPPROPRIATE;
            return;
        }
        m_status.statusCode = ES_ERASE;
        phases.push_back(
            Phase('E', EmulatorWork::Erase, [this](CEmulatedChip& chip, int s, uint32_t addr) {
                // Each call erases one byte, as both bounds are the same address. The state bytes
                // are cleared after the last byte, and only if the range began at 0; a socket that
                // failed earlier never gets that far and keeps them.
                if (!chip.EraseRange(addr, addr))
                    SocketFailed(s, chip.locked ? SOCKET_LOCKED : SOCKET_ERASE_FAIL, 0);
                else if (addr == m_rangeTo && m_rangeFrom == 0)
                    chip.ClearState();
            }));
        phases.push_back(blankCheck(SOCKET_ERASE_FAIL));
        break;
    case 'C':
        m_status.statusCode = ES_CHECKSUM;
        phases.push_back(
            Phase('C', EmulatorWork::Read, [this](CEmulatedChip& chip, int s, uint32_t addr) {
                // The sum builds up in the socket's value across the pieces, on top of what
                // ClearSockets left there in LongOperation.
                m_status.socketValues[s] += chip.Get(addr);
            }));
        break;
    case 'R':
        if (CGangLayout::FromRom(m_split)) {
            m_status.statusCode = ES_ROM_MASTER;
            return;
        }
        // StartSockets is content with a chip in any socket, but this read needs the one in the
        // first.
        if (!m_chips[0].present) {
            m_status.statusCode = ES_NO_DEVICE;
            return;
        }
        m_status.statusCode = ES_READ;
        phases.push_back(
            Phase('R', EmulatorWork::Read, [this](CEmulatedChip& chip, int s, uint32_t addr) {
                // Phase calls this for every chip present; the others must not write over the
                // first one's image.
                if (s != 0)
                    return;
                CopyToRam(chip, addr);
                // A whole device read brings its state bytes (configuration words and the
                // like) along, at their places in the image.
                if (addr == m_rangeTo && m_rangeFrom == 0)
                    for (const auto& [state, value] : chip.StateBytes())
                        CopyToRam(chip, state);
            }));
        break;
    case 'V':
        m_status.statusCode = ES_VERIFY;
        phases.push_back(verify());
        break;
    case 'P':
        m_status.statusCode = ES_PROGRAM;
        if (CGangLayout::FromRom(m_split) && !m_copySocket.present) {
            m_status.statusCode = ES_COPY_EMPTY;
            return;
        }
        // In mode 3 the masters must add up to the value being watched for. A missing sum compares
        // as unequal and fails as well. The test stands before the phases, so a wrong master
        // programs nothing.
        if (m_masterMode == 3 && MasterChecksum() != m_masterValue) {
            m_status.statusCode = ES_BAD_MASTER_SUM;
            return;
        }
        // A socket that fails one phase is skipped in the next: a chip that is not blank is not
        // programmed, and one that failed programming is not verified.
        if (Setting(kBlankCheckSetting) & 1)
            phases.push_back(blankCheck(SOCKET_BLANK_FAIL));
        phases.push_back(
            Phase('P', EmulatorWork::Program, [this](CEmulatedChip& chip, int s, uint32_t addr) {
                if (!chip.Program(addr, MasterByte(s, addr)))
                    SocketFailed(s, chip.locked ? SOCKET_LOCKED : SOCKET_PROG_FAIL, addr);
            }));
        if (Setting(kVerifySetting) & 1)
            phases.push_back(verify());
        break;
    case 'Y':
    case 'Z': PlanSpecials(kind == 'Y', phases); break;
    default: break;
    }
}

// The enabled special functions, performed on every socket by the programmer itself.
void CProgrammerEmulator::PlanSpecials(bool before, std::vector<JobPhase>& phases) {
    m_status.statusCode = ES_PROGRAM;
    JobPhase phase;
    phase.letter = 'S';
    // One unit, because the functions act on whole chips and not on the address range.
    phase.units = 1;
    phase.durationUs = m_speed.Us(EmulatorWork::Program, 0);
    phase.work = [this, before](uint32_t, uint32_t) {
        const int family = m_typeInfo ? m_typeInfo->family : -1;
        const int variant = m_typeInfo ? m_typeInfo->variant : 0;
        for (int index = 0; index < 5; ++index) {
            if (!IsSpecialEnabled(index) || IsPreProgramSpecial(family, variant, index) != before)
                continue;
            // One function is done on all sockets before the next begins. The empty data makes
            // PerformSpecial take bytes to be stored from the RAM, and the null pointer says no
            // answer is wanted.
            for (size_t s = 0; s < m_chips.size(); ++s)
                if (m_chips[s].present && !(m_status.socketCodes[s] & 0x80))
                    PerformSpecial(m_chips[s], index, {}, nullptr);
        }
    };
    phases.push_back(std::move(phase));
}

// The devices tell their codes; all must agree and be known.
void CProgrammerEmulator::PlanIdentify(std::function<void()>& finish) {
    finish = [this] {
        const int sockets = m_dialect == COLUMN_HALCYON ? GetSocketCount() : 1;
        std::optional<uint16_t> code;
        int status = ES_IDENTIFY;
        for (int s = 0; s < sockets; ++s) {
            const CEmulatedChip& chip = m_chips[static_cast<size_t>(s)];
            if (!chip.present)
                continue;
            // An unknown code outweighs a mix: it replaces ES_MIXED_TYPES, while a mix is noted
            // only if the status is still ES_IDENTIFY. Each chip is compared with the one before
            // it, so codes 0x10, 0x10, 0x20 end as mixed. Without a catalogue any code but 0
            // counts as known.
            if (chip.deviceCode == 0 || (m_catalogue && !m_catalogue->Find(chip.deviceCode, false)))
                status = ES_UNKNOWN_TYPE;
            else if (code && *code != chip.deviceCode && status == ES_IDENTIFY)
                status = ES_MIXED_TYPES;
            code = chip.deviceCode;
            m_status.socketCodes[s] = SOCKET_DONE;
        }
        if (!code)
            status = ES_NO_IDENTIFY;
        m_status.statusCode = status;
        // The device type changes only after a full success; otherwise the earlier type stays in
        // force.
        if (status == ES_IDENTIFY)
            m_deviceType = *code;
    };
}
