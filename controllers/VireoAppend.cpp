// The Vireo's append (a range of the device programmed from a range of the file, without
// blank check or verify) and manual programming (one location at a time, read back).

#include "controllers/AppendSpecDlg.h"
#include "controllers/ControllerMessages.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/VireoCtrl.h"
#include "platform/UiServices.h"

namespace {

// The command side of the append: the range was checked where it was given.
const FrameCommand kAppendCommand{CVireoCtrl::OP_APPEND,
                                  IDS_TITLE_APPEND,
                                  FRAME_ANY_MODE,
                                  false,
                                  PERMIT_ANY,
                                  TARGET_WINDOW_UNREAD,
                                  CHECK_WIDTH,
                                  true};
// The checks of the Append and Manual commands before their dialogs.
const FrameCommand kAppendChecks{CVireoCtrl::OP_APPEND_START, 0, FRAME_ONLINE_OR_DEMO, true,
                                 PERMIT_APPEND};
const FrameCommand kManualChecks{0, 0, FRAME_ONLINE_OR_DEMO, true, PERMIT_MANUAL};

} // namespace

// ---- Append --------------------------------------------------------------------------------

int CVireoCtrl::AppendProgram() {
    if (!m_frame.CheckCommand(kAppendChecks))
        return 0;
    CAppendSpecDlg dialog;
    dialog.SetController(this, OP_APPEND_START);
    dialog.DoModal();
    return 1;
}

int CVireoCtrl::SetAppendRange(uint32_t deviceFrom, uint32_t deviceTo, uint32_t fileFrom) {
    if (!CAppendSpecDlg::StoreRange(*this, deviceFrom, deviceTo, fileFrom))
        return 0;
    return StartAppendProgram();
}

int CVireoCtrl::StartAppendProgram() { return m_frame.RunCommand(kAppendCommand); }

int CVireoCtrl::DoAppendProgram() {
    SetReportOperation(ROP_PROGRAM_PART);
    m_frame.BeginBody();
    // The window the command found (or opened), its bytes taken through the frame.
    if (!m_frame.GetTargetDocument()) {
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
        return 0;
    }
    if (!BeginOperation())
        return 0;
    if (IsStatusOk()) {
        const uint32_t count = m_appendLength;
        const uint32_t deviceStart = m_appendDeviceStart;
        const uint32_t fileStart = m_appendFileStart;
        std::vector<uint8_t> chunk(kMemoryChunk);
        auto block = [&](uint32_t at, uint32_t n) -> const uint8_t* {
            return m_frame.TakeBytes(fileStart + at, n, chunk.data()) ? chunk.data() : nullptr;
        };
        do {
            Report()->SetAddressRange(fileStart, fileStart + count - 1, deviceStart,
                                      deviceStart + count - 1);
            if (!m_protocol.SetTransferKind(0) || !ProgramDownload(deviceStart, count, block) ||
                !ReportDoneAndGetStatus())
                return 0;
        } while (!m_frame.WasInterrupted() &&
                 m_protocol.Status().socketCodes[0] == kSocketSendAgain);
    }
    return FinishWithReport();
}

// ---- Manual programming --------------------------------------------------------------------

int CVireoCtrl::ManualProgram() {
    if (!m_frame.CheckCommand(kManualChecks))
        return 0;
    SetReportOperation(ROP_PROGRAM_PART);
    const bool ready = BeginOperation() && (!IsStatusOk() || m_protocol.SetTransferKind(0)) &&
                       m_protocol.GetStatus() && m_protocol.BuildSocketReport(nullptr);
    if (!ready) {
        OnReportClosing();
        return 0;
    }
    CManualProgDlg dialog;
    dialog.SetController(this);
    dialog.DoModal();
    return 1;
}

bool CVireoCtrl::ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) {
    int result = XFER_OK;
    m_protocol.InitTransfer(count);
    const int called = m_protocol.Upload(address, count, bytes, nullptr, result, false, false);
    // A link that failed has had its message; its status would bring a second one.
    if (called)
        m_protocol.GetStatus();
    return called && result == XFER_OK;
}

bool CVireoCtrl::ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                                 int& result) {
    return DownloadLocation(address, bytes, count, result, false);
}

void CVireoCtrl::ResetAfterError() {
    m_protocol.ReturnToIdle();
    // The refused write left its failure in the status; a fresh status lets Prog try again.
    m_protocol.ClearStatus();
}

void CVireoCtrl::EndManual() { m_protocol.ReturnToIdle(); }
