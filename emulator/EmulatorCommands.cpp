// The command lines of the emulated programmer: identity, device type and set-up, the status
// line and the upload requests.

#include "emulator/EmulatorText.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/ShellState.h"

#include <algorithm>

namespace {
bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }
// A socket result the host cannot overwrite with "done": a failure or an empty socket the
// programmer found itself, or its request for the data again.
bool Kept(int code) { return (code & 0x80) || code == SOCKET_EMPTY || code == SOCKET_SEND_AGAIN; }
} // namespace

// Records the line, lets the unplug and refusal faults take it, then offers it to the handlers in
// turn until one returns true. The long operations come last because they take any remaining line
// that starts with "H"; tried earlier, they would swallow set-up and status lines such as "HT" or
// "HK".
void CProgrammerEmulator::Execute(const std::string& line) {
    m_lines.push_back(line);
    if (UnplugIfAsked(line) || RefuseIfAsked(line))
        return;
    if (ExecuteIdentity(line) || ExecuteSetup(line) || ExecuteStatus(line) ||
        ExecuteSettings(line) || ExecuteSpecial(line) || ExecuteGarnet(line) || ExecuteRange(line))
        return;
    if (line.size() > 1 && line[0] == 'H' && m_dialect != COLUMN_GARNET) {
        LongOperation(line.substr(1));
        return;
    }
    Refuse('?');
}

bool CProgrammerEmulator::ExecuteIdentity(const std::string& line) {
    uint32_t value = 0;
    // "D" asks for the identity. "V", or "Y" with four hex digits, gets the firmware version; the
    // digits are parsed only to check the form.
    if (line == "D")
        Reply("Y" + Identity());
    else if (line == "V" || (line.size() == 5 && line[0] == 'Y' && ParseHex(line, 1, 4, value)))
        Reply(Hex("Y", firmwareVersion, 4));
    else
        return false;
    return true;
}

void CProgrammerEmulator::SetType(uint16_t code, bool garnet) {
    if (TakeType(code, garnet))
        Reply("Y");
    else
        Refuse('T');
}

// Takes a code of the "HT" kind in either dialect. For the Garnet it is translated through the
// catalogue first; a code not found there goes on unchanged and is then looked up as a Garnet
// code.
bool CProgrammerEmulator::SelectType(uint16_t code) {
    const bool garnet = m_dialect == COLUMN_GARNET;
    if (garnet && m_catalogue)
        if (const auto type = m_catalogue->Find(code, false))
            code = type->garnetCode;
    return TakeType(code, garnet);
}

bool CProgrammerEmulator::TakeType(uint16_t code, bool garnet) {
    std::optional<EmulatedDeviceType> type;
    if (m_catalogue)
        type = m_catalogue->Find(code, garnet);
    // All refusals come before the first assignment, so a rejected code leaves the previous type,
    // blank values and size in force. Without a catalogue, any code passes that is neither 0 nor
    // in m_rejected.
    if (code == 0 || m_rejected.count(code) || (m_catalogue && !type))
        return false;
    m_deviceType = code;
    m_typeInfo = type;
    if (type) {
        for (CEmulatedChip& chip : m_chips)
            chip.SetBlank(type->blank);
        m_copySocket.SetBlank(type->blank);
    }
    // The chips keep their bytes; the programmer works over the type's size from now on.
    SetDeviceSize(type ? type->size : m_deviceSize);
    return true;
}

// Each branch checks the exact length and the digits together. A line that fails either is not
// refused here: false sends it on to the later handlers.
bool CProgrammerEmulator::ExecuteSetup(const std::string& line) {
    uint32_t a = 0;
    if (line.size() == 6 && Starts(line, "HT") && ParseHex(line, 2, 4, a)) {
        SetType(static_cast<uint16_t>(a), false);
    } else if (line == "HI") {
        Reply("Y");
    } else if (line.size() == 4 && Starts(line, "HD") && ParseHex(line, 2, 2, a)) {
        m_transferKind = static_cast<int>(a);
        Reply("Y");
    } else if (line.size() == 9 && Starts(line, "HXR") && ParseHex(line, 3, 4, a)) {
        // Brackets the download of a QE4R.BIN record.
        m_recordLoading = a != 0;
        Reply("Y");
    } else if (line == "HG") {
        Reply(Hex("Y00", hgValue, 2));
    } else if (line == "HW0000") {
        Reply(Hex("Y00", hwValue, 2));
    } else if (line == "G") {
        Reply(Hex("Y", static_cast<uint32_t>(m_ram.size()), 8));
    } else {
        return false;
    }
    return true;
}

bool CProgrammerEmulator::ExecuteStatus(const std::string& line) {
    uint32_t socket = 0, code = 0, value = 0;
    // "HK" clears the status before answering and so reports the fresh state; "HL" and "HN" report
    // it as it stands.
    if (line == "HK") {
        m_status.Reset();
        Reply("Y" + m_status.Line(m_deviceType));
    } else if (line == "HL" || line == "HN") {
        Reply("Y" + m_status.Line(m_deviceType));
    } else if (line.size() == 18 && Starts(line, "HU0001") && ParseHex(line, 6, 2, socket) &&
               ParseHex(line, 8, 2, code) && ParseHex(line, 10, 8, value) && socket < 16) {
        // The host reports a result; a failure the programmer found itself stays.
        if (code != SOCKET_DONE || !Kept(m_status.socketCodes[socket])) {
            // Only "done" is held back by a kept result; any other code overwrites it. If the
            // socket holds 0x81 and the host reports done, code and value both stay, and the reply
            // shows 0x81 rather than what the host sent. The limit of 16 on socket guards the
            // indexing of these arrays.
            m_status.socketCodes[socket] = static_cast<int>(code);
            m_status.socketValues[socket] = value;
        }
        Reply(
            Hex(Hex(Hex("Y00", socket, 2), static_cast<uint32_t>(m_status.socketCodes[socket]), 2),
                m_status.socketValues[socket], 8));
    } else if (line.size() == 10 && Starts(line, "HU0000") && ParseHex(line, 6, 2, socket) &&
               ParseHex(line, 8, 2, code) && socket < 16) {
        // The short form carries no value, so the one stored for the socket is left alone.
        if (code != SOCKET_DONE || !Kept(m_status.socketCodes[socket]))
            m_status.socketCodes[socket] = static_cast<int>(code);
        Reply(Hex(Hex("Y00", socket, 2), static_cast<uint32_t>(m_status.socketCodes[socket]), 2));
    } else {
        return false;
    }
    return true;
}

// Two upload requests, both with the count before the address. "FR" has six digits for each, 2 + 6
// + 6 = 14 characters, and its twelve digits are also passed on as text; "FXR0004" has eight for
// each, 7 + 8 + 8 = 23, and passes an empty text.
bool CProgrammerEmulator::ExecuteRange(const std::string& line) {
    uint32_t count = 0, address = 0;
    if (line.size() == 14 && Starts(line, "FR") && ParseHex(line, 2, 6, count) &&
        ParseHex(line, 8, 6, address)) {
        Upload(true, count, address, line.substr(2, 12));
    } else if (line.size() == 23 && Starts(line, "FXR0004") && ParseHex(line, 7, 8, count) &&
               ParseHex(line, 15, 8, address)) {
        Upload(false, count, address, "");
    } else {
        return false;
    }
    return true;
}
