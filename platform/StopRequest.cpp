#include "platform/StopRequest.h"

#include "platform/Clock.h"
#include "platform/Termination.h"
#include "platform/UiServices.h"

#include <csignal>

namespace {
// Signals noted by the handler, and how many of them have stopped a wait.
volatile std::sig_atomic_t g_signals = 0;
std::sig_atomic_t g_signalsSeen = 0;
// The count when the signals were last forgotten: any signal after it is a stop.
std::sig_atomic_t g_signalsForgotten = 0;
volatile std::sig_atomic_t g_lastSignal = 0;
CAbortWatch* g_watch = nullptr;
std::function<bool()> g_programmerLost;
// The last look of any wait: a stream of short waits (the stars of a long operation, one
// byte each) looks as often as one long wait would.
uint64_t g_lastLook = 0;
} // namespace

void NoteStopSignal(int signal) {
    g_lastSignal = signal;
    g_signals = g_signals + 1;
}

int StopSignal() { return TerminationSignal() ? TerminationSignal() : g_lastSignal; }

void ResetStopSignals() {
    g_signalsSeen = g_signalsForgotten = g_signals;
    g_lastSignal = 0;
}

// The innermost watch of an operation; null when no operation is under way.
CAbortWatch* OperationWatch() {
    for (CAbortWatch* watch = g_watch; watch; watch = watch->Outer())
        if (watch->GetKind() == CAbortWatch::Kind::Operation)
            return watch;
    return nullptr;
}

bool OperationWatched() { return OperationWatch() != nullptr; }

bool StopSignalled() { return g_signals != g_signalsForgotten || TerminationRequested(); }

bool StopRequested() {
    if (StopSignalled())
        return true;
    for (const CAbortWatch* watch = g_watch; watch; watch = watch->Outer())
        if (watch->IsAborted())
            return true;
    return false;
}

void SetProgrammerLossCheck(std::function<bool()> lost) { g_programmerLost = std::move(lost); }

bool ProgrammerLostForRun() { return g_watch && g_programmerLost && g_programmerLost(); }

bool WaitMustEnd() { return StopRequested() || ProgrammerLostForRun(); }

bool AbortWatched() {
    for (const CAbortWatch* watch = g_watch; watch; watch = watch->Outer())
        if (watch->Abort())
            return true;
    return false;
}

CAbortWatch::CAbortWatch(std::function<bool()> aborted, Kind kind, std::function<void()> abort)
    : m_aborted(std::move(aborted)), m_kind(kind), m_abort(std::move(abort)), m_outer(g_watch) {
    g_watch = this;
}

bool CAbortWatch::Abort() const {
    if (!m_abort)
        return false;
    m_abort();
    return true;
}

CAbortWatch::~CAbortWatch() { g_watch = m_outer; }

bool CAbortWatch::TakeAbort() {
    if (m_taken || !m_aborted || !m_aborted())
        return false;
    m_taken = true;
    return true;
}

bool CStopLook::Stopped(uint64_t idleMs) {
    const uint64_t now = Clock().NowMs();
    if (now - g_lastLook < kStopLookMs && now >= g_lastLook)
        return false;
    g_lastLook = now;
    // The window of the operation hears its Abort button and the signal's notice.
    CAbortWatch* operation = OperationWatch();
    if (operation)
        PumpMessages();
    const std::sig_atomic_t signals = g_signals;
    if (signals != g_signalsSeen) {
        g_signalsSeen = signals;
        return true;
    }
    if (operation && operation->TakeAbort())
        return true;
    return TerminationRequested() && idleMs >= kEndingWaitMs;
}
