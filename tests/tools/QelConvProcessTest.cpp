// qelconv as a program of its own: its private temporary folder is its alone; a run that is
// killed leaves its folder for the next run to remove, a run still going keeps its own, and a
// folder that cannot be made stops the run with a message.

#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// qelconv running with TMPDIR set to a folder of the test's, its error output in a file.
class CQelconvProcess {
public:
    CQelconvProcess(const std::string& tmpdir, const std::vector<std::string>& args,
                    const std::string& errPath) {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "TMPDIR=", 7) != 0)
                env.emplace_back(*entry);
        env.push_back("TMPDIR=" + tmpdir);
        std::vector<std::string> argv = {QEL_QELCONV};
        argv.insert(argv.end(), args.begin(), args.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(),
                        Pointers(env).data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CQelconvProcess() { Kill(); }
    CQelconvProcess(const CQelconvProcess&) = delete;
    CQelconvProcess& operator=(const CQelconvProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Kills it at once, as kill -9 does, and waits for it to be gone.
    void Kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Waits for it to end; its exit status, or -1 when it did not end by itself.
    int Wait() {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t m_pid = -1;
};

// Tells, as the system reports it and without polling, when a program has made its private
// folder under a base folder: the folder is there with its lock file in place.
class CFolderWatch {
public:
    explicit CFolderWatch(std::string base) : m_base(std::move(base)) {
        m_fd = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(m_fd, m_base.c_str(), IN_CREATE);
    }
    ~CFolderWatch() { ::close(m_fd); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // The next folder made; empty when none came within a minute (the program failed).
    std::string NextFolder() {
        std::string folder;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            if (!folder.empty() && fs::exists(folder + "/owner.lock"))
                return folder;
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0)
                return {};
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? event->name : "";
                if (folder.empty() && (event->mask & IN_ISDIR) && name.rfind("qel-", 0) == 0 &&
                    m_seen.insert(name).second) {
                    folder = m_base + name;
                    // The lock's arrival wakes the wait; one already there is seen above.
                    ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string m_base;
    int m_fd = -1;
    std::set<std::string> m_seen;
};

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

class QelConvProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        base = MakeTestFolder("shared-tmp");
        WriteFileText(folder + "in.hex", IntelRecord(0, 0x20, {1, 2, 3}) + kIntelEnd);
    }
    // A conversion that runs to its end.
    int Convert(const std::string& out) {
        CQelconvProcess run(base, {folder + "in.hex", folder + out}, folder + out + ".err");
        return run.Wait();
    }
    std::string folder;
    std::string base;
};

TEST_F(QelConvProcessTest, AKilledRunsFolderGoesAtTheNextStartARunningOnesStays) {
    // Runs that wait for ever: their input is a pipe that no one writes.
    const std::string pipe = folder + "never-written.hex";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CFolderWatch watch(base);
    CQelconvProcess running(base, {pipe, folder + "running.s"}, folder + "running.err");
    ASSERT_TRUE(running.Started());
    const std::string runningFolder = watch.NextFolder();
    CQelconvProcess killed(base, {pipe, folder + "killed.s"}, folder + "killed.err");
    ASSERT_TRUE(killed.Started());
    const std::string killedFolder = watch.NextFolder();
    ASSERT_FALSE(runningFolder.empty()) << ReadFileText(folder + "running.err");
    ASSERT_FALSE(killedFolder.empty()) << ReadFileText(folder + "killed.err");
    WriteFileText(killedFolder + "/kv000000.tmp", std::string(4096, 'p'));

    killed.Kill();
    EXPECT_TRUE(fs::exists(killedFolder + "/kv000000.tmp"));
    EXPECT_EQ(Convert("next.s"), 0) << ReadFileText(folder + "next.s.err");
    // The killed run's folder went; the next run's own went as it ended.
    EXPECT_EQ(Entries(base), std::set<std::string>{runningFolder});

    running.Kill();
    EXPECT_EQ(Convert("last.s"), 0) << ReadFileText(folder + "last.s.err");
    EXPECT_TRUE(Entries(base).empty());
}

TEST_F(QelConvProcessTest, ATemporaryFolderThatCannotBeMadeStopsTheRun) {
    WriteFileText(folder + "plain", "");
    CQelconvProcess run(folder + "plain", {folder + "in.hex", folder + "out.s"}, folder + "err");
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_EQ(ReadFileText(folder + "err"), LoadString(IDS_TEMP_FOLDER_FAILED) + folder +
                                                "plain/qel-XXXXXX (" + std::strerror(ENOTDIR) +
                                                ")\n");
    EXPECT_FALSE(fs::exists(folder + "out.s"));
}

} // namespace
