#include "app/QelApp.h"

#include "app/AppMessages.h"
#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/ProgrammerCommands.h"
#include "app/SingleInstance.h"
#include "app/TipDlg.h"
#include "app/TipWindow.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileExtDlg.h"
#include "buffer/FileFindings.h"
#include "buffer/ObjDoc.h"
#include "controllers/OperationFrame.h"
#include "controllers/ScriptController.h"
#include "platform/EchoingUi.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/ForcedEnd.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {
const char* const kInstanceName = "qel";
// "No programmer that runs scripts is connected, so this script was not run: "
constexpr uint32_t IDS_SCRIPT_NOT_RUN = 60910;
// "Script not run: the program is ending."
constexpr uint32_t IDS_SCRIPT_PROGRAM_ENDING = 60920;
// "The script ended with an error that showed no message; ..."
constexpr uint32_t IDS_SCRIPT_FAILED_SILENTLY = 60921;

// A request that is asked again a little later.
CSingleInstance::Answer Later() {
    CSingleInstance::Answer answer;
    answer.later = true;
    return answer;
}

// "Can't open file: "
constexpr uint32_t IDS_HANDED_FILE_NOT_OPENED = 407;
// What a later start ends with when its file was not opened.
constexpr int kFileNotOpened = 1;
// How long a raise whose first went without an answer waits for the place to be let go.
constexpr int kGoneLooks = 40;
constexpr unsigned long kGoneLookMs = 50;

// Why a file handed over cannot be opened as a file (a folder, a FIFO, a device, nothing
// there): empty when it can. Nothing waits on the file.
std::string NotAFile(const QString& path) {
    const int fd = OpenRegularFile(path.toStdString());
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return FileErrorText(errno);
}

// What a file's information found, as one line: its error, or else its first finding.
std::string FoundInFile(const std::string& description) {
    const std::vector<CFileFinding> findings = FileFindings(description);
    const auto error = std::find_if(findings.begin(), findings.end(), [](const CFileFinding& f) {
        return f.kind == CFileFinding::Kind::Error;
    });
    if (error != findings.end())
        return error->text;
    return findings.empty() ? "it holds no data the program could read" : findings.front().text;
}

// The status of a request not done: a file not opened, a script not run.
int NotDoneStatus(const CSingleInstance::Request& request) {
    return request.kind == CSingleInstance::Request::Kind::Script ? ScriptExitStatus({})
                                                                  : kFileNotOpened;
}

// A request refused, and why, for its starter.
CSingleInstance::Answer Refused(const CSingleInstance::Request& request, const std::string& why) {
    CSingleInstance::Answer answer;
    answer.status = NotDoneStatus(request);
    answer.said << QString::fromStdString(why);
    return answer;
}
} // namespace

bool CQelApp::IsScriptFile(const QString& path) { return path.right(4).toLower() == ".scr"; }

CQelApp::CQelApp(QStringList arguments, std::unique_ptr<CSingleInstance> instance)
    : m_instance(std::move(instance)) {
    // Relative names mean the folder the user started in, whatever folder the program
    // later makes current.
    if (!arguments.isEmpty())
        m_file = QFileInfo(arguments.front()).absoluteFilePath();
    PublishForcedEndStatus(StatusIfEndedNow());
}

CQelApp::~CQelApp() = default;

bool CQelApp::Start() {
    if (!m_instance) {
        m_instance = std::make_unique<CSingleInstance>(kInstanceName);
        if (!m_instance->Claim()) {
            const std::optional<int> status = HandOver(*m_instance, m_file);
            m_exitStatus = status.value_or(ScriptExitStatus({}));
            return false;
        }
    }
    // Later starts are heard from now on; what they ask waits until the window is ready.
    m_instance->onRaise = [this] { Raise(); };
    m_instance->onTaken = [](const CSingleInstance::Request& request) {
        using Kind = CSingleInstance::Request::Kind;
        if (request.kind != Kind::Raise)
            EventLog().Write(std::string("Handed over: ") +
                                 (request.kind == Kind::Script ? "script " : "file ") +
                                 request.path.toStdString(),
                             LOG_LINE);
    };
    m_instance->onRequest = [this](const CSingleInstance::Request& request,
                                   const CSingleInstance::Say& say) { return Serve(request, say); };
    m_instance->onAbandoned = [this](const CSingleInstance::Request&) {
        // A script's starter that was told to end takes its run with it, as a script of the
        // program's own command line ends with the program; and the box that says it was not
        // run.
        m_runAbandoned = true;
        CloseNotRunBox();
        if (onRunAbandoned)
            onRunAbandoned();
    };
    m_instance->Listen();
    // What the start of a script's program says in its boxes reaches the script's shell too,
    // as the window says it: settings that could not be read, a programmer lost at the
    // connection. The settings are read before anything uses them.
    std::optional<CEchoingUi> echo;
    if (IsScriptFile(m_file)) {
        echo.emplace(ToStarter());
        Settings();
    }
    // Without a private temporary folder the program still runs, but swaps no pages out and
    // writes no reports; the user is told why once, here.
    PrepareTempFolder();
    m_frame = std::make_unique<CMainFrame>();
    if (IsScriptFile(m_file))
        m_frame->OfferNoReconnection();
    m_frame->show();
    m_frame->activateWindow();
    // An abort has asked the window to close: the program ends as after Exit, and a script
    // given to it has not run.
    if (m_frame->ConnectProgrammer() == CONNECTION_ABORT) {
        if (IsScriptFile(m_file))
            m_exitStatus = ScriptExitStatus(
                {TerminationRequested() ? ScriptEnd::Aborted : ScriptEnd::NotStarted});
        m_scriptEnded = true;
        PublishForcedEndStatus(StatusIfEndedNow());
        return true;
    }
    FileDefaults().LoadSettings();
    LoadExtensions();
    RestoreWorkingFolder();
    m_frame->ProgrammerBar().RefreshSerialIndicator();
    m_frame->ProgrammerBar().RefreshSpecialIndicator();
    ShowTipAtStartup();
    ProcessCommandLine();
    m_ready = true;
    return true;
}

void CQelApp::ShowTipAtStartup() {
    // Built even when not shown: the next start shows the tip after this one.
    CTipDlg tip;
    if (!tip.ShowAtStartup())
        return;
    CTipWindow window(tip, m_frame.get());
    window.exec();
}

void CQelApp::RestoreWorkingFolder() {
    const std::string folder = GetProfileString("Environment", "CurrentDir");
    if (!folder.empty())
        QDir::setCurrent(QString::fromStdString(folder));
}

void CQelApp::ProcessCommandLine() {
    if (m_file.isEmpty())
        return;
    if (IsScriptFile(m_file)) {
        // Once the main loop runs: the job report is a window of the running program.
        QTimer::singleShot(0, m_frame.get(), [this] { RunCommandLineScript(); });
        return;
    }
    m_frame->Documents().OpenDocumentFile(m_file.toStdString());
}

void CQelApp::RunCommandLineScript() {
    ScriptRunResult result;
    // The handler notes a signal at once, before the event loop hears of it.
    if (TerminationRequested() || StopSignal() != 0) {
        // Told to end before the job began: it is aborted, not run.
        result.end = ScriptEnd::Aborted;
    } else {
        // Every error of the run also reaches the shell as it comes, one line each.
        const SayLine say = ToStarter();
        if (!ProgrammerLostBeforeRun(say))
            result = RunScriptFile(m_file.toStdString(), say);
    }
    m_exitStatus = ScriptExitStatus(result);
    m_scriptEnded = true;
    PublishForcedEndStatus(StatusIfEndedNow());
    m_frame->close();
}

CQelApp::SayLine CQelApp::ToStarter() const {
    return [prefix = "qel: " + m_file.toStdString() + ": "](const std::string& line) {
        std::cerr << prefix << line << std::endl;
    };
}

bool CQelApp::ProgrammerLostBeforeRun(const SayLine& say) {
    CComPort& port = m_frame->GetComPort();
    if (!port.IsAdapterLost() && !m_frame->ProgrammerLostAtConnection())
        return false;
    // No statement could work on the programmer, and this program never reconnects to it. The
    // loss is one box: the start's connection may have shown it already (its line went to
    // the shell then), else this says it.
    const std::string why = LoadString(IDS_APP_SCRIPT_PROGRAMMER_LOST);
    EventLog().Write(why, LOG_LINE);
    if (port.LossTold()) {
        say(why);
    } else {
        CEchoingUi echo(say);
        ErrorBoxFormatted(why);
    }
    return true;
}

int CQelApp::StatusIfEndedNow() const {
    return IsScriptFile(m_file) && !m_scriptEnded ? ScriptExitStatus({ScriptEnd::Aborted, 0})
                                                  : m_exitStatus;
}

bool CQelApp::RunsScripts() const {
    // Off Line (chosen at the start, or with Comms Mode since) no statement reaches a
    // programmer, whichever controller the last connection left.
    const int mode = GetConnectionMode();
    return ScriptControllerOf(*m_frame) != nullptr &&
           (mode == CONNECTION_ONLINE || mode == CONNECTION_DEMO);
}

ScriptRunResult CQelApp::RunScriptFile(const std::string& path, const SayLine& say) {
    IScriptController* scripts = RunsScripts() ? ScriptControllerOf(*m_frame) : nullptr;
    if (scripts) {
        CEchoingUi echo(say);
        const ScriptRunResult result = scripts->RunScript(path);
        // A run that failed without a message of its own still tells its starter why; one that
        // never began says it was not run.
        if (ScriptExitStatus(result) == 2 && !echo.Echoed()) {
            if (TerminationRequested())
                say(LoadString(IDS_SCRIPT_PROGRAM_ENDING));
            else if (result.end == ScriptEnd::NotStarted)
                say("Script not run: the program began no run of it; the event log holds why");
            else
                say(LoadString(IDS_SCRIPT_FAILED_SILENTLY));
        }
        // So does an aborted run, unless its last word said it already (the box of the
        // operation the abort broke off). A starter that went says its own.
        if (result.end == ScriptEnd::Aborted && !m_runAbandoned &&
            echo.LastLine() != COperationFrame::AbortedText())
            say(COperationFrame::AbortedText());
        return result;
    }
    // Without a programmer (none found, or Off Line) there is no model to name.
    const std::string why = Shell().model == MODEL_NONE || ScriptControllerOf(*m_frame)
                                ? LoadString(IDS_APP_SCRIPT_NO_PROGRAMMER)
                                : std::string("Script not run: ") + GetModelName(Shell().model) +
                                      " programmers run no scripts in this version";
    EventLog().Write(why, LOG_LINE);
    say(why);
    return {};
}

void CQelApp::CloseNotRunBox() {
    if (m_notRunText.empty())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->text().toStdString() == m_notRunText) {
            EventLog().Write("Closed with its starter: " + m_notRunText, LOG_LINE);
            box->done(QMessageBox::Ok);
        }
    }
}

// ---- Later starts ------------------------------------------------------------------------------

std::optional<int> CQelApp::HandOver(CSingleInstance& instance, const QString& path) {
    using Kind = CSingleInstance::Request::Kind;
    using Outcome = CSingleInstance::Reply::Outcome;
    CSingleInstance::Request request;
    if (!path.isEmpty())
        request = {IsScriptFile(path) ? Kind::Script : Kind::Open, path};
    const std::string file = path.toStdString();
    // What is no file (nothing there, a folder, a FIFO) is refused here: the running program
    // and its open work are not bothered.
    if (const std::string why = path.isEmpty() ? std::string() : NotAFile(path); !why.empty()) {
        std::cerr << "qel: " << file << ": " << why << '\n';
        return NotDoneStatus(request);
    }
    // What the running program says reaches this start's error output as it comes.
    const CSingleInstance::Reply reply = instance.Send(request, [&file](const QString& line) {
        std::cerr << "qel: " << file << ": " << line.toStdString() << std::endl;
    });
    // The first went before it took the request: this start may take its place.
    if (reply.outcome == Outcome::Free)
        return std::nullopt;
    if (request.kind == Kind::Raise) {
        if (reply.outcome == Outcome::Queued || reply.outcome == Outcome::Ended ||
            reply.outcome == Outcome::Stopped)
            return 0;
        // The first went (killed) as it took the request: this start comes up in its place,
        // once the place is let go (a process killed lets go of its files as it goes).
        for (int look = 0; look < kGoneLooks; ++look) {
            if (!instance.HeldByAnother())
                return std::nullopt;
            QThread::msleep(kGoneLookMs);
        }
        std::cerr << "qel: the running program did not answer: its window was not raised\n";
        return kFileNotOpened;
    }
    if (request.kind == Kind::Open) {
        switch (reply.outcome) {
        case Outcome::Ended: return reply.status;
        case Outcome::Gone:
            std::cerr << "qel: " << file
                      << ": not opened: the running program ended before it opened it\n";
            break;
        case Outcome::Stopped:
            std::cerr << "qel: " << file << ": not waited for: this start was told to end ("
                      << SignalName(TerminationSignal())
                      << "); the running program may open it still\n";
            break;
        default:
            std::cerr << "qel: " << file << ": not opened: the running program did not answer\n";
        }
        return kFileNotOpened;
    }
    const std::string aborted =
        "qel: " + file + ": the script was aborted: " + SignalName(TerminationSignal()) + '\n';
    switch (reply.outcome) {
    case Outcome::Ended:
        // This start was told to end, and the running program stopped the run: it ends with
        // the run's own status.
        if (reply.stopAsked && reply.status == ScriptExitStatus({ScriptEnd::Aborted, 0}))
            std::cerr << aborted;
        return reply.status;
    case Outcome::Stopped:
        // The running program aborts the run all the same: it heard that this process ends.
        std::cerr << aborted;
        return ScriptExitStatus({ScriptEnd::Aborted, 0});
    case Outcome::Gone:
        std::cerr << "qel: " << file
                  << (reply.began ? ": the running program ended before the script did\n"
                                  : ": the running program ended before the script began\n");
        return ScriptExitStatus({ScriptEnd::Failed, 0});
    default:
        std::cerr << "qel: " << file << ": script not run: the running program did not answer\n";
        return ScriptExitStatus({});
    }
}

void CQelApp::Raise() {
    if (!m_frame || !m_frame->isVisible())
        return;
    if (m_frame->isMinimized())
        m_frame->showNormal();
    m_frame->raise();
    m_frame->activateWindow();
}

CSingleInstance::Answer CQelApp::Serve(const CSingleInstance::Request& request,
                                       const CSingleInstance::Say& say) {
    using Kind = CSingleInstance::Request::Kind;
    if (TerminationRequested())
        return Refused(request, "not taken: the running program is ending");
    // A program that runs the script of its own command line closes when the script ends: a
    // file opened there now would close unseen, and a script would run before that script,
    // beside it or not at all.
    if (request.kind == Kind::Open && IsScriptFile(m_file))
        return Refused(request, "not opened: the running program runs the script " +
                                    m_file.toStdString() +
                                    " given on its command line and closes when it ends; "
                                    "hand the file over once it has ended");
    if (request.kind == Kind::Script && IsScriptFile(m_file)) {
        const std::string why = "Script not run: the running program runs the script " +
                                m_file.toStdString() +
                                " given on its command line and closes when it ends; start "
                                "this one again once it has ended";
        EventLog().Write(why, LOG_LINE);
        return Refused(request, why);
    }
    if (!m_ready)
        return Later();
    switch (request.kind) {
    case Kind::Raise: Raise(); return {};
    case Kind::Open: return ServeFile(request.path, say);
    case Kind::Script: return ServeScript(request.path, say);
    }
    return {};
}

CSingleInstance::Answer CQelApp::ServeFile(const QString& path, const CSingleInstance::Say& say) {
    // Never under a device operation or a script, which work on the active window.
    if (ProgramBusy())
        return Later();
    Raise();
    CSingleInstance::Answer answer;
    // What the open says in its boxes reaches the starter too, whose shell may be all it has.
    CEchoingUi echo([&say](const std::string& line) { say(QString::fromStdString(line)); });
    if (const std::string why = NotAFile(path); !why.empty()) {
        ErrorBoxText(IDS_HANDED_FILE_NOT_OPENED, path.toStdString() + ": " + why);
        answer.status = kFileNotOpened;
        return answer;
    }
    CDocManager& documents = m_frame->Documents();
    // Open in a window, and whole: a window that holds only part of the file says so, and so
    // does its starter.
    if (!documents.OpenDocumentFile(path.toStdString())) {
        answer.status = kFileNotOpened;
    } else if (CObjDoc* document = documents.ActiveObjectDocument();
               document && document->GetObjFile().IsLoadFailed()) {
        answer.status = kFileNotOpened;
        // A load that failed without a box (a file with no record of its format) says why
        // from what its window's information found.
        if (!echo.Echoed())
            answer.said << QString::fromStdString(
                "opened, but not loaded whole: " +
                FoundInFile(document->GetObjFile().GetDescription()));
    }
    return answer;
}

CSingleInstance::Answer CQelApp::ServeScript(const QString& path, const CSingleInstance::Say& say) {
    // Refused before the run would close the open documents.
    CSingleInstance::Request request{CSingleInstance::Request::Kind::Script, path};
    if (const std::string why = NotAFile(path); !why.empty()) {
        const std::string text = "Script not run: " + path.toStdString() + ": " + why;
        EventLog().Write(text, LOG_LINE);
        return Refused(request, text);
    }
    IScriptLanguage* scripts = GetScriptLanguage();
    if (scripts && scripts->IsRunning()) {
        // Told to the starter only: a box now would hold up the run in progress.
        const std::string why =
            "Script not run: another script is running: " + scripts->RunningScript();
        EventLog().Write(why, LOG_LINE);
        return Refused(request, why);
    }
    if (ProgramBusy())
        return Later();
    Raise();
    m_runAbandoned = false;
    m_instance->NoteRunBegun();
    // The windows the user has open are their work, not the job's: the run leaves them be.
    m_frame->Documents().SetOpenDocumentsAside(true);
    const ScriptRunResult result = RunScriptFile(
        path.toStdString(), [&say](const std::string& line) { say(QString::fromStdString(line)); });
    m_frame->Documents().SetOpenDocumentsAside(false);
    CSingleInstance::Answer answer;
    answer.status = ScriptExitStatus(result);
    // The operator sees why a script handed over did not run; its starter may have no
    // terminal. The box is the request's: a starter that goes (told to end, or killed) takes
    // it with it, and the requests after it are not held up.
    if (result.end == ScriptEnd::NotStarted && !RunsScripts()) {
        m_notRunText = ErrorTextFor(IDS_SCRIPT_NOT_RUN, path.toStdString());
        ErrorBoxFormatted(m_notRunText);
        m_notRunText.clear();
    }
    return answer;
}
