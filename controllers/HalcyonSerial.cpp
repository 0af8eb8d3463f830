// The Halcyon's serial numbers: every usable socket in turn gets the next number, each
// transfer directed to its socket, and the report shows each socket's number.

#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/SerialSteps.h"
#include "platform/ShellState.h"

namespace {
constexpr uint32_t IDS_APPLY_LABELS = 1186;
constexpr uint32_t IDS_REJECT_FLASHING = 1187;
constexpr int kStatusSerialNumbers = 33;
constexpr int kSocketRefusedM = 144;

bool Usable(int socketCode) { return socketCode == SRC_NONE || socketCode == SRC_DONE; }
} // namespace

int CHalcyonCtrl::CheckSerialTransferResult(int transferResult, int socket) {
    switch (transferResult) {
    case XFER_PROGRAM_FAIL: return m_protocol.SetSocketCode(socket, SRC_PROGRAM_FAIL);
    case XFER_DEVICE_ERROR: return m_protocol.SetSocketCode(socket, SRC_DEVICE_ERROR);
    case XFER_REFUSED_M: return m_protocol.SetSocketCode(socket, kSocketRefusedM);
    // An empty socket of the gang: the others are numbered all the same.
    case XFER_DEVICE_ABSENT: return m_protocol.SetSocketCode(socket, SRC_EMPTY);
    // The run ends here with its report, which shows the numbers the sockets before got.
    case XFER_ABORTED: m_frame.NoteTransferResult(transferResult, socket); return 1;
    default: return CheckTransferResult(transferResult);
    }
}

int CHalcyonCtrl::WriteSerialBytes() {
    m_serial.ClearSocketSerials();
    if (!IsAnySocketOk())
        return 1;
    const int sockets = GetSocketCount(m_model);
    for (int socket = 0; socket < sockets; ++socket) {
        if (!Usable(m_protocol.Status().socketCodes[socket]))
            continue;
        // The transfer kind directs the downloads to this socket.
        if (!m_protocol.SetTransferKind(socket))
            return 0;
        int result = 0;
        const auto check = [this, socket](int r) { return CheckSerialTransferResult(r, socket); };
        // A socket that refused its number leaves it for the next.
        if (!CSerialSteps::WriteNumber(m_protocol, Report(), m_serial, socket, false, check,
                                       result))
            return 0;
        if (m_frame.WasInterrupted())
            break;
    }
    return 1;
}

int CHalcyonCtrl::WriteSerialIfActive() {
    if (!m_serial.IsActive())
        return 1;
    return WriteSerialBytes() && m_protocol.GetStepStatus() ? 1 : 0;
}

int CHalcyonCtrl::DoSerialNumbering() {
    m_frame.BeginBody();
    if (!QueryStatus() || !WriteSerialBytes())
        return 0;
    // Every socket that took its number passed; one that refused it keeps its failure.
    const int sockets = GetSocketCount(m_model);
    for (int socket = 0; socket < sockets; ++socket)
        if (m_protocol.Status().socketCodes[socket] == SRC_NONE &&
            !m_protocol.SetSocketCode(socket, SRC_DONE))
            return 0;
    if (!m_protocol.GetStatus())
        return 0;
    // Last Report shows the numbers of this run again.
    m_protocol.Status().statusCode = kStatusSerialNumbers;
    if (!BuildSocketReport())
        return 0;
    ReportSerial();
    Report()->Finish();
    return 1;
}

int CHalcyonCtrl::ReportSerial() {
    COperationReport* report = Report();
    const HostStatusRecord& status = m_protocol.Status();
    bool failed = false, shown = false;
    const int sockets = GetSocketCount(m_model);
    for (int socket = 0; socket < sockets; ++socket) {
        const int code = status.socketCodes[socket];
        if (code & 0x80)
            failed = true;
        else if (CSerialSteps::ShowLabel(*report, m_serial, socket, code))
            shown = true;
    }
    if (failed)
        report->SetStatusId(IDS_REJECT_FLASHING);
    else if (shown)
        report->SetStatusId(IDS_APPLY_LABELS);
    return 1;
}
