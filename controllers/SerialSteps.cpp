#include "controllers/SerialSteps.h"

#include "controllers/ControllerMessages.h"
#include "controllers/GangReportLayout.h"
#include "controllers/OperationReport.h"
#include "controllers/SerialNumDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "link/LinkTypes.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_SERIAL_WIDTH = 417;
constexpr uint32_t IDS_LABEL_OK = 1177;
constexpr uint32_t IDS_LABEL_SERIAL = 1178;
constexpr size_t kLabelLine = 8;

// The programmer answered "N" and a letter: it did not take the number.
bool IsRefusal(int result) {
    return result != XFER_OK && result != XFER_INVALID && result != XFER_ABORTED;
}

// What became of a refused number given back, for the event log.
std::string ReturnedText(CSerialNumDlg::Returned returned) {
    switch (returned) {
    case CSerialNumDlg::Returned::Again: return ", handed out again";
    case CSerialNumDlg::Returned::TakenSince:
        return "; not handed out again: another station has taken the number after it";
    case CSerialNumDlg::Returned::FileFailed: break;
    }
    return "; not handed out again: the control file could not be written";
}

// Where a number goes, for the event log: a gang's socket by its label.
std::string Destination(const CHostProt& protocol, int socket) {
    return FamilyRow(protocol.GetFamily()).gang ? "socket " + GangReportLayout::SocketName(socket)
                                                : std::string("the device");
}
} // namespace

int CSerialSteps::OpenWindow(CSerialNumDlg& serial, ISerialNumberOwner& owner,
                             const CDeviceTypeDlg& device) {
    const int mode = GetConnectionMode();
    if (mode != CONNECTION_ONLINE && mode != CONNECTION_DEMO) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    if (!device.IsTypeSet()) {
        ErrorBox(IDS_CTRL_NO_TYPE);
        return 0;
    }
    if (device.IsReadOnly()) {
        ErrorBox(IDS_CTRL_READ_ONLY);
        return 0;
    }
    serial.SetOwner(&owner);
    // The window works on the file as it is on disk.
    serial.Reload();
    if (ISerialWindows* windows = GetSerialWindows())
        windows->RunSerialNumbering(serial);
    return 1;
}

bool CSerialSteps::WidthMatches(const CSerialNumDlg& serial, const CDeviceTypeDlg& device) {
    if (serial.IsWordWidth() == device.GetWidthCode())
        return true;
    ErrorBox(IDS_SERIAL_WIDTH);
    return false;
}

int CSerialSteps::Download(CHostProt& protocol, COperationReport* report, uint32_t address,
                           const uint8_t* bytes, uint32_t count, bool shortForm, const Check& check,
                           int& result, bool& sent) {
    result = 0;
    if (!protocol.StartDownload(address, count, result, shortForm) || !check(result))
        return 0;
    if (result == 0) {
        const int called = protocol.SendData(bytes, count, report, result, shortForm);
        // Bytes that went out may be in the device, whatever the programmer answers after.
        sent = sent || protocol.DownloadDataSent();
        if (!called || !check(result))
            return 0;
    }
    if (result == 0 && (!protocol.EndDownload(result, shortForm) || !check(result)))
        return 0;
    return 1;
}

int CSerialSteps::DownloadNumber(CHostProt& protocol, COperationReport* report,
                                 const CSerialNumDlg::Taken& number, bool shortForm,
                                 const Check& check, int& result, bool& sent) {
    if (!Download(protocol, report, number.address, number.bytes.data(),
                  static_cast<uint32_t>(number.length), shortForm, check, result, sent))
        return 0;
    if (number.adjustLength && result == XFER_OK)
        return Download(protocol, report, number.adjustAddress, number.adjustBytes.data(),
                        static_cast<uint32_t>(number.adjustLength), shortForm, check, result, sent);
    return 1;
}

int CSerialSteps::WriteNumber(CHostProt& protocol, COperationReport* report, CSerialNumDlg& serial,
                              int socket, bool shortForm, const Check& check, int& result) {
    result = XFER_OK;
    const std::string where = Destination(protocol, socket);
    auto log = [](const std::string& number, const std::string& what) {
        EventLog().Write("Serial number " + number + " " + what, LOG_LINE);
    };
    // Written before the file records the number as used, so the log tells which number
    // went where whatever ends the program after; what became of it follows.
    bool logged = false;
    CSerialNumDlg::Taken number;
    if (!serial.TakeSerial(number, [&](const CSerialNumDlg::Taken& taken) {
            log(taken.text, "taken for " + where);
            logged = true;
        })) {
        // The log says why no number went out, as the box did.
        if (logged)
            log(number.text, "not used: " + serial.LastFailure());
        else
            EventLog().Write("No serial number taken for " + where + ": " + serial.LastFailure(),
                             LOG_LINE);
        return 0;
    }
    bool sent = false;
    const int ran = DownloadNumber(protocol, report, number, shortForm, check, result, sent);
    if (ran && result == XFER_OK) {
        serial.SetSocketSerial(socket, number.text);
        log(number.text, "programmed into " + where);
    } else if (!sent || RefusedBeforeAnyByte(result)) {
        // None of its bytes went out (a link or an abort before them), or the programmer
        // refused the transfer at its header, whenever its answer came: no device can hold it,
        // so the next device gets it.
        const std::string what =
            IsRefusal(result) ? "refused by " + where : "never sent to " + where;
        log(number.text, what + ReturnedText(serial.ReturnSerial(number)));
    } else if (IsRefusal(result)) {
        log(number.text,
            "refused by " + where + " after its bytes went out; used up, not handed out again");
    } else {
        log(number.text, std::string(result == XFER_ABORTED ? "aborted" : "not completed") +
                             " on its way to " + where + "; used up, not handed out again");
    }
    return ran;
}

std::string CSerialSteps::LabelText(const std::string& number) {
    std::string text = LoadString(IDS_LABEL_OK);
    if (number.size() <= kLabelLine)
        text += "\n";
    text += LoadString(IDS_LABEL_SERIAL) + number.substr(0, kLabelLine) + "\n";
    if (number.size() > kLabelLine)
        text += number.substr(kLabelLine);
    return text;
}

bool CSerialSteps::ShowLabel(COperationReport& report, const CSerialNumDlg& serial, int socket,
                             int socketCode) {
    const std::string& number = serial.GetSocketSerial(socket);
    // Only a number this run wrote: never the one a socket had in an earlier run.
    if ((socketCode != SRC_NONE && socketCode != SRC_DONE) || number.empty())
        return false;
    report.SetResultText(LabelText(number), socket, 0);
    return true;
}
