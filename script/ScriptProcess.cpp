#include "script/ScriptProcess.h"

#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"
#include "script/ProgramTree.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Steps of the wait for the program; after each, one waiting event is dispatched.
constexpr int kWaitStepMs = 100;

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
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

// Qel's pace while a tree ends: the program's clock, and its events let through between looks.
class CQelPace final : public ITreeEndingPace {
public:
    uint64_t NowMs() override { return Clock().NowMs(); }
    void BetweenLooks() override {
        PumpMessages();
        Clock().SleepMs(kTreeLookMs);
    }
};

// Ends the program and everything it started; the program's exit status.
int EndTree(CProgramTree& tree) {
    CQelPace pace;
    tree.End(pace);
    int exitCode = 0;
    tree.Ended(exitCode, true);
    return exitCode;
}

// Waits for the program, dispatching one event after every step that found it still running;
// ends it and what it started once stop holds.
ProgramRun WaitForProgram(CProgramTree& tree, const std::function<bool()>& stop, int& exitCode) {
    while (!tree.Ended(exitCode)) {
        if (stop && stop()) {
            exitCode = EndTree(tree);
            return ProgramRun::Ended;
        }
        pollfd wake{tree.WaitHandle(), POLLIN, 0};
        if (::poll(&wake, 1, kWaitStepMs) == 0)
            PumpMessages();
    }
    return ProgramRun::Exited;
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
    CProgramTree tree;
    const bool started = tree.Start(program, argv.data(), actions, attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    const ProgramRun run = started ? WaitForProgram(tree, stop, exitCode) : ProgramRun::NotStarted;
    if (terminal >= 0)
        TakeTerminalBack(terminal);
    return run;
}
