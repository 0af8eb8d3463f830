#include "platform/Folders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(Folders, TemporaryFolderIsPrivateAndStable) {
    const std::string temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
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
    setenv("QEL_STATE_DIR", (TestScratchFolder() + "state").c_str(), 1);
}

} // namespace
