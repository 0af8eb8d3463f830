#pragma once
// SIGTERM, SIGINT and SIGHUP reach the program on its event loop, never inside the signal
// handler, also while a modal window runs its own loop; the waits for the programmer see them
// at once (platform/StopRequest.h). SIGPIPE no longer ends the program: the write fails.
//
// The catch is the process's from CatchForTheProcess to its end: a signal that comes before
// any event loop watches (the start's first moments, between one application object and the
// next) is noted by the handler and waits in the pipe for the next watcher.

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

class CTermSignal : public QObject {
    Q_OBJECT
public:
    // Catches the ending signals from now on, for good; no watcher need exist yet. Signals
    // that a start held back across its re-start are let through then, and heard.
    static void CatchForTheProcess();
    // The ending signals, as a set (to hold them back across an exec).
    static sigset_t EndingSignals();

    // onSignal runs on the event loop with the signal's number, once for every signal, also
    // for one that came before this watcher. A watcher that found no catch for the process
    // makes one of its own, given back when it goes (tests).
    explicit CTermSignal(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~CTermSignal() override;

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    bool m_ownCatch = false;
};
