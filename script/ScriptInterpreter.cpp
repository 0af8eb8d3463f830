// The run driver, the reading of lines with their %NAME substitution, the error report and
// the dispatch of statements. The statements that steer the run are in ScriptControlFlow.cpp.

#include "script/ScriptInterpreter.h"

#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileParams.h"
#include "controllers/HostProgrammerCtrl.h"
#include "controllers/ScriptController.h"
#include "link/ComPort.h"
#include "link/LinkMessages.h"
#include "platform/FileUtil.h"
#include "platform/ForcedEnd.h"
#include "platform/LinuxStrings.h"
#include "platform/Log.h"
#include "platform/Request.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/TestHold.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"
#include "script/JobReportDlg.h"
#include "script/ScriptBoxWatch.h"
#include "script/ScriptDeviceStatements.h"
#include "script/ScriptMessages.h"
#include "script/ScriptShell.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>

namespace {

// The names a quoted text may hold after "%", with what each puts in.
struct Substitution {
    const char* keyword;
    std::string (*value)(CScriptInterpreter& run);
};

const Substitution kSubstitutions[] = {
    {"REQUIRED", [](CScriptInterpreter& r) { return std::to_string(r.State().RequiredCount); }},
    {"PROGRAMMED", [](CScriptInterpreter& r) { return std::to_string(r.State().PassCount); }},
    {"FAILURES", [](CScriptInterpreter& r) { return std::to_string(r.State().FailureCount); }},
    {"FORMAT",
     [](CScriptInterpreter& r) {
         return LoadString(CFileParams::GetFormatNameId(r.State().DefaultFormat));
     }},
    {"FILEADDRESS",
     [](CScriptInterpreter& r) { return Format("%08X", r.State().DefaultFileAddress); }},
    {"POLARITY",
     [](CScriptInterpreter& r) {
         return LoadString(CFileParams::GetPolarityNameId(r.State().DefaultPolarity));
     }},
    {"BYTESELECT",
     [](CScriptInterpreter& r) {
         return LoadString(CFileParams::GetByteSelectNameId(r.State().DefaultByteSelect));
     }},
    {"TYPENAME", [](CScriptInterpreter& r) { return r.State().TypeName; }},
    {"SERNO",
     [](CScriptInterpreter& r) {
         std::string serial;
         if (!r.Host().NextSerialText(serial))
             r.ScriptError(IDS_SPECIFY_SERIAL_FILE);
         return serial;
     }},
};

bool IsNameCharacter(char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); }

// " (first, second...)": the files a name matches in other cases.
std::string MatchList(const std::vector<std::string>& matches) {
    std::string list;
    for (const std::string& match : matches)
        list += (list.empty() ? " (" : ", ") + match;
    return list + ")";
}

} // namespace

CScriptInterpreter::CScriptInterpreter(IScriptHost& host, CScriptState& state,
                                       CJobReportDlg& report, IScriptShell& shell,
                                       const std::string& scriptFileName)
    : m_host(host), m_state(state), m_report(report), m_shell(shell),
      m_scriptFileName(scriptFileName), m_keywords(host.Keywords()) {
    RegisterStatements();
}

// ---- The run
// -------------------------------------------------------------------------------------

int CScriptInterpreter::RunScriptFile() {
    m_result = {};
    m_endedInCondition = false;
    if (!LoadScript())
        return 0;
    SaveSettingsAndEnterFolder();
    m_state.IfState = 0;
    m_state.FirstStatement = true;
    m_state.ErrorLevel = 0;
    m_state.Reply = REPLY_OK;
    m_state.ScriptRunning = true;
    m_host.SetScriptRunning(true);
    ScriptReset();
    m_host.BeginRun(m_state);

    int result = 0;
    {
        // Every wait of the run ends at once on its Abort (a Cancel of a wait inside it is one),
        // and on whatever else stops it (platform/StopRequest.h).
        CAbortWatch watch([this] { return m_report.IsAborted(); }, CAbortWatch::Kind::Run,
                          [this] { m_report.AbortRun(); });
        // A controller's command that ends the run says why in its own box.
        CScriptBoxWatch boxes([this] { return m_report.IsAborted(); });
        result = RunLines(boxes);
    }

    m_text.Clear();
    ScriptEnd();
    m_shell.RestoreRecentFiles();
    m_result.errorLevel = m_state.ErrorLevel;
    // A reported error ends the run as a failure, even when Abort came while its box was up;
    // a prompt answered with Esc ends it as aborted, and so does a signal, whether or not the
    // window heard of it before the run ended.
    const bool aborted = Stopped();
    const bool failed = result > 0 && (m_lineReportedError || !aborted);
    if (failed || m_endedInCondition)
        m_result.end = ScriptEnd::Failed;
    else if (aborted)
        m_result.end = ScriptEnd::Aborted;
    else if (result < 0)
        m_result.end = ScriptEnd::Exited;
    else
        m_result.end = ScriptEnd::Completed;
    return result == 0 ? 1 : 0;
}

ScriptRunResult CScriptInterpreter::Result() const { return m_result; }

bool CScriptInterpreter::LoadScript() {
    if (IDocumentShell* documents = GetDocumentShell())
        if (!documents->CloseAllDocuments(true))
            return false;
    m_shell.KeepRecentFiles();
    auto refuse = [this](uint32_t id, const std::string& name) {
        LogError(ErrorTextFor(id, name));
        ErrorBoxText(id, name);
        return false;
    };
    if (m_scriptFileName.empty())
        return refuse(IDS_SCRIPT_CANT_OPEN, "");
    const WindowsPathLookup lookup = LookUpWindowsPath(m_scriptFileName);
    if (!lookup.matches.empty())
        return refuse(IDS_SEVERAL_FILES_MATCH, m_scriptFileName + MatchList(lookup.matches));
    // A folder, a FIFO or a device is refused at once, and never waited for.
    const int fd = OpenRegularFile(lookup.path);
    if (fd < 0)
        return refuse(IDS_SCRIPT_CANT_OPEN, m_scriptFileName + " (" + FileErrorText(errno) + ")");
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(fd);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return refuse(IDS_SCRIPT_TOO_BIG, "");
    }
    const int error = errno;
    ::close(fd);
    // A read that failed, or ended before the file's size, is not the script's end.
    if (!bytes)
        return refuse(IDS_CANT_READ_DATA_FILE,
                      m_scriptFileName + " (" + FileErrorText(error) + ")");
    // A file of another kind would run as a few stray lines, or as none, and pass for a
    // script that ran; a line too long for a script is told as such, with its number.
    const bool text = CScriptText::IsText(*bytes);
    if (bytes->find('\0') != std::string::npos)
        return refuse(IDS_SCRIPT_NOT_TEXT, m_scriptFileName);
    try {
        m_text.Load(std::move(*bytes));
    } catch (const std::bad_alloc&) {
        return refuse(IDS_SCRIPT_TOO_BIG, "");
    }
    if (!CheckLineLengths())
        return false;
    if (!text) {
        m_text.Clear();
        return refuse(IDS_SCRIPT_NOT_TEXT, m_scriptFileName);
    }
    return true;
}

bool CScriptInterpreter::CheckLineLengths() {
    std::string line;
    bool more = true;
    while (more) {
        more = m_text.ReadLine(line);
        if (m_text.TooLong()) {
            ScriptError(IDS_LINE_OVER_LIMIT);
            m_text.Clear();
            return false;
        }
    }
    m_text.Rewind();
    return true;
}

void CScriptInterpreter::SaveSettingsAndEnterFolder() {
    m_host.SaveSettingsForRun();
    std::error_code error;
    m_state.SavedDirectory = std::filesystem::current_path(error).string();
    // Relative names in the script are taken from the script's folder.
    const std::string path = ResolveWindowsPath(m_scriptFileName);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        std::filesystem::current_path(slash == 0 ? "/" : path.substr(0, slash), error);
}

int CScriptInterpreter::RunLines(CScriptBoxWatch& boxes) {
    int result = 0;
    std::string line;
    do {
        m_lineReportedError = false;
        boxes.Take();
        const int read = ScriptReadStatementLine(line);
        if (read == 0) {
            if (m_state.IfState != 0) {
                ScriptErrorBox(IDS_SCRIPT_EOF_IN_CONDITION);
                m_endedInCondition = true;
            }
            break;
        }
        // Each statement is a request of its own: a lost programmer is told once in it.
        BeginRequest();
        CHostProgrammerCtrl* device = m_host.Device();
        if (device)
            device->GetFrame().ForgetOperatorAbort();
        const uint64_t linkFailures = LinkFailureCount();
        const uint64_t stopped = device ? device->GetFrame().StoppedOperations() : 0;
        if (read < 0) {
            result = 1;
        } else {
            m_writtenLine = line;
            ScriptPreprocessLine(line);
            m_statementLine = line;
            if (line.empty())
                result = 0;
            else if (line[0] == ':')
                result = CheckLabel(line);
            else
                result = ScriptExecuteStatement(line);
            m_statementLine = {};
        }
        // A link that failed inside a statement (a communications failure, a reply the
        // protocol does not know, an unplug) ends the run there, whatever the statement made
        // of it: the programmer's state is unknown, and no further statement may work on it.
        // So does an operation a failed step stopped before its result (a refusal, a check
        // that said stop, a corrupted transfer): its devices were not done, whatever their
        // statement counted.
        if (result == 0 && (LinkFailureCount() != linkFailures ||
                            (device && device->GetFrame().StoppedOperations() != stopped)))
            result = 1;
        // The programmer the run needs was lost while the statement waited (every wait ends at
        // that, not only the ones that talk to it): the loss is said once, and the run ends.
        if (!Stopped() && ProgrammerLostForRun() && LinkFailureCount() == linkFailures) {
            TellProgrammerLost();
            result = 1;
        }
        // An error that a command showed in its own box ends the run as the run's own do; the
        // box that says an operation was stopped (by Abort, or a signal) is no error.
        if (result == 1 && !m_lineReportedError)
            for (const std::string& text : boxes.Take())
                if (text != COperationFrame::AbortedText())
                    LogError(text);
        // An operation the operator aborted in its report ends the run, as the run's own
        // Abort does: no further statement runs.
        if (device && device->GetFrame().OperatorAborted()) {
            EventLog().Write("Script aborted in the operation's report" + AtLine(), LOG_LINE);
            m_report.AbortRun();
        }
        for (int i = 0; i < kPumpsPerLine; ++i)
            PumpMessages();
        if (result == 0 && m_report.IsAborted())
            result = -1;
    } while (result == 0);
    return result;
}

bool CScriptInterpreter::Stopped() const { return m_report.IsAborted() || StopSignalled(); }

void CScriptInterpreter::TellProgrammerLost() {
    CHostProgrammerCtrl* device = m_host.Device();
    if (CComPort* port = device ? device->GetProtocol().GetPort() : nullptr)
        port->ShowLinkFailure(IDS_FATAL_COMMS);
}

uint64_t CScriptInterpreter::LinkFailureCount() {
    CHostProgrammerCtrl* device = m_host.Device();
    const CComPort* port = device ? device->GetProtocol().GetPort() : nullptr;
    return port ? port->LinkFailureCount() : 0;
}

int CScriptInterpreter::CheckLabel(const std::string& line) {
    if (m_state.IfState != 0) {
        ScriptError(IDS_NOT_IN_CONDITION);
        return 1;
    }
    if (line.find(' ') != std::string::npos) {
        ScriptError(IDS_TOO_MANY_PARAMETERS);
        return 1;
    }
    return 0;
}

void CScriptInterpreter::ScriptReset() {
    m_state.NoExit = false;
    m_report.SetNoExit(0);
    m_report.ShowSettings(0);
    m_host.DeselectDevice();
    m_state.TypeName.clear();
    m_report.SetDeviceName(m_state.TypeName);
    m_report.SetFileName("-");

    CFileDefaults& defaults = FileDefaults();
    defaults.SetFormat(2);
    m_state.DefaultFormat = defaults.GetFormat();
    m_report.SetFormat(m_state.DefaultFormat);
    defaults.SetByteSelect(0);
    m_state.DefaultByteSelect = defaults.GetByteSelect();
    m_report.SetByteSelect(m_state.DefaultByteSelect);
    defaults.SetPolarity(0);
    m_state.DefaultPolarity = defaults.GetPolarity();
    m_report.SetPolarity(m_state.DefaultPolarity);
    defaults.SetFileAddress(0);
    m_state.DefaultFileAddress = defaults.GetFileAddress();
    m_report.SetFileAddress(m_state.DefaultFileAddress);
    defaults.SetFillMode(0);
    m_state.DefaultFillMode = defaults.GetFillMode();
    m_state.DefaultFillValue = defaults.GetFillValue();

    m_report.ShowAdapter(m_host.AdapterText());
    m_report.ShowFailures(0);
    m_report.ShowPasses(0);
    m_report.ShowRequired(0);
    m_state.FailureCount = m_state.PassCount = m_state.RequiredCount = 0;
    m_report.SetFailureCount(0);
    m_report.SetPassCount(0);
    m_report.SetRequiredCount(0);

    if (m_host.HasCheckCopies()) {
        m_state.IdCheckOn = m_state.BlankCheckOn = m_state.MountCheckOn = m_state.RevCheckOn =
            m_state.VerifyCheckOn = true;
        m_report.SetIdCheck(1);
        m_report.SetBlankCheck(1);
        m_report.SetMountCheck(1);
        m_report.SetRevCheck(1);
        m_report.SetVerifyCheck(1);
    }
    m_state.VerifyHigh = m_state.VerifyLow = 0;
    m_report.SetVerifyVoltages(m_state.VerifyLow, m_state.VerifyHigh);
    if (m_host.ShowsJtagVoltage())
        m_report.SetVccVoltage(m_state.JtagVcc);
    m_state.NoFileChosen = true;
    m_state.RememberedFile.clear();
}

void CScriptInterpreter::ScriptEnd() {
    std::error_code error;
    if (!m_state.SavedDirectory.empty())
        std::filesystem::current_path(m_state.SavedDirectory, error);
    m_host.RestoreSettingsAfterRun();
    SetNoStop(false);
    m_state.ScriptRunning = false;
    m_host.SetScriptRunning(false);
}

void CScriptInterpreter::SetNoStop(bool noStop) {
    m_state.NoStop = noStop;
    m_host.SetNoStop(noStop);
}

// ---- Lines and words
// -----------------------------------------------------------------------------

int CScriptInterpreter::ScriptReadLine(std::string& line) { return m_text.ReadLine(line) ? 1 : 0; }

int CScriptInterpreter::ScriptReadStatementLine(std::string& line) {
    const bool more = m_text.ReadLine(line);
    // Only a line that runs takes its values: a scan that passes over a %SERNO must neither
    // complain about a serial-number file nor take a number.
    ScriptSubstitute(line);
    if (!more)
        return 0;
    // Substituted values may make a line longer than a statement may take: refused, not cut.
    if (line.size() > kLineBufferLimit) {
        ScriptError(IDS_LINE_TOO_LONG);
        return -1;
    }
    return 1;
}

void CScriptInterpreter::ScriptSubstitute(std::string& line) {
    if (line.find('%') == std::string::npos)
        return;
    const std::string copy = line;
    line.clear();
    bool inQuotes = false;
    size_t i = 0;
    while (i < copy.size()) {
        const char c = copy[i];
        if (c == '"')
            inQuotes = !inQuotes;
        if (c != '%' || !inQuotes) {
            line += c;
            ++i;
            continue;
        }
        size_t end = i + 1;
        std::string name;
        while (end < copy.size() && name.size() < kNameLimit && IsNameCharacter(copy[end]))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(copy[end++])));
        size_t consumed = 0;
        const ScriptKeyword* keyword =
            ScriptFind(m_keywords.Set(ScriptKeywordSet::Statements), name, consumed);
        const Substitution* substitution = nullptr;
        for (const Substitution& s : kSubstitutions)
            if (keyword && std::string_view(keyword->keyword) == s.keyword)
                substitution = &s;
        if (!substitution) {
            // Not a name: the "%" and what follows stay ordinary text.
            line += c;
            ++i;
            continue;
        }
        line += substitution->value(*this);
        i = end;
    }
}

int CScriptInterpreter::ScriptLookupStatement(std::string_view text, size_t& consumed) const {
    return m_keywords.Lookup(ScriptKeywordSet::Statements, text, consumed);
}

int CScriptInterpreter::ScriptLookup(ScriptKeywordSet set, std::string_view text,
                                     size_t& consumed) const {
    return m_keywords.Lookup(set, text, consumed);
}

bool CScriptInterpreter::ScriptIsNoStop(std::string_view text, size_t& consumed) const {
    return m_keywords.Find(ScriptKeywordSet::NoStop, text, consumed) != nullptr;
}

int CScriptInterpreter::StatementCode(const char* keyword) const {
    return m_keywords.StatementCode(keyword);
}

std::string CScriptInterpreter::AtLine() const {
    return ", " + LoadString(IDS_LINE_WORD) + " " + std::to_string(m_text.LineNumber());
}

void CScriptInterpreter::LogError(const std::string& text) const {
    m_lineReportedError = true;
    // The run has failed, whatever ends the program while its box is up.
    PublishRunForcedEndStatus(ScriptExitStatus({ScriptEnd::Failed, 0}));
    HoldMainThreadForTest("script-error");
    // An unattended run leaves a trace of why it stopped, one line each.
    EventLog().Write("Script error: " + OneLine(text, ": "), LOG_LINE);
}

void CScriptInterpreter::ScriptError(uint32_t id) const {
    if (id == 0)
        return;
    const std::string text = LoadString(id) + AtLine() + "\n" + m_text.Excerpt();
    LogError(text);
    MessageBoxText(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

void CScriptInterpreter::ScriptDuplicateLabel(const std::string& name) const {
    const std::string text = LoadString(IDS_DUPLICATE_LABEL) + name;
    LogError(text + AtLine());
    MessageBoxText(text, MsgButtons::Ok, MsgIcon::None);
}

void CScriptInterpreter::ScriptUndefinedLabel(const std::string& name) const {
    const std::string text = LoadString(IDS_UNDEFINED_LABEL) + name;
    LogError(text + AtLine());
    MessageBoxText(text, MsgButtons::Ok, MsgIcon::None);
}

void CScriptInterpreter::ScriptErrorText(uint32_t id, const std::string& extra) const {
    const std::string text = LoadString(id) + extra + AtLine() + "\n" + m_text.Excerpt();
    LogError(text);
    MessageBoxText(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

std::string CScriptInterpreter::WrittenAs(std::string_view text) const {
    const char* line = m_statementLine.data();
    if (line && text.data() >= line && text.data() + text.size() <= line + m_statementLine.size())
        return m_writtenLine.substr(static_cast<size_t>(text.data() - line), text.size());
    return std::string(text);
}

bool CScriptInterpreter::ScriptFile(const std::string& name, std::string& path) const {
    WindowsPathLookup lookup = LookUpWindowsPath(name);
    if (!lookup.matches.empty()) {
        ScriptErrorText(IDS_SEVERAL_FILES_MATCH, name + MatchList(lookup.matches));
        return false;
    }
    path = std::move(lookup.path);
    return true;
}

bool CScriptInterpreter::ScriptCheckFile(const std::string& name, const std::string& path) const {
    const int fd = OpenRegularFile(path);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    const int error = errno;
    if (error == ENOENT)
        return true;
    ScriptErrorText(IDS_SCRIPT_CANT_OPEN, name + ": " + FileErrorText(error));
    return false;
}

bool CScriptInterpreter::ScriptCheckSaveTo(const std::string& name, const std::string& path) const {
    if (MaySaveAs(path))
        return true;
    ScriptErrorText(IDS_SCRIPT_CANT_SAVE, ": " + name + " (" + FileErrorText(errno) + ")");
    return false;
}

void CScriptInterpreter::ScriptErrorBox(uint32_t id) const {
    LogError(LoadString(id) + AtLine());
    ErrorBox(id);
}

// ---- Dispatch
// ------------------------------------------------------------------------------------

void CScriptInterpreter::RegisterStatements() {
    using Member = int (CScriptInterpreter::*)(std::string_view);
    struct Shared {
        const char* keyword;
        Member handler;
    };
    // The statements every family runs alike.
    static const Shared kShared[] = {
        {"EXIT", &CScriptInterpreter::ScriptExit},
        {"NOEXIT", &CScriptInterpreter::ScriptNoExit},
        {"GOTO", &CScriptInterpreter::ScriptGoto},
        {"IF", &CScriptInterpreter::ScriptIf},
        {"ELSE", &CScriptInterpreter::ScriptElse},
        {"ENDIF", &CScriptInterpreter::ScriptEndIf},
        {"WAIT", &CScriptInterpreter::ScriptWait},
        {"NEW", &CScriptInterpreter::ScriptNew},
        {"DELETE", &CScriptInterpreter::ScriptDelete},
        {"RENAME", &CScriptInterpreter::ScriptRename},
        {"SOUND", &CScriptInterpreter::ScriptSound},
        {"HEADING", &CScriptInterpreter::ScriptHeading},
        {"MESSAGE", &CScriptInterpreter::ScriptMessage},
        {"MENU", &CScriptInterpreter::ScriptMenu},
        {"AGAIN?", &CScriptInterpreter::ScriptAgain},
        {"REQUIRED", &CScriptInterpreter::ScriptRequired},
        {"PROGRAMMED", &CScriptInterpreter::ScriptProgrammed},
        {"FAILURES", &CScriptInterpreter::ScriptFailures},
        {"STATUS", &CScriptInterpreter::ScriptStatus},
        {"FILENAMESTATUS", &CScriptInterpreter::ScriptFileNameStatus},
    };
    // The closing words of the blocks, met outside their blocks.
    struct Stray {
        const char* keyword;
        uint32_t message;
    };
    static const Stray kStray[] = {
        {"HEADINGEND", IDS_HEADING_END_WITHOUT_HEADING},
        {"MESSAGEEND", IDS_MESSAGE_END_WITHOUT_MESSAGE},
        {"MENUEND", IDS_MENU_END_WITHOUT_MENU},
    };
    auto add = [this](const char* keyword, ScriptHandler handler) {
        const int code = m_keywords.StatementCode(keyword);
        if (code != m_keywords.NotFoundCode())
            m_handlers[code] = std::move(handler);
    };
    for (const Shared& s : kShared)
        add(s.keyword, [member = s.handler](CScriptInterpreter& run, std::string_view text) {
            return (run.*member)(text);
        });
    for (const Stray& s : kStray)
        add(s.keyword, [message = s.message](CScriptInterpreter& run, std::string_view) {
            run.ScriptError(message);
            return 1;
        });
    add("RUN",
        [](CScriptInterpreter& run, std::string_view text) { return run.ScriptRun(text, 0); });
    add("RUNSTDIO",
        [](CScriptInterpreter& run, std::string_view text) { return run.ScriptRun(text, 1); });
    if (CHostProgrammerCtrl* device = m_host.Device())
        for (ScriptStatement& statement : ScriptDeviceStatements(*device))
            add(statement.keyword, std::move(statement.handler));
    for (ScriptStatement& statement : m_host.Statements())
        add(statement.keyword, std::move(statement.handler));
}

int CScriptInterpreter::ScriptExecuteStatement(std::string_view line) {
    size_t consumed = 0;
    const int code = ScriptLookupStatement(line, consumed);
    if (code != StatementCode("HEADING") && m_state.FirstStatement)
        ScriptDefaultHeading();
    m_state.FirstStatement = false;
    SetNoStop(false);
    if ((code == StatementCode("GOTO") || code == StatementCode("IF")) && m_state.IfState != 0) {
        ScriptError(IDS_NOT_IN_CONDITION);
        return 1;
    }
    if (auto handler = m_handlers.find(code); handler != m_handlers.end())
        return handler->second(*this, line.substr(consumed));
    // A statement of the language that this version cannot run yet says so; a word that is no
    // statement, or one the family refuses, is an invalid command.
    const bool known = code != m_keywords.NotFoundCode() && !m_keywords.IsRefused(code);
    ScriptError(known ? IDS_STATEMENT_NOT_AVAILABLE : IDS_INVALID_BATCH_COMMAND);
    return 1;
}

void CScriptInterpreter::ScriptDefaultHeading() {
    for (int i = 0; i < CJobReportDlg::kHeadingLines; ++i)
        m_report.SetHeadingLine(i, LoadString(IDS_DEFAULT_HEADING + static_cast<uint32_t>(i)));
}
