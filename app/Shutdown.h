#pragma once
// The end of the program on a signal (SIGTERM from a service stop, `timeout` or a logout;
// SIGINT from the terminal; SIGHUP from a closed terminal or a dropped connection), as the
// operator would end it with Cancel and Abort, asking nothing: a script run is aborted and
// puts the settings from before the run back, every modal window is cancelled, also those
// that come up meanwhile, and once the main loop is back at its top the main window closes
// without questions. Repeated signals do no harm.

#include <QObject>
#include <QTimer>

#include <functional>

class CMainFrame;

class CShutdown : public QObject {
    Q_OBJECT
public:
    // How often the modal windows are looked at while the program ends.
    static constexpr int kSweepMs = 100;

    // frame: the main window, when there is one.
    explicit CShutdown(std::function<CMainFrame*()> frame, QObject* parent = nullptr);

    // A signal came; called on the event loop.
    void OnSignal(int signal);
    // The starter of the script run in progress has gone (a later start that handed it over
    // was told to end): the run is aborted and its windows cancelled as on a signal, and the
    // program stays. False when no run was in progress.
    bool StopRun();
    // The main loop runs: the main window may close once no other loop runs inside it.
    void SetMainLoopRunning(bool running) { m_mainLoop = running; }
    // A script was running when the program was told to end, and was aborted.
    bool AbortedRun() const { return m_abortedRun; }
    // What the program tells its caller, given what the program would tell otherwise: a run
    // the signal aborted is an aborted run, however it was started.
    int ExitStatus(int status) const;

private:
    // One look at what still keeps the program, or the stopped run: the script run, the modal
    // windows, the main window.
    void Sweep();

    std::function<CMainFrame*()> m_frame;
    QTimer m_sweep;
    bool m_mainLoop = false;
    bool m_abortedRun = false;
};
