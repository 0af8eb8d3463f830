#include "controllers/OperationFrame.h"

#include "buffer/BufferBytes.h"
#include "buffer/DocServices.h"
#include "buffer/FileCompare.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "devices/DeviceTypeDlg.h"
#include "formats/FormatTable.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "link/LinkTypes.h"
#include "platform/ForwardingUi.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

enum : uint32_t {
    IDS_COMMS_FAILURE = 101,
    IDS_TYPE_NOT_SET_BY_PROGRAMMER = 104,
    IDS_NOT_BLANK = 106,
    IDS_PROGRAM_FAILED = 107,
    IDS_ABORTED = 110,
    IDS_FORMAT_MISMATCH = 142,
    IDS_FILE_CHECKSUM = 147,
    IDS_NO_REPORT = 159,
    IDS_NO_REPORT_YET = 60732,
    IDS_INAPPROPRIATE = 195,
    IDS_RESET_POLARITY = 216,
    IDS_WIDTH_MISMATCH = 411,
    IDS_FORMAT_INCOMPATIBLE = 414,
    IDS_OPEN_A_FILE = 415,
    IDS_SERIAL_WIDTH_MISMATCH = 417,
    IDS_VERIFY_FAILED = 422,
    IDS_SPECIAL_SETTINGS = 460,
    IDS_REFUSED = 1118,
};

constexpr int kLastReportCode = 12;
constexpr int kFirstBytes = 1024;
constexpr int kLampFailure = 3;
constexpr int kColourRed = 2;

// The messages of the transfer results that stop a body.
struct TransferResultMessage {
    int result;
    uint32_t message;
};

constexpr TransferResultMessage kTransferMessages[] = {
    {XFER_DEVICE_ABSENT, IDS_DEVICE_ABSENT},
    {XFER_TYPE_NOT_SET, IDS_TYPE_NOT_SET_BY_PROGRAMMER},
    {6, IDS_NOT_BLANK},
    {XFER_DEVICE_ERROR, IDS_DEVICE_ERROR},
    {XFER_REFUSED_J, IDS_FORMAT_MISMATCH},
    {XFER_REFUSED_W, IDS_FILE_CHECKSUM},
    {XFER_REFUSED_M, IDS_RESET_POLARITY},
    {XFER_ABORTED, IDS_ABORTED},
    {XFER_REFUSED, IDS_REFUSED},
};

// Device failures that a programming download records on socket 0 and goes on after.
struct ProgramFailure {
    int result;
    int socketCode;
};

constexpr ProgramFailure kProgramFailures[] = {
    {XFER_PROGRAM_FAIL, 135}, {XFER_DEVICE_ERROR, 142}, {XFER_REFUSED_M, 144}};

bool IsVerifyKind(int kind) { return kind == 16 || kind == 17 || kind == 19; }

// While it lives, the text of the last error box shown: why a body stopped.
class CLastErrorWatch : public CForwardingUi {
public:
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override {
        if (buttons == MsgButtons::Ok && icon == MsgIcon::Exclamation)
            m_last = text;
        return CForwardingUi::MessageBox(text, caption, buttons, icon);
    }
    const std::string& Last() const { return m_last; }

private:
    std::string m_last;
};

} // namespace

bool IFrameController::AcceptsFormat(int fileKind, int readerFormat, int formatVariant) const {
    return COperationFrame::IsFormatCompatible(fileKind, readerFormat, formatVariant);
}

uint64_t IFrameController::DeviceSteps() {
    const CHostProt* protocol = Protocol();
    return protocol ? protocol->DeviceSteps() : 0;
}

// ---- Command side --------------------------------------------------------------------------

bool ConnectionModeAllows(int modes) {
    const int mode = GetConnectionMode();
    switch (modes) {
    case FRAME_ONLINE_OR_DEMO: return mode == CONNECTION_ONLINE || mode == CONNECTION_DEMO;
    case FRAME_ONLINE_ONLY: return mode == CONNECTION_ONLINE;
    default: return true;
    }
}

bool COperationFrame::CheckDevice(const FrameCommand& command) {
    if (!ConnectionModeAllows(command.modes)) {
        MessageBeep(BeepKind::Exclamation);
        return false;
    }
    const CDeviceTypeDlg& device = m_controller.DeviceModel();
    if (command.needsType && !device.IsTypeSet()) {
        ErrorBox(IDS_CTRL_NO_TYPE);
        return false;
    }
    switch (command.permission) {
    case PERMIT_READ:
        if (device.CannotRead()) {
            ErrorBox(IDS_CTRL_NOT_AVAILABLE);
            return false;
        }
        break;
    case PERMIT_ERASE:
        if (!device.IsErasable()) {
            ErrorBox(IDS_CTRL_NOT_AVAILABLE);
            return false;
        }
        break;
    case PERMIT_APPEND:
    case PERMIT_MANUAL: {
        const bool refused =
            command.permission == PERMIT_APPEND ? !device.AllowsAppend() : !device.AllowsManual();
        if (refused) {
            ErrorBox(IDS_CTRL_NOT_AVAILABLE);
            return false;
        }
        [[fallthrough]];
    }
    case PERMIT_WRITE:
        if (device.IsReadOnly()) {
            ErrorBox(IDS_CTRL_READ_ONLY);
            return false;
        }
        break;
    default: break;
    }
    return true;
}

bool COperationFrame::AcceptsWindow(CObjDoc& document, unsigned checks) {
    CObjFile& buffer = document.GetObjFile();
    const CDeviceTypeDlg& device = m_controller.DeviceModel();
    if ((checks & CHECK_WIDTH) && buffer.GetDataWidth() != device.GetWidthCode()) {
        ErrorBox(IDS_WIDTH_MISMATCH);
        return false;
    }
    const CObjFileRead* reader = buffer.GetReader();
    if ((checks & CHECK_FORMAT) &&
        !(reader && m_controller.AcceptsFormat(device.GetFileKind(), reader->GetFormat(),
                                               reader->GetFormatVariant()))) {
        ErrorBox(IDS_FORMAT_INCOMPATIBLE);
        return false;
    }
    // A fuse map has no bytes for the RAM, nor has a JTAG program or vector file; of the POF
    // files only those that hold one do.
    if ((checks & CHECK_RAM_DATA) && reader) {
        const int format = reader->GetFormat();
        const int variant = reader->GetFormatVariant();
        const bool data = CFormatTable::KindOf(format) == FormatKind::Data &&
                          CFormatTable::KindOf(variant) == FormatKind::Data;
        if (!data && !(CFormatTable::IsKind(format, FormatKind::Pof) && variant == FORMAT_POF_17)) {
            ErrorBox(IDS_FORMAT_INCOMPATIBLE);
            return false;
        }
    }
    // A JAM/STAPL reader names its format by its variant.
    if (((checks & CHECK_JAM) && !(reader && reader->GetFormatVariant() == FORMAT_JAM)) ||
        ((checks & CHECK_XSVF) && !(reader && reader->GetFormat() == FORMAT_XSVF))) {
        ErrorBox(IDS_FORMAT_INCOMPATIBLE);
        return false;
    }
    return true;
}

bool COperationFrame::CheckTargetFile(const FrameCommand& command) {
    return m_targetDocument && CheckFile(command, m_targetDocument);
}

bool COperationFrame::CheckFile(const FrameCommand& command, CObjDoc* document) {
    const CDeviceTypeDlg& device = m_controller.DeviceModel();
    if (!AcceptsWindow(*document, command.fileChecks & CHECK_WIDTH))
        return false;
    if ((command.fileChecks & CHECK_SERIAL_WIDTH) && device.AllowsSerialNumbers() &&
        m_controller.SerialNumberingActive() &&
        (m_controller.SerialNumbersWordWidth() ? 1 : 0) != device.GetWidthCode()) {
        ErrorBox(IDS_SERIAL_WIDTH_MISMATCH);
        return false;
    }
    if (!AcceptsWindow(*document, command.fileChecks &
                                      (CHECK_FORMAT | CHECK_RAM_DATA | CHECK_JAM | CHECK_XSVF)))
        return false;
    const int family = device.GetDeviceInfo().Family;
    if ((command.fileChecks & CHECK_SPECIALS) && family != 0 && family != 50 && !specialsExamined) {
        if (MessageBoxId(IDS_SPECIAL_SETTINGS, MsgButtons::YesNo, MsgIcon::Information) != IDYES)
            return false;
        specialsExamined = true;
    }
    return true;
}

int COperationFrame::RunCommand(const FrameCommand& command) {
    // What was found of a window's version holds for this command and its repeats, not beyond.
    struct ForgetTaken {
        COperationFrame& frame;
        ~ForgetTaken() { frame.m_accepted = frame.m_whole = {}; }
    } forget{*this};
    if (!CheckDevice(command))
        return 0;
    if (command.target != TARGET_NONE && !FindTargetWindow(command.target == TARGET_WINDOW))
        return 0;
    // The window is the target: one that closes meanwhile is forgotten there, and looked for
    // again after every wait rather than held.
    if (command.TakesWindow() && m_targetDocument &&
        (!CheckFile(command, m_targetDocument) || !TakeWindow(*m_targetDocument)))
        return 0;
    // Found only at the take, a file that refuses the number would leave a device programmed
    // without one: a one-time-programmable device used up.
    if (!SerialNumbersTakeable(command))
        return 0;
    // A stop requested while a check asked its question starts nothing.
    if (StopRequested()) {
        EventLog().Write("Not started, a stop was requested", LOG_LINE);
        m_controller.SerialNumberingDone();
        return 0;
    }
    const int shown = RunReport(command, command.title);
    m_controller.SerialNumberingDone();
    return shown;
}

bool COperationFrame::SerialNumbersTakeable(const FrameCommand& command) {
    return !(command.fileChecks & CHECK_SERIAL_NUMBER) || !m_controller.SerialNumberingActive() ||
           m_controller.SerialNumberTakeable();
}

std::string COperationFrame::FileLine(CObjDoc& document) {
    CObjFile& buffer = document.GetObjFile();
    const CObjFileRead* reader = buffer.GetReader();
    const int state = reader ? reader->GetReadState() : READ_NO_SOURCE;
    // A window whose name holds nothing it can read gives what it read: the line says so.
    if (state == READ_OPEN && !document.FollowsItsName())
        return std::string(buffer.GetPathName()) + " " + LoadString(IDS_UNFOLLOWED_MARK);
    if (state == READ_OPEN)
        return buffer.GetPathName();
    // A file not loaded whole is still that file: the operation took what its window holds.
    if (reader && reader->IsLoadFailed() && *buffer.GetPathName())
        return std::string(buffer.GetPathName()) + " " + LoadString(IDS_NOT_LOADED_WHOLE_MARK);
    return "Unsaved File";
}

int COperationFrame::RunReport(const FrameCommand& command, uint32_t title) {
    std::unique_ptr<COperationReport> report = CreateOperationReport();
    report->SetModel(m_controller.ReportModel());
    report->SetFamily(m_controller.ReportFamily());
    if (m_controller.MasterSplit() >= 0)
        report->SetMasterSplit(m_controller.MasterSplit());
    m_report = report.get();
    m_command = &command;
    m_fileLine.clear();
    if (command.showsFileName && command.TakesWindow() && m_targetDocument)
        FollowFileLine(*m_targetDocument);
    for (bool first = true;; first = false) {
        // The next device of a set takes the version of the file the set began on; the report
        // forgets the request as it opens.
        m_continuesSet = !first && nextDevicePending;
        // Every device of a repeat or of a set is checked as the first was: the serial-number
        // file may have become one that refuses its number meanwhile.
        if (!first && !SerialNumbersTakeable(command)) {
            // The command stopped before a device it was to do: a failed operation.
            ++m_stoppedOperations;
            m_lastStopped = true;
            break;
        }
        SetReportTitle(title);
        report->SetOperation(this, command.code);
        if (command.repeats && !scriptRunning)
            report->EnableRepeat();
        report->DoModal();
        m_operatorAborted = m_operatorAborted || report->IsAborted() != 0;
        // The next device of a set, or a repeat, asked for after a signal does not start.
        if (!(command.repeats && (repeatRequested || nextDevicePending) && !StopRequested()))
            break;
    }
    m_report = nullptr;
    m_command = nullptr;
    m_continuesSet = false;
    return 1;
}

CObjDoc* COperationFrame::FindObjectWindow(int kind, bool readStart) {
    // A command starts over: the user is asked about the window it finds.
    if (!m_report)
        m_accepted = m_whole = {};
    IDocumentShell* shell = GetDocumentShell();
    // A report window is not an object window: only object documents are ever taken.
    CObjDoc* document = kind <= 2 && shell ? shell->ActiveObjectDocument() : nullptr;
    if (document)
        return TakesCurrentFile(*document) && TakesDocument(*document) ? document : nullptr;
    if (kind == 2)
        return nullptr;
    if (kind == 0 && MessageBoxId(IDS_OPEN_A_FILE, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        return nullptr;
    if (!shell)
        return nullptr;
    shell->OpenFile();
    document = shell->ActiveObjectDocument();
    // The file is parsed now, so a reading error shows before any report.
    CObjFileRead* reader = document ? document->GetObjFile().GetReader() : nullptr;
    if (reader && readStart) {
        uint8_t* data = nullptr;
        uint8_t* mask = nullptr;
        reader->GetData(0, kFirstBytes, &data, &mask);
    }
    return document && TakesDocument(*document) ? document : nullptr;
}

bool COperationFrame::TakesCurrentFile(CObjDoc& document) const {
    return document.FollowFileOnDisk(scriptRunning ? CObjDoc::Follow::Unattended
                                                   : CObjDoc::Follow::Ask);
}

bool COperationFrame::CanTakeWhole(CObjDoc& document) const {
    CObjFile& buffer = document.GetObjFile();
    // A window the user agreed to take as partly loaded is taken as it stands.
    if (buffer.IsLoadFailed())
        return true;
    uint32_t failedAt = 0;
    std::string why;
    if (CanTakeFileBytes(buffer, failedAt, why))
        return true;
    if (!why.empty())
        ErrorBoxFormatted(Format(LoadString(IDS_CTRL_FILE_NOT_TAKEN).c_str(),
                                 DocumentName(document).c_str(), failedAt, why.c_str()));
    return false;
}

std::string COperationFrame::DocumentName(const CObjDoc& document) {
    return document.GetPathName().empty() ? document.GetTitle() : document.GetPathName();
}

bool COperationFrame::TakesDocument(CObjDoc& document) {
    const bool partlyLoaded = document.GetObjFile().IsLoadFailed();
    if (!partlyLoaded && !document.IsIncomplete())
        return true;
    // Asked once for a version, whatever road the command takes to it again.
    if (IsVersion(m_accepted, document))
        return true;
    const std::string name = DocumentName(document);
    if (scriptRunning) {
        ErrorBoxText(IDS_CTRL_NOT_LOADED_WHOLE, name);
        return false;
    }
    const std::string question =
        partlyLoaded ? Format(LoadString(IDS_CTRL_USE_PARTLY_LOADED).c_str(), name.c_str())
                     : LoadString(IDS_CTRL_USE_INCOMPLETE_READ);
    if (MessageBoxText(question, MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation) != IDYES)
        return false;
    m_accepted = VersionOf(document);
    return true;
}

int COperationFrame::GetTargetObjectFile(int kind) {
    CObjDoc* document = FindObjectWindow(kind, true);
    if (!document)
        return 0;
    m_targetDocument = document;
    return 1;
}

int COperationFrame::TakeTargetObjectFile() {
    return FindTargetWindow(true) && TakeWindow(*m_targetDocument) ? 1 : 0;
}

bool COperationFrame::FindTargetWindow(bool readStart) {
    CObjDoc* document = FindObjectWindow(0, readStart);
    if (!document)
        return false;
    m_targetDocument = document;
    return true;
}

COperationFrame::WindowVersion COperationFrame::VersionOf(const CObjDoc& document) {
    return {&document, document.GetReadGeneration()};
}

bool COperationFrame::IsVersion(const WindowVersion& version, const CObjDoc& document) {
    return version.document == &document && version.generation == document.GetReadGeneration();
}

bool COperationFrame::TakeWindow(CObjDoc& document) {
    const WindowVersion* kept = m_held.document == &document ? &m_held
                                : m_continuesSet && m_setVersion.document == &document
                                    ? &m_setVersion
                                    : nullptr;
    if (kept) {
        if (!KeepsVersion(*kept, document))
            return false;
    } else if (!TakesCurrentFile(document)) {
        return false;
    }
    if (!TakesDocument(document))
        return false;
    // Every page is brought in once for a version: a repeat of the command takes it as it is.
    if (!IsVersion(m_whole, document)) {
        if (!CanTakeWhole(document))
            return false;
        m_whole = VersionOf(document);
    }
    if (!m_continuesSet)
        m_setVersion = VersionOf(document);
    return true;
}

bool COperationFrame::KeepsVersion(const WindowVersion& version, CObjDoc& document) {
    // Another version would make one operation of two files.
    if (IsVersion(version, document) && !document.IsFileChangedOnDisk())
        return true;
    ErrorBoxFormatted(
        Format(LoadString(IDS_CTRL_VERSION_GONE).c_str(), DocumentName(document).c_str()));
    // The box said that the file changed: a window without changes of its own reads it again
    // without saying it a second time.
    document.FollowFileOnDisk(CObjDoc::Follow::Told);
    return false;
}

bool COperationFrame::HoldsVersion(CObjDoc& document) {
    return m_held.document != &document || KeepsVersion(m_held, document);
}

bool COperationFrame::TakeWindowForBody() {
    if (!m_command || !m_command->TakesWindow() || !m_targetDocument)
        return true;
    CObjDoc& document = *m_targetDocument;
    if (!TakeWindow(document) || !AcceptsWindow(document, m_command->fileChecks))
        return false;
    FollowFileLine(document);
    return true;
}

void COperationFrame::FollowFileLine(CObjDoc& document) {
    if (!m_report || !m_command || !m_command->showsFileName)
        return;
    const std::string line = FileLine(document);
    if (line == m_fileLine)
        return;
    m_fileLine = line;
    m_report->SetSubStatus(line);
}

// ---- The window's bytes --------------------------------------------------------------------

CObjDoc* COperationFrame::TakenWindow() {
    if (m_takeRefused)
        return nullptr;
    CLastErrorWatch errors;
    CObjDoc* document = m_targetDocument;
    if (!document)
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
    if (document && TakesNow(*document))
        return document;
    // Within a body what comes after a refusal takes nothing, and says no more; the report
    // says why the body did not pass.
    m_takeRefused = m_inBody;
    m_refusal = errors.Last();
    return nullptr;
}

bool COperationFrame::TakesNow(CObjDoc& document) {
    if (m_inBody && m_taken.document == &document)
        return KeepsVersion(m_taken, document);
    const unsigned checks = m_command ? m_command->fileChecks : 0;
    if (!TakeWindow(document) || !AcceptsWindow(document, checks))
        return false;
    if (m_inBody) {
        m_taken = VersionOf(document);
        FollowFileLine(document);
    }
    return true;
}

bool COperationFrame::TakeBytes(uint32_t address, uint32_t count, uint8_t* out, uint8_t* defined) {
    CObjDoc* document = TakenWindow();
    if (!document)
        return false;
    uint32_t failedAt = 0;
    CObjFile& buffer = document->GetObjFile();
    if (TakeFileBytes(buffer, address, count, out, defined, &failedAt))
        return true;
    // In a body the failure is the body's (FileFailedInBody), said once as it ends; a take
    // outside one says it here.
    if (!m_inBody && !buffer.IsLoadFailed())
        ErrorBoxFormatted(Format(
            LoadString(IDS_CTRL_FILE_NOT_TAKEN).c_str(), DocumentName(*document).c_str(), failedAt,
            buffer.GetReader() ? buffer.GetReader()->GetPageFailure().c_str() : ""));
    return false;
}

bool COperationFrame::TakeFacts(WindowFacts& facts) {
    CObjDoc* document = TakenWindow();
    if (!document)
        return false;
    CObjFile& buffer = document->GetObjFile();
    facts = {};
    if (CObjFileRead* reader = buffer.GetReader()) {
        const int state = reader->GetAddressRange(&facts.low, &facts.high);
        facts.rangeValid = state != READ_ERROR && state != READ_CANNOT_OPEN;
        facts.readerFormat = reader->GetFormat();
        facts.formatVariant = reader->GetFormatVariant();
        facts.fill = reader->GetFillValue();
        facts.hasFill = true;
    } else {
        facts.low = buffer.GetLowAddress();
        facts.high = buffer.GetHighAddress();
        facts.rangeValid = buffer.IsRangeValid();
    }
    facts.bufferHigh = buffer.GetHighAddress();
    facts.format = buffer.GetFormat();
    facts.dataWidth = buffer.GetDataWidth();
    facts.windowSize = buffer.GetWindowSize();
    facts.fuseCount = buffer.GetFuseCount();
    facts.fuseChecksum = buffer.GetFuseChecksum();
    return true;
}

bool COperationFrame::StoreBytes(uint32_t address, const uint8_t* bytes, uint32_t count,
                                 const std::string& command) {
    if (!m_targetDocument) {
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
        return false;
    }
    CObjFile& buffer = m_targetDocument->GetObjFile();
    uint32_t stopped = 0;
    if (StoreBufferBytes(buffer, address, bytes, count, &stopped))
        return true;
    ErrorBoxFormatted(NotKeptText(command, stopped, buffer.NotKeptWhy()));
    return false;
}

bool COperationFrame::RaiseTargetRange(uint32_t top) {
    if (!m_targetDocument)
        return false;
    CObjFile& buffer = m_targetDocument->GetObjFile();
    if (buffer.GetHighAddress() >= top)
        return false;
    buffer.SetRange(0, top);
    return true;
}

bool COperationFrame::TargetEditMode() const {
    return m_targetDocument && m_targetDocument->GetObjFile().GetEditFlag() != 0;
}

void COperationFrame::SetTargetEditMode(bool on) {
    if (m_targetDocument)
        m_targetDocument->GetObjFile().SetEditFlag(on ? 1 : 0);
}

void COperationFrame::UpdateTargetViews() {
    if (m_targetDocument)
        m_targetDocument->UpdateAllViews();
}

int COperationFrame::CompareWithRead(CObjDoc* source) {
    CObjDoc* read = m_targetDocument;
    // The window the command took may have been closed while the device was read.
    if (!read || !IsObjectDocumentOpen(source)) {
        ErrorBox(IDS_CTRL_NO_OBJECT_WINDOW);
        return 0;
    }
    // The file as its name holds it now; the comparison itself refuses what it cannot read
    // whole, in its own words.
    if (!TakesCurrentFile(*source) || !TakesDocument(*source))
        return 0;
    return FileCompare::CompareFiles(
        *source, *read,
        []() -> IReportDocument* {
            IDocumentShell* shell = GetDocumentShell();
            return shell ? shell->NewReportDocument() : nullptr;
        },
        true);
}

void COperationFrame::NotStarted() {
    // The box said why; the device was not touched, so nothing is counted.
    EventLog().Write("Not started: the window's file could not be taken", LOG_LINE);
    ++m_stoppedOperations;
    m_lastStopped = true;
    NoteResult(false);
}

COperationFrame::CHoldVersion::CHoldVersion(COperationFrame& frame, CObjDoc& document)
    : m_frame(frame) {
    m_frame.m_held = VersionOf(document);
}

COperationFrame::CHoldVersion::~CHoldVersion() { m_frame.m_held = {}; }

bool COperationFrame::IsFormatCompatible(int fileKind, int readerFormat, int formatVariant) {
    switch (fileKind) {
    // A memory device takes data: never a fuse map, a JTAG program or vector file (an SVF
    // file is read as a binary image of its text, and its variant says what it is).
    case FORMAT_DEVICE_MEMORY:
        return CFormatTable::KindOf(readerFormat) == FormatKind::Data &&
               CFormatTable::KindOf(formatVariant) == FormatKind::Data;
    // A device that needs its own format takes a file read in that very format.
    case FORMAT_INTEL_HEX:
    case FORMAT_JEDEC: return readerFormat == fileKind;
    case FORMAT_POF_7:
    case FORMAT_POF_17:
    case FORMAT_JAM: return formatVariant == fileKind;
    default: return false;
    }
}

int COperationFrame::ShowLastReport() {
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol || protocol->Status().statusCode == HSC_NONE) {
        // Nothing went wrong: there is no report yet.
        MessageBoxText(LoadString(IDS_NO_REPORT) + "\n\n" + LoadString(IDS_NO_REPORT_YET),
                       MsgButtons::Ok, MsgIcon::Information);
        return 0;
    }
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    const FrameCommand last{kLastReportCode, m_reportTitle, FRAME_ONLINE_OR_DEMO, false};
    return RunReport(last, m_reportTitle);
}

int COperationFrame::DoLastReport() {
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol || !m_report || !protocol->BuildSocketReport(m_report))
        return 0;
    // Finish says "Operation Complete", once.
    if (protocol->IsChecksumValid())
        m_report->SetChecksum(protocol->GetChecksum(), 4, 0);
    m_report->Finish();
    return 1;
}

// ---- Body side -----------------------------------------------------------------------------

void COperationFrame::NoteTransferResult(int transferResult, int socket) {
    if (transferResult != XFER_ABORTED && transferResult != XFER_REFUSED_X)
        return;
    m_interruption = transferResult;
    if (socket >= 0 && socket < 16)
        m_interruptedSockets |= static_cast<uint16_t>(kAllSockets << socket);
}

void COperationFrame::HearStop() const {
    if (m_interruption == 0 && StopRequested()) {
        m_interruption = XFER_ABORTED;
        m_interruptedSockets = kAllSockets;
    }
}

void COperationFrame::MarkInterruptedSockets(HostStatusRecord& status) const {
    HearStop();
    const int code = m_interruption == XFER_ABORTED ? SRC_ABORTED : SRC_REFUSED;
    for (int s = 0; WasInterrupted() && s < 16; ++s) {
        int& socket = status.socketCodes[s];
        if (((m_interruptedSockets >> s) & 1) && (socket == SRC_NONE || socket == SRC_DONE))
            socket = code;
    }
}

int COperationFrame::StepRefusal() {
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol || !protocol->GetStepStatus())
        return 0;
    if (protocol->Status().statusCode == HSC_INAPPROPRIATE) {
        ErrorBox(IDS_INAPPROPRIATE);
        return 0;
    }
    return 1;
}

int COperationFrame::CheckTransferResult(int transferResult) {
    NoteTransferResult(transferResult);
    // An abort goes on to the body's closing steps, which skip the work left and show it in
    // the report, kept open: the device is counted a reject.
    if (transferResult == XFER_OK || transferResult == XFER_ABORTED)
        return 1;
    if (transferResult == XFER_REFUSED_X)
        return StepRefusal();
    uint32_t message = TransferMessage(transferResult);
    CHostProt* protocol = m_controller.Protocol();
    if (transferResult == XFER_PROGRAM_FAIL) {
        message = protocol && IsVerifyKind(protocol->GetTransferKind()) ? IDS_VERIFY_FAILED
                                                                        : IDS_PROGRAM_FAILED;
    }
    // Bytes that reached the programmer other than they were sent, and a reply the protocol
    // does not know, are failures of the link: told through the port, which counts them.
    CComPort* port = protocol ? protocol->GetPort() : nullptr;
    if (port && (transferResult == XFER_REFUSED_W || message == IDS_COMMS_FAILURE)) {
        port->ShowLinkFailure(message);
        return 0;
    }
    ErrorBox(message);
    return 0;
}

uint32_t COperationFrame::TransferMessage(int transferResult) {
    for (const TransferResultMessage& row : kTransferMessages)
        if (row.result == transferResult)
            return row.message;
    return IDS_COMMS_FAILURE;
}

void COperationFrame::ShowAborted() {
    if (const int signal = StopSignal())
        ErrorBoxText(IDS_CTRL_STOPPED_BY_SIGNAL, SignalName(signal));
    else
        ErrorBox(IDS_ABORTED);
}

std::string COperationFrame::AbortedText() {
    if (const int signal = StopSignal())
        return ErrorTextFor(IDS_CTRL_STOPPED_BY_SIGNAL, SignalName(signal));
    return LoadString(IDS_ABORTED);
}

int COperationFrame::ProgramFailureCode(int transferResult) const {
    for (const ProgramFailure& row : kProgramFailures)
        if (row.result == transferResult)
            return row.socketCode;
    return 0;
}

int COperationFrame::CheckProgramTransferResult(int transferResult) {
    if (const int code = ProgramFailureCode(transferResult)) {
        CHostProt* protocol = m_controller.Protocol();
        return protocol && protocol->SetSocketCode(0, code) ? 1 : 0;
    }
    return CheckTransferResult(transferResult);
}

int COperationFrame::ResultRule(bool statusOk) const {
    NoteResult(statusOk && !WasInterrupted());
    if (m_passed)
        return unattended ? 0 : 1;
    return 1;
}

void COperationFrame::WatchTargetFile() {
    m_watchedDocument = m_targetDocument;
    m_loadFailuresAtStart = m_targetDocument ? m_targetDocument->GetObjFile().GetLoadFailures() : 0;
}

bool COperationFrame::FileFailedInBody() const {
    return m_targetDocument && m_targetDocument == m_watchedDocument &&
           m_targetDocument->GetObjFile().GetLoadFailures() != m_loadFailuresAtStart;
}

void COperationFrame::ShowInterruption(uint32_t why) {
    // An abort that a signal brought says so: no user pressed Abort.
    const std::string text = why == IDS_ABORTED ? AbortedText() : LoadString(why);
    if (text == LoadString(why))
        m_report->SetStatusId(why);
    else
        m_report->SetStatus(text);
    ShowFailure(text);
}

void COperationFrame::ShowFailure(const std::string& text) {
    // A gang's sockets show each its own result.
    if (!FamilyRow(m_controller.ReportFamily()).gang) {
        m_report->SetResultText(text, 0, kColourRed);
        m_report->SetLampState(kLampFailure, 0);
    }
    m_report->SetOverallResult(kResultFailed);
}

int COperationFrame::FinishBody(bool statusOk) {
    const bool fileFailed = FileFailedInBody();
    const bool brokenOff = WasInterrupted() || fileFailed || m_takeRefused;
    if (m_report && brokenOff) {
        if (m_takeRefused && !WasInterrupted() && !fileFailed) {
            // What the box said: the file could not be taken as the operation took it.
            m_report->SetStatus(m_refusal.empty() ? LoadString(IDS_CTRL_STEP_FAILED) : m_refusal);
            ShowFailure(LoadString(IDS_CTRL_FILE_NOT_READ_WHOLE));
        } else {
            uint32_t why = m_interruption == XFER_ABORTED ? IDS_ABORTED : IDS_REFUSED;
            if (fileFailed)
                why = IDS_CTRL_FILE_NOT_READ_WHOLE;
            ShowInterruption(why);
        }
        m_report->FinishBrokenOff();
    } else if (m_report) {
        m_report->Finish();
    }
    m_finished = true;
    return ResultRule(statusOk && !fileFailed && !m_takeRefused);
}

// ---- What the bodies share -----------------------------------------------------------------

void COperationFrame::SetReportTitle(uint32_t id) {
    m_reportTitle = id;
    if (m_report)
        m_report->SetTitleId(id);
}

CObjFile* COperationFrame::NewTargetBuffer(uint32_t size) {
    IDocumentShell* shell = GetDocumentShell();
    CObjDoc* document = shell ? shell->CreateObjectDocument(false, size, FORMAT_BINARY) : nullptr;
    if (!document)
        return nullptr;
    m_targetDocument = m_newDocument = document;
    // While the body fills it, a page the window cannot keep is said by the body's store, once,
    // not also by each repaint of the window that meets it.
    if (CObjFileRead* reader = document->GetObjFile().GetReader())
        reader->HoldPageWriteMessages(true);
    return &document->GetObjFile();
}

void COperationFrame::ShowNewWindow(bool modified) {
    if (!m_newDocument)
        return;
    m_newDocument->SetModifiedFlag(modified);
    m_newDocument->UpdateAllViews();
}

void COperationFrame::CloseNewWindow() {
    if (m_newDocument)
        CloseDocument(m_newDocument);
}

void COperationFrame::CloseDocument(CObjDoc* document) {
    if (m_targetDocument == document)
        m_targetDocument = nullptr;
    if (m_newDocument == document)
        m_newDocument = nullptr;
    if (IDocumentShell* shell = GetDocumentShell())
        shell->CloseDocument(document);
}

bool COperationFrame::StoreRead(CObjFile& buffer, uint32_t address, const uint8_t* bytes,
                                uint32_t count) {
    uint32_t stopped = 0;
    if (StoreBufferBytes(buffer, address, bytes, count, &stopped))
        return true;
    m_readNotKept = true;
    ErrorBoxFormatted(
        Format(LoadString(IDS_CTRL_READ_NOT_KEPT).c_str(), stopped, buffer.NotKeptWhy().c_str()));
    return false;
}

int COperationFrame::RunOperation(int operationCode) {
    m_passed = false;
    m_finished = false;
    m_newDocument = nullptr;
    m_readNotKept = false;
    // The body's takes: the first fixes the version the rest take.
    struct BodyTakes {
        COperationFrame& frame;
        bool wasInBody = frame.m_inBody;
        WindowVersion wasTaken = frame.m_taken;
        bool wasRefused = frame.m_takeRefused;
        BodyTakes(COperationFrame& f) : frame(f) {
            frame.m_inBody = true;
            frame.m_taken = {};
            frame.m_takeRefused = false;
        }
        ~BodyTakes() {
            frame.m_inBody = wasInBody;
            frame.m_taken = wasTaken;
            frame.m_takeRefused = wasRefused;
        }
    } takes{*this};
    // The waits for the programmer hear the report's Abort while the body runs.
    CAbortWatch watch([this] { return m_report && m_report->IsAborted() != 0; });
    // Whatever came between the command's door and this moment (its dialog, a Repeat, the
    // question for the next device of a set), the window's bytes are taken as they are now.
    if (!TakeWindowForBody()) {
        NotStarted();
        BeginBody();
        return 0;
    }
    BeginBody();
    CLastErrorWatch errors;
    const uint64_t steps = m_controller.DeviceSteps();
    int result = m_controller.RunOperation(operationCode);
    // A body that a stop broke off before its end (a step not started, a wait given up) ends
    // as aborted all the same, its report open: the operator sees why, and the device in the
    // socket counts as a reject.
    if (result == 0 && !m_finished && m_report && WasInterrupted() &&
        m_interruption == XFER_ABORTED) {
        ShowInterruption(IDS_ABORTED);
        if (!FamilyRow(m_controller.ReportFamily()).gang)
            m_report->AddCounts(0, 1);
        m_report->FinishBrokenOff();
        m_finished = true;
        NoteResult(false);
        result = 1;
    }
    m_lastStopped = result == 0 && !m_finished && !m_declined;
    if (m_lastStopped)
        TakeStoppedBody();
    // The file failed to give its bytes while they went to the device: the device has part of
    // them, and the report stays to say so and count it.
    if (m_lastStopped && m_report && FileFailedInBody()) {
        ShowFileFailedInTransfer();
        result = 1;
    } else if (m_lastStopped && m_report && m_controller.DeviceSteps() != steps) {
        // The device was worked on and not done: never a report that closes without a result.
        KeepStoppedReport(errors.Last());
        result = 1;
    }
    // What a broken-off read got stays in its window, which says it is not all of it; a
    // window that could not keep what was read goes. The document is looked for first: the
    // body may have closed it another way.
    if (m_readNotKept && IsObjectDocumentOpen(m_newDocument)) {
        CloseDocument(m_newDocument);
    } else if (IsObjectDocumentOpen(m_newDocument)) {
        // From now on its pages are the user's: a page file that fails is said where it fails.
        if (CObjFileRead* reader = m_newDocument->GetObjFile().GetReader())
            reader->HoldPageWriteMessages(false);
        if (!m_finished || WasInterrupted()) {
            m_newDocument->SetIncomplete();
            m_newDocument->UpdateAllViews();
        }
    }
    m_newDocument = nullptr;
    // Whatever the body made of it, bytes the file failed to give were not the file's, nor
    // were those of a take refused.
    if (FileFailedInBody() || m_takeRefused)
        NoteResult(false);
    // What broke this body off says nothing of the exchanges outside a report (manual
    // programming reads the socket's state too).
    BeginBody();
    return result;
}

void COperationFrame::KeepStoppedReport(const std::string& why) {
    // The devices the step caught are rejects (TakeStoppedBody): their lamps and counts come
    // from the status record as it stands, without asking the programmer again.
    const bool gang = FamilyRow(m_controller.ReportFamily()).gang;
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol || !protocol->BuildSocketReport(m_report)) {
        if (!gang) {
            m_report->SetResultText(LoadString(IDS_CTRL_SOCKET_STOPPED), 0, kColourRed);
            m_report->SetLampState(kLampFailure, 0);
            m_report->AddCounts(0, 1);
        }
    }
    m_report->SetStatus(why.empty() ? LoadString(IDS_CTRL_STEP_FAILED) : why);
    m_report->SetOverallResult(kResultFailed);
    m_report->FinishBrokenOff();
}

void COperationFrame::ShowFileFailedInTransfer() {
    const CObjFileRead* reader = m_targetDocument->GetObjFile().GetReader();
    // A parse that failed said why in its own box.
    if (reader && !reader->IsLoadFailed() && !reader->GetPageFailure().empty())
        ErrorBoxFormatted(Format(LoadString(IDS_CTRL_FILE_FAILED_IN_TRANSFER).c_str(),
                                 DocumentName(*m_targetDocument).c_str(),
                                 reader->GetPageFailure().c_str()));
    ShowInterruption(IDS_CTRL_FILE_NOT_READ_WHOLE);
    if (!FamilyRow(m_controller.ReportFamily()).gang)
        m_report->AddCounts(0, 1);
    m_report->FinishBrokenOff();
}

void COperationFrame::TakeStoppedBody() {
    ++m_stoppedOperations;
    NoteResult(false);
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol)
        return;
    // A socket the step caught before its end (none yet, or done as far as the step before
    // went) was not done: a gang's sockets that a serial number never reached among them.
    HostStatusRecord& status = protocol->Status();
    const int sockets = std::clamp(protocol->GetSocketCount(), 1, 16);
    for (int s = 0; s < sockets; ++s)
        if (status.socketCodes[s] == SRC_NONE || status.socketCodes[s] == SRC_DONE)
            status.socketCodes[s] = SRC_STOPPED;
}

void COperationFrame::ReturnProgrammerToIdle() {
    CHostProt* protocol = m_controller.Protocol();
    if (!protocol)
        return;
    CComPort* port = protocol->GetPort();
    if (GetConnectionMode() == CONNECTION_ONLINE && port && !port->IsInStep() &&
        !port->PrepareCommand())
        return;
    // A body that ended badly has told the user why: the clean-up says nothing more. Nor does
    // it tell of an unplugged programmer, which the status bar shows: the offer to reconnect
    // follows as soon as the report has closed.
    const bool quiet = port && (!m_finished || port->IsAdapterLost());
    if (quiet)
        port->BeginQuiet();
    protocol->ReturnToIdle();
    if (quiet)
        port->EndQuiet();
}

void COperationFrame::OnReportOpened() {
    repeatRequested = false;
    nextDevicePending = false;
}
