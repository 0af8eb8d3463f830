// qelconv as a program of its own: its private temporary folder is its alone; a run that is
// killed leaves its folder for the next run to remove, a run still going keeps its own, and a
// folder that cannot be made stops the run with a message.

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tools/qelconv/QelConv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// qelconv running with TMPDIR set to a folder of the test's, its error output in a file, or
// into the descriptor given.
class CQelconvProcess {
public:
    CQelconvProcess(const std::string& tmpdir, const std::vector<std::string>& args,
                    const std::string& errPath, int errFd = -1) {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "TMPDIR=", 7) != 0)
                env.emplace_back(*entry);
        env.push_back("TMPDIR=" + tmpdir);
        std::vector<std::string> argv = {QEL_QELCONV};
        argv.insert(argv.end(), args.begin(), args.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (errFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

    // The next folder made; empty when none came within kPatienceMs (the program failed).
    std::string NextFolder() {
        std::string folder;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            if (!folder.empty() && fs::exists(folder + "/owner.lock"))
                return folder;
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, kPatienceMs) <= 0)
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

// A pipe whose buffer is full and that nobody reads: a write to it waits for ever.
class CFullPipe {
public:
    CFullPipe() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            return;
        const int flags = ::fcntl(m_fds[1], F_GETFL);
        ::fcntl(m_fds[1], F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'f');
        while (::write(m_fds[1], block.data(), block.size()) > 0) {
        }
        ::fcntl(m_fds[1], F_SETFL, flags);
    }
    ~CFullPipe() {
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    CFullPipe(const CFullPipe&) = delete;
    CFullPipe& operator=(const CFullPipe&) = delete;
    int WriteEnd() const { return m_fds[1]; }

private:
    int m_fds[2] = {-1, -1};
};

TEST_F(QelConvProcessTest, AKilledRunsFolderGoesAtTheNextStartARunningOnesStays) {
    // Runs that wait for ever, with their folders made: the file they read has no end record,
    // and the warning they write about it goes to a pipe that no one reads.
    const std::string input = folder + "no-end.hex";
    WriteFileText(input, IntelRecord(0, 0x20, {1, 2, 3}));
    CFullPipe stuck;
    CFolderWatch watch(base);
    CQelconvProcess running(base, {input, folder + "running.s"}, "", stuck.WriteEnd());
    ASSERT_TRUE(running.Started());
    const std::string runningFolder = watch.NextFolder();
    CQelconvProcess killed(base, {input, folder + "killed.s"}, "", stuck.WriteEnd());
    ASSERT_TRUE(killed.Started());
    const std::string killedFolder = watch.NextFolder();
    ASSERT_FALSE(runningFolder.empty());
    ASSERT_FALSE(killedFolder.empty());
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

// Each entry of a folder: its name, the file it is (a file written anew is another) and what
// it holds.
std::map<std::string, std::pair<ino_t, std::string>> Contents(const std::string& folder) {
    std::map<std::string, std::pair<ino_t, std::string>> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        contents[entry.path().filename()] = {info.st_ino, ReadFileText(entry.path())};
    }
    return contents;
}

// A conversion goes by the user's settings and changes nothing where they are kept: not the
// file, not its lock, not what a killed writer left there (Qel's to sweep away). With no
// settings folder at all, none is made.
TEST_F(QelConvProcessTest, AConversionReadsTheSettingsAndWritesNothingBesideThem) {
    ResetSettings();
    {
        CRegistryKey key;
        ASSERT_EQ(key.Open("File Formats", "Intel Hex"), 0);
        ASSERT_EQ(key.SetDword("CsErrOk", 1), 0);
    }
    const std::string settings = SettingsFilePath();
    const std::string abandoned = MakeWritersTemporary(settings, 0, 3600);
    const auto before = Contents(GetConfigFolder());
    std::string record = IntelRecord(0, 0x20, {1, 2, 3});
    record[record.size() - 3] = record[record.size() - 3] == '0' ? '1' : '0';
    WriteFileText(folder + "in.hex", record + kIntelEnd);

    // Let through only by the setting read.
    EXPECT_EQ(Convert("out.s"), 0) << ReadFileText(folder + "out.s.err");
    EXPECT_NE(ReadFileText(folder + "out.s.err").find("checksum errors have been found"),
              std::string::npos);
    EXPECT_EQ(Contents(GetConfigFolder()), before);
    fs::remove(abandoned);
    ResetSettings();

    const std::string config = FindConfigFolder();
    ::setenv("QEL_CONFIG_DIR", (folder + "none/kvx-electronics").c_str(), 1);
    WriteFileText(folder + "in.hex", IntelRecord(0, 0x20, {1, 2, 3}) + kIntelEnd);
    const int status = Convert("fresh.s");
    ::setenv("QEL_CONFIG_DIR", config.c_str(), 1);
    EXPECT_EQ(status, 0) << ReadFileText(folder + "fresh.s.err");
    EXPECT_FALSE(fs::exists(folder + "none"));
}

TEST_F(QelConvProcessTest, ATemporaryFolderThatCannotBeMadeStopsTheRun) {
    WriteFileText(folder + "plain", "");
    CQelconvProcess run(folder + "plain", {folder + "in.hex", folder + "out.s"}, folder + "err");
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_EQ(ReadFileText(folder + "err"), "qelconv: " + LoadString(IDS_TEMP_FOLDER_FAILED) +
                                                folder + "plain/qel-XXXXXX (" +
                                                std::strerror(ENOTDIR) + ")\n");
    EXPECT_FALSE(fs::exists(folder + "out.s"));
}

// SIGTERM or SIGINT at the last steps of the save, the moment a signal hurts most: the run ends
// by the signal, its temporary file and its private folder gone, the old output as it was. The
// run is the conversion itself, in a child of the test, stopped there by the save's own steps.
TEST_F(QelConvProcessTest, ASignalEndsTheRunCleanly) {
    const struct {
        int signal;
        CObjFile::SaveStep step;
    } cases[] = {{SIGTERM, CObjFile::SaveStep::Written},
                 {SIGINT, CObjFile::SaveStep::BackedUp},
                 {SIGHUP, CObjFile::SaveStep::Written}};
    for (const auto& c : cases) {
        WriteFileText(folder + "out.s", "the good old output");
        // The child makes a folder of its own under base, as a new run does.
        DropTempFolder();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("TMPDIR", base.c_str(), 1);
            CObjFile::SetSaveStepHook([&c](CObjFile::SaveStep reached) {
                if (reached == c.step)
                    ::raise(c.signal);
            });
            std::ostringstream err;
            CQelConv conversion;
            ::_exit(100 + conversion.Run({folder + "in.hex", folder + "out.s"}, err));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(ReadFileText(folder + "out.s"), "the good old output");
        EXPECT_FALSE(fs::exists(folder + "out.$QP"));
        EXPECT_TRUE(Entries(base).empty());
    }
}

// A signal that comes once the conversion is over, as the program ends (a timeout that runs out
// just then): the output is whole and nothing of the run is left, not even its folder's lock.
TEST_F(QelConvProcessTest, ASignalAfterTheConversionLeavesNothingBehind) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        DropTempFolder();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("TMPDIR", base.c_str(), 1);
            std::ostringstream err;
            CQelConv conversion;
            const int status = conversion.Run({folder + "in.hex", folder + "out.s"}, err);
            ::raise(signal);
            ::_exit(100 + status);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReadFileText(folder + "out.s"), SRecord(1, 0x20, {1, 2, 3}) + "S9030000FC\r\n");
        EXPECT_TRUE(Entries(base).empty());
    }
}

// Another run saves over the file a run converts, again and again, keeping its backup as every
// save does (the old file takes a second name, then the new one is renamed over it): each
// conversion reads one whole version of the file, and none is refused as changed while it was
// read.
TEST_F(QelConvProcessTest, AFileSavedOverWithItsBackupWhileItIsReadIsReadWhole) {
    const std::vector<uint8_t> a = TestPattern(0x10000, 11);
    const std::vector<uint8_t> b = TestPattern(0x10000, 12);
    WriteFileText(folder + "a.bin", std::string(a.begin(), a.end()));
    WriteFileText(folder + "b.bin", std::string(b.begin(), b.end()));
    std::ostringstream err;
    ASSERT_EQ(CQelConv().Run({folder + "a.bin", folder + "out.bin"}, err), 0) << err.str();
    // The saver runs until its pipe closes.
    int stop[2] = {-1, -1};
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    DropTempFolder();
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        ::close(stop[1]);
        ::setenv("TMPDIR", base.c_str(), 1);
        int failed = 0;
        for (int save = 0;; ++save) {
            pollfd closed{stop[0], POLLIN, 0};
            if (::poll(&closed, 1, 0) > 0)
                ::_exit(failed);
            std::ostringstream saved;
            const std::string from = folder + (save % 2 ? "a.bin" : "b.bin");
            failed += CQelConv().Run({from, folder + "out.bin"}, saved) != 0;
        }
    }
    ::close(stop[0]);
    int refused = 0;
    int mixed = 0;
    for (int read = 0; read < 300; ++read) {
        std::ostringstream readErr;
        if (CQelConv().Run({folder + "out.bin", folder + "copy.bin"}, readErr) != 0) {
            ++refused;
            ADD_FAILURE() << readErr.str();
            continue;
        }
        const std::string copy = ReadFileText(folder + "copy.bin");
        mixed += copy != std::string(a.begin(), a.end()) && copy != std::string(b.begin(), b.end());
    }
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(fs::exists(folder + "out.BAK"));
}

// A file grown past the process's size limit: the write fails and the run says so and ends as
// after any failed save, instead of being killed by SIGXFSZ half way.
TEST_F(QelConvProcessTest, AFileSizeLimitFailsTheSaveCleanly) {
    WriteFileText(folder + "out.s", "old");
    // The run's errors come through a pipe: a file would be held to the same size limit.
    int errPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(errPipe[1], 2);
        ::setenv("TMPDIR", base.c_str(), 1);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string program = QEL_QELCONV, in = folder + "in.hex", out = folder + "out.s";
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(in.c_str()),
                              const_cast<char*>(out.c_str()), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(errPipe[1]);
    std::string errors;
    char chunk[256];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;)
        errors.append(chunk, static_cast<size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The message names the file the user gave, which could not be written, and why.
    EXPECT_EQ(errors, "qelconv: " + LoadString(IDS_FILE_WRITE_ERROR) + ": " + folder + "out.s (" +
                          std::strerror(EFBIG) + ")\n");
    EXPECT_EQ(ReadFileText(folder + "out.s"), "old");
    EXPECT_FALSE(fs::exists(folder + "out.$QP"));
    EXPECT_FALSE(fs::exists(folder + "out.BAK"));
    EXPECT_TRUE(Entries(base).empty());
}

} // namespace
