#include "script/ProgramTree.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the keeper tells Qel, one record each.
enum News : int32_t {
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

void TellQel(int channel, int32_t tell, int32_t value) {
    const Record record{tell, value};
    [[maybe_unused]] ssize_t n = ::send(channel, &record, sizeof record, MSG_NOSIGNAL);
}

int32_t ExitCodeOf(const siginfo_t& info) {
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// A name made of decimal digits alone, as a number; -1 for any other.
long DecimalName(const char* name) {
    long value = 0;
    if (*name == '\0')
        return -1;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9' || value > 100000000)
            return -1;
        value = value * 10 + (*name - '0');
    }
    return value;
}

// An entry as getdents64 gives it.
struct linux_dirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Closes the descriptors from first to last. Kernels without close_range (before 5.9) list
// the open ones in /proc/self/fd; without that either, every number up to the limit is tried.
void CloseRange(unsigned first, unsigned last) {
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        rlimit limit{};
        const rlim_t most =
            ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                ? limit.rlim_cur
                : 65536;
        for (rlim_t fd = first; fd <= last && fd < most; ++fd)
            ::close(static_cast<int>(fd));
        return;
    }
    // A descriptor closed behind the listing's place does not move it.
    alignas(8) char entries[4096];
    long length = 0;
    while ((length = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0)
        for (long at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const linux_dirent64*>(entries + at);
            at += entry->d_reclen;
            const long fd = DecimalName(entry->d_name);
            if (fd >= 0 && fd != folder && fd >= first && fd <= last)
                ::close(static_cast<int>(fd));
        }
    ::close(folder);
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
        CloseRange(3, static_cast<unsigned>(channel) - 1);
    CloseRange(static_cast<unsigned>(channel) + 1, ~0U);
    return channel;
}

// Every signal whose handler the keeper took from Qel gets its default action: no code of
// Qel's runs in the keeper.
void DefaultHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction taken {};
        if (signal == SIGKILL || signal == SIGSTOP || ::sigaction(signal, nullptr, &taken) != 0)
            continue;
        if ((taken.sa_flags & SA_SIGINFO) ||
            (taken.sa_handler != SIG_DFL && taken.sa_handler != SIG_IGN)) {
            struct sigaction reset {};
            sigemptyset(&reset.sa_mask);
            reset.sa_handler = SIG_DFL;
            ::sigaction(signal, &reset, nullptr);
        }
    }
}

// ---- The processes of the tree ---------------------------------------------------------------
// Found without allocating, as the keeper must: the process table is read into fixed room.

struct Process {
    pid_t pid;
    pid_t parent;
    pid_t group;
    bool live;
    bool member;
};
constexpr int kMostProcesses = 32768;
Process g_processes[kMostProcesses];
// The tree's live processes, found below its root; in the keeper, those already signalled.
constexpr int kMostMembers = 4096;
CProgramTree::Member g_members[kMostMembers];
pid_t g_signalled[kMostMembers];
int g_signalledCount = 0;

uint64_t MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// One process's parent, group and state from /proc/<pid>/stat; false when it has gone.
bool ReadProcess(long pid, Process& process) {
    char path[32] = "/proc/";
    char digits[20];
    int count = 0;
    for (long rest = pid; rest > 0 && count < 20; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    int at = 6;
    while (count > 0)
        path[at++] = digits[--count];
    for (const char* tail = "/stat"; *tail;)
        path[at++] = *tail++;
    path[at] = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char line[512];
    const ssize_t n = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    line[n] = '\0';
    // After the name in parentheses (which may hold anything): state, parent, group.
    const char* field = nullptr;
    for (ssize_t i = n - 1; i >= 0 && !field; --i)
        if (line[i] == ')')
            field = line + i + 1;
    if (!field || field[0] != ' ' || field[1] == '\0' || field[2] != ' ')
        return false;
    const char state = field[1];
    long numbers[2] = {0, 0};
    const char* digit = field + 3;
    for (long& number : numbers) {
        for (; *digit >= '0' && *digit <= '9'; ++digit)
            number = number * 10 + (*digit - '0');
        if (*digit++ != ' ')
            return false;
    }
    process = {static_cast<pid_t>(pid), static_cast<pid_t>(numbers[0]),
               static_cast<pid_t>(numbers[1]), state != 'Z' && state != 'X', false};
    return true;
}

// The live processes below root (the keeper), into g_members; how many.
int FindMembers(pid_t root) {
    int processes = 0;
    const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    alignas(8) char entries[8192];
    long length = 0;
    while ((length = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0)
        for (long at = 0; at < length && processes < kMostProcesses;) {
            const auto* entry = reinterpret_cast<const linux_dirent64*>(entries + at);
            at += entry->d_reclen;
            const long pid = DecimalName(entry->d_name);
            if (pid > 0 && ReadProcess(pid, g_processes[processes]))
                ++processes;
        }
    ::close(folder);
    // Below the root, level by level: a process is a member once its parent is one.
    static pid_t below[kMostMembers];
    int found = 0;
    int live = 0;
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < processes && found < kMostMembers; ++i) {
            Process& process = g_processes[i];
            if (process.member)
                continue;
            bool under = process.parent == root;
            for (int j = 0; j < found && !under; ++j)
                under = below[j] == process.parent;
            if (!under)
                continue;
            process.member = true;
            below[found++] = process.pid;
            if (process.live)
                g_members[live++] = {process.pid, process.group};
            more = true;
        }
    }
    return live;
}

// ---- Ending the tree --------------------------------------------------------------------------

bool Signalled(pid_t pid) {
    for (int i = 0; i < g_signalledCount; ++i)
        if (g_signalled[i] == pid)
            return true;
    return false;
}

void NoteSignalled(pid_t pid) {
    if (g_signalledCount < kMostMembers)
        g_signalled[g_signalledCount++] = pid;
}

// Looks at the tree while it is killed: a process stuck in the kernel stays for as long as it
// likes, and is not waited for beyond these.
constexpr int kMostKillLooks = 1000;

// Ends the program's tree below root (its keeper), whoever ends it: Qel on Abort or a signal,
// the keeper once Qel has gone. Hangup and terminate to the program's group as one and to each
// process of the tree outside it (what left it, with setsid, say), then to each that comes
// meanwhile; once kProgramEndGraceMs have passed, kill what is left. Returns once no process of
// the tree runs. Nothing is reaped meanwhile, so that no process id of the tree goes to another
// process before the signals have reached it. It allocates nothing: the keeper calls it.
void EndTreeBelow(pid_t root, pid_t group, ITreeEndingPace& pace) {
    g_signalledCount = 0;
    int live = FindMembers(root);
    AskToEnd(-group);
    for (int i = 0; i < live; ++i) {
        if (g_members[i].group != group)
            AskToEnd(g_members[i].pid);
        NoteSignalled(g_members[i].pid);
    }
    const uint64_t start = pace.NowMs();
    while (true) {
        pace.BetweenLooks();
        live = FindMembers(root);
        if (live == 0)
            return;
        if (pace.NowMs() - start >= kProgramEndGraceMs)
            break;
        for (int i = 0; i < live; ++i)
            if (!Signalled(g_members[i].pid)) {
                AskToEnd(g_members[i].pid);
                NoteSignalled(g_members[i].pid);
            }
    }
    // A killed process starts nothing more: once a look finds none that was not killed, every
    // one has been.
    ::kill(-group, SIGKILL);
    g_signalledCount = 0;
    bool more = true;
    for (int looks = 0; more && live > 0 && looks < kMostKillLooks; ++looks) {
        more = false;
        for (int i = 0; i < live; ++i)
            if (!Signalled(g_members[i].pid)) {
                ::kill(g_members[i].pid, SIGKILL);
                NoteSignalled(g_members[i].pid);
                more = true;
            }
        live = FindMembers(root);
    }
}

// The keeper's pace: its own clock, and a sleep between looks (nothing else is safe there).
class CKeeperPace final : public ITreeEndingPace {
public:
    uint64_t NowMs() override { return MonotonicMs(); }
    void BetweenLooks() override { ::poll(nullptr, 0, kTreeLookMs); }
};

// The keeper's signals, name and process group, with only its channel to Qel left open (in
// channel). The descriptor that tells of its children's ends; -1 when it or the channel could
// not be had.
int SetUpKeeper(int& channel, pid_t qel) {
    g_qel = qel;
    DefaultHandlers();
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
    return channel < 0 ? -1 : childEnded;
}

// Tells Qel of the program's end once it has come: reaps what ended meanwhile, or, holding,
// leaves the program unreaped. Whether the end has been told.
bool TellProgramEnd(int channel, pid_t program, bool holding, bool told) {
    siginfo_t info{};
    if (holding) {
        if (!told &&
            ::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == program) {
            TellQel(channel, kEnded, ExitCodeOf(info));
            told = true;
        }
        return told;
    }
    while (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG) == 0 && info.si_pid != 0) {
        if (info.si_pid == program) {
            TellQel(channel, kEnded, ExitCodeOf(info));
            told = true;
        }
        info = {};
    }
    return told;
}

// Keeps the program until Qel goes: tells its end, holds it unreaped when asked, and ends its
// tree when Qel goes first.
[[noreturn]] void KeepProgram(int channel, int childEnded, pid_t program) {
    bool holding = false;
    bool told = false;
    while (true) {
        told = TellProgramEnd(channel, program, holding, told);
        pollfd wake[2] = {{channel, POLLIN, 0}, {childEnded, POLLIN, 0}};
        if (::poll(wake, 2, -1) < 0)
            continue;
        if (wake[1].revents & POLLIN) {
            signalfd_siginfo drained;
            while (::read(childEnded, &drained, sizeof drained) > 0) {
            }
        }
        if (!wake[0].revents)
            continue;
        char asked = 0;
        if (::read(channel, &asked, 1) <= 0) {
            // Closed before the program's end was told: Qel has gone. Nobody is left to wait
            // for the program or to end it: the keeper ends the tree as Abort does.
            if (!told) {
                CKeeperPace pace;
                EndTreeBelow(::getpid(), program, pace);
            }
            ::_exit(0);
        }
        if (asked == kHold && !holding) {
            holding = true;
            TellQel(channel, kHolding, 0);
        }
    }
}

[[noreturn]] void RunKeeper(int channel, pid_t qel, const char* path, char* const argv[],
                            const posix_spawn_file_actions_t* actions,
                            const posix_spawnattr_t* attributes) {
    const int childEnded = SetUpKeeper(channel, qel);
    // Without the channel or the wait for the program, the program is not started at all.
    if (childEnded < 0)
        ::_exit(0);
    pid_t program = 0;
    const int started = ::posix_spawn(&program, path, actions, attributes, argv, environ);
    TellQel(channel, kStarted, started == 0 ? program : -started);
    if (started != 0)
        ::_exit(0);
    KeepProgram(channel, childEnded, program);
}

} // namespace

// ---- Qel's side ----------------------------------------------------------------------------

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
        // nothing is waited for any longer. How the keeper ended is not the program's status.
        ::close(m_channel);
        m_channel = -1;
        int status = 0;
        while (::waitpid(m_keeper, &status, 0) < 0 && errno == EINTR) {
        }
        m_keeper = -1;
        m_holding = true;
        if (!m_ended) {
            m_ended = true;
            m_exitCode = -1;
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

void CProgramTree::End(ITreeEndingPace& pace) {
    Hold();
    if (m_keeper > 0 && m_program > 0)
        EndTreeBelow(m_keeper, m_program, pace);
}

std::vector<CProgramTree::Member> CProgramTree::LiveMembers() const {
    if (m_keeper <= 0)
        return {};
    const int live = FindMembers(m_keeper);
    return {g_members, g_members + live};
}

void AskToEnd(pid_t target) {
    ::kill(target, SIGHUP);
    ::kill(target, SIGTERM);
    ::kill(target, SIGCONT);
}
