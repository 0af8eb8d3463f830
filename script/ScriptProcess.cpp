#include "script/ScriptProcess.h"

#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

// Steps of the wait for the program; after each, one waiting event is dispatched.
constexpr int kWaitStepMs = 100;
// Steps of the wait for a program that is being ended.
constexpr uint32_t kEndStepMs = 20;

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The child's status once it has ended; false while it runs.
bool Reaped(pid_t child, int& status) {
    pid_t done = 0;
    do
        done = ::waitpid(child, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    return done == child || done < 0;
}

// The terminal the program was started from, when the program's group holds it; -1 when
// none does.
int ForegroundTerminal() {
    for (int fd : {0, 1, 2})
        if (::isatty(fd) && ::tcgetpgrp(fd) == ::getpgrp())
            return fd;
    return -1;
}

// Gives the terminal back to the program's group once the program that held it has ended. The
// program is not in the foreground then: the terminal's stop signal for that is held off.
void TakeTerminalBack(int terminal) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    ::tcsetpgrp(terminal, ::getpgrp());
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Whether a process of the group still runs. A member that has ended but that its parent has
// not reaped yet (a zombie) is gone: it holds nothing and ends nothing, and the wait is not
// for it.
bool GroupHasLiveMember(pid_t group) {
    if (::kill(-group, 0) != 0)
        return false;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return true;
    bool live = false;
    while (const dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // After the name in parentheses (which may hold anything): state, parent, group.
        const size_t paren = line.rfind(')');
        if (paren == std::string::npos)
            continue;
        char state = 0;
        long memberOf = 0;
        if (std::sscanf(line.c_str() + paren + 1, " %c %*d %ld", &state, &memberOf) == 2 &&
            memberOf == group && state != 'Z' && state != 'X') {
            live = true;
            break;
        }
    }
    ::closedir(processes);
    return live;
}

// Ends the child and everything in its group: hangup and terminate, then kill what is left
// when the time is up. Its status.
int EndChild(pid_t child) {
    const pid_t target = -child;
    ::kill(target, SIGHUP);
    ::kill(target, SIGTERM);
    // A stopped program sees neither until it runs again.
    ::kill(target, SIGCONT);
    IClock& clock = Clock();
    const uint64_t start = clock.NowMs();
    int status = 0;
    bool reaped = false;
    while (clock.NowMs() - start < kProgramEndGraceMs) {
        reaped = reaped || Reaped(child, status);
        if (reaped && !GroupHasLiveMember(child))
            return ExitCodeOf(status);
        PumpMessages();
        clock.SleepMs(kEndStepMs);
    }
    ::kill(target, SIGKILL);
    while (!reaped && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return ExitCodeOf(status);
}

// Waits for the child, dispatching one event after every step that found it still running;
// ends it once stop holds.
ProgramRun WaitForChild(pid_t child, const std::function<bool()>& stop, int& exitCode) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    ProgramRun run = ProgramRun::Exited;
    while (!Reaped(child, status)) {
        if (stop && stop()) {
            run = ProgramRun::Ended;
            break;
        }
        if (pidfd >= 0) {
            pollfd wake{pidfd, POLLIN, 0};
            if (::poll(&wake, 1, kWaitStepMs) == 0)
                PumpMessages();
        } else {
            PumpMessages();
            Clock().SleepMs(kWaitStepMs);
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    exitCode = run == ProgramRun::Ended ? EndChild(child) : ExitCodeOf(status);
    return run;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inQuotes = false;
    bool inWord = false;
    for (char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string FindProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        const std::string path = ResolveWindowsPath(name);
        return IsExecutableFile(path) ? path : std::string();
    }
    const char* search = std::getenv("PATH");
    const std::string folders = search ? search : "/usr/local/bin:/usr/bin:/bin";
    // As written first in every folder, then without regard to case.
    for (bool exact : {true, false}) {
        size_t start = 0;
        while (start <= folders.size()) {
            size_t colon = folders.find(':', start);
            if (colon == std::string::npos)
                colon = folders.size();
            std::string folder = folders.substr(start, colon - start);
            start = colon + 1;
            if (folder.empty())
                folder = ".";
            const std::string written = folder + "/" + name;
            const std::string path = exact ? written : ResolveWindowsPath(written);
            if (IsExecutableFile(path))
                return path;
        }
    }
    return {};
}

ProgramRun RunProgramAndWait(std::string_view commandLine, bool showOutput, int& exitCode,
                             const std::function<bool()>& stop,
                             std::string_view writtenCommandLine) {
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty())
        return ProgramRun::NotStarted;
    const std::vector<std::string> written = SplitCommandLine(writtenCommandLine);
    const std::string program = FindProgram(written.empty() ? words.front() : written.front());
    if (program.empty())
        return ProgramRun::NotStarted;
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program and what it starts form a group of their own, which is ended as one. A
    // hidden program reads and writes nothing; one that shows its output takes over the
    // terminal the program was started from, as a shell hands it to the job it runs, so that
    // it may read from it.
    const int terminal = showOutput ? ForegroundTerminal() : -1;
    if (!showOutput)
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (terminal >= 0)
        posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return ProgramRun::NotStarted;
    const ProgramRun run = WaitForChild(child, stop, exitCode);
    if (terminal >= 0)
        TakeTerminalBack(terminal);
    return run;
}
