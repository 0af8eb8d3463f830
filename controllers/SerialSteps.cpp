#include "controllers/SerialSteps.h"

#include "controllers/ControllerMessages.h"
#include "controllers/OperationReport.h"
#include "controllers/SerialNumDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_READ_ONLY = 120;
constexpr uint32_t IDS_SERIAL_WIDTH = 417;
constexpr uint32_t IDS_LABEL_OK = 1177;
constexpr uint32_t IDS_LABEL_SERIAL = 1178;
constexpr size_t kLabelLine = 8;

// The programmer answered "N" and a letter: it did not take the number. An abort or a link
// that failed leaves unknown what reached the device.
bool IsRefusal(int result) {
    return result != XFER_OK && result != XFER_INVALID && result != XFER_ABORTED;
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
        ErrorBox(IDS_READ_ONLY);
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
                           int& result) {
    result = 0;
    if (!protocol.StartDownload(address, count, result, shortForm) || !check(result))
        return 0;
    if (result == 0 &&
        (!protocol.SendData(bytes, count, report, result, shortForm) || !check(result)))
        return 0;
    if (result == 0 && (!protocol.EndDownload(result, shortForm) || !check(result)))
        return 0;
    return 1;
}

int CSerialSteps::DownloadNumber(CHostProt& protocol, COperationReport* report,
                                 const CSerialNumDlg::Taken& number, bool shortForm,
                                 const Check& check, int& result) {
    if (!Download(protocol, report, number.address, number.bytes.data(),
                  static_cast<uint32_t>(number.length), shortForm, check, result))
        return 0;
    if (number.adjustLength && result == XFER_OK)
        return Download(protocol, report, number.adjustAddress, number.adjustBytes.data(),
                        static_cast<uint32_t>(number.adjustLength), shortForm, check, result);
    return 1;
}

int CSerialSteps::WriteNumber(CHostProt& protocol, COperationReport* report, CSerialNumDlg& serial,
                              int socket, bool shortForm, const Check& check, int& result) {
    result = XFER_OK;
    CSerialNumDlg::Taken number;
    if (!serial.TakeSerial(number))
        return 0;
    const int ran = DownloadNumber(protocol, report, number, shortForm, check, result);
    if (IsRefusal(result))
        serial.ReturnSerial(number);
    else if (ran && result == XFER_OK)
        serial.SetSocketSerial(socket, number.text);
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
