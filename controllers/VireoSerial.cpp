// The Vireo's serial numbers: the serial-number operation's body, and the bytes of each number
// written into the device in the socket.

#include "controllers/ControllerMessages.h"
#include "controllers/SerialSteps.h"
#include "controllers/VireoCtrl.h"

int CVireoCtrl::DoSerialNumbering() {
    m_frame.BeginBody();
    if (!m_protocol.ClearStatus() || !WriteSerialBytes())
        return 0;
    // A device that refused its number keeps the failure its transfer gave it.
    if (!ReportSocketDone())
        return 0;
    if (!m_protocol.GetStatus() || !m_protocol.BuildSocketReport(Report()))
        return 0;
    ReportSerial();
    Report()->Finish();
    return 1;
}

int CVireoCtrl::WriteSerialBytes() {
    m_serial.ClearSocketSerials();
    if (!IsStatusOk())
        return 1;
    if (!m_protocol.SetTransferKind(0))
        return 0;
    int result = 0;
    const auto check = [this](int r) { return m_frame.CheckProgramTransferResult(r); };
    // A device that refused its number does not use it up: the next device gets it.
    return CSerialSteps::WriteNumber(m_protocol, Report(), m_serial, 0, false, check, result);
}
