// The command set: one method per command line.

#include "link/HexFields.h"
#include "link/HostProt.h"
#include "link/HostReport.h"
#include "link/LinkMessages.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cstring>

namespace {
// 16 MiB. GetBufferSize answers this in demo mode without keeping it as the programmer's own size.
constexpr uint32_t kDemoBufferSize = 0x1000000;
constexpr uint32_t kIdentityLimit = 508;
} // namespace

// ---- connection and identity ----

int CHostProt::GetIdent(std::string& text) {
    std::string reply;
    // Exchange has already required a leading 'Y', so the reply holds at least one character and
    // the cut from index 1 below is in range.
    if (!Exchange("D", reply))
        return 0;
    if (Demo()) {
        text = "Vireo";
        return 1;
    }
    // The search starts after the 'Y'. With "YAB\r\n" it finds index 3, and the length 3 - 1 keeps
    // "AB". A reply without a line end is taken whole.
    const size_t end = reply.find_first_of("\r\n", 1);
    text = reply.substr(1, (end == std::string::npos ? reply.size() : end) - 1);
    if (text.size() > kIdentityLimit)
        text.resize(kIdentityLimit);
    return 1;
}

// A zero size is refused before anything is sent, since there would be no room even for the
// terminator. On failure the buffer is left as it was. With size 4, "Vireo" becomes "Vir" and the
// terminator.
int CHostProt::GetIdent(char* text, size_t size) {
    std::string identity;
    if (!size || !GetIdent(identity))
        return 0;
    const size_t n = std::min(identity.size(), size - 1);
    std::memcpy(text, identity.data(), n);
    text[n] = '\0';
    return 1;
}

int CHostProt::GetFirmwareVersion(uint16_t& version) { return AskWord("V", 0x9999, version); }

int CHostProt::SendHostVersion(uint16_t version, uint16_t& reply) {
    return AskWord(Format("Y%04X", version), 0x9999, reply);
}

int CHostProt::ReturnToIdle() { return Ask("HI", {}); }

// ---- device type and set-up ----

int CHostProt::SetDeviceType(uint32_t code) {
    // Only the low 16 bits of the code travel: 0x1C013 goes out as "HTC013".
    return Ask(Format("HT%04X", code & 0xFFFF), {}, {{'T', IDS_TYPE_NOT_ACCEPTED}});
}

int CHostProt::SendTypeCode(uint32_t code) {
    return Ask(Format("T%04X", code & 0xFFFF), {},
               {{'I', IDS_PROM_IN_SOCKET}, {'T', IDS_TYPE_NOT_ACCEPTED}});
}

std::string CHostProt::ParameterCommand(uint16_t index, uint32_t value) {
    // The sum covers the two index bytes, the four value bytes and the length byte 04. Index
    // 0x0102 with value 0x10 gives 1 + 2 + 0x10 + 4 = 0x17, so the line is A, 0102, 04, 00000010,
    // 0017. The largest possible sum is 6 * 255 + 4 = 1534, so four digits always hold it.
    const uint32_t sum = (index >> 8) + (index & 0xFF) + (value & 0xFF) + ((value >> 8) & 0xFF) +
                         ((value >> 16) & 0xFF) + (value >> 24) + 4;
    return Format("A%04X04%08X%04X", index, value, sum & 0xFFFF);
}

int CHostProt::SendParameter(uint16_t index, uint32_t value) {
    return Ask(ParameterCommand(index, value), {});
}

int CHostProt::SendJ() { return Ask("J", {}); }

int CHostProt::SendHMK(uint16_t word) {
    uint32_t ignored = 0;
    // The four digits must be in the reply for the command to succeed, but their value is dropped.
    return Ask(Format("HMK%04X", word), {{4, &ignored}});
}

int CHostProt::SetTransferKind(int kind) {
    if (!Ask(Format("HD%02X", kind & 0xFF), {}))
        return 0;
    // Noted only once the programmer has accepted the command, so after a refusal GetTransferKind
    // still gives the kind that was in force before.
    m_transferKind = kind;
    return 1;
}

int CHostProt::SetRecordLoading(int n) { return Ask(Format("HXR%04X00", n & 0xFFFF), {}); }

// "HG" and "HW0000": accepted when the reply starts with "Y" or has a "0" in second or third
// place; the value is read from the fourth character.
int CHostProt::QueryFromFourth(const std::string& command, uint32_t& value) {
    std::string reply;
    // Send is used instead of Exchange because Exchange would refuse a reply that does not start
    // with 'Y', and this reply may be accepted on a "0" alone.
    if (!Send(command, reply))
        return 0;
    if (Demo()) {
        value = 0;
        return 1;
    }
    const bool accepted = (!reply.empty() && reply[0] == 'Y') ||
                          (reply.size() > 1 && reply[1] == '0') ||
                          (reply.size() > 2 && reply[2] == '0');
    size_t pos = 3;
    uint32_t v = 0;
    // Two digits are read from index 3: "Y0012" gives 0x12. They go into a local first, so the
    // caller's value is untouched when the reply is refused or too short.
    if (!accepted || !ScanHex(reply, pos, 2, v)) {
        LinkFailure(IDS_COMMS_FAILURE_IN, command);
        return 0;
    }
    value = v;
    return 1;
}

int CHostProt::QueryHG(uint32_t& value) { return QueryFromFourth("HG", value); }

int CHostProt::QueryHW(uint16_t& value) {
    uint32_t v = 0;
    if (!QueryFromFourth("HW0000", v))
        return 0;
    value = static_cast<uint16_t>(v);
    return 1;
}

// ---- socket results ----

int CHostProt::SetSocketResult(int socket, int code, uint32_t value) {
    // A socket outside 0 to 15 fails without a message, before anything is sent and before it can
    // index the status arrays.
    if (socket < 0 || socket >= 16)
        return 0;
    uint32_t newCode = 0, newValue = 0;
    // Socket 2, code 0x0A and value 0x1234 go out as "HU0001020A00001234". The first two reply
    // fields are skipped; the last two are the code and value the programmer now reports, and
    // these, not the requested ones, go into the record.
    if (!Ask(Format("HU0001%02X%02X%08X", socket, code & 0xFF, value),
             {{2, nullptr}, {2, nullptr}, {2, &newCode}, {8, &newValue}}))
        return 0;
    // The demo has no programmer to report values, so the requested ones stand in for the reply.
    if (Demo()) {
        newCode = static_cast<uint32_t>(code);
        newValue = value;
    }
    m_status.socketCodes[socket] = static_cast<int>(newCode);
    m_status.socketValues[socket] = newValue;
    return 1;
}

int CHostProt::SetSocketCode(int socket, int code) {
    if (socket < 0 || socket >= 16)
        return 0;
    uint32_t newCode = 0;
    if (!Ask(Format("HU0000%02X%02X", socket, code & 0xFF),
             {{2, nullptr}, {2, nullptr}, {2, &newCode}}))
        return 0;
    // Only the code changes here; the socket's value in the record stays as it was, unlike in
    // SetSocketResult.
    m_status.socketCodes[socket] = Demo() ? code : static_cast<int>(newCode);
    return 1;
}

// ---- long operations ----

int CHostProt::DemoPreset(int status, int sockets, uint32_t value, bool setValue) {
    // Does nothing outside demo mode, so the Run methods can call it unconditionally ahead of
    // RunOperation without disturbing a real status record. Sockets from the given count upwards
    // keep their old codes, and values change only when setValue is true.
    if (!Demo())
        return 1;
    m_status.statusCode = status;
    for (int s = 0; s < sockets; ++s) {
        m_status.socketCodes[s] = SRC_DONE;
        if (setValue)
            m_status.socketValues[s] = value;
    }
    return 1;
}

// The X commands with a preset, and F, fill in socket 0 alone for the demo; the one-letter
// operations from RunAutoTypeA to RunVerifyV fill in all 16.
int CHostProt::RunChecksumXA(IHostReport* r) {
    DemoPreset(6, 1);
    return RunOperation(r, "XA");
}
int CHostProt::RunBlankCheckXB(IHostReport* r) {
    DemoPreset(5, 1);
    return RunOperation(r, "XB");
}
int CHostProt::RunEraseXE(IHostReport* r) {
    DemoPreset(9, 1);
    return RunOperation(r, "XE");
}
int CHostProt::RunIdentifyF(IHostReport* r, uint16_t value) {
    if (Demo()) {
        DemoPreset(11, 1);
        // An identify also needs a device code to show, which DemoPreset does not set.
        m_status.deviceCode = 0xC013;
    }
    return RunOperation(r, Format("F0000%04X", value));
}
int CHostProt::RunProgramXP(IHostReport* r) {
    DemoPreset(1, 1);
    return RunOperation(r, "XP");
}
int CHostProt::RunRamFillXK(IHostReport* r, uint32_t from, uint32_t to, uint16_t value) {
    // From 0 to 0xFF with value 0xFFFF, the fields after "XK" are 04, 00000000, 000000FF, 0002 and
    // FFFF. There is no demo preset, so the status record is not touched here.
    return RunOperation(r, Format("XK%02X%08X%08X%04X%04X", 4, from, to, 2, value));
}
int CHostProt::RunRamTestXT(IHostReport* r, int pattern) {
    return RunOperation(r, Format("XT%02X%02X", pattern & 0xFF, 0));
}
int CHostProt::RunAutoTypeA(IHostReport* r) {
    DemoPreset(11, 16);
    return RunOperation(r, "A");
}
int CHostProt::RunBlankCheckB(IHostReport* r) {
    DemoPreset(5, 16);
    return RunOperation(r, "B");
}
int CHostProt::RunChecksumC(IHostReport* r) {
    // The only preset that also writes socket values: each of the 16 sockets shows the same demo
    // checksum.
    DemoPreset(6, 16, 0x87654321, true);
    return RunOperation(r, "C");
}
int CHostProt::RunEraseE(IHostReport* r) {
    DemoPreset(9, 16);
    return RunOperation(r, "E");
}
int CHostProt::RunReadR(IHostReport* r) {
    DemoPreset(9, 16);
    return RunOperation(r, "R");
}
int CHostProt::RunVerifyV(IHostReport* r) {
    DemoPreset(2, 16);
    return RunOperation(r, "V");
}
int CHostProt::RunProgramStepY(IHostReport* r) { return RunOperation(r, "Y"); }
int CHostProt::RunProgramStepZ(IHostReport* r) { return RunOperation(r, "Z"); }

// ---- programmer settings ----

int CHostProt::Setting2(const char* letters, int on, uint32_t& value, uint32_t demo) {
    // Any non-zero setting is sent as "01". The value returned is the programmer's two-digit
    // answer, which need not equal the request; the demo answer is the same for on and off.
    return AskDemo(Format("%s%s", letters, on ? "01" : "00"), {{2, &value}}, {demo});
}

int CHostProt::SetMountCheck(int on, uint32_t& v) { return Setting2("HMM", on, v, 1); }
int CHostProt::SetBlankCheck(int on, uint32_t& v) { return Setting2("HMB", on, v, 1); }
int CHostProt::SetVerifyCheck(int on, uint32_t& v) { return Setting2("HMD", on, v, 1); }
int CHostProt::SetReverseCheck(int on, uint32_t& v) { return Setting2("HMR", on, v, 3); }
int CHostProt::SetIdCheck(int on, uint32_t& v) { return Setting2("HMI", on, v, 3); }

int CHostProt::QueryReverseCheck(uint32_t& value) {
    if (Demo()) {
        value = 3;
        return 1;
    }
    return Ask(Format("QHM%c", 'R'), {{2, &value}});
}

int CHostProt::SetAccessTime(uint16_t value, uint16_t& out) {
    // The result comes from the reply, not from the request, so a caller sees what the programmer
    // reports as set.
    return AskWord(Format("HMA%04X", value), 0, out);
}

int CHostProt::SetPowerUpDelay(uint16_t ms, uint16_t& out) {
    return AskWord(Format("HMP%04X", ms), 0, out);
}

int CHostProt::SetVerifyVoltages(uint16_t low, uint16_t high, uint32_t& outLow, uint32_t& outHigh,
                                 uint32_t& outNominal) {
    // The limits are sent low first, while the reply brings low, high and then nominal. Numbers
    // travel in hexadecimal: 500 is 01F4 on the line.
    return AskDemo(Format("HMV%02X%04X%04X", 0, low, high),
                   {{4, &outLow}, {4, &outHigh}, {4, &outNominal}}, {475, 525, 500});
}

int CHostProt::QueryVerifyVoltages(uint32_t& low, uint32_t& high, uint32_t& nominal) {
    return AskDemo("QHMV", {{4, &low}, {4, &high}, {4, &nominal}}, {475, 525, 500});
}

int CHostProt::SetJtagVoltage(uint16_t value, uint32_t& out) {
    return AskDemo(Format("HMU%04X", value), {{4, &out}}, {500});
}

int CHostProt::SetHardwareAddress(uint32_t address, uint32_t& out) {
    return AskDemo(Format("HMH%08X", address), {{8, &out}}, {0});
}

int CHostProt::SetChecksumWidth(int a, int b, uint32_t& outA, uint32_t& outB) {
    return AskDemo(Format("HMW%02X%02X", a & 0xFF, b & 0xFF), {{2, &outA}, {2, &outB}}, {0, 8});
}

int CHostProt::QueryChecksumWidth(uint32_t& a, uint32_t& b) {
    return AskDemo("QHMW", {{2, &a}, {2, &b}}, {0, 8});
}

int CHostProt::SetMasterChecksum(int mode, uint32_t& modeOut, uint32_t& value) {
    // Only mode 3 sends a checksum along: value 0x4321 gives "HMC000300004321", while mode 1 gives
    // just "HMC0001". In either case the value is an output too and is overwritten from the reply.
    const std::string command =
        mode == 3 ? Format("HMC%02X%02X%08X", 0, 3, value) : Format("HMC%02X%02X", 0, mode & 0xFF);
    return Ask(command, {{2, nullptr}, {2, &modeOut}, {8, &value}},
               {{'C', IDS_CONTROL_DISCONTINUITY},
                {'I', IDS_COPY_SOCKET_EMPTY},
                {'M', IDS_ALL_SOCKETS_EMPTY}});
}

int CHostProt::QueryMasterChecksum(uint32_t& mode, uint32_t& value) {
    if (Demo()) {
        mode = 0;
        value = 0x4321;
        return 1;
    }
    // The meaning of a refusal letter depends on the command: 'M' is a lack of RAM here but empty
    // sockets in SetMasterChecksum. Each command therefore passes its own list.
    return Ask("QHMC", {{2, nullptr}, {2, &mode}, {8, &value}},
               {{'C', IDS_CONTROL_DISCONTINUITY},
                {'I', IDS_COPY_SOCKET_EMPTY},
                {'M', IDS_NOT_ENOUGH_RAM}});
}

int CHostProt::SetBufferClearValue(int a, uint32_t b) {
    return Ask(Format("HME%02X%08X", a & 0xFF, b), {},
               {{'C', IDS_CONTROL_DISCONTINUITY}, {'M', IDS_ALL_SOCKETS_EMPTY}});
}

int CHostProt::SetAddressRange(uint32_t& from, uint32_t& to) {
    // Both addresses are sent and then replaced by the range in the reply. Ask stores all fields
    // or none, so after a failure the caller still has the range it asked for.
    return Ask(Format("HMF%08X%08X", from, to), {{8, &from}, {8, &to}},
               {{'C', IDS_CONTROL_DISCONTINUITY}, {'D', IDS_INVALID_ADDRESSES}});
}

int CHostProt::QueryAddressRange(uint32_t& from, uint32_t& to) {
    return AskDemo("QHMF", {{8, &from}, {8, &to}}, {0, 0xFFFFF},
                   {{'C', IDS_CONTROL_DISCONTINUITY}, {'D', IDS_INVALID_ADDRESSES}});
}

int CHostProt::SetBlankValue(int a, uint32_t b) {
    return Ask(Format("HMN%02X%08X", a & 0xFF, b), {},
               {{'C', IDS_CONTROL_DISCONTINUITY}, {'M', IDS_ALL_SOCKETS_EMPTY}});
}

int CHostProt::SetMasterSplit(int value) {
    return Ask(Format("HMS%02X", value & 0xFF), {},
               {{'C', IDS_CONTROL_DISCONTINUITY}, {'M', IDS_NOT_ENOUGH_RAM}});
}

int CHostProt::SetSpecialAuto(int index, int on) {
    uint32_t a = 0, b = 0;
    return Ask(Format("HML%04X%04X", index & 0xFFFF, on ? 1 : 0), {{4, &a}, {4, &b}});
}

int CHostProt::QuerySpecialAuto(int index, int& on) {
    uint32_t a = 0, b = 0;
    if (!Ask(Format("QHML%04X", index & 0xFFFF), {{4, &a}, {4, &b}}))
        return 0;
    // Only exactly 1 counts as on. In demo mode the caller's value is left alone, so it should be
    // set before the call.
    if (!Demo())
        on = b == 1 ? 1 : 0;
    return 1;
}

uint32_t CHostProt::GetBufferSize() {
    // A negative m_ramSize means that the size was not yet learned. The field is 64 bits wide so
    // that any 32-bit size, zero included, can be told from that mark.
    if (m_ramSize >= 0)
        return static_cast<uint32_t>(m_ramSize);
    uint32_t size = 0;
    // A failure returns 0 and is not kept, so the next call asks again; only a real answer is
    // remembered.
    if (!Ask("G", {{8, &size}}))
        return 0;
    if (Demo())
        return kDemoBufferSize;
    m_ramSize = size;
    return size;
}

// ---- special functions and Garnet ranges ----

std::string CHostProt::EncodeBlock(const SpecialBlock& data) {
    // The count field has two digits, so a block carries at most 255 bytes and anything beyond is
    // not sent. The bytes 01 10 become "0201100013": count 2, the data, then 2 + 1 + 0x10 = 0x13.
    // The count is part of the sum.
    const size_t count = std::min<size_t>(data.size(), 255);
    std::string text = Format("%02X", static_cast<unsigned>(count));
    uint32_t sum = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        text += Format("%02X", data[i]);
        sum += data[i];
    }
    return text + Format("%04X", sum & 0xFFFF);
}

namespace {
// Shared by HXS and HS, where a refusal is shown as a message. An initializer_list does not own
// its elements; at namespace scope the array behind it lasts as long as this constant.
const CHostProt::Refusals kSpecialRefusals = {{'C', IDS_CONTROL_DISCONTINUITY},
                                              {'D', IDS_DEVICE_ERROR},
                                              {'I', IDS_DEVICE_ABSENT},
                                              {'T', IDS_TYPE_NOT_SET_PROG},
                                              {'V', IDS_SPECIAL_NOT_VALID_FOR_TYPE}};
} // namespace

int CHostProt::SendSpecialHXS(IHostReport* report, const SpecialBlock& data, SpecialBlock& answer) {
    // Counted before the stop check, so a packet held back by a stop raises DeviceSteps as well.
    // The other methods below that work on the device keep the same order.
    NoteDeviceStep();
    const std::string command = "HXS" + EncodeBlock(data);
    if (StopRefuses(command))
        return 0;
    std::string reply;
    if (!Exchange(command, reply, kSpecialRefusals))
        return 0;
    CompleteStep(report);
    // The demo gives no answer block, and the caller's one is left unchanged.
    if (Demo())
        return 1;
    uint32_t count = 0, sum = 0, given = 0;
    size_t pos = 1;
    SpecialBlock received;
    // The answer has the form EncodeBlock writes, after the 'Y': "Y0201100013" yields 01 10. Once
    // a field is missing, whole stays false and ends the loop, and a byte pushed by the failed
    // scan is dropped with the rest.
    bool whole = ScanHex(reply, pos, 2, count);
    sum = count;
    for (uint32_t i = 0; whole && i < count; ++i) {
        uint32_t b = 0;
        whole = ScanHex(reply, pos, 2, b);
        received.push_back(static_cast<uint8_t>(b));
        sum += b;
    }
    whole = whole && ScanHex(reply, pos, 4, given);
    if (!whole || (sum & 0xFFFF) != given) {
        LinkFailure(IDS_COMMS_FAILURE_IN, command);
        return 0;
    }
    // Handed over only after the sum has matched, so a damaged reply never reaches the caller.
    answer = received;
    return 1;
}

int CHostProt::SendSpecialHS(IHostReport* report, const SpecialBlock& data) {
    NoteDeviceStep();
    const std::string command = "HS" + EncodeBlock(data);
    if (StopRefuses(command))
        return 0;
    std::string reply;
    if (!Exchange(command, reply, kSpecialRefusals))
        return 0;
    CompleteStep(report);
    return 1;
}

// The Garnet refusals set the status record; the socket report shows them.
int CHostProt::GarnetRefusal(char letter, bool allowV) {
    // Returning 1 means the refusal is now in the status record, and the caller reports success
    // too: the exchange worked, and the outcome must be read from the record. 0 means the letter
    // is not valid for this command, which the caller treats as a communication failure.
    switch (letter) {
    case 'D': SetFillStatus(HSC_DEVICE_ERROR, SRC_DEVICE_ERROR, 0); return 1;
    case 'I': SetFillStatus(HSC_NO_DEVICE, SRC_EMPTY, 0); return 1;
    case 'T': SetFillStatus(HSC_NO_TYPE, SRC_NONE, 0); return 1;
    case 'V':
        if (!allowV)
            return 0;
        SetFillStatus(HSC_INAPPROPRIATE, SRC_NONE, 0);
        return 1;
    default: return 0;
    }
}

int CHostProt::SendSpecialS(IHostReport* report, const SpecialBlock& data) {
    NoteDeviceStep();
    ShowPhase(report, m_operation == ROP_ERASE ? 'E' : 'S');
    const std::string command = "S" + EncodeBlock(data);
    // A stop also returns 1, with the broken-off work noted in the record, so success from the
    // Garnet methods does not mean that the device passed.
    if (StopRefuses(command))
        return GarnetBrokenOff();
    std::string reply;
    // A failed Send has two meanings: a wait given up on a stop is recorded as broken off, and any
    // other failure, its message already shown, returns 0.
    if (!Send(command, reply))
        return m_port && m_port->WasStopped() ? GarnetBrokenOff() : 0;
    if (!reply.empty() && reply[0] == 'Y') {
        CompleteStep(report);
        m_status.socketCodes[0] = SRC_DONE;
        return 1;
    }
    if (reply.size() > 1 && reply[0] == 'N' && GarnetRefusal(reply[1], true))
        return 1;
    LinkFailure(IDS_COMMS_FAILURE_IN, command);
    return 0;
}

int CHostProt::BlankCheckRange(IHostReport* report, uint32_t start, uint32_t count) {
    NoteDeviceStep();
    // The count comes before the start address, and only 24 bits of each are sent, so both must
    // stay within 0xFFFFFF. Start 0x1000 and count 0x200 give "FB000200001000".
    const std::string command = Format("FB%06X%06X", count & 0xFFFFFF, start & 0xFFFFFF);
    if (StopRefuses(command))
        return GarnetBrokenOff();
    std::string reply;
    if (!Send(command, reply))
        return m_port && m_port->WasStopped() ? GarnetBrokenOff() : 0;
    if (!reply.empty() && reply[0] == 'Y') {
        CompleteStep(report);
        m_status.socketCodes[0] = SRC_DONE;
        return 1;
    }
    if (reply.size() > 1 && reply[0] == 'N') {
        // A device that is not blank is a result, not an error: "NB0012A0" records a blank failure
        // at address 0x12A0 and returns 1. Without six readable digits the reply falls through to
        // the communication failure.
        if (reply[1] == 'B') {
            size_t pos = 2;
            uint32_t address = 0;
            if (ScanHex(reply, pos, 6, address)) {
                m_status.socketCodes[0] = SRC_BLANK_FAIL;
                m_status.socketValues[0] = address;
                return 1;
            }
        } else if (GarnetRefusal(reply[1], false)) {
            return 1;
        }
    }
    LinkFailure(IDS_COMMS_FAILURE_IN, command);
    return 0;
}

int CHostProt::ChecksumRange(IHostReport* report, uint32_t start, uint32_t count) {
    NoteDeviceStep();
    ShowPhase(report, 'C');
    const std::string command = Format("FC%06X%06X", count & 0xFFFFFF, start & 0xFFFFFF);
    if (StopRefuses(command))
        return GarnetBrokenOff();
    std::string reply;
    if (!Send(command, reply))
        return m_port && m_port->WasStopped() ? GarnetBrokenOff() : 0;
    if (!reply.empty() && reply[0] == 'Y') {
        // The demo reply is not scanned for a sum, so the socket's value stays as it was.
        if (Demo()) {
            m_status.socketCodes[0] = SRC_DONE;
            CompleteStep(report);
            return 1;
        }
        size_t pos = 1;
        uint32_t sum = 0;
        // A 'Y' without eight readable digits is no result: nothing is recorded and control falls
        // to the failure message below.
        if (ScanHex(reply, pos, 8, sum)) {
            CompleteStep(report);
            m_status.socketCodes[0] = SRC_DONE;
            m_status.socketValues[0] = sum;
            return 1;
        }
    } else if (reply.size() > 1 && reply[0] == 'N' && GarnetRefusal(reply[1], false)) {
        return 1;
    }
    LinkFailure(IDS_COMMS_FAILURE_IN, command);
    return 0;
}

// ---- JTAG pass-through ----

int CHostProt::JamStart() {
    NoteDeviceStep();
    if (StopRefuses("HJ000000"))
        return 0;
    // No reply is read here. The command line stays open for the pass-through until JamEnd sends
    // the line end and collects the answer.
    if (!m_port || m_port->PutS("HJ000000") != kPutOk) {
        LinkFailure(IDS_COMMS_FAILURE_IN, "HJ000000");
        return 0;
    }
    return 1;
}

int CHostProt::JamEnd() {
    if (Demo())
        return 1;
    if (!HavePort())
        return 0;
    std::string line;
    if (!m_port->PutCtrlAndFlush(LINK_END_OF_LINE) ||
        m_port->ReadLine(line, kReplyLineLimit) != 1) {
        LinkFailure(IDS_FATAL_COMMS);
        return 0;
    }
    // An empty line fails here too: index 0 of an empty std::string reads as a null character,
    // which is not 'Y'.
    if (line[0] != 'Y') {
        LinkFailure(IDS_COMMS_FAILURE_IN, "HJ");
        return 0;
    }
    return 1;
}
