// The lock of a file shared between processes and rewritten by renaming a new file over it:
// one holder at a time, the holder after a replacement takes the new file, a wait that gives
// up after its time, and nothing that is not a regular file.

#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTestFolder("file-lock");
        path = folder + "shared.sno";
        WriteFileText(path, "first");
    }
    std::string folder, path;
};

TEST_F(FileLockTest, OneHolderAtATimeAndTheNextReadsWhatTheLastLeft) {
    CFileLock holder, next;
    ASSERT_TRUE(holder.TryLock(path));
    EXPECT_EQ(holder.Read(), "first");
    EXPECT_FALSE(next.TryLock(path));
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The holder replaces the file, then lets it go: the next holder has the new one.
    ASSERT_TRUE(WriteFileReplacing(path, "second"));
    holder.Unlock();
    ASSERT_TRUE(next.TryLock(path));
    EXPECT_EQ(next.Read(), "second");
    // Nobody else has the new file while the next holder does.
    CFileLock third;
    EXPECT_FALSE(third.TryLock(path));
    next.Unlock();
    EXPECT_TRUE(third.TryLock(path));
}

TEST_F(FileLockTest, AWaitGivesUpAfterItsTimeAndCanBeStopped) {
    CScopedFakeClock clock;
    CFileLock holder, waiter;
    ASSERT_TRUE(holder.TryLock(path));
    int looks = 0;
    const uint64_t start = clock.NowMs();
    EXPECT_FALSE(waiter.Lock(path, 5000, [&](const CFileLock::Wait&) { return ++looks, true; }));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_GE(clock.NowMs() - start, 5000u);
    EXPECT_GT(looks, 0);
    // A wait told to stop stops at once.
    looks = 0;
    EXPECT_FALSE(waiter.Lock(path, 5000, [&](const CFileLock::Wait&) { return ++looks, false; }));
    EXPECT_EQ(looks, 1);
    // Freed meanwhile: had at once.
    holder.Unlock();
    EXPECT_TRUE(waiter.Lock(path, 5000));
    EXPECT_TRUE(waiter.IsLocked());
}

// Only a file held without a change for the whole bound ends the wait: a holder that puts a
// new copy in place has got on with its work, and the count starts again from there.
TEST_F(FileLockTest, AWaitLastsWhileTheHolderKeepsReplacingTheFile) {
    CScopedFakeClock clock;
    CFileLock holder, waiter;
    ASSERT_TRUE(holder.TryLock(path));
    int replaced = 0;
    uint64_t longestHeld = 0;
    const auto between = [&](const CFileLock::Wait& wait) {
        longestHeld = std::max(longestHeld, wait.heldMs);
        if (wait.waitedMs >= 4000u * static_cast<uint64_t>(replaced + 1) && replaced < 3) {
            // Another station's turn: it replaced the file and has the new one at once.
            EXPECT_TRUE(WriteFileReplacing(path, "turn " + std::to_string(++replaced)));
            holder.Unlock();
            EXPECT_TRUE(holder.TryLock(path));
        }
        return true;
    };
    const uint64_t start = clock.NowMs();
    EXPECT_FALSE(waiter.Lock(path, 5000, between));
    EXPECT_EQ(errno, EWOULDBLOCK);
    // Three turns 4 s apart, then held unchanged for the bound.
    EXPECT_EQ(replaced, 3);
    EXPECT_GE(clock.NowMs() - start, 12000u + 5000u);
    EXPECT_LT(longestHeld, 5000u);
    // Let go during the wait: had, with what the last holder left.
    replaced = 0;
    EXPECT_TRUE(waiter.Lock(path, 5000, [&](const CFileLock::Wait& wait) {
        if (wait.waitedMs >= 4500)
            holder.Unlock();
        return true;
    }));
    EXPECT_EQ(waiter.Read(), "turn 3");
}

TEST_F(FileLockTest, OnlyARegularFileIsLockedAndNothingBlocks) {
    ASSERT_EQ(::mkdir((folder + "folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        int error;
    } cases[] = {{"folder", EISDIR}, {"fifo", EINVAL}, {"missing", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFileLock lock;
        EXPECT_FALSE(lock.Lock(folder + c.name, 5000));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(lock.IsLocked());
    }
    // A file the user may only read is still locked, and read.
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    CFileLock readOnly;
    EXPECT_TRUE(readOnly.TryLock(path));
    EXPECT_EQ(readOnly.Read(), "first");
}

} // namespace
