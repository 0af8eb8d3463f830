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

// A stop is requested: a signal came, the program ends, or an operation under way (any of the
// nested ones watched) was aborted.
bool StopRequested();
// An operation is under way: its window is watched (CAbortWatch).
bool OperationWatched();

// For its lifetime, the operation whose Abort flag `aborted` reads is watched (nested
// watches: the innermost counts).
class CAbortWatch {
public:
    explicit CAbortWatch(std::function<bool()> aborted);
    ~CAbortWatch();
    CAbortWatch(const CAbortWatch&) = delete;
    CAbortWatch& operator=(const CAbortWatch&) = delete;

    // The operation was aborted and no wait has given up for it yet; the next call is false.
    bool TakeAbort();
    // The operation was aborted, whether or not a wait gave up for it.
    bool IsAborted() const { return m_aborted && m_aborted(); }
    // The watch this one is nested in; null for the outermost.
    const CAbortWatch* Outer() const { return m_outer; }

private:
    std::function<bool()> m_aborted;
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
