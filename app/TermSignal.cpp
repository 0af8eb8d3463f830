#include "app/TermSignal.h"

#include "platform/ForcedEnd.h"
#include "platform/StopRequest.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
// The catch lasts for the whole process.
bool g_forTheProcess = false;

// The signals that end the program: a service stop or logout, the terminal's Ctrl-C, and a
// closed terminal or dropped connection.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
    const int saved = errno;
    // A wait for the programmer sees it at once, before the event loop hears of it, and the
    // bound on the end holds whatever the main thread does.
    NoteStopSignal(signal);
    ArmForcedEnd();
    const char byte = static_cast<char>(signal);
    // Only what is safe in a handler: one write to the pipe the event loop watches, never
    // blocking (a flood of signals that fills it loses only repeats).
    [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

// A write to a closed pipe fails with EPIPE instead of ending the program: a shell that stopped
// reading its standard error loses only the text. A handler, not SIG_IGN, so that the programs
// a script starts do not inherit the choice.
void OnBrokenPipe(int) {}

// A signal the process was started with ignored stays ignored: a shell's background job
// (SIGINT) or a start under nohup (SIGHUP) is not to be ended by it.
bool StartedIgnoring(int signal) {
    struct sigaction before {};
    return ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

// Whether each ending signal was ignored when the catch began.
bool g_ignored[std::size(kEndingSignals)] = {};

// The handlers and their pipe; false when the pipe cannot be made.
bool Catch() {
    if (g_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        g_ignored[i] = StartedIgnoring(kEndingSignals[i]);
        if (!g_ignored[i])
            ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    action.sa_handler = OnBrokenPipe;
    ::sigaction(SIGPIPE, &action, nullptr);
    // A start that executed itself again held them back on the way: one that came meanwhile is
    // heard now, by the handler just set.
    const sigset_t ending = CTermSignal::EndingSignals();
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    return true;
}

void Release() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::signal(kEndingSignals[i], g_ignored[i] ? SIG_IGN : SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    for (int& fd : g_pipe)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

} // namespace

void CTermSignal::CatchForTheProcess() { g_forTheProcess = Catch(); }

sigset_t CTermSignal::EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals)
        sigaddset(&set, signal);
    return set;
}

CTermSignal::CTermSignal(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    m_ownCatch = g_pipe[0] < 0;
    if (!Catch())
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] ssize_t n = ::read(g_pipe[1], &byte, 1);
        if (m_onSignal)
            m_onSignal(static_cast<unsigned char>(byte));
    });
}

CTermSignal::~CTermSignal() {
    delete m_notifier;
    if (m_ownCatch && !g_forTheProcess)
        Release();
}
