#pragma once
// Whether a wait for the programmer is to give up: a signal came (noted by the signal handler
// itself, so a wait sees it before the event loop hears of it), the operator pressed Abort in
// the window of the operation under way, or the program ends and the programmer has kept the
// wait idle for a while. Each signal and each Abort stops one wait: the commands that follow
// (the status that says the operation was aborted, the return to idle) still get their answers.
// While an operation's window is watched, a look lets its events through first, so that its
// Abort button and a signal's notice are heard during the wait.
//
// A stop also holds beyond the wait it broke off: once requested, no further work may start
// on the programmer (StopRequested), whatever question was answered meanwhile.
//
// Every wait of the program asks one question, WaitMustEnd: has the run it belongs to (an
// operation, a script's run) been told to stop (its Abort or Cancel, a signal, the starter of
// a handed script gone), or has the programmer that run needs been lost? Either ends every
// wait of the run at once; the run then takes nothing more, and says why once.

#include <cstdint>
#include <functional>

// How often a wait that has nothing to read looks at stop requests.
constexpr uint32_t kStopLookMs = 50;
// Once the program ends, a wait left idle this long by the programmer gives up.
constexpr uint32_t kEndingWaitMs = 1000;

// From the signal handler: async-signal-safe.
void NoteStopSignal(int signal);
// The signal that is ending the program, as its handler noted it or the event loop heard
// it; 0 when none came.
int StopSignal();
// Forgets the signals (tests).
void ResetStopSignals();

// A stop is requested: a signal came, the program ends, or an operation or run under way (any
// of the nested ones watched) was aborted.
bool StopRequested();
// A signal came, or the program ends: a stop from outside the program's windows.
bool StopSignalled();
// An operation is under way: its window is watched (CAbortWatch of the kind Operation).
bool OperationWatched();

// Whether the programmer's link is lost now (the USB adapter in use unplugged); the program
// installs it, null removes it (then it never is).
void SetProgrammerLossCheck(std::function<bool()> lost);
// An operation or a run is watched, and the programmer it needs has been lost.
bool ProgrammerLostForRun();
// The one question of every wait: StopRequested, or ProgrammerLostForRun.
bool WaitMustEnd();
// A Cancel of a wait's own window (the progress of a wait that lasts) is the Abort of what it
// waits for: the innermost watch that can be aborted is. False when none can.
bool AbortWatched();

// For its lifetime, the operation (or the whole run) whose Abort flag `aborted` reads is
// watched (nested watches: the innermost counts). abort, when given, aborts it (a Cancel of a
// wait inside it).
class CAbortWatch {
public:
    enum class Kind {
        Operation, // one operation and its report: the waits for the programmer look at it
        Run,       // a script's run: its Abort stops every wait inside it
    };
    explicit CAbortWatch(std::function<bool()> aborted, Kind kind = Kind::Operation,
                         std::function<void()> abort = {});
    ~CAbortWatch();
    CAbortWatch(const CAbortWatch&) = delete;
    CAbortWatch& operator=(const CAbortWatch&) = delete;

    // The operation was aborted and no wait has given up for it yet; the next call is false.
    bool TakeAbort();
    // The operation was aborted, whether or not a wait gave up for it.
    bool IsAborted() const { return m_aborted && m_aborted(); }
    // The watch this one is nested in; null for the outermost.
    CAbortWatch* Outer() const { return m_outer; }
    Kind GetKind() const { return m_kind; }
    // Aborts what is watched; false when it cannot be aborted from here.
    bool Abort() const;

private:
    std::function<bool()> m_aborted;
    Kind m_kind;
    std::function<void()> m_abort;
    CAbortWatch* m_outer = nullptr;
    bool m_taken = false;
};

// The looks of the waits at stop requests, paced on the program's clock.
class CStopLook {
public:
    // True when the wait is to give up: one look every kStopLookMs over all the waits, so a
    // stream of short waits looks as one long wait does. idleMs: how long the programmer has
    // kept this wait idle.
    bool Stopped(uint64_t idleMs);
};
