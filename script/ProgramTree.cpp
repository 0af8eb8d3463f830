#include "script/ProgramTree.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

extern char** environ;

namespace {

// What the keeper tells Qel, one record each.
enum Tell : int32_t {
    kStarted = 1, // value: the program's process id, or minus the error of its start
    kEnded = 2,   // value: the program's exit status, or 128 and the signal that ended it
    kHolding = 3, // the keeper reaps nothing from now on
};
struct Record {
    int32_t tell;
    int32_t value;
};
// What Qel tells the keeper; letting it go is closing the channel.
constexpr char kHold = 'H';

// The signals Qel ends on: the keeper hands them on to Qel, and the program gets them back as
// they were for Qel's own children.
constexpr int kHandedOn[] = {SIGHUP, SIGINT, SIGTERM};

// ---- The keeper ----------------------------------------------------------------------------
// It is a fork of a program with threads: until it exits it calls only what is safe there
// (system calls, posix_spawn), and never returns into Qel's code.

pid_t g_qel = 0;

void HandOn(int signal) {
    const int saved = errno;
    // Only while Qel is still its parent: once it has gone, nobody else is meant.
    if (::getppid() == g_qel)
        ::kill(g_qel, signal);
    errno = saved;
}

void Tell(int channel, int32_t tell, int32_t value) {
    const Record record{tell, value};
    [[maybe_unused]] ssize_t n = ::send(channel, &record, sizeof record, MSG_NOSIGNAL);
}

int32_t ExitCodeOf(const siginfo_t& info) {
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// Closes every descriptor the keeper took from Qel but the standard ones and the channel;
// the channel's new number.
int KeepOnlyChannel(int channel) {
    if (channel < 3) {
        const int moved = ::fcntl(channel, F_DUPFD_CLOEXEC, 3);
        ::close(channel);
        channel = moved;
    }
    if (channel > 3)
        ::close_range(3, static_cast<unsigned>(channel) - 1, 0);
    ::close_range(static_cast<unsigned>(channel) + 1, ~0U, 0);
    return channel;
}

[[noreturn]] void RunKeeper(int channel, pid_t qel, const char* path, char* const argv[],
                            const posix_spawn_file_actions_t* actions,
                            const posix_spawnattr_t* attributes) {
    g_qel = qel;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = HandOn;
    action.sa_flags = SA_RESTART;
    for (int signal : kHandedOn)
        ::sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &action, nullptr);
    // The program's end is waited for here, whatever Qel does with its own children's.
    action.sa_handler = SIG_DFL;
    action.sa_flags = 0;
    ::sigaction(SIGCHLD, &action, nullptr);
    ::prctl(PR_SET_NAME, "qel-keeper", 0, 0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    // A group of its own: what is sent to Qel's group (the terminal's Ctrl-C, timeout) reaches
    // Qel once, not a second time through the keeper.
    ::setpgid(0, 0);
    channel = KeepOnlyChannel(channel);
    sigset_t children;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    ::sigprocmask(SIG_SETMASK, &children, nullptr);
    const int childEnded = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without the channel or the wait for the program, the program is not started at all.
    if (channel < 0 || childEnded < 0)
        ::_exit(0);
    pid_t program = 0;
    const int started = ::posix_spawn(&program, path, actions, attributes, argv, environ);
    Tell(channel, kStarted, started == 0 ? program : -started);
    if (started != 0)
        ::_exit(0);
    bool holding = false;
    bool told = false;
    while (true) {
        siginfo_t info{};
        if (holding) {
            // The program's end is told, but the program is left unreaped.
            if (!told &&
                ::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) ==
                    0 &&
                info.si_pid == program) {
                Tell(channel, kEnded, ExitCodeOf(info));
                told = true;
            }
        } else {
            while (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) == 0 && info.si_pid != 0) {
                if (info.si_pid == program) {
                    Tell(channel, kEnded, ExitCodeOf(info));
                    told = true;
                }
                info = {};
            }
        }
        pollfd wake[2] = {{channel, POLLIN, 0}, {childEnded, POLLIN, 0}};
        if (::poll(wake, 2, -1) < 0)
            continue;
        if (wake[1].revents & POLLIN) {
            signalfd_siginfo drained;
            while (::read(childEnded, &drained, sizeof drained) > 0) {
            }
        }
        if (wake[0].revents) {
            char asked = 0;
            if (::read(channel, &asked, 1) <= 0)
                ::_exit(0);
            if (asked == kHold && !holding) {
                holding = true;
                Tell(channel, kHolding, 0);
            }
        }
    }
}

// ---- Qel's side ----------------------------------------------------------------------------

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
    pid_t group;
    bool live;
};

std::vector<ProcessEntry> AllProcesses() {
    std::vector<ProcessEntry> entries;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return entries;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char line[512];
        const ssize_t n = ::read(fd, line, sizeof line - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        line[n] = '\0';
        // After the name in parentheses (which may hold anything): state, parent, group.
        const char* paren = std::strrchr(line, ')');
        if (!paren)
            continue;
        char state = 0;
        long parent = 0;
        long group = 0;
        if (std::sscanf(paren + 1, " %c %ld %ld", &state, &parent, &group) == 3)
            entries.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(parent),
                               static_cast<pid_t>(group), state != 'Z' && state != 'X'});
    }
    ::closedir(processes);
    return entries;
}

} // namespace

bool CProgramTree::Start(const std::string& path, char* const argv[],
                         const posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes) {
    // The program gets the signal mask of the thread that runs it, and the default action for
    // the signals the keeper hands on, as if Qel had started it itself.
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kHandedOn)
        sigaddset(&defaults, signal);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    posix_spawnattr_setflags(
        &attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return false;
    const pid_t qel = ::getpid();
    // No handler of Qel's may run in the keeper before it has put in its own.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(channel[0]);
        RunKeeper(channel[1], qel, path.c_str(), argv, &actions, &attributes);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(channel[1]);
    if (keeper < 0) {
        ::close(channel[0]);
        return false;
    }
    m_keeper = keeper;
    m_channel = channel[0];
    return Receive(true) && m_program > 0;
}

CProgramTree::~CProgramTree() {
    if (m_channel >= 0)
        ::close(m_channel);
    if (m_keeper > 0) {
        int status = 0;
        while (::waitpid(m_keeper, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool CProgramTree::Receive(bool wait) {
    if (m_channel < 0)
        return false;
    Record record{};
    ssize_t n = 0;
    do
        n = ::recv(m_channel, &record, sizeof record, wait ? MSG_WAITALL : MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    if (n > 0 && n < static_cast<ssize_t>(sizeof record)) {
        // The rest of a record sent whole is on its way.
        const ssize_t rest =
            ::recv(m_channel, reinterpret_cast<char*>(&record) + n, sizeof record - n, MSG_WAITALL);
        n = rest > 0 ? n + rest : rest;
    }
    if (n != static_cast<ssize_t>(sizeof record)) {
        // The keeper has gone (killed from outside): the program's end is not known, and
        // nothing is waited for any longer.
        ::close(m_channel);
        m_channel = -1;
        int status = 0;
        while (::waitpid(m_keeper, &status, 0) < 0 && errno == EINTR) {
        }
        m_keeper = -1;
        m_holding = true;
        if (!m_ended) {
            m_ended = true;
            m_exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        }
        return false;
    }
    switch (record.tell) {
    case kStarted: m_program = record.value; break;
    case kEnded:
        m_ended = true;
        m_exitCode = record.value;
        break;
    case kHolding: m_holding = true; break;
    default: break;
    }
    return true;
}

bool CProgramTree::Ended(int& exitCode, bool wait) {
    while (!m_ended) {
        pollfd ready{m_channel, POLLIN, 0};
        if (!wait && ::poll(&ready, 1, 0) <= 0)
            break;
        // Without a keeper (none started) there is nothing to wait for.
        if (!Receive(true) && !m_ended)
            break;
    }
    exitCode = m_exitCode;
    return m_ended;
}

void CProgramTree::Hold() {
    const char hold = kHold;
    if (m_channel < 0 || ::send(m_channel, &hold, 1, MSG_NOSIGNAL) != 1)
        return;
    while (!m_holding && Receive(true)) {
    }
}

std::vector<CProgramTree::Member> CProgramTree::LiveMembers() const {
    std::vector<Member> members;
    if (m_keeper <= 0)
        return members;
    const std::vector<ProcessEntry> entries = AllProcesses();
    std::unordered_multimap<pid_t, const ProcessEntry*> children;
    for (const ProcessEntry& entry : entries)
        children.emplace(entry.parent, &entry);
    std::vector<pid_t> parents{m_keeper};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            parents.push_back(it->second->pid);
            if (it->second->live)
                members.push_back({it->second->pid, it->second->group});
        }
    }
    return members;
}
