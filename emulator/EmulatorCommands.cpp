// The command lines of the emulated programmer.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// The data block of the special commands: count, count bytes, 16-bit sum.
bool ParseBlock(const std::string& line, size_t pos, std::vector<uint8_t>& data) {
    uint32_t count = 0, sum = 0, given = 0;
    if (!ParseHex(line, pos, 2, count))
        return false;
    sum = count;
    data.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t b = 0;
        if (!ParseHex(line, pos + 2 + 2 * i, 2, b))
            return false;
        data.push_back(static_cast<uint8_t>(b));
        sum += b;
    }
    return ParseHex(line, pos + 2 + 2 * count, 4, given) && given == (sum & 0xFFFF) &&
           line.size() == pos + 6 + 2 * count;
}
} // namespace

void CProgrammerEmulator::Execute(const std::string& line) {
    m_lines.push_back(line);
    if (RefuseIfAsked(line))
        return;
    if (ExecuteIdentity(line) || ExecuteSetup(line) || ExecuteStatus(line) ||
        ExecuteSettings(line) || ExecuteSpecial(line) || ExecuteRange(line))
        return;
    if (line.size() > 1 && line[0] == 'H' && m_family != FAMILY_GARNET) {
        LongOperation(line.substr(1));
        return;
    }
    Refuse('?');
}

bool CProgrammerEmulator::ExecuteIdentity(const std::string& line) {
    uint32_t value = 0;
    if (line == "D")
        Reply("Y" + Identity());
    else if (line == "V" || (line.size() == 5 && line[0] == 'Y' && ParseHex(line, 1, 4, value)))
        Reply(Hex("Y", firmwareVersion, 4));
    else
        return false;
    return true;
}

bool CProgrammerEmulator::ExecuteSetup(const std::string& line) {
    uint32_t a = 0, b = 0, c = 0;
    if ((line.size() == 6 && Starts(line, "HT") && ParseHex(line, 2, 4, a)) ||
        (line.size() == 5 && line[0] == 'T' && ParseHex(line, 1, 4, a))) {
        if (a == 0 || m_rejected.count(static_cast<uint16_t>(a))) {
            Refuse('T');
        } else {
            m_deviceType = static_cast<uint16_t>(a);
            SetDeviceSize(m_deviceSize);
            Reply("Y");
        }
    } else if (line.size() == 19 && line[0] == 'A' && line.compare(5, 2, "04") == 0 &&
               ParseHex(line, 1, 4, a) && ParseHex(line, 7, 8, b) && ParseHex(line, 15, 4, c)) {
        const uint32_t sum = (a >> 8) + (a & 0xFF) + (b & 0xFF) + ((b >> 8) & 0xFF) +
                             ((b >> 16) & 0xFF) + (b >> 24) + 4;
        if ((sum & 0xFFFF) == c)
            Reply("Y");
        else
            Refuse('S');
    } else if (line == "J" || line == "HI") {
        Reply("Y");
    } else if (line.size() == 4 && Starts(line, "HD") && ParseHex(line, 2, 2, a)) {
        m_transferKind = static_cast<int>(a);
        Reply("Y");
    } else if (line.size() == 9 && Starts(line, "HXR") && ParseHex(line, 3, 4, a)) {
        Reply("Y");
    } else if (line == "HG" || line == "HW0000") {
        Reply("Y0000");
    } else if (line == "G") {
        Reply(Hex("Y", static_cast<uint32_t>(m_ram.size()), 8));
    } else {
        return false;
    }
    return true;
}

bool CProgrammerEmulator::ExecuteStatus(const std::string& line) {
    uint32_t socket = 0, code = 0, value = 0;
    if (line == "HK") {
        ResetStatus();
        StatusLine();
    } else if (line == "HL" || line == "HN") {
        StatusLine();
    } else if (line.size() == 18 && Starts(line, "HU0001") && ParseHex(line, 6, 2, socket) &&
               ParseHex(line, 8, 2, code) && ParseHex(line, 10, 8, value) && socket < 16) {
        m_socketCodes[socket] = static_cast<int>(code);
        m_socketValues[socket] = value;
        Reply(Hex(Hex(Hex("Y00", socket, 2), code, 2), value, 8));
    } else if (line.size() == 10 && Starts(line, "HU0000") && ParseHex(line, 6, 2, socket) &&
               ParseHex(line, 8, 2, code) && socket < 16) {
        m_socketCodes[socket] = static_cast<int>(code);
        Reply(Hex(Hex("Y00", socket, 2), code, 2));
    } else {
        return false;
    }
    return true;
}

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
    auto two = [&](uint32_t v) { return Hex("Y", v & 0xFF, 2); };
    switch (letter) {
    case 'M':
    case 'B':
    case 'D':
    case 'R':
    case 'I':
        if (!query) {
            if (args.size() != 2 || !ParseHex(args, 0, 2, a))
                return false;
            m_settings[letter] = a;
        }
        Reply(two(m_settings[letter]));
        return true;
    case 'A':
    case 'P':
    case 'U':
    case 'K':
        if (!query) {
            if (args.size() != 4 || !ParseHex(args, 0, 4, a))
                return false;
            m_settings[letter] = a;
        }
        Reply(Hex("Y", m_settings[letter] & 0xFFFF, 4));
        return true;
    case 'H':
        if (!query) {
            if (args.size() != 8 || !ParseHex(args, 0, 8, a))
                return false;
            m_settings[letter] = a;
        }
        Reply(Hex("Y", m_settings[letter], 8));
        return true;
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
    case 'C':
        if (!query) {
            if ((args.size() != 4 && args.size() != 12) || !ParseHex(args, 2, 2, a))
                return false;
            if (!AnyChipPresent()) {
                Refuse('M');
                return true;
            }
            if (a == 3 && (args.size() != 12 || !ParseHex(args, 4, 8, b)))
                return false;
            if (a == 1 && !m_chips[0].present) {
                Refuse('I');
                return true;
            }
            m_masterMode = a;
            m_masterValue = a == 3 ? b : a == 1 ? m_chips[0].Sum(m_rangeFrom, m_rangeTo) : 0;
        }
        Reply(Hex(Hex("Y00", m_masterMode, 2), m_masterValue, 8));
        return true;
    case 'E':
    case 'N':
        if (args.size() != 10 || !ParseHex(args, 0, 2, a) || !ParseHex(args, 2, 8, b))
            return false;
        if (!AnyChipPresent())
            Refuse('M');
        else
            Reply("Y");
        m_settings[letter] = b;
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
    case 'S':
        if (args.size() != 2 || !ParseHex(args, 0, 2, a))
            return false;
        if (m_family != FAMILY_HALCYON || a > 9)
            Refuse('M');
        else
            Reply("Y");
        return true;
    case 'L':
        if (!query && (args.size() != 8 || !ParseHex(args, 0, 4, a) || !ParseHex(args, 4, 4, c)))
            return false;
        if (query && (args.size() != 4 || !ParseHex(args, 0, 4, a)))
            return false;
        if (a >= 8)
            return false;
        if (!query)
            m_specialAuto[a] = c;
        Reply(Hex(Hex("Y", a, 4), m_specialAuto[a], 4));
        return true;
    default: return false;
    }
}

// Special packets. An "S" packet whose first data byte is 0x01 erases the device.
bool CProgrammerEmulator::ExecuteSpecial(const std::string& line) {
    std::vector<uint8_t> data;
    size_t pos = Starts(line, "HXS") ? 3 : Starts(line, "HS") ? 2 : line[0] == 'S' ? 1 : 0;
    if (!pos)
        return false;
    if (!ParseBlock(line, pos, data)) {
        Refuse('C');
        return true;
    }
    if (!m_chips[0].present && m_family != FAMILY_HALCYON) {
        Refuse('I');
        return true;
    }
    if (pos == 3) {
        Reply("Y" + line.substr(3));
    } else {
        if (pos == 1 && !data.empty() && data[0] == 0x01)
            m_chips[0].Erase();
        Reply("Y");
    }
    return true;
}

bool CProgrammerEmulator::ExecuteRange(const std::string& line) {
    uint32_t count = 0, address = 0;
    const bool shortLine =
        line.size() == 14 && ParseHex(line, 2, 6, count) && ParseHex(line, 8, 6, address);
    if (Starts(line, "FR") && shortLine) {
        Upload(true, count, address, line.substr(2, 12));
    } else if (line.size() == 23 && Starts(line, "FXR0004") && ParseHex(line, 7, 8, count) &&
               ParseHex(line, 15, 8, address)) {
        Upload(false, count, address, "");
    } else if ((Starts(line, "FB") || Starts(line, "FC")) && shortLine) {
        CEmulatedChip& chip = m_chips[0];
        if (!chip.present) {
            Refuse('I');
            return true;
        }
        if (m_deviceType == 0) {
            Refuse('T');
            return true;
        }
        const uint32_t last = count ? address + count - 1 : address;
        if (line[1] == 'B') {
            auto fail = count ? chip.FirstNotBlank(address, last) : std::nullopt;
            Reply(fail ? Hex("NB", *fail, 6) : "Y");
        } else {
            Reply(Hex("Y", count ? chip.Sum(address, last) : 0, 8));
        }
    } else {
        return false;
    }
    return true;
}
