// The device statements: the device type (TYPE, AUTOKEY, TYPENAME), the operations on the
// device with their file argument (PROGKEY, VERIFYKEY, READKEY, CKSUMKEY, BLANKKEY, ERASEKEY,
// APPEND), the Halcyon's gang forms and its RAM statements (DOWNLOAD, UPLOAD, CLEARRAM,
// MASTERSPLIT, ADDRRANGE, MONITORCKSUM), and the table of which family has which.

#include "script/ScriptDeviceStatements.h"

#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "controllers/ProgSettingsDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostStatusRecord.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "script/JobReportDlg.h"
#include "script/ScriptMessages.h"
#include "script/ScriptOperands.h"
#include "script/ScriptStatementContext.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sys/stat.h>

namespace {

// The bit that marks a code as a failure, in the status code and in a socket's code alike. The
// codes of kSocketLevels have it set, from 134 (0x86) to 153 (0x99).
constexpr int kFailed = 0x80;
// Windows a read may open before the statement looks for the new one.
constexpr int kPumpsAfterRead = 30;
// Characters of a TYPENAME text that are kept; what is longer is cut without an error.
constexpr size_t kTypeNameLimit = 30;
constexpr const char* kSaveFilter = "Object file (*.*)|*.*| All files(*.*)|*.*||";

// The ERRORLEVEL of a failed socket's code.
struct SocketLevel {
    int code;
    int level;
};
// The levels start at 2, as 1 stands for a failure of the operation as a whole. Codes may share a
// level (136 to 138 all give 4), and a failing code that is not listed, such as 139, gives
// kOtherSocketFailure.
constexpr SocketLevel kSocketLevels[] = {
    {134, 2}, {135, 3}, {136, 4}, {137, 4},  {138, 4},  {141, 5},  {142, 6},
    {143, 7}, {144, 8}, {145, 9}, {147, 10}, {150, 11}, {152, 12}, {153, 13},
};
constexpr int kOtherSocketFailure = 14;
// A socket's checksum differed from its master's.
constexpr int kChecksumFailureLevel = 12;

// True for a regular file alone, a link to one included, as stat follows links. A folder, or a
// path that cannot be looked at, counts as no file.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// ---- What the statements share -----------------------------------------------------------------

int CScriptStatementContext::Error(uint32_t id) const {
    // Gives 1, the result by which a statement tells that it failed, so that a handler can report
    // and leave with one return.
    m_run.ScriptError(id);
    return 1;
}

// True means that the statement is to leave with 0: the missing type is reported and shows in the
// ERRORLEVEL, not in the statement's result, so the handlers tell it apart from a malformed
// statement, which returns 1.
bool CScriptStatementContext::NoTypeGoesOn() {
    if (m_device.GetDeviceTypeDlg().IsTypeSet())
        return false;
    m_run.ScriptError(IDS_SCRIPT_NO_TYPE);
    m_state.ErrorLevel = 1;
    return true;
}

bool CScriptStatementContext::OptionalNoStop(std::string_view text) {
    return CScriptOperands(m_run, text).OptionalNoStop();
}

// The status as a whole goes first and gives 1. After it the first failed socket decides and later
// ones are not looked at: with the codes 0, 141 and 134 the level is 5, not 2. The clamp keeps the
// index within 0 to 15 whatever socket count comes in.
int CScriptStatementContext::GangErrorLevel(const HostStatusRecord& status, int sockets) {
    if (status.statusCode != HSC_NONE && (status.statusCode & kFailed))
        return 1;
    for (int socket = 0; socket < std::clamp(sockets, 0, 16); ++socket) {
        const int code = status.socketCodes[socket];
        if (!(code & kFailed))
            continue;
        for (const SocketLevel& level : kSocketLevels)
            if (level.code == code)
                return level.level;
        return kOtherSocketFailure;
    }
    return 0;
}

// HSC_NONE is tested apart from the bit: having no status is not a failure, whatever bits that
// constant has.
bool CScriptStatementContext::StatusFailed() const {
    const int code = m_device.GetProtocol().Status().statusCode;
    return code != HSC_NONE && (code & kFailed);
}

// The index is not checked here. Callers pass 0 or an index below the clamped socket count.
bool CScriptStatementContext::SocketFailed(int socket) const {
    return (m_device.GetProtocol().Status().socketCodes[socket] & kFailed) != 0;
}

// Also catches an operation that was refused or broken off and so left no failing status behind.
bool CScriptStatementContext::OperationFailed() const {
    return StatusFailed() || !m_device.LastOperationPassed();
}

int CScriptStatementContext::GangLevel() const {
    // An operation a failed step stopped failed as a whole, whatever its sockets show.
    if (m_device.GetFrame().LastOperationStopped())
        return 1;
    // The codes may show nothing wrong although the operation did not pass. That becomes 1, while
    // a level found from the codes is kept, as it says more.
    const int level = GangErrorLevel(m_device.GetProtocol().Status(), m_device.SocketCount());
    return level == 0 && !m_device.LastOperationPassed() ? 1 : level;
}

// Nothing is written when the operation passed, so the caller must have set the ERRORLEVEL to 0
// before. The three cases end in the same level but differ in the count: a failed socket adds one
// to the failures shown, a failed status or an operation that broke off adds none.
void CScriptStatementContext::TakeSingleResult() {
    if (StatusFailed()) {
        m_state.ErrorLevel = 1;
    } else if (SocketFailed(0)) {
        m_state.ErrorLevel = 1;
        m_run.JobReport().SetFailureCount(++m_state.FailureCount);
    } else if (OperationFailed()) {
        m_state.ErrorLevel = 1;
    }
}

// The abort is asked first, as an aborted operation has not passed either and would come out as a
// plain failure. The result is -1 for an abort, which is also what EXIT returns, 0 for a pass and
// 1 for anything else.
int CScriptStatementContext::RamOperationEnd() {
    if (m_device.LastOperationAborted())
        return EndAsAborted();
    return m_device.LastOperationPassed() ? 0 : 1;
}

int CScriptStatementContext::EndAsAborted() {
    m_run.JobReport().OnCancel();
    return -1;
}

// Whatever a statement still needs of its document (its path, its buffer, the check of
// FileStayedWhole) has to be read before this call. Without a shell nothing happens.
void CScriptStatementContext::CloseAllDocuments() {
    if (IDocumentShell* shell = GetDocumentShell())
        shell->CloseAllDocuments(false);
}

int CScriptStatementContext::NoTypeLevel() const { return m_rules.noTypeLevel; }

// The gang rule writes the level in either case; the other rule can only raise it to 1, so the
// callers clear it first. Whether the last operation passed is asked only when ran is set: without
// a run there is no new result to ask about.
void CScriptStatementContext::TakeOperationLevel(int ran) {
    if (m_rules.level == ScriptLevelRule::Gang)
        m_state.ErrorLevel =
            ran ? GangLevel()
                : GangErrorLevel(m_device.GetProtocol().Status(), m_device.SocketCount());
    else if (StatusFailed() || SocketFailed(0) || (ran && !m_device.LastOperationPassed()))
        m_state.ErrorLevel = 1;
}

// ---- The file argument -------------------------------------------------------------------------

CScriptStatementContext::FileArgument
CScriptStatementContext::ReadFileArgument(std::string_view text, std::string& name) {
    // Sorts the operand into one of four cases. On Ask the name stays as it was, since the caller
    // has yet to get it from a dialog; on Remembered and Named it is filled.
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return FileArgument::Error;
    // The optional word is taken off before the end is tested, so that a statement holding that
    // word alone is told that its file name is missing.
    operands.LeadingNoStop();
    if (operands.AtEnd()) {
        operands.Fail(IDS_TOO_FEW_PARAMETERS);
        return FileArgument::Error;
    }
    const std::string_view rest = operands.Rest();
    if (rest == "??" || (rest == "?" && m_state.NoFileChosen))
        return FileArgument::Ask;
    if (rest == "?") {
        name = m_state.RememberedFile;
        return FileArgument::Remembered;
    }
    // Noted now, because Name reads past the quote and the text it gives no longer shows whether
    // there was one.
    const bool quoted = operands.AtQuote();
    std::string given;
    if (!operands.Name(given))
        return FileArgument::Error;
    // Only a quoted name may hold a blank.
    if (!quoted && given.find(' ') != std::string::npos) {
        Error(IDS_TOO_MANY_PARAMETERS);
        return FileArgument::Error;
    }
    name = std::move(given);
    return FileArgument::Named;
}

CObjDoc* CScriptStatementContext::ObtainObjectWindow(FileArgument argument, const std::string& name,
                                                     bool showName) {
    // Opens the file by dialog or by name and makes it the one the device works on. A null result
    // means that no usable document was obtained, and the device's current document has not been
    // changed here.
    IDocumentShell* shell = GetDocumentShell();
    if (!shell)
        return nullptr;
    CObjDoc* document = nullptr;
    if (argument == FileArgument::Ask) {
        document = TakeWholeFile(shell->OpenObjectFile());
        if (!document)
            return nullptr;
        // Remembered only once the file is known to have loaded whole. A cancelled dialog or a
        // failed load leaves the earlier choice in force for the next "?".
        m_state.RememberedFile = document->GetPathName();
        m_state.NoFileChosen = false;
        m_run.JobReport().SetFileName(m_state.RememberedFile);
    } else {
        std::string path;
        if (!OpenableFile(name, path))
            return nullptr;
        document = TakeWholeFile(shell->OpenObjectFileAt(path));
        if (!document)
            return nullptr;
        // The report gets the name as the script gives it, not the path found for it. A remembered
        // file changes nothing there.
        if (argument == FileArgument::Named && showName)
            m_run.JobReport().SetFileName(name);
    }
    m_device.SetCurrentDocument(document);
    return document;
}

bool CScriptStatementContext::OpenableFile(const std::string& name, std::string& path) {
    // The order matters: ScriptFile finds the path, which ScriptCheckFile then judges. When the
    // name leads to no path the second check is not made.
    return m_run.ScriptFile(name, path) && m_run.ScriptCheckFile(name, path);
}

CObjDoc* CScriptStatementContext::OpenNamedOrAsk(const std::string& name) {
    // Differs from ObtainObjectWindow in that "?" opens the dialog even when a file is remembered,
    // and in that neither the remembered file nor the report is touched. Download does both itself
    // afterwards; Append does neither.
    IDocumentShell* shell = GetDocumentShell();
    if (!shell)
        return nullptr;
    std::string path;
    if (name != "?" && !OpenableFile(name, path))
        return nullptr;
    CObjDoc* document =
        TakeWholeFile(name == "?" ? shell->OpenObjectFile() : shell->OpenObjectFileAt(path));
    if (document)
        m_device.SetCurrentDocument(document);
    return document;
}

CObjDoc* CScriptStatementContext::TakeWholeFile(CObjDoc* document) {
    // Cleared first, so that a file refused here does not leave the document of an earlier call
    // behind for FileStayedWhole.
    m_takenDocument = nullptr;
    if (!document)
        return nullptr;
    const CObjFile& buffer = document->GetObjFile();
    if (buffer.IsLoadFailed()) {
        m_run.ScriptErrorText(IDS_SCRIPT_FILE_NOT_LOADED, document->GetPathName());
        return nullptr;
    }
    // The number of load failures at this moment is the mark FileStayedWhole compares with: with 0
    // now and 1 after the operation, part of the file could not be read while the device was
    // working on it.
    m_takenDocument = document;
    m_takenLoadFailures = buffer.GetLoadFailures();
    return document;
}

bool CScriptStatementContext::FileStayedWhole() {
    // Whether the document is still open is asked before its pointer is used, as its window may
    // have gone during the operation. A closed document counts as whole, so the question must be
    // put before the statement closes the windows itself.
    if (!IsObjectDocumentOpen(m_takenDocument) ||
        m_takenDocument->GetObjFile().GetLoadFailures() == m_takenLoadFailures)
        return true;
    m_run.ScriptErrorText(IDS_SCRIPT_FILE_FAILED_IN_OPERATION, m_takenDocument->GetPathName());
    return false;
}

// ---- PROGKEY, VERIFYKEY, READKEY ---------------------------------------------------------------

int CScriptStatementContext::RunWithFile(std::string_view text, bool program) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    std::string name;
    const FileArgument argument = ReadFileArgument(text, name);
    if (argument == FileArgument::Error)
        return 1;
    if (!ObtainObjectWindow(argument, name))
        return 1;
    // Has to come before ProgramDevice, which would otherwise stop to ask whether the special
    // settings were examined.
    if (program)
        m_device.MarkSpecialsExamined();
    const int started = program ? m_device.ProgramDevice() : m_device.VerifyWindow();
    // Asked even when the operation did not start, and before the windows are closed, since a
    // closed document can no longer show a load failure.
    const bool whole = FileStayedWhole();
    if (started)
        TakeSingleResult();
    CloseAllDocuments();
    // A device that fails the operation still gives 0 here, with the failure in the ERRORLEVEL.
    // The result is 1 only when the operation did not start or the file did not stay whole.
    return started && whole ? 0 : 1;
}

int CScriptStatementContext::ProgKey(std::string_view text) { return RunWithFile(text, true); }

int CScriptStatementContext::VerifyKey(std::string_view text) { return RunWithFile(text, false); }

int CScriptStatementContext::ReadIntoFile(std::string_view text,
                                          int (CHostProgrammerCtrl::*operation)(), bool takeLevel) {
    // Serves READKEY and UPLOAD: the target file is settled and checked, the operation fills a new
    // window, and that window's buffer is saved. takeLevel is set for READKEY, whose outcome goes
    // into the ERRORLEVEL.
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    std::string name;
    const FileArgument argument = ReadFileArgument(text, name);
    if (argument == FileArgument::Error)
        return 1;
    if (argument == FileArgument::Ask) {
        FileChoice choice;
        choice.open = false;
        choice.filter = kSaveFilter;
        if (!ChooseFile(choice) || choice.fileName.empty())
            return 1;
        // Remembered before the device is read, so a later "?" means this file even when the
        // operation or the saving fails.
        name = choice.fileName;
        m_state.RememberedFile = name;
        m_state.NoFileChosen = false;
    }
    // The file is one the statement may replace, in a folder where it can be saved, before the
    // device is read into it.
    std::string path;
    if (!m_run.ScriptFile(name, path) || !m_run.ScriptCheckFile(name, path) ||
        !m_run.ScriptCheckSaveTo(name, path))
        return 1;
    if (!(m_device.*operation)())
        return 1;
    // Aborted by the operator in its report: nothing is saved, and the run ends.
    if (m_device.GetFrame().OperatorAborted()) {
        CloseAllDocuments();
        return 0;
    }
    // The operation does not hand its document back; it is found as the active one. Pending events
    // are therefore let through first, so that the new window can come up.
    for (int i = 0; i < kPumpsAfterRead; ++i)
        PumpMessages();
    IDocumentShell* shell = GetDocumentShell();
    CObjDoc* document = shell ? shell->ActiveObjectDocument() : nullptr;
    if (!document)
        return 1;
    // A read that did not reach its end (Abort, a signal, a failure) holds bytes the device
    // does not hold: the file named keeps what it had. (An upload that did not reach its end
    // closes its window itself.)
    if ((takeLevel && !m_device.LastOperationPassed()) || m_run.JobReport().IsAborted()) {
        m_state.ErrorLevel = 1;
        CloseAllDocuments();
        return 0;
    }
    // Set before the save, which writes in this format. The script's format 2 is saved as 4, any
    // other number goes through unchanged.
    document->GetObjFile().SetFormat(m_state.DefaultFormat == 2 ? 4 : m_state.DefaultFormat);
    // A file that does not exist yet is written without a question. An answer other than Yes
    // leaves the existing file alone, and the statement still ends with 0.
    bool save = true;
    // The question names the file it would replace, which may be the name in another case.
    if (FileExists(path))
        save = MessageBoxText(Format(LoadString(IDS_FILE_EXISTS_REPLACE).c_str(), path.c_str()),
                              MsgButtons::YesNo, MsgIcon::Question) == IDYES;
    if (save && !document->OnSaveDocument(path.c_str())) {
        CloseAllDocuments();
        return 1;
    }
    // A read that did not pass has left above, so what can still raise the level here is a failing
    // status or socket code. The bytes have been saved by then, unless the operator kept the old
    // file.
    if (takeLevel && (OperationFailed() || SocketFailed(0)))
        m_state.ErrorLevel = 1;
    CloseAllDocuments();
    return 0;
}

int CScriptStatementContext::ReadKey(std::string_view text) {
    return ReadIntoFile(text, &CHostProgrammerCtrl::ReadDevice, true);
}

// ---- CKSUMKEY, BLANKKEY, ERASEKEY --------------------------------------------------------------

int CScriptStatementContext::ReadChecksumOperand(std::string_view text, uint32_t& value) {
    // Gives 0 when there is no operand (value is then untouched), 1 when value holds the checksum,
    // and -1 after an error.
    CScriptOperands operands(m_run, text);
    if (operands.AtEnd())
        return 0;
    bool tooLarge = false;
    // FFFFFFFF is refused although it fits into 32 bits; it gets the same message as text that is
    // no number and as a number that is too large.
    if (!operands.Hex(value, &tooLarge) || tooLarge || value == 0xFFFFFFFFu) {
        operands.Fail(IDS_TOO_MANY_PARAMETERS);
        return -1;
    }
    return operands.OptionalNoStop() ? 1 : -1;
}

int CScriptStatementContext::ChecksumKey(std::string_view text) {
    m_state.ErrorLevel = 0;
    uint32_t expected = 0;
    const int operand = ReadChecksumOperand(text, expected);
    if (operand < 0)
        return 1;
    // Without an operand the checksum is only taken, and the mismatch flag plays no part in the
    // level below. With one, the flag alone is enough to give 1 even if status and socket show no
    // failure.
    const int ran = operand == 0 ? m_device.Checksum() : m_device.ChecksumVerify(expected);
    // A checksum that differs from the one expected shows in the socket's code or in the
    // mismatch flag alone.
    if (StatusFailed() || SocketFailed(0) ||
        (ran && (!m_device.LastOperationPassed() || (operand == 1 && m_device.ChecksumMismatch()))))
        m_state.ErrorLevel = 1;
    return 0;
}

int CScriptStatementContext::BlankKey(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (!OptionalNoStop(text))
        return 1;
    // The outcome goes into the ERRORLEVEL alone; the statement returns 0 even if the check did
    // not start.
    TakeOperationLevel(m_device.BlankCheck());
    return 0;
}

int CScriptStatementContext::EraseKey(std::string_view text) {
    // Cleared first: a good erase reports success whatever the statement before left.
    m_state.ErrorLevel = 0;
    if (!OptionalNoStop(text))
        return 1;
    // Tested after the operand, so a malformed statement is reported as such first. A device that
    // cannot be erased gives level 1 and lets the script go on.
    if (!m_device.GetDeviceTypeDlg().IsErasable()) {
        m_run.ScriptErrorBox(IDS_SCRIPT_NOT_ERASABLE);
        m_state.ErrorLevel = 1;
        return 0;
    }
    TakeOperationLevel(m_device.EraseDevice());
    return 0;
}

// ---- AUTOKEY, TYPE, TYPENAME -------------------------------------------------------------------

int CScriptStatementContext::AfterTypeChange(bool jtag) {
    // Brings the script's state and the report in line with the device just selected. AutoKey and
    // Type call it last, after they have set the level for a missing type.
    CJobReportDlg& report = m_run.JobReport();
    CDeviceTypeDlg& device = m_device.GetDeviceTypeDlg();
    m_state.TypeName = device.IsTypeSet() ? device.GetDeviceInfo().Name : std::string();
    report.SetDeviceName(m_state.TypeName);
    report.ShowAdapter(m_run.Host().AdapterText());
    // Both callers clear the level at their start, so one that is set here comes from a missing
    // type: there is no device to send settings for.
    if (m_state.ErrorLevel != 0 || !m_rules.resendAfterType)
        return 0;
    CProgSettingsDlg& settings = m_device.GetProgSettings();
    int32_t low = 0, high = 0;
    // The voltages go the other way from the checks below: the script's copies take over what the
    // settings hold for the new device.
    settings.GetVerifyVolts(low, high);
    m_state.VerifyLow = low;
    m_state.VerifyHigh = high;
    report.SetVerifyVoltages(low, high);
    if (jtag) {
        m_state.JtagVcc = settings.GetJtagVcc();
        report.SetVccVoltage(m_state.JtagVcc);
    }
    // The device change turned every check on: the script's choices are sent again.
    struct Resent {
        // Each row ties together the script's own copy of a check, the setter that sends it and
        // the lamp that shows it, so one loop keeps the three in step. A further check needs only
        // a further row.
        bool CScriptState::*copy;
        int (CProgSettingsDlg::*setter)(int&);
        void (CJobReportDlg::*lamp)(int);
    };
    static const Resent kChecks[] = {
        {&CScriptState::IdCheckOn, &CProgSettingsDlg::SetIdCheck, &CJobReportDlg::SetIdCheck},
        {&CScriptState::BlankCheckOn, &CProgSettingsDlg::SetBlankCheck,
         &CJobReportDlg::SetBlankCheck},
        {&CScriptState::MountCheckOn, &CProgSettingsDlg::SetMountCheck,
         &CJobReportDlg::SetMountCheck},
        {&CScriptState::RevCheckOn, &CProgSettingsDlg::SetReverseCheck,
         &CJobReportDlg::SetRevCheck},
        {&CScriptState::VerifyCheckOn, &CProgSettingsDlg::SetVerify,
         &CJobReportDlg::SetVerifyCheck},
    };
    for (const Resent& check : kChecks) {
        // The setter takes the value by reference and may change it. Copy and lamp are written
        // afterwards, so they show what is in force: if 1 goes in and the setter leaves 0, the
        // copy becomes false and the lamp goes off.
        int on = m_state.*check.copy ? 1 : 0;
        (settings.*check.setter)(on);
        m_state.*check.copy = on != 0;
        (report.*check.lamp)(on);
    }
    return 0;
}

int CScriptStatementContext::AutoKey(std::string_view text) {
    m_state.ErrorLevel = 0;
    // The old type is given up before the operand is read. A statement that fails from here on
    // leaves no device selected, so later device statements cannot work on the previous one.
    m_device.SetDeviceTypeByCode(0);
    if (!OptionalNoStop(text))
        return 1;
    if (!m_device.AutoTypeSelect())
        return 1;
    if (!m_device.GetDeviceTypeDlg().IsTypeSet())
        m_state.ErrorLevel = NoTypeLevel();
    return AfterTypeChange(false);
}

int CScriptStatementContext::Type(std::string_view text) {
    m_state.ErrorLevel = 0;
    m_device.SetDeviceTypeByCode(0);
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const std::string_view operand = operands.Rest();
    // Both forms open the dialog, as no type is remembered between statements. The dialog's result
    // is not needed: the old type is gone, so a dialog left without a choice shows below as no
    // type set.
    if (operand == "?" || operand == "??") {
        m_device.ChooseDeviceType();
    } else if (operand.substr(0, 4) == "AUTO") {
        if (!m_rules.typeAuto)
            return Error(IDS_INVALID_BATCH_COMMAND);
        // What follows the four letters is read as AUTOKEY's own operand: TYPE AUTO passes an
        // empty text, just as AUTOKEY alone does.
        return AutoKey(operand.substr(4));
    } else {
        // Held in 32 bits so that a code such as 10012 can be seen to be too large; in 16 bits it
        // would already have become 0012.
        uint32_t code = 0;
        bool tooLarge = false;
        if (!operands.Hex(code, &tooLarge) || !operands.AtEnd())
            return Error(IDS_INVALID_BATCH_COMMAND);
        // A longer code is no device code: its low 16 bits would select another device.
        if (tooLarge || code > 0xFFFF)
            return Error(IDS_NUMBER_OUT_OF_RANGE);
        if (!m_device.SetDeviceTypeByCode(static_cast<uint16_t>(code)))
            return 1;
        // Comes after the selection, because the defaults are those of the device now in force.
        // The dialog and AUTO do not pass through here.
        m_device.GetProgSettings().ResetToDeviceDefaults();
    }
    if (!m_device.GetDeviceTypeDlg().IsTypeSet())
        m_state.ErrorLevel = NoTypeLevel();
    return AfterTypeChange(m_rules.typeShowsJtag);
}

int CScriptStatementContext::TypeName(std::string_view text) {
    // Changes the name shown and kept for the type, not the device selected; the next TYPE or
    // AUTOKEY writes over it.
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    if (!operands.AtQuote())
        return Error(IDS_INVALID_LINE_IN_QUOTES);
    const std::string_view rest = operands.Rest().substr(1);
    // The name runs to the closing quote or to 30 characters, whichever comes first. Without a
    // closing quote find gives npos, and the minimum is then the limit.
    m_state.TypeName = rest.substr(0, std::min(rest.find('"'), kTypeNameLimit));
    m_run.JobReport().SetDeviceName(m_state.TypeName);
    return 0;
}

// ---- APPEND ------------------------------------------------------------------------------------

bool CScriptStatementContext::ReadRangeOperands(std::string_view text, uint32_t& start,
                                                uint32_t& end, std::string& name,
                                                uint32_t& fileStart) {
    // Reads the operands APPEND and DOWNLOAD share. On false some of the outputs may already be
    // written, so callers may use them only after true.
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return false;
    operands.LeadingNoStop();
    const std::string_view rest = operands.Rest();
    // A quote anywhere decides the form: 0 FF DATA.HEX 100 is parted at its blanks, while 0 FF "MY
    // DATA.HEX" 100 is read in two halves around the quoted name.
    const size_t quote = rest.find('"');
    if (quote == std::string_view::npos) {
        // Device start, device end, the name and the file start, one blank apart.
        std::vector<std::string_view> words;
        for (size_t p = 0; p < rest.size();) {
            const size_t next = rest.find(' ', p);
            const size_t stop = next == std::string_view::npos ? rest.size() : next;
            // Two blanks in a row give an empty piece, which is left out. For "0 FF" the first
            // word ends at 1 and p goes to 2; the second ends at 4 and p goes to 5, past the end,
            // which ends the loop.
            if (stop > p)
                words.push_back(rest.substr(p, stop - p));
            p = stop + 1;
        }
        uint32_t values[3] = {};
        int items = 0;
        // Counts the good words and stops at the first bad one. Word 2 is the name, so word 3, the
        // file start, goes to values[2]. A word must be a number to its last character, which the
        // comparison of used with its length makes sure of.
        for (size_t i = 0; i < words.size() && items < 4; ++i) {
            if (i == 2) {
                name = m_run.WrittenAs(words[i]);
                ++items;
                continue;
            }
            size_t used = 0;
            if (!CScriptOperands::ReadHex(words[i], values[i == 3 ? 2 : i], used) ||
                used != words[i].size())
                break;
            ++items;
        }
        // A word that is no number ended the count early and is reported as too few, like a
        // missing one. Extra words are looked at only once the first four are good: 0 FF DATA.HEX
        // 100 200 has four good words and one too many.
        if (items < 4) {
            Error(IDS_TOO_FEW_PARAMETERS);
            return false;
        }
        if (words.size() > 4) {
            Error(IDS_TOO_MANY_PARAMETERS);
            return false;
        }
        start = values[0];
        end = values[1];
        fileStart = values[2];
        return true;
    }
    // The device range before the quoted name, the file start after it.
    CScriptOperands range(m_run, rest.substr(0, quote));
    // Kept apart from the outputs until the whole statement has been read. The range reader was
    // given only the text before the quote, so a missing number cannot be taken from the name.
    uint32_t first = 0, last = 0;
    if (!range.Hex(first) || !range.Hex(last)) {
        Error(IDS_TOO_FEW_PARAMETERS);
        return false;
    }
    if (!range.EndAfterBlanks())
        return false;
    CScriptOperands file(m_run, rest.substr(quote));
    std::string quoted;
    if (!file.Quoted(quoted))
        return false;
    // The file start is required in this form too, and has no default.
    if (!file.Hex(fileStart)) {
        Error(IDS_TOO_FEW_PARAMETERS);
        return false;
    }
    if (!file.EndAfterBlanks())
        return false;
    name = std::move(quoted);
    start = first;
    end = last;
    return true;
}

int CScriptStatementContext::Append(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    uint32_t start = 0, end = 0, fileStart = 0;
    std::string name;
    if (!ReadRangeOperands(text, start, end, name, fileStart))
        return 1;
    if (!OpenNamedOrAsk(name))
        return 1;
    // Sets the range and runs the append in one call. On 0 there is no result to take: the
    // statement fails with the ERRORLEVEL still 0.
    if (!m_device.SetAppendRange(start, end, fileStart)) {
        CloseAllDocuments();
        return 1;
    }
    // Both results are taken before the windows close. A file that did not stay whole fails the
    // statement, but the device's own outcome still reaches the ERRORLEVEL.
    const bool whole = FileStayedWhole();
    TakeSingleResult();
    CloseAllDocuments();
    return whole ? 0 : 1;
}

// ---- The gang forms ----------------------------------------------------------------------------

int CScriptStatementContext::RunGang(std::string_view text, int (CHostProgrammerCtrl::*operation)(),
                                     bool countFailures) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    if (!OptionalNoStop(text))
        return 1;
    // An operation that does not start fails the statement with the ERRORLEVEL still 0, and no
    // failures are counted.
    if (!(m_device.*operation)())
        return 1;
    // Sockets are counted one by one: with 3 of 8 failed the total rises by 3, while the
    // ERRORLEVEL follows the first of them. After a failed status nothing is added, as the
    // operation then failed as a whole.
    if (countFailures && !StatusFailed()) {
        int failed = 0;
        for (int socket = 0; socket < std::clamp(m_device.SocketCount(), 0, 16); ++socket)
            if (SocketFailed(socket))
                ++failed;
        m_state.FailureCount += failed;
        m_run.JobReport().SetFailureCount(m_state.FailureCount);
    }
    m_state.ErrorLevel = GangLevel();
    return 0;
}

int CScriptStatementContext::GangProgKey(std::string_view text) {
    return RunGang(text, &CHostProgrammerCtrl::ProgramDevice, true);
}

int CScriptStatementContext::GangVerifyKey(std::string_view text) {
    return RunGang(text, &CHostProgrammerCtrl::VerifyWindow, true);
}

int CScriptStatementContext::GangReadKey(std::string_view text) {
    m_state.ErrorLevel = 0;
    if (NoTypeGoesOn())
        return 0;
    // Nothing may follow the keyword: this form names no file, and no window is saved here after
    // the read.
    if (!CScriptOperands(m_run, text).End())
        return 1;
    if (!m_device.ReadDevice())
        return 1;
    m_state.ErrorLevel = GangLevel();
    return 0;
}

int CScriptStatementContext::GangChecksumKey(std::string_view text) {
    m_state.ErrorLevel = 0;
    uint32_t expected = 0;
    const int operand = ReadChecksumOperand(text, expected);
    if (operand < 0)
        return 1;
    // Only one master without a split has one checksum to check against.
    if (operand == 1 && m_state.MasterSplitSetting != 1)
        return Error(IDS_CHECKSUM_NOT_PERMITTED);
    const int ran = operand == 0 ? m_device.Checksum() : m_device.ChecksumVerify(expected);
    // GangErrorLevel is used rather than GangLevel, which would turn an operation that did not
    // pass into 1 and so hide a checksum mismatch. The order is: a level from the codes, then 12
    // for the mismatch, then 1 for any other run that did not pass. The mismatch counts here
    // without an operand too.
    m_state.ErrorLevel = GangErrorLevel(m_device.GetProtocol().Status(), m_device.SocketCount());
    if (m_state.ErrorLevel == 0 && m_device.ChecksumMismatch())
        m_state.ErrorLevel = kChecksumFailureLevel;
    else if (m_state.ErrorLevel == 0 && ran && !m_device.LastOperationPassed())
        m_state.ErrorLevel = 1;
    return 0;
}

// ---- The programmer's RAM ----------------------------------------------------------------------

int CScriptStatementContext::Download(std::string_view text) {
    m_state.ErrorLevel = 0;
    // Comes before the test of the type: without RAM the statement fails with 1, while a missing
    // type lets the script go on.
    if (m_device.RamSize() == 0) {
        m_run.ScriptErrorBox(IDS_SCRIPT_NO_RAM);
        return 1;
    }
    if (NoTypeGoesOn())
        return 0;
    uint32_t start = 0, end = 0, fileStart = 0;
    std::string name;
    if (!ReadRangeOperands(text, start, end, name, fileStart))
        return 1;
    CObjDoc* document = OpenNamedOrAsk(name);
    if (!document)
        return 1;
    // After "?" the path comes from the document the operator chose; a name given in the script is
    // shown as it was written.
    if (name == "?") {
        m_state.RememberedFile = document->GetPathName();
        m_run.JobReport().SetFileName(m_state.RememberedFile);
    } else {
        m_run.JobReport().SetFileName(name);
    }
    const int ran = m_device.SetDownloadRange(start, end, fileStart);
    const bool whole = FileStayedWhole();
    CloseAllDocuments();
    // The outcome is told by the result, not the ERRORLEVEL: 0 for a pass, -1 for an abort and 1
    // otherwise. RamOperationEnd asks only the device, so the windows may be closed by then.
    return ran && whole ? RamOperationEnd() : 1;
}

int CScriptStatementContext::Upload(std::string_view text) {
    // With false the codes of an upload are not read into the ERRORLEVEL. One that broke off has
    // closed its window and shows as a missing document, for which ReadIntoFile returns 1.
    return ReadIntoFile(text, &CHostProgrammerCtrl::UploadBuffer, false);
}

int CScriptStatementContext::ClearRam(std::string_view text) {
    // The ERRORLEVEL is left as the statement before set it; how the clearing ended is in the
    // result alone.
    if (!CScriptOperands(m_run, text).End())
        return 1;
    return m_device.ClearRamBuffer() ? RamOperationEnd() : 1;
}

int CScriptStatementContext::MasterSplit(std::string_view text) {
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    // The place of the keyword in its set is the setting itself. Setting 1 is the one that lets
    // CKSUMKEY take an expected checksum.
    const int setting = operands.KeywordIndex(ScriptKeywordSet::MasterSplit);
    if (setting < 0 || !operands.AtEnd())
        return Error(IDS_TOO_MANY_PARAMETERS);
    m_state.MasterSplitSetting = setting;
    // Passed by reference and compared afterwards: when the settings put another value in its
    // place, the split asked for was not accepted.
    int inForce = setting;
    m_device.GetProgSettings().SetMasterSplit(inForce);
    if (inForce != setting)
        return Error(IDS_MASTER_SPLIT_INVALID);
    return 0;
}

int CScriptStatementContext::AddressRange(std::string_view text) {
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    uint32_t from = 0, to = 0;
    // Both addresses are read before the range is set, so a statement with only one of them leaves
    // the range as it was.
    if (!operands.Hex(from) || !operands.Hex(to))
        return Error(IDS_TOO_FEW_PARAMETERS);
    m_device.GetProgSettings().SetAddressRange(from, to);
    return 0;
}

int CScriptStatementContext::MonitorChecksum(std::string_view text) {
    m_state.ErrorLevel = 0;
    CScriptOperands operands(m_run, text);
    if (!operands.Open())
        return 1;
    const ScriptKeyword* word = operands.Keyword(ScriptKeywordSet::ChecksumMonitor);
    if (!word)
        return Error(IDS_INVALID_BATCH_COMMAND);
    CProgSettingsDlg& settings = m_device.GetProgSettings();
    const std::string_view mode = word->keyword;
    // Switches the monitor and leaves the master checksum as it is.
    if (mode == "OFF" || mode == "ON") {
        m_state.ChecksumMonitorSetting = mode == "ON" ? 1 : 0;
        settings.SetChecksumMonitor(mode == "ON");
    } else if (mode == "AUTO") {
        if (NoTypeGoesOn())
            return 0;
        m_state.ChecksumMonitorSetting = 1;
        uint32_t value = 0;
        // With true the settings supply the checksum and write it into value, which is then kept
        // in the state. This needs a device, hence the test of the type that the other modes do
        // without.
        settings.SetMasterChecksum(value, true);
        m_state.MasterChecksumValue = value;
    } else {
        uint32_t value = 0;
        // The number is checked before anything is switched, so a malformed statement leaves the
        // monitor and its checksum as they were.
        if (!operands.Blank() || !operands.Hex(value))
            return Error(IDS_INVALID_BATCH_COMMAND);
        m_state.ChecksumMonitorSetting = 1;
        settings.SetChecksumMonitor(true);
        settings.SetMasterChecksum(value, false);
        m_state.MasterChecksumValue = value;
    }
    return 0;
}

// ---- Which family has which statement ----------------------------------------------------------

namespace {

using Handler = int (CScriptStatementContext::*)(std::string_view);

// By script language: a family's row names the one its scripts speak.
enum : unsigned {
    // One bit for each script language, shifted by its column number, so that a row can serve
    // several. RowsOf makes its test with the same shift.
    VIREO = 1u << COLUMN_VIREO,
    HALCYON = 1u << COLUMN_HALCYON,
    GARNET = 1u << COLUMN_GARNET,
    // The languages whose operations take a file argument and work on one socket; HALCYON has the
    // gang forms in their place.
    SINGLE = VIREO | GARNET,
    ALL = VIREO | HALCYON | GARNET,
};

struct DeviceStatementRow {
    const char* keyword;
    unsigned languages;
    Handler handler;
};

// A keyword may stand in two rows as long as their languages do not overlap, as with PROGKEY and
// SPECIAL; otherwise one language would get two statements of the same name. A new statement
// becomes available to a language through its row here.
constexpr DeviceStatementRow kRows[] = {
    {"PROGKEY", SINGLE, &CScriptStatementContext::ProgKey},
    {"PROGKEY", HALCYON, &CScriptStatementContext::GangProgKey},
    {"VERIFYKEY", SINGLE, &CScriptStatementContext::VerifyKey},
    {"VERIFYKEY", HALCYON, &CScriptStatementContext::GangVerifyKey},
    {"READKEY", SINGLE, &CScriptStatementContext::ReadKey},
    {"READKEY", HALCYON, &CScriptStatementContext::GangReadKey},
    {"CKSUMKEY", SINGLE, &CScriptStatementContext::ChecksumKey},
    {"CKSUMKEY", HALCYON, &CScriptStatementContext::GangChecksumKey},
    {"BLANKKEY", ALL, &CScriptStatementContext::BlankKey},
    {"ERASEKEY", ALL, &CScriptStatementContext::EraseKey},
    {"AUTOKEY", VIREO | HALCYON, &CScriptStatementContext::AutoKey},
    {"TYPE", ALL, &CScriptStatementContext::Type},
    {"TYPENAME", ALL, &CScriptStatementContext::TypeName},
    {"APPEND", SINGLE, &CScriptStatementContext::Append},
    {"DOWNLOAD", HALCYON, &CScriptStatementContext::Download},
    {"UPLOAD", HALCYON, &CScriptStatementContext::Upload},
    {"CLEARRAM", HALCYON, &CScriptStatementContext::ClearRam},
    {"MASTERSPLIT", HALCYON, &CScriptStatementContext::MasterSplit},
    {"ADDRRANGE", HALCYON, &CScriptStatementContext::AddressRange},
    {"MONITORCKSUM", HALCYON, &CScriptStatementContext::MonitorChecksum},
    {"FORMAT", ALL, &CScriptStatementContext::FileFormat},
    {"FILEADDRESS", ALL, &CScriptStatementContext::FileAddress},
    {"POLARITY", ALL, &CScriptStatementContext::Polarity},
    {"BYTESELECT", ALL, &CScriptStatementContext::ByteSelect},
    {"EMPTYFILL", ALL, &CScriptStatementContext::EmptyFill},
    {"BLANKCHECK", VIREO | HALCYON, &CScriptStatementContext::BlankCheck},
    {"IDCHECK", VIREO | HALCYON, &CScriptStatementContext::IdCheck},
    {"MOUNTCHECK", VIREO | HALCYON, &CScriptStatementContext::MountCheck},
    {"REVCHECK", VIREO | HALCYON, &CScriptStatementContext::RevCheck},
    {"VERIFYCHECK", VIREO | HALCYON, &CScriptStatementContext::VerifyCheck},
    {"VERIFYLEVEL", VIREO | HALCYON, &CScriptStatementContext::VerifyLevel},
    {"VERIFYLOW", VIREO | HALCYON, &CScriptStatementContext::VerifyLow},
    {"VERIFYHIGH", VIREO | HALCYON, &CScriptStatementContext::VerifyHigh},
    {"JTAGVOLTAGE", VIREO, &CScriptStatementContext::JtagVoltage},
    {"ACCESSTIME", VIREO | HALCYON, &CScriptStatementContext::AccessTime},
    {"POWERUPDELAY", VIREO, &CScriptStatementContext::PowerUpDelay},
    {"CKSUMWIDTH", VIREO | HALCYON, &CScriptStatementContext::ChecksumWidth},
    {"HWADDRESS", VIREO, &CScriptStatementContext::HardwareAddress},
    {"SPECIAL", VIREO | HALCYON, &CScriptStatementContext::SpecialAuto},
    {"SPECIAL", GARNET, &CScriptStatementContext::SpecialManual},
    {"SERNO", ALL, &CScriptStatementContext::SerialNumber},
    {"PLAYJAM", VIREO, &CScriptStatementContext::PlayJam},
};

// The rows of the script language a family's row names; none for a family without scripts.
std::vector<const DeviceStatementRow*> RowsOf(int family) {
    // The pointers lead into the constant table, so they stay valid for as long as the program
    // runs, and the rows keep the table's order.
    std::vector<const DeviceStatementRow*> rows;
    const FamilyColumn language = FamilyRow(family).scriptColumn;
    // Has to be tested before the shift, as COLUMN_NONE is not a language and has no bit.
    if (language != COLUMN_NONE)
        for (const DeviceStatementRow& row : kRows)
            if (row.languages & (1u << language))
                rows.push_back(&row);
    return rows;
}

} // namespace

std::vector<std::string_view> ScriptDeviceStatementNames(int family) {
    // The views refer to the keywords' literals in the table, so the list may outlive the call.
    std::vector<std::string_view> names;
    for (const DeviceStatementRow* row : RowsOf(family))
        names.push_back(row->keyword);
    return names;
}

std::vector<ScriptStatement> ScriptDeviceStatements(CHostProgrammerCtrl& device) {
    std::vector<ScriptStatement> statements;
    // The handler is copied into the function but the device is held by reference, so the device
    // must outlive the statements made here.
    for (const DeviceStatementRow* row : RowsOf(device.ScriptFamily()))
        statements.push_back({row->keyword, [&device, handler = row->handler](
                                                CScriptInterpreter& run, std::string_view text) {
                                  // Each execution gets a context of its own. What it holds, such
                                  // as the document taken and its load failures, ends with the
                                  // statement; what must last to the next one belongs in the run's
                                  // state.
                                  CScriptStatementContext context(run, device);
                                  return (context.*handler)(text);
                              }});
    return statements;
}
