// The Halcyon's RAM buffer and the PC: upload of the RAM (or of one socket's device) into a
// new object window, download of an object file's defined bytes into the RAM, and RAM fill
// (cleared to the blank value, or a test pattern).

#include "buffer/ObjFile.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/RamBufferDlg.h"
#include "controllers/SendDataDlg.h"
#include "controllers/UploadDataDlg.h"
#include "formats/FormatTable.h"
#include "formats/PofFileRead.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// Upper limit of one upload step. UploadInto sizes its block by this or by the count if that is
// smaller, so a long upload needs no memory for the whole of it.
constexpr uint32_t kUploadBlock = 0x20000;
// DoDownload looks at this many file bytes at a time, so a run of defined bytes that crosses the
// edge of a piece goes to the RAM as two downloads.
constexpr uint32_t kDownloadRun = 0x10000;
// One more than a 32-bit number holds: range checks compare 64-bit sums with it first and narrow
// to 32 bits afterwards.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
constexpr uint32_t kDefinedMaskBytes = 0x10000;
constexpr int kLampFailure = 3;
constexpr const char* kPofComment = "Uploaded from the RAM buffer of a Halcyon gang programmer";

const FrameCommand kUploadCommand{CHalcyonCtrl::OP_UPLOAD, IDS_TITLE_UPLOAD, FRAME_ANY_MODE, false};
// The window found before the dialog; what it holds must be bytes for the RAM at the door
// and again as they are taken.
const FrameCommand kDownloadCommand{CHalcyonCtrl::OP_DOWNLOAD,
                                    IDS_TITLE_DOWNLOAD,
                                    FRAME_ANY_MODE,
                                    false,
                                    PERMIT_ANY,
                                    TARGET_NONE,
                                    CHECK_RAM_DATA,
                                    false,
                                    false,
                                    true};
const FrameCommand kRamFillCommand{CHalcyonCtrl::OP_RAM_FILL, IDS_TITLE_DOWNLOAD, FRAME_ANY_MODE,
                                   false};

// The ranges of a memory area, gathered before any exchange pumps events.
std::vector<std::pair<uint32_t, uint32_t>> AreaRanges(const CDeviceTypeDlg& device, int area) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint32_t start = 0, end = 0;
    // The flag is 1 for the opening call and 0 from then on, which makes GetAddressRange begin
    // with the first range and then move along until it returns false.
    for (int first = 1; device.GetAddressRange(area, start, end, first); first = 0)
        ranges.emplace_back(start, end);
    return ranges;
}

} // namespace

// ---- Commands ------------------------------------------------------------------------------

bool CHalcyonCtrl::ReadyForRam(bool needsType) const {
    // The gate before the RAM dialogs. A connection mode that does not allow the work only beeps;
    // a missing device type is told in a box, and is asked for only where the work depends on the
    // device.
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return false;
    }
    if (needsType && !m_device.IsTypeSet()) {
        ErrorBox(IDS_CTRL_NO_TYPE);
        return false;
    }
    return true;
}

// Returns 0 only when the gate refused; a cancelled dialog still gives 1.
int CHalcyonCtrl::UploadData() {
    if (!ReadyForRam(true))
        return 0;
    CUploadDataDlg dialog(*this);
    if (dialog.DoModal() == IDOK)
        StartUpload();
    return 1;
}

// Upload without the dialog: the RAM from address 0 to the end of the upload area in one stretch,
// gaps between the ranges included, as m_uploadAll is set.
int CHalcyonCtrl::UploadBuffer() {
    m_uploadHighest = m_device.GetAreaEnd(MA_UPLOAD);
    m_uploadSource = kSourceRam;
    m_uploadAll = true;
    return StartUpload();
}

// Takes no arguments: DoUpload reads m_uploadHighest, m_uploadSource and m_uploadAll, so these
// must be set before the command runs.
int CHalcyonCtrl::StartUpload() {
    SetReportOperation(ROP_NONE);
    m_frame.RunCommand(kUploadCommand);
    return 1;
}

int CHalcyonCtrl::DownloadData() {
    if (!ReadyForRam(true))
        return 0;
    // The target is checked against the same command that StartDownload later runs, so an
    // unsuitable file is turned away before the user fills in the dialog.
    if (!m_frame.GetTargetObjectFile(0) || !m_frame.CheckTargetFile(kDownloadCommand))
        return 0;
    CSendDataDlg dialog;
    dialog.SetController(this, OP_DOWNLOAD_START);
    dialog.DoModal();
    return 1;
}

// Takes addresses in device units with an inclusive end, and stores bytes. For a word device, RAM
// 0x100 to 0x1FF from file address 0x80 becomes start 0x200, length 0x200 and file start 0x100.
// Nothing is stored unless all checks pass, so a refused range leaves the previous one as it was.
int CHalcyonCtrl::AcceptDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart,
                                      bool clear) {
    // Being 64 bits wide, the unit makes the products below 64-bit too; in 32 bits a start of
    // 0x80000000 words would wrap to 0 and pass the checks.
    const uint64_t unit = m_device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
    if (ramEnd < ramStart) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    if (!m_device.IsFamily35()) {
        // The RAM holds units 0 .. units - 1; without RAM nothing can go there.
        const uint64_t units = m_protocol.GetBufferSize() / unit;
        if (units == 0) {
            ErrorBox(IDS_CTRL_NOT_ENOUGH_RAM);
            return 0;
        }
        // The end is the last unit itself, so being equal to the count is already one too far:
        // 0x10000 bytes of RAM are 0x8000 words, the last of them 0x7FFF.
        if (ramEnd >= units) {
            ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
            return 0;
        }
    }
    const uint64_t start = ramStart * unit;
    const uint64_t length = (uint64_t{ramEnd} - ramStart + 1) * unit;
    const uint64_t file = fileStart * unit;
    // A sum of exactly 2^32 is allowed, since the last byte then lies at 0xFFFFFFFF.
    if (start + length > kAddressSpace || file + length > kAddressSpace) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    SetTransferStart(static_cast<uint32_t>(start));
    SetTransferLength(static_cast<uint32_t>(length));
    SetTransferFileStart(static_cast<uint32_t>(file));
    SetTransferClear(clear);
    return 1;
}

// Download without the dialog, with the RAM cleared first. On 0 the user has already been told why
// the range was refused.
int CHalcyonCtrl::SetDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart) {
    if (!AcceptDownloadRange(ramStart, ramEnd, fileStart, true))
        return 0;
    return StartDownload();
}

// DoDownload works from the start, length, file start and clear flag stored by
// AcceptDownloadRange, so a range must have been accepted before this.
int CHalcyonCtrl::StartDownload() {
    SetReportOperation(ROP_NONE);
    m_frame.RunCommand(kDownloadCommand);
    return 1;
}

int CHalcyonCtrl::RamBufferFunctions() {
    // Off line there is no RAM to fill; a fill needs no device.
    if (!ReadyForRam(false))
        return 0;
    CRamBufferDlg dialog;
    if (dialog.DoModal() == IDOK) {
        // Kept in a member because DoRamFill, which runs later as the command's body, reads the
        // choice from there.
        m_ramPattern = dialog.GetChoice();
        StartRamFill();
    }
    return 1;
}

int CHalcyonCtrl::ClearRamBuffer() {
    m_ramPattern = CRamBufferDlg::CHOICE_CLEAR;
    return StartRamFill();
}

int CHalcyonCtrl::StartRamFill() {
    m_frame.RunCommand(kRamFillCommand);
    return 1;
}

// ---- Upload --------------------------------------------------------------------------------

CObjFile* CHalcyonCtrl::NewUploadBuffer(uint64_t count) {
    CObjFile* buffer = m_frame.NewTargetBuffer(0);
    // The range has an inclusive end, hence count - 1. The count must be at least 1, which
    // DoUpload ensures by adding 1 to the highest address; 0 would wrap to a range of the whole
    // address space.
    if (buffer)
        buffer->SetRange(0, static_cast<uint32_t>(count - 1));
    return buffer;
}

// Gives a new POF buffer its texts and fuse data before the upload starts. The version has its
// major part in the high byte and its minor part in the low one: 0x0A05 reads "10.05".
void CHalcyonCtrl::FillPofTexts(CObjFile& buffer) {
    const DeviceInfo& info = m_device.GetDeviceInfo();
    const uint16_t version = GetProgramVersion();
    const std::string creator =
        Format("Programmer Model Vireo. Version %d.%02d", version >> 8, version & 0xFF) +
        "\r\nCreated: " + CLog::DateLine(std::time(nullptr));
    buffer.SetCreatorText(creator.c_str());
    buffer.SetDeviceNameText(info.Name.c_str());
    buffer.SetCommentText(kPofComment);
    const std::string description = creator + "\r\n" + info.Name + "\r\n" + kPofComment;
    buffer.SetDescription(description.c_str());
    buffer.SetFuseCount(info.Size);
    // One mask bit stands for one byte of the window, so a window of 0x8000 bytes sets 0x1000 mask
    // bytes. The cap limits the marking to the first 0x80000 data bytes.
    if (uint8_t* mask = buffer.GetMask())
        std::memset(mask, 0xFF, std::min<uint32_t>(kDefinedMaskBytes, buffer.GetWindowSize() / 8));
    // Only a placeholder: the bytes are not here yet, and DoUpload sets the real sum once they
    // have all come.
    buffer.SetFuseChecksum(0);
}

// Copies bytes to the same addresses in the buffer as they have in the source. Callers must test
// two things: a return of 0 means that the exchange or the storing failed, while 1 with a result
// other than XFER_OK means that the transfer was refused or broken off.
int CHalcyonCtrl::UploadInto(CObjFile& buffer, uint64_t address, uint64_t count, int& result) {
    result = XFER_OK;
    // At least 1, as a window of 0 would make each step 0 bytes long and the loop would never end.
    const uint64_t window = std::max<uint32_t>(buffer.GetWindowSize(), 1);
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(count, kUploadBlock)));
    for (uint64_t done = 0; done < count;) {
        // The smallest of what is left, the buffer's window and the block. With a large window,
        // 0x50000 bytes come as 0x20000, 0x20000 and 0x10000.
        const uint32_t n =
            static_cast<uint32_t>(std::min({count - done, window, uint64_t{kUploadBlock}}));
        const uint32_t at = static_cast<uint32_t>(address + done);
        if (!m_protocol.Upload(at, n, block.data(), Report(), result, true, false))
            return 0;
        // A block the programmer refused, or the user broke off, holds nothing to keep.
        if (result != XFER_OK)
            return 1;
        if (!m_frame.StoreRead(buffer, at, block.data(), n))
            return 0;
        done += n;
    }
    return 1;
}

// Tells the user of a failed upload and leaves the same reason in the report. It returns 1, unlike
// the failures that end in 0, because here the report has something to show.
int CHalcyonCtrl::ReportTransferFailure(int transferResult, int socket) {
    const uint32_t message = TransferResultMessage(transferResult);
    if (transferResult == XFER_ABORTED)
        COperationFrame::ShowAborted();
    else if (message)
        ErrorBox(message);
    COperationReport* report = Report();
    // The status always gets a text: the message for the result if there is one, else "aborted"
    // for an abort, else the general refusal.
    report->SetStatusId(message                          ? message
                        : transferResult == XFER_ABORTED ? IDS_CTRL_ABORTED
                                                         : IDS_STEP_REFUSED);
    if (socket != kSourceRam) {
        // All lamps are reset before the failed one is set; the other way round the reset could
        // wipe out the failure.
        SetAllSocketLamps(false);
        report->SetLampState(kLampFailure, socket);
    }
    report->SetOverallResult(kResultFailed);
    report->FinishBrokenOff();
    return 1;
}

// The body of the upload command. A return of 0 does not always mean failure: a complete RAM
// upload also ends with 0 and is told apart by NoteBodyEnded. A socket upload goes on to confirm
// the socket's code and ends with a report.
int CHalcyonCtrl::DoUpload() {
    // In 64 bits, because a highest address of 0xFFFFFFFF would otherwise give a count of 0 and
    // slip past the size check.
    const uint64_t count = uint64_t{m_uploadHighest} + 1;
    const bool fromSocket = m_uploadSource != kSourceRam;
    m_frame.SetTargetDocument(nullptr);
    if (fromSocket)
        SetAllSocketLamps(true);
    // No buffer has room for the whole address space and one more byte.
    if (count >= kAddressSpace) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    CObjFile* upload = NewUploadBuffer(count);
    if (!upload)
        return 0;
    CObjFile& buffer = *upload;
    const bool pof = buffer.GetFormat() == FORMAT_POF_17;
    if (pof)
        FillPofTexts(buffer);
    // From here on a window exists, so a failed exchange must also close it, or a half-filled
    // buffer would stay behind.
    auto fail = [&] {
        m_frame.CloseNewWindow();
        return 0;
    };
    if (!m_protocol.SetTransferKind(m_uploadSource))
        return fail();
    Report()->AddLogId(IDS_STEP_UPLOADING);
    int result = XFER_OK;
    if (m_uploadAll) {
        m_protocol.InitTransfer(static_cast<uint32_t>(count));
        if (!UploadInto(buffer, 0, count, result))
            return fail();
    } else {
        m_protocol.InitTransfer(static_cast<uint32_t>(m_device.GetAreaSize(MA_DEVICE)));
        // Only the ranges of the area are read, each to its own address, so gaps between them keep
        // what the new buffer held. The end is inclusive: 0x100 to 0x1FF is 0x100 bytes.
        for (const auto& [start, end] : AreaRanges(m_device, MA_UPLOAD)) {
            if (!UploadInto(buffer, start, uint64_t{end} - start + 1, result))
                return fail();
            if (result != XFER_OK)
                break;
        }
    }
    if (result != XFER_OK) {
        // Part of the source is not a copy of it: the window goes, and the report says why.
        m_frame.CloseNewWindow();
        return ReportTransferFailure(result, m_uploadSource);
    }
    // The sum is taken over the uploaded bytes, so it has to wait until the last block is stored.
    if (pof)
        buffer.SetFuseChecksum(CPofFileRead::SumFuseBytes(buffer.GetData(), buffer.GetWindowSize(),
                                                          buffer.GetFuseCount()));
    m_frame.ShowNewWindow(true);
    if (!fromSocket) {
        // Every byte came: the window holds the whole RAM, though the report has nothing to say.
        m_frame.NoteBodyEnded();
        return 0;
    }
    if (!m_protocol.SetSocketCode(m_uploadSource, SRC_DONE) || !m_protocol.GetStatus())
        return 0;
    const HostStatusRecord& status = m_protocol.Status();
    // The upload stands only if the status read back shows the socket as done and the high bit of
    // the status code is clear. Otherwise the window, already shown, is closed again, and the
    // report built next still gives the outcome.
    if (status.socketCodes[m_uploadSource] != SRC_DONE || (status.statusCode & 0x80))
        m_frame.CloseNewWindow();
    if (!BuildSocketReport())
        return 0;
    m_frame.NoteBodyEnded();
    Report()->Finish();
    return 1;
}

// ---- Download ------------------------------------------------------------------------------

int CHalcyonCtrl::DownloadRun(const uint8_t* data, uint32_t count, uint32_t ramAddress) {
    // Start, data and end must follow in this order, and each is tested twice: whether the
    // exchange worked, and whether its transfer result was good. The first failure ends the run.
    COperationReport* report = Report();
    int result = XFER_OK;
    if (!m_protocol.StartDownload(ramAddress, count, result, false) || !CheckTransferResult(result))
        return 0;
    if (!m_protocol.SendData(data, count, report, result, false) || !CheckTransferResult(result))
        return 0;
    return m_protocol.EndDownload(result, false) && CheckTransferResult(result);
}

// The fill and test steps hand back no transfer result, so an abort is looked up in the report
// after the step and passed through CheckTransferResult like that of a download. Without a report
// there is no abort.
bool CHalcyonCtrl::RamStepAborted() {
    COperationReport* report = Report();
    if (!report || !report->IsAborted())
        return false;
    CheckTransferResult(XFER_ABORTED);
    return true;
}

// Both ends are inclusive. A fill that the user aborted counts as failed even if the exchange
// itself went well.
int CHalcyonCtrl::FillRamRange(uint32_t from, uint32_t to, uint16_t value) {
    return m_protocol.RunRamFillXK(Report(), from, to, value) && !RamStepAborted();
}

int CHalcyonCtrl::FillFamily35Ranges(uint16_t value) {
    for (const auto& [start, end] : AreaRanges(m_device, MA_UPLOAD))
        if (!FillRamRange(start, end, value))
            return 0;
    return 1;
}

// The body of the download command: checks the stored range, directs transfers to the RAM, clears
// it if asked and then sends the defined bytes. It returns 0 in every case; success shows only in
// NoteBodyEnded and NoteResult at the end.
int CHalcyonCtrl::DoDownload() {
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return 0;
    const uint64_t fileEnd = uint64_t{m_fileStart} + m_transferLength - 1;
    const uint64_t ramEnd = uint64_t{m_transferStart} + m_transferLength - 1;
    // A length of 0 has no last byte, and the subtraction above would place both ends before their
    // starts. It is also what a full 2^32 bytes becomes when AcceptDownloadRange narrows it.
    if (m_transferLength == 0 || fileEnd >= kAddressSpace || ramEnd >= kAddressSpace) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    if (!m_protocol.SetTransferKind(kSourceRam))
        return 0;
    if (m_clearBeforeDownload) {
        if (m_device.IsFamily35()) {
            if (!FillFamily35Ranges(GetHalcyonBlankValue()))
                return 0;
        } else {
            // The file's own fill value goes before the blank value, so addresses the file leaves
            // undefined hold in the RAM what the file says they should. Only the target range is
            // filled, not the whole RAM.
            const uint16_t fill = facts.hasFill ? facts.fill : GetHalcyonBlankValue();
            if (!FillRamRange(m_transferStart, static_cast<uint32_t>(ramEnd), fill))
                return 0;
        }
    }
    // Only the bytes the file defines go: each run of them to the RAM address that matches
    // its file address. A piece at a time is taken, with what it defines.
    std::vector<uint8_t> values(kDownloadRun), defined(kDownloadRun);
    // The counter is 64 bits wide because with a file end of 0xFFFFFFFF a 32-bit one would wrap to
    // 0 and the loop would not end.
    for (uint64_t piece = m_fileStart; piece <= fileEnd; piece += kDownloadRun) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(fileEnd - piece + 1, kDownloadRun));
        if (!m_frame.TakeBytes(static_cast<uint32_t>(piece), n, values.data(), defined.data()))
            return 0;
        for (uint32_t i = 0; i < n;) {
            if (!defined[i]) {
                ++i;
                continue;
            }
            const uint32_t first = i;
            while (i < n && defined[i])
                ++i;
            // The distance from the file start is added to the RAM start. With file start 0x100
            // and RAM start 0x2000, a run at file address 0x110 goes to 0x2010.
            const uint64_t ramAddress = piece + first - m_fileStart + m_transferStart;
            if (!DownloadRun(values.data() + first, i - first, static_cast<uint32_t>(ramAddress)))
                return 0;
        }
    }
    Report()->Finish();
    m_frame.NoteBodyEnded();
    // Only a download that reached its end holds the file: a script programs from no other.
    m_frame.NoteResult(true);
    MessageBeep(BeepKind::Plain);
    return 0;
}

// ---- RAM fill ------------------------------------------------------------------------------

int CHalcyonCtrl::DoRamFill() {
    // Clearing writes the blank value over the upload ranges of a family 35 device, or over the
    // whole RAM for others. The patterns leave the work to the protocol, which gets the dialog's
    // choice value unchanged, so those constants must stay values it accepts.
    switch (m_ramPattern) {
    case CRamBufferDlg::CHOICE_CLEAR: {
        const uint16_t blank = GetHalcyonBlankValue();
        if (m_device.IsFamily35()) {
            if (!FillFamily35Ranges(blank))
                return 0;
            break;
        }
        // Without RAM there is nothing to clear: a size of 0 would make the range wrap round.
        const uint32_t size = m_protocol.GetBufferSize();
        if (size == 0) {
            ErrorBox(IDS_CTRL_NOT_ENOUGH_RAM);
            return 0;
        }
        if (!FillRamRange(0, size - 1, blank))
            return 0;
        break;
    }
    case CRamBufferDlg::CHOICE_PATTERN_1:
    case CRamBufferDlg::CHOICE_PATTERN_2:
        if (!m_protocol.RunRamTestXT(Report(), m_ramPattern) || RamStepAborted())
            return 0;
        break;
    default: break;
    }
    // Every failure above has returned by now, so success is noted only for a step that ran to its
    // end.
    Report()->Finish();
    m_frame.NoteBodyEnded();
    m_frame.NoteResult(true);
    return 0;
}
