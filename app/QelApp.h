#pragma once
// The program: one instance at a time, the main window, the connection to the programmer,
// the working folder and the command line (a file to open, or a script run as an unattended
// job after which the program closes). A later start hands its command line to the running
// program: a file opens there, and a script runs there (the program stays open), with its
// result told to the later start's shell.

#include "app/SingleInstance.h"
#include "controllers/ScriptController.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CMainFrame;

class CQelApp {
public:
    // The command line's file or script: none, or one (main refuses anything else). instance:
    // the one instance, claimed already by the start (none: Start claims it).
    explicit CQelApp(QStringList arguments, std::unique_ptr<CSingleInstance> instance = nullptr);
    ~CQelApp();

    // The start-up; false when this process is not to run (another instance runs). After an
    // abort at the connection the window closes as soon as events run.
    bool Start();
    CMainFrame* MainWindow() { return m_frame.get(); }
    // The command-line file, made absolute before anything changes the working folder.
    const QString& CommandLineFile() const { return m_file; }
    // What the program tells its caller when it ends: 0, or for a script run from the command
    // line how the script ended (ScriptExitStatus). A start that handed its command line to the
    // running program: 0, 1 when a file was not taken, or for a script how it ended there.
    int ExitStatus() const { return m_exitStatus; }
    // The status of a program ended now, before it could finish: a script given on the command
    // line that has not ended counts as aborted.
    int StatusIfEndedNow() const;
    // A script handed over by a later start runs on, and that start has gone or asks that it
    // stop: the run is to end with its windows, the program stays.
    std::function<void()> onRunAbandoned;
    // A later start: hands the command line's file (absolute, or empty to raise the window) to
    // the program that runs, through its instance, whose lock another holds; waits for what
    // became of it and tells the shell why it was not done. The exit status: 0 when it was done
    // (the window raised, the file open in a window), 1 when a file was not, or for a script how
    // it ended there; nothing when the place became free before the request was taken (the
    // first went), so that this start may take it. Needs no window system.
    static std::optional<int> HandOver(CSingleInstance& instance, const QString& file);
    static bool IsScriptFile(const QString& path);

private:
    void RestoreWorkingFolder();
    void ShowTipAtStartup();
    void ProcessCommandLine();
    // Runs the command-line script in the job report, then closes the program.
    void RunCommandLineScript();
    using SayLine = std::function<void(const std::string&)>;
    // A line to the shell that started the command line's script.
    SayLine ToStarter() const;
    // The command line's script is not run: the programmer's adapter was unplugged before it
    // began (told once, with its line). False when the programmer is there.
    bool ProgrammerLostBeforeRun(const SayLine& say);
    // A programmer that runs scripts is connected (on line or in demo mode).
    bool RunsScripts() const;
    // Runs a script file in the job report; each error of the run is also said, one line each,
    // as it comes.
    ScriptRunResult RunScriptFile(const std::string& path, const SayLine& say);
    // The box that says a handed script was not run goes with its starter.
    void CloseNotRunBox();
    // The running program: what a later start asked for.
    CSingleInstance::Answer Serve(const CSingleInstance::Request& request,
                                  const CSingleInstance::Say& say);
    CSingleInstance::Answer ServeFile(const QString& path, const CSingleInstance::Say& say);
    CSingleInstance::Answer ServeScript(const QString& path, const CSingleInstance::Say& say);
    void Raise();

    QString m_file;
    int m_exitStatus = 0;
    // The command line's script has ended (or will not run): its status is known.
    bool m_scriptEnded = false;
    // The start is over: the window takes what later starts hand over.
    bool m_ready = false;
    // The starter of the script handed over and running now has gone, or asked it to stop.
    bool m_runAbandoned = false;
    // The text of the box up now that says a handed script was not run; empty when none is.
    std::string m_notRunText;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CMainFrame> m_frame;
};
