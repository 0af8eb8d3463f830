#include "app/QelApp.h"

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/ProgrammerCommands.h"
#include "app/SingleInstance.h"
#include "app/TipDlg.h"
#include "app/TipWindow.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileExtDlg.h"
#include "controllers/ScriptLanguage.h"
#include "platform/EchoingUi.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/Termination.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <iostream>

namespace {
const char* const kInstanceName = "qel";

bool IsScriptFile(const QString& path) { return path.right(4).toLower() == ".scr"; }
} // namespace

CQelApp::CQelApp(QStringList arguments) {
    // Relative names mean the folder the user started in, whatever folder the program
    // later makes current.
    if (!arguments.isEmpty())
        m_file = QFileInfo(arguments.front()).absoluteFilePath();
}

CQelApp::~CQelApp() = default;

bool CQelApp::Start() {
    m_instance = std::make_unique<CSingleInstance>(kInstanceName);
    if (!m_instance->Claim()) {
        // The running program was raised; a script given here does not run, and a shell
        // waiting for its result must not take that for success.
        if (IsScriptFile(m_file)) {
            std::cerr << "Script not run: the program is already running\n";
            m_exitStatus = ScriptExitStatus({});
        }
        return false;
    }
    // Without a private temporary folder the program still runs, but swaps no pages out and
    // writes no reports; the user is told why once, here.
    PrepareTempFolder();
    m_frame = std::make_unique<CMainFrame>();
    m_frame->show();
    m_frame->activateWindow();
    // An abort has asked the window to close: the program ends as after Exit, and a script
    // given to it has not run.
    if (m_frame->ConnectProgrammer() == CONNECTION_ABORT) {
        if (IsScriptFile(m_file))
            m_exitStatus = ScriptExitStatus(
                {TerminationRequested() ? ScriptEnd::Aborted : ScriptEnd::NotStarted});
        return true;
    }
    FileDefaults().LoadSettings();
    LoadExtensions();
    RestoreWorkingFolder();
    m_frame->ProgrammerBar().RefreshSerialIndicator();
    m_frame->ProgrammerBar().RefreshSpecialIndicator();
    m_instance->onRaise = [this] {
        m_frame->showNormal();
        m_frame->raise();
        m_frame->activateWindow();
    };
    m_instance->Listen();
    ShowTipAtStartup();
    ProcessCommandLine();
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
    if (TerminationRequested()) {
        // Told to end before the job began: it is aborted, not run.
        result.end = ScriptEnd::Aborted;
    } else if (IScriptController* scripts = ScriptControllerOf(*m_frame)) {
        // Every error of the run also reaches the shell, one line each.
        CEchoingUi echo(std::cerr, "qel: " + m_file.toStdString() + ": ");
        result = scripts->RunScript(m_file.toStdString());
    } else {
        const std::string why = std::string("Script not run: ") + GetModelName(Shell().model) +
                                " programmers run no scripts in this version";
        EventLog().Write(why, LOG_LINE);
        std::cerr << why << '\n';
    }
    m_exitStatus = ScriptExitStatus(result);
    m_frame->close();
}
