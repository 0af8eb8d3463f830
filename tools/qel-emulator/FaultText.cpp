/*
 * Turns one fault text into changed fields of the emulator's fault record, of a chip in a socket,
 * or of a Pelican. ApplyFault sends texts with a colon to ApplySocketFault, except those starting
 * with refuse, and matches the rest against a chain of names. Numbers are parsed before a field is
 * assigned, so a text that is turned down leaves the faults as they were. In the final else of a
 * chain end both unknown names and known names whose value does not fit, with the reason in error.
 */
#include "tools/qel-emulator/FaultText.h"

#include "emulator/ProgrammerEmulator.h"
#include "link/LinkTimeout.h"
#include "tools/qel-emulator/EmulatedPelican.h"
#include "tools/qel-emulator/EmulatorOptions.h"
#include "tools/qel-emulator/SocketFiles.h"

namespace {

constexpr int64_t kLateBeyondTimeoutMs = 1000;

// Splits "name=value" (value empty when there is no '=').
void Split(const std::string& text, char at, std::string& head, std::string& tail) {
    // The first separator alone counts: "a:b:c" split at ':' gives "a" and "b:c". Without one, pos
    // is npos and substr(0, npos) puts the entire text in head.
    const size_t pos = text.find(at);
    head = text.substr(0, pos);
    tail = pos == std::string::npos ? "" : text.substr(pos + 1);
}

bool ApplySocketFault(CProgrammerEmulator& emulator, const std::string& socketText,
                      const std::string& fault, std::string& error) {
    int socket = 0;
    if (!ParseSocketText(socketText, socket)) {
        error = "no socket " + socketText;
        return false;
    }
    CEmulatedChip* fitted = SocketChip(emulator, socket, error);
    if (!fitted)
        return false;
    CEmulatedChip& chip = *fitted;
    // The copy socket takes the chip faults but not code=, which is stored by socket number.
    const bool copy = socket == kCopySocket;
    std::string name, value;
    Split(fault, '=', name, value);
    uint64_t number = 0;
    if (name == "verify" && value.empty()) {
        chip.failVerify = true;
    } else if (name == "erase" && value.empty()) {
        chip.failErase = true;
    } else if (name == "empty" && value.empty()) {
        chip.present = false;
    } else if (name == "fitted" && value.empty()) {
        chip.ReplaceWithBlank();
    } else if (name == "locked" && value.empty()) {
        chip.locked = true;
    } else if (name == "signature" && ParseNumberText(value, 0xFFFF, number)) {
        chip.deviceCode = static_cast<uint16_t>(number);
    } else if (name == "code" && !copy) {
        // The value is CODE or CODE:V. Without the colon result stays empty and v stays 0, so a
        // bare code is reported with the value 0.
        std::string code, result;
        Split(value, ':', code, result);
        uint64_t v = 0;
        if (!ParseNumberText(code, 0xFF, number) ||
            (!result.empty() && !ParseNumberText(result, 0xFFFFFFFF, v))) {
            error = "bad socket code: " + value;
            return false;
        }
        emulator.Faults().sockets[static_cast<size_t>(socket)] = {static_cast<int>(number),
                                                                  static_cast<uint32_t>(v)};
    } else {
        error = "unknown socket fault: " + fault;
        return false;
    }
    return true;
}

} // namespace

bool ApplyFault(CProgrammerEmulator& emulator, const std::string& text, std::string& error) {
    std::string head, rest;
    Split(text, ':', head, rest);
    // The refuse fault has a colon of its own, before its letter. Without this exception
    // "refuse=S:K" would go to ApplySocketFault with "refuse=S" as the socket. rfind from position
    // 0 tests just the start of the text.
    const bool socket = text.find(':') != std::string::npos && text.rfind("refuse", 0) != 0;
    if (socket)
        return ApplySocketFault(emulator, head, rest, error);
    std::string name, value;
    Split(text, '=', name, value);
    EmulatorFaults& faults = emulator.Faults();
    uint64_t number = 0;
    const bool none = value.empty();
    if (name == "late") {
        std::string ms, from;
        Split(value, '@', ms, from);
        uint64_t at = 0;
        if ((!ms.empty() && !ParseNumberText(ms, 0x7FFFFFFF, number)) ||
            (!from.empty() && !ParseNumberText(from, 0xFFFF, at))) {
            error = "bad delay: " + value;
            return false;
        }
        // Both halves are optional: "late=@3" keeps the default delay, past the link timeout, and
        // starts it at character 3, while a bare "late" starts at character 0.
        faults.lateMs =
            ms.empty() ? GetLinkTimeoutMs() + kLateBeyondTimeoutMs : static_cast<int64_t>(number);
        faults.lateFrom = static_cast<size_t>(at);
    } else if (name == "babble" && (none || ParseNumberText(value, 0xFFFF, number))) {
        faults.babbleAfter = static_cast<int>(number);
    } else if (name == "unplugat" && !value.empty()) {
        faults.unplugPrefix = value;
    } else if (name == "unplug" && (none || ParseNumberText(value, 0xFFFF, number))) {
        // A bare "unplug" leaves number at 0, so the default of one block has to be put in here; a
        // bare "babble" above uses that 0 as it is.
        faults.unplugAfterBlocks = none ? 1 : static_cast<int>(number);
    } else if (name == "break" && (none || ParseNumberText(value, 0xFFFF, number))) {
        faults.abortAfterBlocks = none ? 1 : static_cast<int>(number);
    } else if (text == "silent") {
        faults.silent = true;
    } else if (text == "badsum") {
        faults.badUploadChecksum = true;
    } else if (text == "corrupt") {
        faults.corruptDownload = true;
    } else if (name == "corrupt") {
        faults.corruptPrefix = value;
    } else if (name == "status" && ParseNumberText(value, 0xFF, number)) {
        faults.statusCode = static_cast<int>(number);
    } else if (name == "refuse" && rest.size() == 1 && text.find('=') < text.find(':')) {
        // For "refuse=S:K" the prefix is "S", cut from between the equals sign and the colon, and
        // the letter is 'K'. The condition above makes this cut valid: a one-character rest proves
        // there is a colon, and the equals sign must come before it.
        faults.refusePrefix = text.substr(text.find('=') + 1, text.find(':') - text.find('=') - 1);
        faults.refuseLetter = rest[0];
    } else {
        error = "unknown fault: " + text;
        return false;
    }
    return true;
}

bool ApplyPelicanFault(CEmulatedPelican& pelican, const std::string& text, std::string& error) {
    if (text == "0:empty") {
        pelican.Fit(false);
    } else if (text == "0:fitted") {
        pelican.FitBlank();
    } else {
        error = "unknown fault for a Pelican: " + text;
        return false;
    }
    return true;
}
