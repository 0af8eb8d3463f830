// The lock by which one program runs for each user: one holder, seen held by a look that does
// not take it, free again the moment its holder ends however it ends (also killed, its file
// left behind), and no file left by a holder that lets go.

#include "platform/InstanceLock.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A process of its own that takes the lock and holds it until it is killed; its pid, once it
// holds it.
class CHolder {
public:
    explicit CHolder(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            CInstanceLock lock(path);
            const char taken = lock.Take() == CInstanceLock::State::Free ? 'y' : 'n';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char taken = 'n';
        m_holds = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~CHolder() { Kill(); }
    bool Holds() const { return m_holds; }
    // Ends it as kill -9 would: nothing of its own runs.
    void Kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_holds = false;
};

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { path = MakeTestFolder("instance-lock") + "qel.lock"; }
    std::string path;
};

TEST_F(InstanceLockTest, OneHolderALookTakesNothingAndTheFileGoesWithTheHolder) {
    CInstanceLock first(path), later(path);
    EXPECT_EQ(later.Look(), CInstanceLock::State::Free);
    EXPECT_FALSE(Exists(path)) << "a look made the file";
    ASSERT_EQ(first.Take(), CInstanceLock::State::Free);
    EXPECT_TRUE(first.Holds());
    // Within one process too the lock is one holder's: it belongs to the open file.
    EXPECT_EQ(later.Look(), CInstanceLock::State::Held);
    EXPECT_EQ(later.Take(), CInstanceLock::State::Held);
    EXPECT_FALSE(later.Holds());
    first.Release();
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(later.Look(), CInstanceLock::State::Free);
    EXPECT_EQ(later.Take(), CInstanceLock::State::Free);
}

TEST_F(InstanceLockTest, AHolderKilledLeavesItsFileButNotTheLock) {
    CHolder holder(path);
    ASSERT_TRUE(holder.Holds());
    CInstanceLock later(path);
    EXPECT_EQ(later.Look(), CInstanceLock::State::Held);
    EXPECT_EQ(later.Take(), CInstanceLock::State::Held);
    holder.Kill();
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(later.Look(), CInstanceLock::State::Free);
    EXPECT_EQ(later.Take(), CInstanceLock::State::Free);
    // Its own now: another process finds it held.
    CHolder next(path);
    EXPECT_FALSE(next.Holds());
}

TEST_F(InstanceLockTest, AFolderWhereNoFileCanBeMadeTellsNothing) {
    CInstanceLock lock("/nonexistent-folder/qel.lock");
    EXPECT_EQ(lock.Take(), CInstanceLock::State::Unknown);
    EXPECT_EQ(lock.Look(), CInstanceLock::State::Free);
}

} // namespace
