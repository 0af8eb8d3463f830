// The Vireo controller: its traits row, what the programmer needs once connected, device type,
// the plumbing every body shares and the dispatch by operation code.

#include "controllers/VireoCtrl.h"

#include "controllers/ControllerMessages.h"
#include "link/ComPort.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {

constexpr uint16_t kJtagAdapter = 9995;

// The commands of the Vireo, as rows of the operation frame.
constexpr HostCommandRows kVireoCommands{
    {CVireoCtrl::OP_READ, IDS_TITLE_READ, FRAME_ONLINE_OR_DEMO, true, PERMIT_READ},
    {CVireoCtrl::OP_BLANK_CHECK, IDS_TITLE_BLANK_CHECK},
    {CVireoCtrl::OP_ERASE, IDS_TITLE_ERASE, FRAME_ONLINE_OR_DEMO, true, PERMIT_ERASE},
    {CVireoCtrl::OP_CHECKSUM, IDS_TITLE_CHECKSUM},
    {CVireoCtrl::OP_CHECKSUM_VERIFY, IDS_TITLE_CHECKSUM_VERIFY},
    {CVireoCtrl::OP_VERIFY, IDS_TITLE_VERIFY, FRAME_ONLINE_OR_DEMO, true, PERMIT_ANY, TARGET_WINDOW,
     CHECK_WIDTH | CHECK_FORMAT, true},
};

constexpr HostFamilyTraits kVireoTraits{
    .family = FAMILY_VIREO,
    .identityIgnoresCase = false,
    .hostVersion = 0,
    .hostVersionFlags = 0,
    .modelFromFrame = false,
    .deviceModes = FRAME_ONLINE_OR_DEMO,
    .refusedSettingsFailLoad = false,
    .commands = kVireoCommands,
};

const FrameCommand kProgramCommand{CVireoCtrl::OP_PROGRAM,
                                   IDS_TITLE_PROGRAM,
                                   FRAME_ONLINE_OR_DEMO,
                                   true,
                                   PERMIT_WRITE,
                                   TARGET_WINDOW,
                                   CHECK_WIDTH | CHECK_SERIAL_WIDTH | CHECK_FORMAT |
                                       CHECK_SPECIALS | CHECK_SERIAL_NUMBER,
                                   true,
                                   true};

} // namespace

CVireoCtrl::CVireoCtrl() : CHostProgrammerCtrl(kVireoTraits) {}

CVireoCtrl::~CVireoCtrl() = default;

// ---- Connection ----------------------------------------------------------------------------

int CVireoCtrl::PrepareProgrammer() {
    return ConnectionModeAllows(FRAME_ONLINE_OR_DEMO) ? DownloadRRecord(1) : 1;
}

// ---- Device type ---------------------------------------------------------------------------

int CVireoCtrl::ApplyToProgrammer(bool& typeRefused) {
    typeRefused = false;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (!DownloadDeviceData(info.LogicNumber, info.ExtensionNumber))
        return 0;
    if (!m_protocol.SetDeviceType(info.Code)) {
        typeRefused = true;
        return 0;
    }
    // The adapter's answer is not needed.
    m_protocol.SendHMK(info.Adapter);
    m_appliedCode = info.Code;
    m_appliedAdapter = info.Adapter;
    return 1;
}

void CVireoCtrl::RestoreAppliedDevice() {
    const uint16_t code = m_appliedCode;
    const uint16_t adapter = m_appliedAdapter;
    m_appliedCode = 0;
    m_appliedAdapter = 0;
    bool refused = false;
    // The programmer may hold the other device's data now: the device goes back to it whole,
    // or no device stays selected.
    if (code == 0 || !m_device.SelectByCode(code, adapter) || !ApplyToProgrammer(refused))
        m_device.SelectByCode(0, 0);
}

int CVireoCtrl::ApplyDeviceType() {
    if (m_device.IsTypeSet()) {
        bool refused = false;
        if (!ApplyToProgrammer(refused)) {
            RestoreAppliedDevice();
            return 0;
        }
        const DeviceInfo& info = m_device.GetDeviceInfo();
        SetSpecialDefaults(info.Family, info.Variant);
    } else {
        m_appliedCode = 0;
        m_appliedAdapter = 0;
    }
    m_appendDeviceStart = 0;
    m_appendLength = m_device.GetAreaEnd(MA_BUFFER) + 1;
    m_appendFileStart = 0;
    m_device.ShowDeviceInStatusBar();
    ReparseObjectDocuments();
    m_frame.specialsExamined = false;
    return 1;
}

// ---- Operation plumbing --------------------------------------------------------------------

int CVireoCtrl::BeginOperation() {
    if (!m_protocol.ClearStatus())
        return 0;
    uint16_t hw = 0;
    if (!m_protocol.QueryHW(hw))
        return 0;
    m_device.SetHwValue(hw);
    uint32_t hg = 0;
    if (!m_protocol.QueryHG(hg))
        return 0;
    m_device.SetHgValue(static_cast<uint16_t>(hg));
    return m_xforms.RunSelector();
}

int CVireoCtrl::RunFamilyOperation(int operationCode) {
    switch (operationCode) {
    case OP_AUTO_TYPE_START: return StartAutoTypeSelect();
    case OP_AUTO_TYPE: return DoAutoTypeSelect();
    case OP_PLAY_XSVF: return PlayXsvf();
    case OP_PLAY_JAM: return DoPlayJam();
    default:
        if (operationCode >= OP_SPECIAL_FIRST && operationCode <= OP_SPECIAL)
            return DoSpecialOperation(operationCode);
        return 0;
    }
}

void CVireoCtrl::OnReportClosing() { m_frame.ReturnProgrammerToIdle(); }

bool CVireoCtrl::UsesJtagAdapter() const {
    return m_device.GetDeviceInfo().VireoAdapter == kJtagAdapter;
}

int CVireoCtrl::ReportModel() const { return MODEL_VIREO; }

// ---- Commands ------------------------------------------------------------------------------

int CVireoCtrl::ProgramDevice() {
    // A set of devices, or the answer that there is none, lasts for one Program command.
    m_setMode = false;
    m_setDeclined = false;
    return m_frame.RunCommand(kProgramCommand);
}

// ---- Shared steps of the bodies --------------------------------------------------------------

CVireoCtrl::UploadVerdict CVireoCtrl::JudgeUpload(int called, int result) {
    if (!called)
        return UPLOAD_STOP;
    if (result == XFER_OK)
        return UPLOAD_USE;
    if (result == XFER_ABORTED) {
        m_frame.NoteTransferResult(result);
        return UPLOAD_SKIP;
    }
    // A refusal that the programmer's state lets the body go on from is noted by the check.
    return m_frame.CheckTransferResult(result) ? UPLOAD_SKIP : UPLOAD_STOP;
}

int CVireoCtrl::ReportDoneAndGetStatus(uint32_t value) {
    return ReportSocketDone(value) && m_protocol.GetStatus() ? 1 : 0;
}

int CVireoCtrl::ReportSocketDone(uint32_t value) {
    // Socket 0 is reported done only while it holds no failure (a failure reported before
    // stays, whether or not the programmer keeps it by itself), and only for a device the body
    // worked on to the end.
    if (!IsStatusOk() || m_frame.WasInterrupted())
        return 1;
    return m_protocol.SetSocketResult(0, SRC_DONE, value);
}

int CVireoCtrl::FinishWithReport() {
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    return m_frame.FinishBody(IsStatusOk());
}

int CVireoCtrl::ShowTakenChecksum(uint32_t offset) {
    CTakenImage image(m_frame, offset);
    return ShowMemoryChecksum(image, false, false);
}

int CVireoCtrl::ShowMemoryChecksum(IDeviceImage& image, bool withCrc, bool maskedSum) {
    COperationReport* report = Report();
    if (m_device.UsesProgrammerChecksum()) {
        m_protocol.SaveStatus();
        if (!m_protocol.SetTransferKind(0) || !m_protocol.RunChecksumXA(report) ||
            !m_protocol.GetStatus())
            return 0;
        const uint32_t value = m_protocol.Status().socketValues[0];
        m_protocol.SetChecksum(value);
        report->SetChecksum(value, 4, 0);
        m_protocol.RestoreStatus();
        return 1;
    }
    int method = 0;
    const uint32_t sum =
        maskedSum ? m_device.SumMaskedRanges(image) : m_device.CalcChecksum(image, method);
    const uint32_t crc = withCrc ? m_device.CalcCrc16(image) : 0;
    // A sum over fill is no checksum of the file: the take said why, once.
    if (!image.Whole())
        return 0;
    if (withCrc)
        report->SetCrc(crc, 4);
    m_protocol.SetChecksum(sum);
    report->SetChecksum(sum, 4, 0);
    return 1;
}
