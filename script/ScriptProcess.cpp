#include "script/ScriptProcess.h"

#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Steps of the wait for the program; after each, one waiting event is dispatched.
constexpr int kWaitStepMs = 100;

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Waits for the child, dispatching one event after every step that found it still running.
int WaitForChild(pid_t child) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            break;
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
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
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

bool RunProgramAndWait(std::string_view commandLine, bool showOutput, int& exitCode) {
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty())
        return false;
    const std::string program = FindProgram(words.front());
    if (program.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!showOutput)
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    exitCode = WaitForChild(child);
    return true;
}
