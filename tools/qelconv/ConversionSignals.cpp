#include "tools/qelconv/ConversionSignals.h"

#include "platform/Folders.h"
#include "platform/HandlerRemove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// What the handler removes. Written only while the signals are held back, so the handler never
// sees a path half copied; read only by the handler.
constexpr size_t kPathRoom = 4096;
char g_folder[kPathRoom];
char g_temporary[kPathRoom];
char g_target[kPathRoom];
volatile sig_atomic_t g_saving = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Holds the ending signals back for its lifetime.
class CHeldSignals {
public:
    CHeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kEndingSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &m_before);
    }
    ~CHeldSignals() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    CHeldSignals(const CHeldSignals&) = delete;
    CHeldSignals& operator=(const CHeldSignals&) = delete;

private:
    sigset_t m_before;
};

// Copies a path for the handler; a path too long for the room is not taken (nothing that
// long is removed rather than a cut name).
void Keep(char* room, const std::string& path) {
    room[0] = '\0';
    if (path.size() < kPathRoom)
        std::memcpy(room, path.c_str(), path.size() + 1);
}

// Everything below runs in the signal handler: system calls only.

// The save's temporary file, unless it is the target itself (a file system that ignores case
// may give both names to one file).
void RemoveTemporary() {
    struct stat temporary {
    }, target{};
    if (::stat(g_temporary, &temporary) != 0)
        return;
    if (::stat(g_target, &target) == 0 && target.st_dev == temporary.st_dev &&
        target.st_ino == temporary.st_ino)
        return;
    ::unlink(g_temporary);
}

void OnEndingSignal(int signal) {
    if (g_saving && g_temporary[0])
        RemoveTemporary();
    if (g_folder[0])
        RemoveFolderInHandler(g_folder);
    // The handler was installed to run once (SA_RESETHAND): the signal, held back while it
    // runs, now ends the process as it would have without it.
    ::raise(signal);
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int ending : kEndingSignals)
        sigaddset(&action.sa_mask, ending);
    action.sa_flags = flags;
    sigaction(signal, &action, previous);
}

} // namespace

CConversionSignals::CConversionSignals() {
    g_folder[0] = g_temporary[0] = g_target[0] = '\0';
    g_saving = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        Install(kEndingSignals[i], OnEndingSignal, SA_RESETHAND, &m_previousEnding[i]);
    // A write past the size limit then fails with EFBIG instead of killing the process.
    Install(SIGXFSZ, SIG_IGN, 0, &m_previousXfsz);
}

CConversionSignals::~CConversionSignals() {
    CHeldSignals held;
    // The run's folder goes before its handlers do: a signal from now on, which ends the
    // process as it would have without them, finds nothing of the run to leave behind.
    if (g_folder[0])
        DropTempFolder();
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &m_previousEnding[i], nullptr);
    sigaction(SIGXFSZ, &m_previousXfsz, nullptr);
    g_saving = 0;
    g_folder[0] = '\0';
}

bool CConversionSignals::PrepareTempFolder() {
    CHeldSignals held;
    if (!::PrepareTempFolder())
        return false;
    Keep(g_folder, GetTempFolder());
    return true;
}

void CConversionSignals::BeginSave(const std::string& temporary, const std::string& target) {
    CHeldSignals held;
    Keep(g_temporary, temporary);
    Keep(g_target, target);
    g_saving = 1;
}

void CConversionSignals::EndSave() {
    CHeldSignals held;
    g_saving = 0;
}
