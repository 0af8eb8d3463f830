// The Garnet's serial numbers: the number's bytes downloaded into the device in the socket
// ("FP"), and the label the operator is shown.

#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "controllers/SerialSteps.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_TITLE_SERIAL = 1309;
constexpr uint32_t IDS_APPLY_LABEL = 1176;
// The report operation of the serial-number operation.
constexpr int kSerialReport = 49;
const FrameCommand kSerialCommand{CGarnetCtrl::OP_SERIAL_NUMBER, IDS_TITLE_SERIAL, FRAME_ANY_MODE,
                                  false};
} // namespace

int CGarnetCtrl::OpenSerialNumbering() {
    return CSerialSteps::OpenWindow(m_serial, *this, m_device);
}

int CGarnetCtrl::ProgramSerialNumber() {
    if (!CSerialSteps::WidthMatches(m_serial, m_device))
        return 0;
    return m_frame.RunCommand(kSerialCommand);
}

int CGarnetCtrl::WriteSerialBytes() {
    m_serial.ClearSocketSerials();
    if (!IsStatusOk())
        return 1;
    int result = 0;
    const auto check = [](int) { return 1; };
    if (!CSerialSteps::WriteNumber(m_protocol, Report(), m_serial, 0, true, check, result))
        return 0;
    if (result != 0) {
        // The device did not take its number: the socket fails (a refused number stays for
        // the next device).
        ErrorBox(result == XFER_PROGRAM_FAIL ? IDS_CTRL_PROGRAM_FAILED
                                             : COperationFrame::TransferMessage(result));
        HostStatusRecord& status = m_protocol.Status();
        status.socketCodes[0] = result == XFER_DEVICE_ERROR ? SRC_DEVICE_ERROR : SRC_PROGRAM_FAIL;
    }
    return 1;
}

int CGarnetCtrl::WriteSerialIfActive() { return m_serial.IsActive() ? WriteSerialBytes() : 1; }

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

int CGarnetCtrl::ReportSerial() {
    if (CSerialSteps::ShowLabel(*Report(), m_serial, 0, m_protocol.Status().socketCodes[0]))
        Report()->SetStatusId(IDS_APPLY_LABEL);
    return 1;
}

int CGarnetCtrl::ReportSerialIfActive() { return m_serial.IsActive() ? ReportSerial() : 1; }
