// The keeper of a program a script runs, on its own: how the program's end and a failed start
// come back, that a tree that never started is never waited for, and what the keeper does when
// Qel goes while the program runs: the tree ends with it.

#include "script/ProgramTree.h"

#include "tests/support/SystemCallFilter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A process's state letter and parent from /proc; false once it has gone.
bool ProcessState(pid_t pid, char& state, pid_t& parent) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos || paren + 4 >= line.size())
        return false;
    state = line[paren + 2];
    parent = static_cast<pid_t>(std::stol(line.substr(paren + 4)));
    return true;
}

// Whether the process still runs: one that has ended and waits to be reaped does not.
bool Runs(pid_t pid) {
    char state = 0;
    pid_t parent = 0;
    return ProcessState(pid, state, parent) && state != 'Z' && state != 'X';
}

pid_t ParentOf(pid_t pid) {
    char state = 0;
    pid_t parent = 0;
    return ProcessState(pid, state, parent) ? parent : -1;
}

// The process ids a program wrote to the file, one a line, once there are count of them
// (waiting up to a minute for them).
std::vector<pid_t> WrittenPids(const std::string& path, size_t count) {
    std::vector<pid_t> pids;
    for (int look = 0; look < 6000 && pids.size() < count; ++look) {
        pids.clear();
        std::ifstream file(path);
        for (long pid = 0; file >> pid;)
            pids.push_back(static_cast<pid_t>(pid));
        if (pids.size() < count)
            ::usleep(10000);
    }
    return pids;
}

// Whether the keeper's channel says something within a minute.
bool KeeperSpeaks(const CProgramTree& tree) {
    pollfd ready{tree.WaitHandle(), POLLIN, 0};
    return ::poll(&ready, 1, 60000) == 1;
}

struct ProgramEnd {
    const char* name;
    const char* command; // for /bin/sh -c
    int exitCode;
};

class ProgramTreeTest : public ::testing::TestWithParam<ProgramEnd> {
protected:
    // Starts the program at path, with the words as its arguments, under a keeper as RUN does.
    bool Start(CProgramTree& tree, const std::string& path, std::vector<std::string> words) {
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        const bool started = tree.Start(path, argv.data(), actions, attributes);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }
};

TEST_P(ProgramTreeTest, TheProgramsEndComesBackWithItsStatus) {
    CProgramTree tree;
    ASSERT_TRUE(Start(tree, "/bin/sh", {"sh", "-c", GetParam().command}));
    EXPECT_GT(tree.Program(), 0);
    int exitCode = -1;
    EXPECT_TRUE(tree.Ended(exitCode, true));
    EXPECT_EQ(exitCode, GetParam().exitCode);
    EXPECT_TRUE(tree.LiveMembers().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramTreeTest,
                         ::testing::Values(ProgramEnd{"exits", "exit 3", 3},
                                           ProgramEnd{"killed", "kill -KILL $$", 128 + 9},
                                           ProgramEnd{"terminated", "kill -TERM $$", 128 + 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTreeTest, AProgramThatCannotStartIsNoTree) {
    CProgramTree tree;
    EXPECT_FALSE(Start(tree, "/nonexistent/program", {"program"}));
    EXPECT_LE(tree.Program(), 0);
}

TEST_F(ProgramTreeTest, ATreeNeverStartedIsNeverWaitedFor) {
    CProgramTree tree;
    int exitCode = 0;
    EXPECT_FALSE(tree.Ended(exitCode, true));
    EXPECT_FALSE(tree.Ended(exitCode));
    EXPECT_TRUE(tree.LiveMembers().empty());
}

// Qel gone while its program runs (the tree let go before the program's end was told): the
// keeper ends the program and what it started, also what left its session and ignores hangup
// and terminate, and exits only then.
TEST_F(ProgramTreeTest, ATreeLetGoWhileItsProgramRunsEnds) {
    const std::string pids = MakeTestFolder("keeper") + "pids";
    const std::string program = "setsid sh -c 'trap \"\" HUP TERM; echo $$ >> " + pids +
                                "; exec sleep 60' & echo $$ >> " + pids + "; sleep 60";
    std::vector<pid_t> tree;
    {
        CProgramTree running;
        ASSERT_TRUE(Start(running, "/bin/sh", {"sh", "-c", program}));
        tree = WrittenPids(pids, 2);
        ASSERT_EQ(tree.size(), 2U);
        for (pid_t pid : tree)
            EXPECT_TRUE(Runs(pid)) << pid;
    }
    for (pid_t pid : tree)
        EXPECT_FALSE(Runs(pid)) << pid << " outlived its keeper";
}

// The keeper killed from outside: the program's end is not known, and the keeper's own death
// signal is not taken for the program's status.
TEST_F(ProgramTreeTest, AKeeperKilledIsNoProgramStatus) {
    CProgramTree tree;
    ASSERT_TRUE(Start(tree, "/bin/sleep", {"sleep", "60"}));
    const pid_t keeper = ParentOf(tree.Program());
    ASSERT_GT(keeper, 0);
    ::kill(keeper, SIGKILL);
    int exitCode = 0;
    EXPECT_TRUE(tree.Ended(exitCode, true));
    EXPECT_EQ(exitCode, -1);
    ::kill(tree.Program(), SIGKILL);
}

// A handler of Qel's never runs in the keeper: a signal whose handler Qel set ends the keeper
// as its default action does.
void CountSignal(int) {}
TEST_F(ProgramTreeTest, TheKeeperRunsNoHandlerOfQels) {
    struct sigaction handler {
    }, previous{};
    handler.sa_handler = CountSignal;
    sigemptyset(&handler.sa_mask);
    ::sigaction(SIGUSR1, &handler, &previous);
    CProgramTree tree;
    ASSERT_TRUE(Start(tree, "/bin/sleep", {"sleep", "3600"}));
    const pid_t keeper = ParentOf(tree.Program());
    ASSERT_GT(keeper, 0);
    ::kill(keeper, SIGUSR1);
    EXPECT_TRUE(KeeperSpeaks(tree)) << "the keeper ran the handler and went on";
    int exitCode = 0;
    if (Runs(keeper))
        ::kill(keeper, SIGKILL);
    EXPECT_TRUE(tree.Ended(exitCode, true));
    ::kill(tree.Program(), SIGKILL);
    ::sigaction(SIGUSR1, &previous, nullptr);
}

// On a kernel without close_range (before 5.9) the keeper still closes what it took from Qel.
// The call is taken away with a filter, in a child process of the test's own.
TEST_F(ProgramTreeTest, WithoutCloseRangeTheKeeperClosesWhatItTook) {
    constexpr int kNoFilter = 77;
    const std::string held = MakeTestFolder("keeper-descriptors") + "held";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!FailSystemCalls({__NR_close_range}, ENOSYS))
            ::_exit(kNoFilter);
        // Open in Qel, and not closed on exec: the keeper must close it itself.
        const int taken = ::open(held.c_str(), O_RDONLY | O_CREAT, 0644);
        CProgramTree tree;
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        char sleep[] = "sleep";
        char minute[] = "60";
        char* argv[] = {sleep, minute, nullptr};
        if (taken < 0 || !tree.Start("/bin/sleep", argv, actions, attributes))
            ::_exit(2);
        const std::string fds = "/proc/" + std::to_string(ParentOf(tree.Program())) + "/fd/";
        bool open = false;
        for (const auto& fd : std::filesystem::directory_iterator(fds)) {
            std::error_code ignored;
            open = open || std::filesystem::read_symlink(fd.path(), ignored) == held;
        }
        ::kill(tree.Program(), SIGKILL);
        ::_exit(open ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoFilter)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the keeper kept a descriptor of Qel's";
}

} // namespace
