// The Garnet's Append command (a device range programmed from a file range, without blank
// check or verify) and the Manual command (one location at a time).

#include "buffer/DocServices.h"
#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "devices/DeviceRecord.h"
#include "devices/MemoryMap.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

// The append report: its callers have checked the mode and the device; the file's width is
// checked at the door and again as the data is taken.
const FrameCommand kAppendCommand{CGarnetCtrl::OP_APPEND,
                                  IDS_TITLE_APPEND,
                                  FRAME_ANY_MODE,
                                  false,
                                  PERMIT_ANY,
                                  TARGET_NONE,
                                  CHECK_WIDTH,
                                  true,
                                  false,
                                  true};

} // namespace

// Runs the tests from the general to the specific and stops at the first that fails, so the user
// gets one beep or one message. The device type is tested before the flags and the read-only
// state, because those are questions about a selected device.
bool CGarnetCtrl::CheckWriteCommand(uint8_t forbiddenFlags3) {
    if (GetConnectionMode() != CONNECTION_ONLINE) {
        MessageBeep(BeepKind::Exclamation);
        return false;
    }
    if (!m_device.IsTypeSet()) {
        ErrorBox(IDS_CTRL_NO_TYPE);
        return false;
    }
    if (m_device.GetDeviceInfo().Flags3 & forbiddenFlags3) {
        ErrorBox(IDS_CTRL_NOT_AVAILABLE);
        return false;
    }
    if (m_device.IsReadOnly()) {
        ErrorBox(IDS_CTRL_READ_ONLY);
        return false;
    }
    return true;
}

void CGarnetCtrl::ResetAppendRange() {
    m_appendDeviceStart = 0;
    // GetAreaEnd gives the last address, not the size, so an end of 0x7FFF makes a length of
    // 0x8000.
    m_appendLength = m_device.GetAreaEnd(MA_BUFFER) + 1;
    m_appendFileStart = 0;
}

// Finds the window to append from. A named source is only compared with the open documents and
// never dereferenced, so a pointer to a window closed in the meantime does no harm. In that case
// the result is null; the active window is used only when no source was named.
CObjDoc* CGarnetCtrl::AppendSource() const {
    IDocumentShell* shell = GetDocumentShell();
    if (!shell)
        return nullptr;
    if (!m_appendSource)
        return shell->ActiveObjectDocument();
    for (CObjDoc* document : shell->ObjectDocuments())
        if (document == m_appendSource)
            return document;
    return nullptr;
}

int CGarnetCtrl::AppendProgram() {
    ResetAppendRange();
    // The tests are chained so that the target file is checked only after one has been found, and
    // nothing is asked of the user when the device already rules the command out.
    if (!CheckWriteCommand(F3_NO_APPEND) || !m_frame.GetTargetObjectFile(0) ||
        !m_frame.CheckTargetFile(kAppendCommand))
        return 0;
    CObjDoc* source = m_frame.GetTargetDocument();
    if (!source)
        return 0;
    if (HasEpromIndexMarker())
        return AppendEpromIndex(*source);
    CAppendSpecDlg dialog;
    dialog.SetController(this, OP_APPEND_START);
    dialog.DoModal();
    // The range chosen in the dialog ends with it; the next append starts from the whole device
    // again.
    ResetAppendRange();
    return 1;
}

// Takes addresses in device units and stores them in bytes. On a word device with a last byte
// address of 0x1FFFF the limit is 0xFFFF, and the range 0x100 to 0x1FF is stored as start 0x200
// and length 0x200, both ends being included. The range is reset first, so a rejected one leaves
// the whole device set.
int CGarnetCtrl::SetAppendRange(uint32_t deviceStart, uint32_t deviceEnd, uint32_t fileStart) {
    ResetAppendRange();
    const uint32_t unit = m_device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
    const uint32_t limit = m_device.GetAreaEnd(MA_BUFFER) / unit;
    if (deviceEnd < deviceStart || deviceEnd > limit || deviceStart > limit) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    m_appendDeviceStart = deviceStart * unit;
    m_appendLength = (deviceEnd - deviceStart + 1) * unit;
    m_appendFileStart = fileStart * unit;
    return StartAppendProgram();
}

int CGarnetCtrl::StartAppendProgram() {
    // Cleared before any check, so an append that never starts cannot be taken for the earlier one
    // that passed.
    m_lastAppendPassed = false;
    CObjDoc* source = AppendSource();
    if (!source) {
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
        return 0;
    }
    // The frame takes the source's bytes as they are when the append starts, whatever came
    // since its window was found (the range's dialog).
    m_frame.SetTargetDocument(source);
    return m_frame.RunCommand(kAppendCommand);
}

// The append body, run through the frame by StartAppendProgram. It takes its data from the frame's
// target document and its range from the three stored append fields, which must therefore stay
// unchanged until it ends.
int CGarnetCtrl::DoAppendProgram() {
    SetReportOperation(ROP_PROGRAM_PART);
    ResetStatus(ROP_PROGRAM_PART);
    m_frame.BeginBody();
    m_lastAppendPassed = false;
    CObjDoc* source = m_frame.GetTargetDocument();
    if (!source) {
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
        return 0;
    }
    COperationReport* report = Report();
    // A block the EPROM-index append took from its file into the device image is named as
    // that file's.
    if (IsObjectDocumentOpen(m_appendNamedAs))
        report->SetSubStatus(COperationFrame::FileLine(*m_appendNamedAs));
    // Without the test for zero, an empty range would wrap to 0xFFFFFFFF as its last offset.
    const uint32_t last = m_appendLength ? m_appendLength - 1 : 0;
    report->SetAddressRange(m_appendFileStart, m_appendFileStart + last, m_appendDeviceStart,
                            m_appendDeviceStart + last);
    // The device address comes first here, while SetAddressRange above takes the file addresses
    // first.
    if (!DownloadRange(m_appendDeviceStart, m_appendFileStart, m_appendLength))
        return 0;
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(report))
        return 0;
    // Reached only when the download and the socket report both went through; each earlier return
    // leaves the flag false.
    m_lastAppendPassed = Going();
    return m_frame.FinishBody(IsStatusOk());
}

// ---- Manual programming --------------------------------------------------------------------

int CGarnetCtrl::ManualProgram() {
    if (!CheckWriteCommand(F3_NO_MANUAL))
        return 0;
    // No operation frame runs for this command, so the status record is prepared here, before the
    // dialog reads or programs its first location.
    SetReportOperation(ROP_PROGRAM_PART);
    ResetStatus(ROP_PROGRAM_PART);
    MarkSocketOkIfIdle();
    m_protocol.BuildSocketReport(nullptr);
    CManualProgDlg dialog;
    dialog.SetController(this);
    dialog.DoModal();
    return 1;
}

bool CGarnetCtrl::ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) {
    m_protocol.InitTransfer(count);
    int result = XFER_OK;
    const int called = m_protocol.Upload(address, count, bytes, nullptr, result, true, true);
    MarkSocketOkIfIdle();
    // Two things must hold: the command itself went through, and the transfer ended with its data
    // delivered.
    return called && result == XFER_OK;
}

bool CGarnetCtrl::ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                                  int& result) {
    // The outcome of the transfer goes back through result, apart from the return value, so the
    // caller has to look at both. After a refusal it calls ResetAfterError before the next
    // location.
    return DownloadLocation(address, bytes, count, result, true);
}

void CGarnetCtrl::ResetAfterError() {
    // The reset wipes the failed socket code back to idle, which the next call can then turn into
    // done; in the other order the socket would be left idle.
    ResetStatus(ROP_PROGRAM_PART);
    MarkSocketOkIfIdle();
}
