#include "platform/Termination.h"

#include "platform/StopRequest.h"

#include <csignal>

namespace {
bool g_requested = false;
int g_signal = 0;
} // namespace

void RequestTermination(int signal) {
    g_requested = true;
    g_signal = signal;
}

bool TerminationRequested() { return g_requested; }

int TerminationSignal() { return g_requested ? g_signal : 0; }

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
