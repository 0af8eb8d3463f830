// The Vireo's automatic type selection: the user confirms the kind of device in the socket,
// the programmer reads its signature with the identification data, and the device with that
// code is selected.

#include "controllers/ControllerMessages.h"
#include "controllers/VireoCtrl.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"

namespace {

const FrameCommand kAutoTypeCommand{CVireoCtrl::OP_AUTO_TYPE, IDS_TITLE_AUTO_TYPE,
                                    FRAME_ONLINE_OR_DEMO, false};

// The identification data: QE4X.BIN record 9 and QE4R.BIN record 2.
constexpr uint16_t kIdentifyLogic = 9;
constexpr uint16_t kIdentifyExtension = 2;

} // namespace

int CVireoCtrl::AutoTypeSelect() {
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    CTypeBySigDlg dialog;
    dialog.SetCtrlAndOperation(this, OP_AUTO_TYPE_START);
    m_autoTypeAdapter = 0;
    if (dialog.DoModal() != IDOK)
        return 0;
    m_settings.ResetToDeviceDefaults();
    return 1;
}

int CVireoCtrl::StartAutoTypeSelect() {
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    m_frame.RunCommand(kAutoTypeCommand);
    return 1;
}

int CVireoCtrl::DoAutoTypeSelect() {
    SetReportOperation(ROP_AUTO_TYPE);
    m_frame.BeginBody();
    COperationReport* report = Report();
    if (!DownloadDeviceData(kIdentifyLogic, kIdentifyExtension))
        return 0;
    if (!m_protocol.SendHMK(m_autoTypeAdapter) || !m_protocol.RunIdentifyF(report, 1) ||
        !m_protocol.GetStatus())
        return 0;
    if (!IsStatusOk())
        m_protocol.Status().deviceCode = 0;
    const uint16_t code = m_protocol.Status().deviceCode;
    if (!SetDeviceTypeByCode(code, m_autoTypeAdapter))
        return 0;
    // A code no record has kept the device before (its message shown), but the programmer
    // now holds the identification data: the device goes back to it.
    if (m_device.GetDeviceCode() != code && m_device.IsTypeSet() && !SetDeviceType())
        return 0;
    if (report)
        report->SetDeviceText(m_device.GetDeviceInfo().DisplayName);
    return FinishWithReport();
}
