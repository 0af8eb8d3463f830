#pragma once
// The program: one instance at a time, the main window, the connection to the programmer,
// the working folder and the command line (a file to open, or a script run as an unattended
// job after which the program closes).

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class CSingleInstance;

class CQelApp {
public:
    // The arguments of the command line after the program's name.
    explicit CQelApp(QStringList arguments);
    ~CQelApp();

    // The start-up; false when this process is not to run (another instance runs). After an
    // abort at the connection the window closes as soon as events run.
    bool Start();
    CMainFrame* MainWindow() { return m_frame.get(); }
    // The command-line file, made absolute before anything changes the working folder.
    const QString& CommandLineFile() const { return m_file; }
    // What the program tells its caller when it ends: 0, or for a script run from the command
    // line how the script ended (ScriptExitStatus).
    int ExitStatus() const { return m_exitStatus; }

private:
    void RestoreWorkingFolder();
    void ShowTipAtStartup();
    void ProcessCommandLine();
    // Runs the command-line script in the job report, then closes the program.
    void RunCommandLineScript();

    QString m_file;
    int m_exitStatus = 0;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CMainFrame> m_frame;
};
