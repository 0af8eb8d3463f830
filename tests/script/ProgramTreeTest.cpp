// The keeper of a program a script runs, on its own: how the program's end and a failed start
// come back, and that a tree that never started is never waited for.

#include "script/ProgramTree.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <vector>

namespace {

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

} // namespace
