/*
 * Checks which folder each call answers with for a given environment, and that the temporary and
 * runtime folders are open to their user alone. The variables belong to the whole test process, so
 * a test that changes one puts it back or clears it for the tests after it. The runtime tests
 * share a fixture that points TMPDIR at a base folder of their own: the fallback's path is then
 * known beforehand, and a test can plant a folder, a link or a file there before it asks.
 */
#include "platform/Folders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Folders, TemporaryFolderIsPrivateAndStable) {
    const std::string temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the path begins with this prefix.
    EXPECT_EQ(temp.rfind(TestScratchFolder() + "tmp/qel-", 0), 0u) << temp;
    struct stat info {};
    ASSERT_EQ(::stat(temp.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(GetTempFolder(), temp);
}

TEST(Folders, OverridesByEnvironment) {
    EXPECT_EQ(GetStateFolder(), TestScratchFolder() + "state/");
    EXPECT_EQ(GetConfigFolder(), TestScratchFolder() + "config/");
    setenv("QEL_DATA_DIR", "/opt/qel-data", 1);
    EXPECT_EQ(GetProgramFolder(), "/opt/qel-data/");
    unsetenv("QEL_DATA_DIR");
    EXPECT_EQ(GetProgramFolder().back(), '/');
}

TEST(Folders, StateFolderIsCreatedOnDemand) {
    const std::string folder = TestScratchFolder() + "deep/state/qel";
    setenv("QEL_STATE_DIR", folder.c_str(), 1);
    EXPECT_EQ(GetStateFolder(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // OverridesByEnvironment expects the state folder here, so the variable goes back to it
    // whatever order the tests run in.
    setenv("QEL_STATE_DIR", (TestScratchFolder() + "state").c_str(), 1);
}

} // namespace

// The runtime folder holds what tells this user's running programs apart: a folder nobody
// else may enter, or none at all.
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        // Copied, since a later setenv may change what getenv pointed to. No value stands for
        // unset, which TearDown must restore as unset, not as empty.
        m_kept = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        m_base = MakeTestFolder("runtime-base");
        m_tmp = std::getenv("TMPDIR");
        setenv("TMPDIR", (m_base + "tmp").c_str(), 1);
        std::filesystem::create_directories(m_base + "tmp");
        m_fallback = m_base + "tmp/qel-runtime-" + std::to_string(::geteuid());
    }
    void TearDown() override {
        setenv("TMPDIR", m_tmp.c_str(), 1);
        if (m_kept)
            setenv("XDG_RUNTIME_DIR", m_kept->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // The mode is set after the folder is made because the umask cuts the one it is made with; a
    // folder already there takes it too.
    std::string Folder(const std::string& name, mode_t mode) {
        const std::string path = m_base + name;
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    std::optional<std::string> m_kept;
    std::string m_base, m_tmp, m_fallback;
};

TEST_F(RuntimeFolder, TheSessionsFolderWhenOnlyItsUserMayEnterIt) {
    struct Case {
        const char* name;
        std::function<std::string()> xdg; // null: unset
        bool taken;
    } cases[] = {
        {"private", [this] { return Folder("private", 0700); }, true},
        {"open to the group", [this] { return Folder("group", 0750); }, false},
        {"open to all", [this] { return Folder("all", 0777); }, false},
        {"relative", [] { return std::string("run/user"); }, false},
        {"missing", [this] { return m_base + "missing"; }, false},
        {"a file",
         [this] {
             WriteFileText(m_base + "file", "");
             return m_base + "file";
         },
         false},
        {"unset", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gone before each case, so that a fallback found afterwards was made by this one, not the
        // last.
        std::filesystem::remove_all(m_fallback);
        std::string xdg;
        if (c.xdg) {
            xdg = c.xdg();
            setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        const std::string folder = GetRuntimeFolder();
        if (c.taken) {
            EXPECT_EQ(folder, xdg + "/");
            EXPECT_FALSE(std::filesystem::exists(m_fallback));
        } else {
            // A folder of the user's own in the temporary folder, made for it.
            EXPECT_EQ(folder, m_fallback + "/");
            EXPECT_EQ(ModeOf(m_fallback), 0700u);
        }
    }
}

TEST_F(RuntimeFolder, AFallbackFolderIsUsedOnlyWhenItIsTheUsersOwn) {
    unsetenv("XDG_RUNTIME_DIR");
    // One of the user's from before, left open: closed again and used.
    Folder("tmp/qel-runtime-" + std::to_string(::geteuid()), 0777);
    EXPECT_EQ(GetRuntimeFolder(), m_fallback + "/");
    EXPECT_EQ(ModeOf(m_fallback), 0700u);
    // A link planted under its name leads elsewhere: not used, and its target is left alone.
    std::filesystem::remove_all(m_fallback);
    // Its 0755 differs from the 0700 a fallback is given, so a mode change that went through the
    // link would show below.
    const std::string elsewhere = Folder("elsewhere", 0755);
    std::filesystem::create_directory_symlink(elsewhere, m_fallback);
    EXPECT_EQ(GetRuntimeFolder(), "");
    EXPECT_EQ(ModeOf(elsewhere), 0755u);
    // A file under its name.
    std::filesystem::remove(m_fallback);
    WriteFileText(m_fallback, "");
    EXPECT_EQ(GetRuntimeFolder(), "");
}

TEST_F(RuntimeFolder, AFallbackFolderOfAnotherUserIsNeverUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    unsetenv("XDG_RUNTIME_DIR");
    // Mode and name are right, so the owner alone is what rules it out.
    const std::string theirs = Folder("tmp/qel-runtime-" + std::to_string(::geteuid()), 0700);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(GetRuntimeFolder(), "");
    // Nor a session folder of theirs.
    const std::string session = Folder("session", 0700);
    ASSERT_EQ(::chown(session.c_str(), 65534, 65534), 0);
    setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
    // The fallback still belongs to the other user, so with the session folder refused as well
    // there is none left to give.
    EXPECT_EQ(GetRuntimeFolder(), "");
}
