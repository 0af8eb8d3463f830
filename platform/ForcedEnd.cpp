#include "platform/ForcedEnd.h"

#include "platform/HandlerRemove.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read in the handlers: each a value a handler may read whole.
volatile std::sig_atomic_t g_enabled = 0;
volatile std::sig_atomic_t g_armed = 0;
volatile std::sig_atomic_t g_ms = 0;
volatile std::sig_atomic_t g_runMs = 0;
volatile std::sig_atomic_t g_status = 0;
volatile std::sig_atomic_t g_runStatus = 0;
// What a run ends with until it publishes otherwise: an aborted run.
volatile std::sig_atomic_t g_runAborted = 0;
volatile std::sig_atomic_t g_running = 0;
// A run the end stopped: the program ends as aborted, whatever its own status says.
volatile std::sig_atomic_t g_runStoppedByEnd = 0;
// Made when the bound is enabled: timer_create is no call for a handler, timer_settime is.
timer_t g_timer{};

// What the forced end removes, by Leftover. Written only while SIGALRM is held back, so that
// the handler never reads a path half copied.
constexpr size_t kPathRoom = 4096;
constexpr size_t kLeftovers = 4;
char g_leftovers[kLeftovers][kPathRoom];
// The file each path names as this process made it (device 0: any): another process's file put
// at the name since is never removed.
dev_t g_leftoverDevices[kLeftovers];
ino_t g_leftoverInodes[kLeftovers];

// The socket goes before the lock: once the lock's file is gone another start may take the
// place, and the socket it makes then is its own.
void RemoveLeftovers() {
    for (int what : {static_cast<int>(Leftover::Replacement), static_cast<int>(Leftover::Socket),
                     static_cast<int>(Leftover::Lock)}) {
        if (!g_leftovers[what][0])
            continue;
        struct stat named {};
        if (g_leftoverDevices[what] != 0 &&
            (::lstat(g_leftovers[what], &named) != 0 || named.st_dev != g_leftoverDevices[what] ||
             named.st_ino != g_leftoverInodes[what]))
            continue;
        ::unlink(g_leftovers[what]);
    }
    if (const char* folder = g_leftovers[static_cast<int>(Leftover::TempFolder)]; folder[0])
        RemoveFolderInHandler(folder);
}

// The status is the one the program knows when the time runs out, not when it was armed: a
// run that has failed meanwhile ends as failed.
void EndRegardless(int) {
    RemoveLeftovers();
    if (g_running)
        ::_exit(g_runStatus);
    ::_exit(g_status == 0 && g_runStoppedByEnd ? g_runAborted : g_status);
}

} // namespace

void EnableForcedEnd(int ms, int runMs, int runStatus) {
    g_ms = ms;
    g_runMs = runMs;
    g_runStatus = runStatus;
    g_runAborted = runStatus;
    if (g_enabled)
        return;
    struct sigaction action {};
    action.sa_handler = EndRegardless;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &event, &g_timer) == 0)
        g_enabled = 1;
}

void PublishForcedEndStatus(int status) { g_status = status; }

void PublishRunForcedEndStatus(int status) { g_runStatus = status; }

void NoteRunStoppedByEnd() { g_runStoppedByEnd = 1; }

void NoteScriptRunInProgress(bool running) {
    if (running)
        g_runStatus = g_runAborted;
    g_running = running ? 1 : 0;
}

void ArmForcedEnd() {
    if (!g_enabled || g_armed)
        return;
    g_armed = 1;
    const int ms = g_running ? g_runMs : g_ms;
    itimerspec forced{};
    forced.it_value.tv_sec = ms / 1000;
    forced.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    ::timer_settime(g_timer, 0, &forced, nullptr);
}

bool ForcedEndArmed() { return g_armed != 0; }

void RemoveAtForcedEnd(Leftover what, const std::string& path) {
    sigset_t alarm, before;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarm, &before);
    char* room = g_leftovers[static_cast<int>(what)];
    // A path too long for the room is not kept: nothing rather than a cut name is removed.
    room[0] = '\0';
    struct stat made {};
    const bool known = !path.empty() && ::lstat(path.c_str(), &made) == 0;
    g_leftoverDevices[static_cast<int>(what)] = known ? made.st_dev : 0;
    g_leftoverInodes[static_cast<int>(what)] = known ? made.st_ino : 0;
    if (path.size() < kPathRoom)
        std::memcpy(room, path.c_str(), path.size() + 1);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
