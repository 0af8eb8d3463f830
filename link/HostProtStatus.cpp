// The programmer's status record: the status line, and the socket report built from it.

#include "link/HexFields.h"
#include "link/HostProt.h"
#include "link/HostReport.h"
#include "link/LinkMessages.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <iterator>

namespace {

// Every failure box of ParseStatus names this text, so "HK", "HL" and "HN" are not told apart in
// the message.
const char* const kStatusText = "H?";

// How a socket's value joins its text.
enum class ValueForm {
    None,
    Hex8,          // "%08X"
    JedecDecimal,  // "%ld" for a JEDEC device, else "%08X"
    JedecDecimal6, // "%06ld" for a JEDEC device, else "%08X"
    FuseNoValue,   // a fuse device shows its own text without the value, else "%08X"
    Decimal,       // "%d"
};

// RowFor matches a row by its code. The two flags are separate: bad adds to the count of bad
// devices, while fail turns the overall result to failed. Code 145 has fail without bad, and code
// 139 has neither.
struct SocketRow {
    int code;
    uint32_t text;
    uint32_t fuseText; // the text for a fuse device, 0 when the same
    int colour;
    int lamp;
    bool bad;
    bool fail;
    ValueForm form;
};

// Codes 0, 2 and 3 have no row because BuildSocketReport settles them before the lookup. Row 154
// changes its text for a fuse device but shows no value in either case.
constexpr SocketRow kSocketRows[] = {
    {1, 1154, 0, 0, 0, false, false, ValueForm::None},
    {18, 1155, 0, 0, 1, false, false, ValueForm::None},
    {132, 1162, 0, 2, 5, true, true, ValueForm::None},
    {133, 1163, 0, 2, 5, true, true, ValueForm::None},
    {134, 1152, 0, 2, 3, true, true, ValueForm::JedecDecimal},
    {135, 1161, 0, 2, 3, true, true, ValueForm::JedecDecimal6},
    {136, 1159, 1173, 2, 3, true, true, ValueForm::FuseNoValue},
    {137, 1160, 1174, 2, 3, true, true, ValueForm::FuseNoValue},
    {138, 1158, 1172, 2, 3, true, true, ValueForm::FuseNoValue},
    {139, 1164, 0, 2, 3, false, false, ValueForm::None},
    {141, 1165, 0, 2, 3, true, true, ValueForm::None},
    {142, 1166, 0, 2, 3, true, true, ValueForm::None},
    {143, 1167, 0, 2, 3, true, true, ValueForm::None},
    {144, 1168, 0, 2, 3, true, true, ValueForm::None},
    {145, 1169, 0, 2, 5, false, true, ValueForm::JedecDecimal6},
    {147, 1171, 0, 2, 3, false, true, ValueForm::Decimal},
    {149, 1179, 0, 2, 7, false, true, ValueForm::None},
    {150, 1181, 0, 2, 3, true, true, ValueForm::None}, // a locked device cannot be used
    {151, 1180, 0, 2, 7, false, true, ValueForm::None},
    {152, 1182, 0, 2, 7, true, true, ValueForm::None},
    {153, 1183, 0, 2, 3, true, true, ValueForm::None},
    {154, 1190, 1172, 2, 3, true, true, ValueForm::None},
    // A device whose operation the host broke off is a reject, like one that failed.
    {SRC_ABORTED, 1192, 0, 2, 3, true, true, ValueForm::None},
    {SRC_REFUSED, 1193, 0, 2, 3, true, true, ValueForm::None},
    {SRC_STOPPED, 1194, 0, 2, 3, true, true, ValueForm::None},
};
// The code -1 cannot match a code read from two hex digits. A code without a row, 140 for example,
// fails the operation but is not counted as a bad device.
constexpr SocketRow kUnknownRow = {-1, 1170, 0, 2, 3, false, true, ValueForm::None};

const SocketRow& RowFor(int code) {
    for (const SocketRow& row : kSocketRows)
        if (row.code == code)
            return row;
    return kUnknownRow;
}

struct StatusMessage {
    int status;
    uint32_t message;
};

// Status 148 is absent because its message depends on header3 as well, which ReportStatusError
// looks at itself. The search there runs to the end of the table, so a repeated status would take
// its last message.
constexpr StatusMessage kStatusMessages[] = {
    {140, 160}, {141, 161}, {142, 166}, {143, 162}, {144, 163}, {145, 167}, {146, 165},
    {147, 169}, {149, 168}, {151, 429}, {152, 430}, {153, 431}, {154, 172}, {155, 432},
    {156, 195}, {164, 154}, {166, 190}, {167, 191}, {168, 192}, {169, 202}, {170, 210},
    {172, 218}, {173, 219}, {174, 231}, {175, 233},
};
constexpr uint32_t kUnknownProgrammerError = 173;

// Asked only while the overall result is still 0, that is, when neither the programmer nor a
// socket has failed. 1 shows as passed, 3 as information, 0 as no result.
int OverallFor(int operation) {
    switch (operation) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
    case 29:
    case 31:
    case 33:
    case 37:
    case 48:
    case 49: return 1;
    case 6:
    case 7:
    case 8:
    case 11:
    case 30:
    case 32:
    case 35:
    case 43: return 3;
    default: return 0;
    }
}

} // namespace

// A failed Send returns 0 and leaves the record as it was. In demo mode the reply is not parsed:
// the record is filled with sample values or, with demoStatus false, keeps what an earlier step
// put there.
int CHostProt::StatusCommand(const char* command, bool demoStatus) {
    std::string reply;
    if (!Send(command, reply))
        return 0;
    if (Demo()) {
        if (demoStatus)
            SetDemoStatus();
        return 1;
    }
    return ParseStatus(reply);
}

// The checksum mark is dropped before the command goes out, so it stays dropped even when the
// command fails.
int CHostProt::ClearStatus() {
    m_deviceChecksumValid = 0;
    return StatusCommand("HK", true);
}

int CHostProt::GetStatus() { return StatusCommand("HL", false); }

int CHostProt::GetStepStatus() { return StatusCommand("HN", true); }

// The status code becomes HSC_NONE first, so after any return of 0 BuildSocketReport refuses the
// record, although its other fields still hold the previous values.
int CHostProt::ParseStatus(const std::string& line) {
    m_status.statusCode = HSC_NONE;
    if (!line.empty() && line[0] == 'N') {
        // A bare "N" gives letter 0 and ends in the general failure message.
        const char letter = line.size() > 1 ? line[1] : 0;
        if (letter == 'C')
            ErrorBox(IDS_CONTROL_DISCONTINUITY);
        else if (letter == 'T')
            ErrorBox(IDS_NO_TYPE_SELECTED);
        else
            LinkFailure(IDS_COMMS_FAILURE_IN, kStatusText);
        return 0;
    }
    if (line.empty() || line[0] != 'Y') {
        LinkFailure(IDS_COMMS_FAILURE_IN, kStatusText);
        return 0;
    }
    // Read into a fresh record; the programmer's status changes only when the line is whole.
    HostStatusRecord record = m_status;
    // Position 0 is the 'Y'. Three bytes fill columns 1 to 6, the device code 7 to 10, fieldE 13
    // and 14, the status 15 and 16. The 16 socket codes follow from 17, the 16 values from 49 and
    // the 8 master values from 177, so a whole line has at least 241 characters.
    size_t pos = 1;
    uint32_t v[3] = {}, device = 0, fieldE = 0, status = 0;
    bool whole = ScanHex(line, pos, 2, v[0]) && ScanHex(line, pos, 2, v[1]) &&
                 ScanHex(line, pos, 2, v[2]) && ScanHex(line, pos, 4, device);
    if (whole) {
        // The skip can pass the end of a short line, so the position is checked against the size
        // before the next scan.
        pos += 2; // columns 11 and 12 are not read
        whole =
            pos <= line.size() && ScanHex(line, pos, 2, fieldE) && ScanHex(line, pos, 2, status);
    }
    for (int s = 0; whole && s < 16; ++s) {
        uint32_t code = 0;
        whole = ScanHex(line, pos, 2, code);
        record.socketCodes[s] = static_cast<int>(code);
    }
    for (int s = 0; whole && s < 16; ++s)
        whole = ScanHex(line, pos, 8, record.socketValues[s]);
    for (int m = 0; whole && m < 8; ++m)
        whole = ScanHex(line, pos, 8, record.masterValues[m]);
    if (!whole) {
        LinkFailure(IDS_COMMS_FAILURE_IN, kStatusText);
        return 0;
    }
    record.header1 = static_cast<int>(v[0]);
    record.header2 = static_cast<int>(v[1]);
    record.header3 = static_cast<int>(v[2]);
    record.deviceCode = static_cast<uint16_t>(device);
    record.fieldE = static_cast<int>(fieldE);
    record.statusCode = static_cast<int>(status);
    m_status = record;
    return 1;
}

// The socket and the master value are equal, so a checksum comparison of socket 0 finds no
// mismatch. Status 0 lacks the error bit and differs from HSC_NONE, so a report can be built from
// it.
void CHostProt::SetDemoStatus() {
    m_status.statusCode = 0;
    m_status.socketCodes[0] = 0;
    m_status.header3 = 1;
    m_status.deviceCode = 0x99A9;
    m_status.socketValues[0] = 0x12345678;
    m_status.masterValues[0] = 0x12345678;
}

int CHostProt::ReportStatusError(IHostReport* report) {
    const int status = m_status.statusCode;
    // The sign is tested first because HSC_NONE is -1, which has the 0x80 bit set and would pass
    // for an error. Status 7 returns 1, no error; 148, which is 0x94, goes on to a message and
    // returns 0.
    if (status < 0 || !(status & 0x80))
        return 1;
    uint32_t message = kUnknownProgrammerError;
    if (status == HSC_NO_DEVICE) {
        message = m_status.header3 == 1 ? 164u : static_cast<uint32_t>(IDS_ALL_SOCKETS_EMPTY);
    } else {
        for (const StatusMessage& entry : kStatusMessages)
            if (entry.status == status)
                message = entry.message;
    }
    if (report)
        report->SetStatusId(message);
    return 0;
}

int CHostProt::IsFuseDevice() const { return m_owner && m_owner->IsFuseDevice() ? 1 : 0; }

int CHostProt::IsJedecDevice() const { return m_owner && m_owner->IsJedecDevice() ? 1 : 0; }

// Turns the record into texts, colours, lamps, counts and one overall result, and returns 0 when
// there is no status. The report may be null: the sockets are still walked, but nothing is shown
// and m_masterMismatch ends as 0.
int CHostProt::BuildSocketReport(IHostReport* report) {
    if (m_status.statusCode == HSC_NONE)
        return 0;
    if (m_owner)
        m_owner->ReviewStatus(m_status);
    int good = 0, bad = 0, failed = 0, overall = 0;
    // An error of the whole programmer means no socket was done, whatever its code says.
    const bool programmerError = !ReportStatusError(report);
    if (programmerError)
        overall = 2;
    m_masterMismatch = 0;
    const bool fuse = IsFuseDevice();
    const bool jedec = IsJedecDevice();
    // The record holds 16 sockets, so m_socketCount must not exceed 16.
    for (int s = 0; s < m_socketCount; ++s) {
        const int code = m_status.socketCodes[s];
        const uint32_t value = m_status.socketValues[s];
        // A socket without a code keeps whatever text and lamp the report already has for it.
        if (code == SRC_NONE)
            continue;
        std::string text;
        int colour = 0, lamp = 1;
        // An empty socket counts neither as good nor as bad and does not fail the operation.
        if (code == SRC_EMPTY) {
            text = LoadString(m_status.statusCode == 7 ? 1157 : 1156);
            lamp = 2;
        } else if (code == SRC_DONE && programmerError) {
            text = LoadString(1154);
            lamp = 0;
        } else if (code == SRC_DONE) {
            // No programmer error is present here, so the status is the kind of the last
            // operation. Only the default case adds to the good count.
            switch (m_status.statusCode) {
            case 5: text = LoadString(1151), colour = 1; break;
            case 6:
                if (fuse) {
                    // A fuse device shows the low 16 bits only, 0x12345678 as "5678", and is not
                    // compared with a master value.
                    text = LoadString(1150) + Format("%04X", value & 0xFFFF);
                    break;
                }
                text = LoadString(1150) + Format("%08X", value);
                colour = 1;
                // Sixteen sockets share eight master values, so socket 10 is compared with master
                // value 2. A mismatch colours the socket red, but fails the operation only during
                // a checksum verify.
                if (report && value != m_status.masterValues[s % 8]) {
                    m_masterMismatch = 1;
                    colour = 2;
                    if (m_operation == ROP_CHECKSUM_VERIFY) {
                        overall = 2;
                        lamp = 3;
                    }
                }
                break;
            case 11: text = LoadString(1175) + Format("%04X", m_status.deviceCode); break;
            default:
                text = LoadString(1153);
                colour = 1;
                ++good;
                break;
            }
        } else {
            const SocketRow& row = RowFor(code);
            text = LoadString(fuse && row.fuseText ? row.fuseText : row.text);
            switch (row.form) {
            case ValueForm::None: break;
            case ValueForm::Hex8: text += Format("%08X", value); break;
            case ValueForm::JedecDecimal:
                // A value of 0x10 reads "16" for a JEDEC device and "00000010" for others.
                text += jedec ? Format("%ld", static_cast<long>(value)) : Format("%08X", value);
                break;
            case ValueForm::JedecDecimal6:
                text += jedec ? Format("%06ld", static_cast<long>(value)) : Format("%08X", value);
                break;
            case ValueForm::FuseNoValue:
                if (!fuse)
                    text += Format("%08X", value);
                break;
            case ValueForm::Decimal: text += Format("%d", static_cast<int>(value)); break;
            }
            colour = row.colour;
            lamp = row.lamp;
            bad += row.bad ? 1 : 0;
            // Once set to 2, overall is not lowered again by a later good socket.
            if (row.fail) {
                overall = 2;
                ++failed;
            }
        }
        if (report) {
            report->SetResultText(text, s, colour);
            report->SetLampState(lamp, s);
        }
    }
    // Everything below writes to the report, so a null one has to leave here.
    if (!report)
        return 1;
    if (overall == 0) {
        overall = OverallFor(m_operation);
        if (m_operation == ROP_CHECKSUM)
            report->ShowMasterChecksums(1);
    }
    report->SetOverallResult(overall);
    report->AddCounts(good, bad);
    const bool gang = FamilyRow(m_family).gang;
    // A socket that failed without counting as a bad device is still no device to label.
    if (m_operation == ROP_PROGRAM && !programmerError) {
        if (bad || failed)
            report->SetStatusId(gang ? 1189 : 1185);
        else if (good)
            report->SetStatusId(gang ? 1188 : 1184);
    }
    if (m_operation == ROP_BLANK_CHECK && !programmerError && gang && bad)
        report->SetStatusId(1191);
    return 1;
}
