#pragma once
// The end of the program on a signal (SIGTERM from a service stop, `timeout` or a logout;
// SIGINT from the terminal; SIGHUP from a closed terminal or a dropped connection), as the
// operator would end it with Cancel and Abort, asking nothing: a script run is aborted and
// puts the settings from before the run back, every modal window is cancelled, also those
// that come up meanwhile, and once the main loop is back at its top the main window closes
// without questions. A window whose Cancel asks a question of its own (about edits it holds)
// and so stays open is closed without it at the next look, saving nothing. The end is bounded:
// whatever still holds the program when kEndWithinMs have passed, every event loop is told to
// end, and kForcedEndMs after the signal the process ends even if none did (during a script
// run, kProgramEndGraceMs later: a program the run started has that long to end). Repeated signals
// do no harm.

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class CMainFrame;

class CShutdown : public QObject {
    Q_OBJECT
public:
    // How often the modal windows are looked at while the program ends.
    static constexpr int kSweepMs = 100;
    // From the signal: every event loop is told to end, and the process ends regardless.
    static constexpr int kEndWithinMs = 1500;
    static constexpr int kForcedEndMs = 3000;

    // frame: the main window, when there is one.
    explicit CShutdown(std::function<CMainFrame*()> frame, QObject* parent = nullptr);

    // A signal came; called on the event loop.
    void OnSignal(int signal);
    // The end is bounded (the program's own; never in a test's process): kEndWithinMs after
    // the first signal every event loop still held by a window is told to end, and
    // kForcedEndMs after it the process ends even if the program has not (its main thread held
    // included: the signal handler itself arms that end), with the status the program last
    // published (platform/ForcedEnd.h), or, during a script run, kProgramEndGraceMs later as
    // an aborted run.
    void BoundTheEnd();
    // The process's part of the bound, from its first moment on: a signal then arms the end by
    // force, whatever the start is doing (its window system coming up included).
    static void EnableBound();
    // The starter of the script run in progress has gone (a later start that handed it over
    // was told to end): the run is aborted and its windows cancelled as on a signal, and the
    // program stays. False when no run was in progress.
    bool StopRun();
    // The main loop runs: the main window may close once no other loop runs inside it.
    void SetMainLoopRunning(bool running) { m_mainLoop = running; }
    // What the program tells its caller, given what the program would tell otherwise: a run
    // the signal aborted is an aborted run, however it was started.
    int ExitStatus(int status) const;

private:
    // One look at what still keeps the program, or the stopped run: the script run, the modal
    // windows, the main window.
    void Sweep();

    // Cancels the window in front; one that its Cancel left open is closed without asking.
    void CancelModal(QWidget* modal);

    std::function<CMainFrame*()> m_frame;
    QTimer m_sweep;
    // Since the first signal.
    QElapsedTimer m_ending;
    // The window whose Cancel was pressed last.
    QPointer<QDialog> m_cancelled;
    bool m_mainLoop = false;
    bool m_bounded = false;
    bool m_abortedRun = false;
};
