#include "platform/FileUtil.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTestFolder("regular");
        WriteFileText(Path("file.bin"), "contents");
        ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
        ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
        ASSERT_EQ(::symlink(Path("file.bin").c_str(), Path("link").c_str()), 0);
    }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    std::string m_folder;
};

// A FIFO without a writer would block a plain open() for ever: the test would hang there.
TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingBlocks) {
    struct Case {
        std::string path;
        int error; // 0: opens
        const char* text;
    };
    const Case cases[] = {
        {Path("file.bin"), 0, nullptr},
        {Path("link"), 0, nullptr},
        {Path("folder"), EISDIR, "Is a folder"},
        {Path("fifo"), EINVAL, "Not a regular file"},
        {"/dev/null", EINVAL, "Not a regular file"},
        {Path("missing"), ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        errno = 0;
        const int fd = OpenRegularFile(c.path);
        const int error = errno;
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << c.path;
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path;
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
            ::close(fd);
            EXPECT_EQ(ReadRegularFile(c.path), std::optional<std::string>("contents"));
            continue;
        }
        EXPECT_EQ(fd, -1) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(FileErrorText(error), c.text) << c.path;
        errno = 0;
        EXPECT_FALSE(ReadRegularFile(c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

// /proc/self/mem is a regular file whose first page is never mapped: reading it fails with EIO,
// which must not read as an empty file.
TEST_F(RegularFileTest, AReadThatFailsIsAnErrorNotAnEnd) {
    errno = 0;
    EXPECT_FALSE(ReadRegularFile("/proc/self/mem"));
    EXPECT_EQ(errno, EIO);
}

} // namespace
