#include "platform/Termination.h"

#include "platform/StopRequest.h"

#include <atomic>
#include <csignal>

namespace {
// Read by a later start's wait as well as by the loop, from any thread.
std::atomic<bool> g_requested = false;
std::atomic<int> g_signal = 0;
} // namespace

void RequestTermination(int signal) {
    g_signal = signal;
    g_requested = true;
}

bool TerminationRequested() { return g_requested; }

int TerminationSignal() { return g_requested ? g_signal.load() : 0; }

const char* SignalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void ResetTermination() {
    g_requested = false;
    g_signal = 0;
    ResetStopSignals();
}
