// The Garnet's serial numbers: the serial-number operation's body, and the number's bytes
// downloaded into the device in the socket ("FP").

#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "controllers/SerialSteps.h"
#include "platform/UiServices.h"

namespace {
// The report operation of the serial-number operation.
constexpr int kSerialReport = 49;
} // namespace

int CGarnetCtrl::WriteSerialBytes() {
    m_serial.ClearSocketSerials();
    // A device whose programming was broken off gets no number.
    if (!Going())
        return 1;
    int result = 0;
    const auto check = [](int) { return 1; };
    if (!CSerialSteps::WriteNumber(m_protocol, Report(), m_serial, 0, true, check, result))
        return 0;
    if (result == XFER_ABORTED || result == XFER_REFUSED_X) {
        // The report says why; the device does not pass.
        m_frame.NoteTransferResult(result);
    } else if (result != 0) {
        // The device did not take its number: the socket fails (a refused number stays for
        // the next device).
        ErrorBox(result == XFER_PROGRAM_FAIL ? IDS_CTRL_PROGRAM_FAILED
                                             : COperationFrame::TransferMessage(result));
        HostStatusRecord& status = m_protocol.Status();
        status.socketCodes[0] = result == XFER_DEVICE_ERROR ? SRC_DEVICE_ERROR : SRC_PROGRAM_FAIL;
    }
    return 1;
}

int CGarnetCtrl::DoSerialNumbering() {
    m_frame.BeginBody();
    // The programmer keeps no status record: the operation has its own.
    SetReportOperation(kSerialReport);
    ResetStatus(kSerialReport);
    if (!WriteSerialBytes())
        return 0;
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    ReportSerial();
    Report()->Finish();
    return 1;
}
