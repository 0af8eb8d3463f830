#include "platform/ForcedEnd.h"

#include <csignal>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Read in the handlers: each a value a handler may read whole.
volatile std::sig_atomic_t g_enabled = 0;
volatile std::sig_atomic_t g_armed = 0;
volatile std::sig_atomic_t g_ms = 0;
volatile std::sig_atomic_t g_runMs = 0;
volatile std::sig_atomic_t g_status = 0;
volatile std::sig_atomic_t g_runStatus = 0;
volatile std::sig_atomic_t g_running = 0;
// The status fixed when the timer was armed.
volatile std::sig_atomic_t g_forcedStatus = 0;

void EndRegardless(int) { ::_exit(g_forcedStatus); }

} // namespace

void EnableForcedEnd(int ms, int runMs, int runStatus) {
    g_ms = ms;
    g_runMs = runMs;
    g_runStatus = runStatus;
    struct sigaction action {};
    action.sa_handler = EndRegardless;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    g_enabled = 1;
}

void PublishForcedEndStatus(int status) { g_status = status; }

void NoteScriptRunInProgress(bool running) { g_running = running ? 1 : 0; }

void ArmForcedEnd() {
    if (!g_enabled || g_armed)
        return;
    g_armed = 1;
    const int ms = g_running ? g_runMs : g_ms;
    g_forcedStatus = g_running ? g_runStatus : g_status;
    itimerval forced{};
    forced.it_value.tv_sec = ms / 1000;
    forced.it_value.tv_usec = (ms % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &forced, nullptr);
}

bool ForcedEndArmed() { return g_armed != 0; }
