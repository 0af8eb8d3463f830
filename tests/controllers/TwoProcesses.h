#pragma once
// Two stations at once: the same work runs in two child processes that start together (each
// waits until both are ready), and the lines each one produced come back to the test. What
// the children share is what real processes share: files, locks, nothing in memory.

#include "tests/support/TestEnvironment.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// work(station) runs in a child of its own, station 0 or 1. Lines of a child that did not
// end normally are empty.
inline std::array<std::vector<std::string>, 2>
RunAtOnceInTwoProcesses(const std::function<std::vector<std::string>(int station)>& work) {
    const std::string folder = MakeTestFolder("two-processes");
    int start[2] = {-1, -1};
    if (::pipe(start) != 0)
        return {};
    std::fflush(nullptr);
    pid_t children[2] = {-1, -1};
    for (int station = 0; station < 2; ++station) {
        children[station] = ::fork();
        if (children[station] != 0)
            continue;
        ::close(start[1]);
        char go = 0;
        // Returns when the test closes its end: both children are then under way.
        [[maybe_unused]] const ssize_t n = ::read(start[0], &go, 1);
        std::ostringstream out;
        for (const std::string& line : work(station))
            out << line << '\n';
        WriteFileText(folder + std::to_string(station), out.str());
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::array<std::vector<std::string>, 2> lines;
    for (int station = 0; station < 2; ++station) {
        int status = 0;
        if (children[station] < 0 ||
            ::waitpid(children[station], &status, 0) != children[station] || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            continue;
        std::istringstream in(ReadFileText(folder + std::to_string(station)));
        for (std::string line; std::getline(in, line);)
            lines[station].push_back(line);
    }
    return lines;
}

// work runs in another process, while this one waits (a station that acts while a window of
// this one stays open); the lines it produced, empty when it did not end normally.
inline std::vector<std::string>
RunInAnotherProcess(const std::function<std::vector<std::string>()>& work) {
    const std::string file = MakeTestFolder("other-process") + "lines";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::ostringstream out;
        for (const std::string& line : work())
            out << line << '\n';
        WriteFileText(file, out.str());
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    std::vector<std::string> lines;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return lines;
    std::istringstream in(ReadFileText(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
