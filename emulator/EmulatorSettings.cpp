// The emulated programmer's operating options: every "HM" command stores its value and
// answers the value in force, "QHM" asks it. The master checksum and the master/split
// setting act on the RAM and the sockets.

#include "emulator/EmulatorText.h"
#include "emulator/GangLayout.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

namespace {

bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// Options that are one number, by their letter and width in hex digits: the checks (mount,
// blank, verify, reverse, ID), access time, power-up delay, JTAG voltage, adapter, hardware
// address.
struct NumberOption {
    char letter;
    int digits;
};
constexpr NumberOption kNumbers[] = {{'M', 2}, {'B', 2}, {'D', 2}, {'R', 2}, {'I', 2},
                                     {'A', 4}, {'P', 4}, {'U', 4}, {'K', 4}, {'H', 8}};

} // namespace

bool CProgrammerEmulator::ExecuteSettings(const std::string& line) {
    uint32_t a = 0, b = 0, c = 0;
    const bool query = Starts(line, "QHM");
    if (!query && !Starts(line, "HM"))
        return false;
    const std::string rest = line.substr(query ? 3 : 2);
    if (rest.empty())
        return false;
    const char letter = rest[0];
    const std::string args = rest.substr(1);
    for (const NumberOption& option : kNumbers) {
        if (option.letter != letter)
            continue;
        const size_t digits = static_cast<size_t>(option.digits);
        if (!query) {
            if (args.size() != digits || !ParseHex(args, 0, digits, a))
                return false;
            m_settings[letter] = a;
            if (letter == 'K')
                m_adapter = static_cast<uint16_t>(a);
        }
        Reply(Hex("Y", m_settings[letter], option.digits));
        return true;
    }
    switch (letter) {
    case 'V':
        if (!query) {
            if (args.size() != 10 || !ParseHex(args, 2, 4, a) || !ParseHex(args, 6, 4, b))
                return false;
            m_voltLow = a;
            m_voltHigh = b;
        }
        Reply(Hex(Hex(Hex("Y", m_voltLow, 4), m_voltHigh, 4), 500, 4));
        return true;
    case 'W':
        if (!query) {
            if (args.size() != 4 || !ParseHex(args, 0, 2, a) || !ParseHex(args, 2, 2, b))
                return false;
            m_checksumMode = a;
            m_checksumWidth = b;
        }
        Reply(Hex(Hex("Y", m_checksumMode, 2), m_checksumWidth, 2));
        return true;
    case 'C': return MasterChecksumCommand(query, args);
    case 'E':
    case 'N':
        if (args.size() != 10 || !ParseHex(args, 0, 2, a) || !ParseHex(args, 2, 8, b))
            return false;
        if (!AnyChipPresent()) {
            Refuse('M');
            return true;
        }
        if (letter == 'N') {
            m_blankFlag = a;
            m_blankValue = b;
        }
        m_settings[letter] = b;
        Reply("Y");
        return true;
    case 'F':
        if (!query) {
            if (args.size() != 16 || !ParseHex(args, 0, 8, a) || !ParseHex(args, 8, 8, b))
                return false;
            if (a > b || b >= m_deviceSize) {
                Refuse('D');
                return true;
            }
            m_rangeFrom = a;
            m_rangeTo = b;
        }
        Reply(Hex(Hex("Y", m_rangeFrom, 8), m_rangeTo, 8));
        return true;
    case 'S': return !query && SplitCommand(args);
    case 'L':
        if (!query && (args.size() != 8 || !ParseHex(args, 0, 4, a) || !ParseHex(args, 4, 4, c)))
            return false;
        if (query && (args.size() != 4 || !ParseHex(args, 0, 4, a)))
            return false;
        if (a >= 5)
            return false;
        if (!query)
            m_specialEnable[a] = c ? 1 : 0;
        Reply(Hex(Hex("Y", a, 4), m_specialEnable[a], 4));
        return true;
    default: return false;
    }
}

// The checksum of the master image over the address range: the device in the socket of a
// single-socket programmer, the copy socket's ROM or the RAM's first master of a gang
// programmer. None while the master's socket is empty.
std::optional<uint32_t> CProgrammerEmulator::MasterChecksum() const {
    if (m_dialect != COLUMN_HALCYON || CGangLayout::FromRom(m_split)) {
        const CEmulatedChip& chip = m_dialect == COLUMN_HALCYON ? m_copySocket : m_chips[0];
        if (!chip.present)
            return std::nullopt;
        return chip.Sum(m_rangeFrom, m_rangeTo);
    }
    uint32_t sum = 0;
    for (uint64_t a = m_rangeFrom; a <= m_rangeTo; ++a)
        sum += MasterByte(0, static_cast<uint32_t>(a));
    return sum;
}

// Mode 0 switches the master-checksum monitor off, 3 watches for the given value, 1 and 2
// take the value from the master. "QHMC" answers the master's checksum, or the value watched
// for.
bool CProgrammerEmulator::MasterChecksumCommand(bool query, const std::string& args) {
    uint32_t mode = 0, value = 0;
    if (!query) {
        if ((args.size() != 4 && args.size() != 12) || !ParseHex(args, 2, 2, mode))
            return false;
        if (mode == 3 && (args.size() != 12 || !ParseHex(args, 4, 8, value)))
            return false;
        if (!AnyChipPresent()) {
            Refuse('M');
            return true;
        }
    } else if (m_dialect == COLUMN_HALCYON &&
               CGangLayout::RamNeeded(m_split, m_deviceSize) > m_ram.size() &&
               !CGangLayout::FromRom(m_split)) {
        Refuse('M');
        return true;
    }
    const std::optional<uint32_t> master = MasterChecksum();
    if (!master) {
        Refuse('I');
        return true;
    }
    if (!query) {
        m_masterMode = mode;
        m_masterValue = mode == 3 ? value : mode == 0 ? 0 : *master;
    }
    const uint32_t answer = m_masterMode == 3 ? m_masterValue : *master;
    Reply(Hex(Hex("Y00", m_masterMode, 2), answer, 8));
    return true;
}

// "HMS": the master/split setting of a gang programmer; refused when its masters do not fit
// in the RAM.
bool CProgrammerEmulator::SplitCommand(const std::string& args) {
    uint32_t value = 0;
    if (args.size() != 2 || !ParseHex(args, 0, 2, value))
        return false;
    const int setting = static_cast<int>(value);
    if (m_dialect != COLUMN_HALCYON || !CGangLayout::IsValid(setting) ||
        (!CGangLayout::FromRom(setting) &&
         CGangLayout::RamNeeded(setting, m_deviceSize) > m_ram.size())) {
        Refuse('M');
        return true;
    }
    m_split = setting;
    Reply("Y");
    return true;
}
