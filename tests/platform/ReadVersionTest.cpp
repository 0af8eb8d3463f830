// What a reader read of a file, judged when the file's change time alone moved: the reads are
// read again and compared, so a byte written anywhere in them, in any read's length, is a
// change, and bytes as they were are none.

#include "platform/ReadVersion.h"
#include "platform/FileUtil.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class ReadVersionTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = MakeTestFolder("read-version") + "data.bin"; }
    void TearDown() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Opens the file and reads it whole in reads of the given lengths, as a reader would.
    void ReadInPieces(const std::string& text, const std::vector<size_t>& lengths) {
        WriteFileText(m_path, text);
        FileIdentity opened;
        m_fd = OpenRegularFile(m_path, true, &opened);
        ASSERT_GE(m_fd, 0);
        m_version.Start(opened);
        off_t at = 0;
        for (const size_t length : lengths) {
            std::string piece(length, '\0');
            ASSERT_EQ(::pread(m_fd, piece.data(), length, at), static_cast<ssize_t>(length));
            m_version.Took(at, piece.data(), length);
            at += static_cast<off_t>(length);
        }
    }
    // Writes the bytes at the offset in place and sets the modification time back, as a writer
    // that hides its write would: only the change time tells. It is set until the file
    // system's clock has moved on, so that it tells.
    void WriteHidden(off_t at, const std::string& bytes) {
        struct stat before {};
        ASSERT_EQ(::fstat(m_fd, &before), 0);
        ASSERT_EQ(::pwrite(m_fd, bytes.data(), bytes.size(), at),
                  static_cast<ssize_t>(bytes.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        for (struct stat after{}; ::fstat(m_fd, &after) == 0;) {
            ASSERT_EQ(::futimens(m_fd, times), 0);
            ASSERT_EQ(::fstat(m_fd, &after), 0);
            if (after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
                after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
                break;
        }
    }

    std::string m_path;
    int m_fd = -1;
    CReadVersion m_version;
};

TEST_F(ReadVersionTest, AByteWrittenAnywhereInTheReadsIsAChange) {
    const std::vector<uint8_t> pattern = TestPattern(5000, 17);
    const std::string text(pattern.begin(), pattern.end());
    // Reads shorter than the hash's lanes, as long, a byte longer, and a long one ending in a
    // part of a lane; the last read ends before the file does.
    const std::vector<size_t> lengths = {1, 63, 64, 65, 4096 + 7};
    struct Case {
        const char* name;
        off_t at;
        std::string bytes;
    } const cases[] = {
        {"the first byte", 0, "z"},
        {"the last byte of a short read", 63, "z"},
        {"the first byte of a lane's read", 64, "z"},
        {"the last byte of a read one byte over its lanes", 192, "z"},
        {"a word of the long read", 193 + 8 * 100, "zzzzzzzz"},
        {"two words of one lane swapped", 193 + 8, text.substr(193 + 8 + 64, 8)},
        {"the long read's last byte, after its lanes", 193 + 4096 + 6, "z"},
        {"two bytes swapped", 300, std::string{text[301], text[300]}},
    };
    ASSERT_NE(text.substr(193 + 8, 8), text.substr(193 + 8 + 64, 8));
    ASSERT_NE(text[300], text[301]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadInPieces(text, lengths);
        WriteHidden(c.at, c.bytes);
        if (c.at == 193 + 8)
            WriteHidden(193 + 8 + 64, text.substr(193 + 8, 8));
        EXPECT_EQ(m_version.Check(m_fd), kFileChanged);
        ::close(m_fd);
        m_fd = -1;
    }
}

TEST_F(ReadVersionTest, BytesAsTheyWereAreNoChangeAndTheTimeIsTakenAsNew) {
    const std::string text(4096 + 7, 'q');
    ReadInPieces(text, {4096, 7});
    // Written with the bytes it held, and a second name given: the change time alone moved.
    WriteHidden(10, "q");
    ASSERT_EQ(::link(m_path.c_str(), (m_path + ".two").c_str()), 0);
    EXPECT_EQ(m_version.Check(m_fd), 0);
    // Judged as it stood: a write since is seen by the next look.
    WriteHidden(4096 + 3, "r");
    EXPECT_EQ(m_version.Check(m_fd), kFileChanged);
}

// Bytes written past the reads are no concern of theirs; the size tells of a file grown.
TEST_F(ReadVersionTest, OnlyTheBytesReadAreComparedAndTheSizeAndTimeTellTheRest) {
    const std::string text(1000, 'x');
    ReadInPieces(text, {500});
    WriteHidden(800, "y");
    EXPECT_EQ(m_version.Check(m_fd), 0);
    ASSERT_EQ(::pwrite(m_fd, "y", 1, 1000), 1);
    EXPECT_EQ(m_version.Check(m_fd), kFileChanged);
}

} // namespace
