// The private temporary folder of a process and the sweep of those that ended processes left:
// only folders of this program's naming, of this user, whose lock no one holds, go.

#include "platform/PrivateTempFolder.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) { return fs::is_directory(fs::symlink_status(path)); }

// A folder as a process that ended left it: its lock file there, held by no one.
void MakeLeftover(const std::string& folder) {
    fs::create_directories(folder);
    WriteFileText(folder + "/owner.lock", "");
    WriteFileText(folder + "/kv000000.tmp", "swapped page");
}

class PrivateTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { base = MakeTestFolder("shared-tmp"); }
    std::string base;
};

TEST_F(PrivateTempFolderTest, IsMadePrivateUnderTheBaseAndGoesWhenRemoved) {
    CPrivateTempFolder folder;
    ASSERT_TRUE(folder.Create(base));
    const std::string path = folder.Path();
    EXPECT_EQ(path.rfind(base + "qel-", 0), 0u) << path;
    EXPECT_EQ(path.size(), base.size() + 10);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(path + "/owner.lock"));
    EXPECT_FALSE(fs::exists(path + "/owner.lock.new"));
    WriteFileText(path + "/kv000000.tmp", "page");
    folder.Remove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(folder.IsMade());
}

TEST_F(PrivateTempFolderTest, ABaseThatIsNoFolderFailsWithNothingMade) {
    WriteFileText(base + "plain", "");
    CPrivateTempFolder folder;
    EXPECT_FALSE(folder.Create(base + "plain"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(folder.IsMade());
    EXPECT_FALSE(folder.Create(base + "missing"));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(PrivateTempFolderTest, TheSweepTakesOnlyLeftoversOfThisUser) {
    CPrivateTempFolder running;
    ASSERT_TRUE(running.Create(base));
    CPrivateTempFolder alsoRunning;
    ASSERT_TRUE(alsoRunning.Create(base));
    struct Entry {
        const char* name;
        bool goes;
    };
    const Entry leftovers[] = {
        {"qel-Ab12Cd", true},
        {"qel-000000", true},
        // Other names, though they look like leftovers.
        {"qel-Ab12C", false},
        {"qel-Ab12Cde", false},
        {"qel-Ab-2Cd", false},
        {"Qel-Ab12Cd", false},
        {"qeltest-Ab12Cd", false},
    };
    for (const Entry& entry : leftovers)
        MakeLeftover(base + entry.name);
    // A link to a leftover, and a plain file, by the name.
    MakeLeftover(base + "elsewhere");
    fs::create_directory_symlink(base + "elsewhere", base + "qel-Linked");
    WriteFileText(base + "qel-AFile0", "");

    EXPECT_EQ(CPrivateTempFolder::RemoveAbandoned(base), 2);
    for (const Entry& entry : leftovers)
        EXPECT_EQ(fs::exists(base + entry.name), !entry.goes) << entry.name;
    EXPECT_TRUE(IsFolder(running.Path()));
    EXPECT_TRUE(IsFolder(alsoRunning.Path()));
    EXPECT_TRUE(fs::is_symlink(base + "qel-Linked"));
    EXPECT_TRUE(fs::exists(base + "elsewhere/kv000000.tmp"));
    EXPECT_TRUE(fs::is_regular_file(base + "qel-AFile0"));
}

TEST_F(PrivateTempFolderTest, FoldersOfProcessesKilledWhileMakingThemGoTooUnlessTheirLockIsHeld) {
    // Killed between mkdtemp and the lock file, and between the lock file and its name.
    fs::create_directories(base + "qel-Empty0");
    fs::create_directories(base + "qel-NoLock");
    WriteFileText(base + "qel-NoLock/owner.lock.new", "");
    // A process about to give its held lock its name.
    fs::create_directories(base + "qel-Naming");
    const int held = ::open((base + "qel-Naming/owner.lock.new").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // No lock file at all, but a file of the user's: not a folder being made.
    fs::create_directories(base + "qel-Filled");
    WriteFileText(base + "qel-Filled/notes.txt", "mine");

    EXPECT_EQ(CPrivateTempFolder::RemoveAbandoned(base), 2);
    EXPECT_FALSE(fs::exists(base + "qel-Empty0"));
    EXPECT_FALSE(fs::exists(base + "qel-NoLock"));
    EXPECT_TRUE(fs::exists(base + "qel-Naming/owner.lock.new"));
    EXPECT_TRUE(fs::exists(base + "qel-Filled/notes.txt"));
    ::close(held);
}

TEST_F(PrivateTempFolderTest, ASweepAtAnyMomentOfTheMakingNeverTakesTheFolderItGives) {
    // Another process sweeps while this one is between two steps of making its folder; the
    // folder Create gives in the end is whole, its lock held, and no sweep takes it.
    using Step = CPrivateTempFolder::Step;
    for (Step at : {Step::FolderMade, Step::LockFileMade, Step::LockTaken}) {
        SCOPED_TRACE(static_cast<int>(at));
        std::string swept;
        CPrivateTempFolder::SetStepHook([&](Step step, const std::string& folder) {
            if (step == at && swept.empty()) {
                swept = folder;
                CPrivateTempFolder::RemoveAbandoned(base);
            }
        });
        CPrivateTempFolder folder;
        const bool made = folder.Create(base);
        CPrivateTempFolder::SetStepHook({});
        ASSERT_TRUE(made);
        // Swept before its lock was held, the folder was made again; after, it stayed.
        EXPECT_EQ(folder.Path() != swept, at != Step::LockTaken);
        EXPECT_TRUE(fs::exists(folder.Path() + "/owner.lock"));
        EXPECT_FALSE(fs::exists(folder.Path() + "/owner.lock.new"));
        EXPECT_EQ(CPrivateTempFolder::RemoveAbandoned(base), 0);
        EXPECT_TRUE(IsFolder(folder.Path()));
        // Only the folder given is left: none half made.
        int others = 0;
        for (const auto& entry : fs::directory_iterator(base))
            others += entry.path().string() != folder.Path();
        EXPECT_EQ(others, 0);
        folder.Remove();
    }
}

TEST_F(PrivateTempFolderTest, AnotherUsersLeftoverStays) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const std::string theirs = base + "qel-Theirs";
    MakeLeftover(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
    EXPECT_EQ(CPrivateTempFolder::RemoveAbandoned(base), 0);
    EXPECT_TRUE(fs::exists(theirs + "/kv000000.tmp"));
}

// The process's own folder, through the program's entry points.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::getenv("TMPDIR");
        base = MakeTestFolder("own-tmp");
        DropTempFolder();
    }
    void TearDown() override {
        setenv("TMPDIR", m_previous.c_str(), 1);
        DropTempFolder();
    }
    std::string base;

private:
    std::string m_previous;
};

TEST_F(TempFolderTest, TheFirstUseSweepsLeftoversAndMakesTheFolder) {
    MakeLeftover(base + "qel-Ended1");
    setenv("TMPDIR", base.c_str(), 1);
    CRecordingUi ui;
    EXPECT_TRUE(PrepareTempFolder());
    EXPECT_FALSE(fs::exists(base + "qel-Ended1"));
    const std::string folder = GetTempFolder();
    EXPECT_EQ(folder.rfind(base + "qel-", 0), 0u) << folder;
    EXPECT_TRUE(ui.Errors().empty());
    DropTempFolder();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TempFolderTest, WithoutAFolderNothingIsSharedAndTheUserIsTold) {
    WriteFileText(base + "plain", "");
    setenv("TMPDIR", (base + "plain").c_str(), 1);
    CRecordingUi ui;
    EXPECT_FALSE(PrepareTempFolder());
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0], LoadString(IDS_TEMP_FOLDER_FAILED) + base + "plain/qel-XXXXXX (" +
                                  std::strerror(ENOTDIR) + ")");
    // No file can be made where the program's files would go meanwhile.
    const std::string folder = GetTempFolder();
    EXPECT_EQ(folder.back(), '/');
    const int fd = ::open((folder + "kv000000.tmp").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_LT(fd, 0);
    // Once the base is usable the folder is made at the next use.
    setenv("TMPDIR", base.c_str(), 1);
    EXPECT_EQ(GetTempFolder().rfind(base + "qel-", 0), 0u);
}

} // namespace
