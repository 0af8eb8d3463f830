#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/ReplacementRoom.h"
#include "platform/StringTable.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/file.h>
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

// The names in a folder (a writer's temporary file left behind would show here).
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A file replaced through a symbolic link (a serial-number file shared from another folder,
// settings kept elsewhere): the file the link leads to takes the contents and keeps its
// permissions, the link stays a link, and nothing else is left in either folder.
TEST_F(RegularFileTest, AFileReplacedThroughALinkIsTheFileTheLinkLeadsTo) {
    ASSERT_EQ(::mkdir(Path("shared").c_str(), 0700), 0);
    const struct {
        const char* name;
        const char* link;    // the name written, in the test's folder
        std::string leadsTo; // what the link holds
        const char* second;  // a link the first leads to, when given
    } cases[] = {
        {"an absolute link", "absolute", Path("shared/real"), nullptr},
        {"a relative link", "relative", "shared/real", nullptr},
        {"a link to a link", "chain", Path("second"), "shared/real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(Path("shared/real"), "old");
        ASSERT_EQ(::chmod(Path("shared/real").c_str(), 0640), 0);
        if (c.second) {
            ASSERT_EQ(::symlink(c.second, Path("second").c_str()), 0);
        }
        ASSERT_EQ(::symlink(c.leadsTo.c_str(), Path(c.link).c_str()), 0);
        const std::set<std::string> before = Names(m_folder);

        ASSERT_TRUE(WriteFileReplacing(Path(c.link), "new")) << std::strerror(errno);
        EXPECT_EQ(ReadFileText(Path("shared/real")), "new");
        EXPECT_TRUE(std::filesystem::is_symlink(Path(c.link)));
        EXPECT_EQ(ReadFileText(Path(c.link)), "new");
        struct stat info {};
        ASSERT_EQ(::stat(Path("shared/real").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(m_folder), before);
        EXPECT_EQ(Names(Path("shared")), std::set<std::string>{"real"});
        std::filesystem::remove(Path(c.link));
        std::filesystem::remove(Path("second"));
    }
}

// A link that leads to no file is not written through (a file made where it points would be
// one nobody else sees) nor replaced by a file: the write is refused, and says why.
TEST_F(RegularFileTest, ALinkToNoFileIsRefusedAndStaysAsItIs) {
    const struct {
        const char* name;
        std::string leadsTo;
        int error;
    } cases[] = {
        {"a file that is gone", Path("gone"), kLinkLeadsNowhere},
        {"a folder that is gone", "no-folder/file", kLinkLeadsNowhere},
        {"a link round in a circle", Path("circle"), ELOOP},
    };
    ASSERT_EQ(::symlink(Path("circle").c_str(), Path("circle").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(c.leadsTo.c_str(), Path("dangling").c_str()), 0);
        const std::set<std::string> before = Names(m_folder);
        errno = 0;
        EXPECT_FALSE(WriteFileReplacing(Path("dangling"), "new"));
        EXPECT_EQ(errno, c.error);
        EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling")));
        EXPECT_EQ(Names(m_folder), before);
        std::filesystem::remove(Path("dangling"));
    }
    EXPECT_EQ(FileErrorText(kLinkLeadsNowhere), LoadString(IDS_LINK_LEADS_NOWHERE));
}

// A file is one file whatever its names: one with a second name (a hard link) is not replaced,
// since the new file would take only the name written and leave the other on the old one; nor
// is one the user may not write, whose mode a rename would ignore. Both stay as they were, and
// the write says why. A file of one name the user may write, also through a link, is replaced.
TEST_F(RegularFileTest, OnlyAFileOfOneNameThatTheUserMayWriteIsReplaced) {
    CScopedNoDacOverride asAnotherUser;
    const struct {
        const char* name;
        std::function<void(const std::string& file)> make;
        int error; // 0: replaced
    } cases[] = {
        {"one name", [](const std::string&) {}, 0},
        {"a second name in another folder",
         [this](const std::string& file) {
             ASSERT_EQ(::mkdir(Path("other").c_str(), 0700), 0);
             ASSERT_EQ(::link(file.c_str(), Path("other/second").c_str()), 0);
         },
         kFileHasOtherNames},
        {"a second name, written through a symbolic link",
         [this](const std::string& file) {
             ASSERT_EQ(::link(file.c_str(), Path("second").c_str()), 0);
         },
         kFileHasOtherNames},
        {"read-only", [](const std::string& file) { ::chmod(file.c_str(), 0444); },
         asAnotherUser.HoldsBack() ? EACCES : 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path("target");
        WriteFileText(file, "old");
        c.make(file);
        const std::set<std::string> before = Names(m_folder);
        struct stat old {};
        ASSERT_EQ(::stat(file.c_str(), &old), 0);
        errno = 0;
        const bool through = std::string(c.name).find("symbolic") != std::string::npos;
        if (through) {
            ASSERT_EQ(::symlink(file.c_str(), Path("via").c_str()), 0);
        }
        EXPECT_EQ(WriteFileReplacing(through ? Path("via") : file, "new"), c.error == 0);
        struct stat now {};
        ASSERT_EQ(::stat(file.c_str(), &now), 0);
        if (c.error == 0) {
            EXPECT_EQ(ReadFileText(file), "new");
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(ReadFileText(file), "old");
            EXPECT_EQ(now.st_ino, old.st_ino);
            EXPECT_EQ(now.st_nlink, old.st_nlink);
        }
        EXPECT_EQ(Names(m_folder).size(), before.size() + (through ? 1u : 0u));
        ::chmod(file.c_str(), 0644);
        for (const char* name : {"target", "second", "via", "other/second", "other"})
            std::filesystem::remove(Path(name));
    }
    EXPECT_EQ(FileErrorText(kFileHasOtherNames), LoadString(IDS_FILE_HAS_OTHER_NAMES));
}

// Only names the writers give are theirs: hidden, naming the file and the writing process.
TEST(ReplacingWriter, OnlyTheWritersOwnNamesAreTaken) {
    const struct {
        const char* name;
        pid_t writer;
    } cases[] = {
        {".ostravix.conf.qel-tmp-4242-a1B2c3", 4242},
        {".ostravix.conf.qel-tmp-1-000000", 1},
        {"ostravix.conf.a1B2c3", 0},
        {"ostravix.conf.backup", 0},
        {"ostravix.conf.240517", 0},
        {".ostravix.conf.qel-tmp--a1B2c3", 0},
        {".ostravix.conf.qel-tmp-4242-a1B2c", 0},
        {".ostravix.conf.qel-tmp-4242-a1B2c3d", 0},
        {".ostravix.conf.qel-tmp-42x2-a1B2c3", 0},
        {".other.conf.qel-tmp-4242-a1B2c3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplacingWriterOf(c.name, "ostravix.conf"), c.writer) << c.name;
}

// Another program acts on a file while it is read whole, between two of its reads: a writer that
// replaces it by a rename over its name (as every writer here does: another station taking a
// serial number, a save that keeps the old file as its backup) leaves the reader a whole file
// of its time, and so does a second name given to it or taken, or its permissions changed; a
// writer that writes into it is a file changed while it was read, also when it sets the time
// back and gives the file a second name.
TEST_F(RegularFileTest, AFileReplacedWhileItIsReadIsAWholeFileOneWrittenIntoIsNot) {
    const std::string path = Path("shared.sno");
    // Longer than a block: the file is acted on between the first block read and the second.
    std::string before;
    std::string after;
    for (int i = 0; i < 12800; ++i) {
        before += "contents";
        after += after;
    }
    const struct {
        const char* name;
        std::function<void()> act;
        bool whole;
    } cases[] = {
        {"a new copy renamed over it", [&] { ASSERT_TRUE(WriteFileReplacing(path, after)); }, true},
        {"a second name given to it",
         [&] { ASSERT_EQ(::link(path.c_str(), Path("two").c_str()), 0); }, true},
        {"its only name removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, true},
        {"saved over keeping a backup: a second name, then a new copy renamed over it",
         [&] {
             ASSERT_EQ(::link(path.c_str(), Path("two").c_str()), 0);
             WriteFileText(Path("new"), after);
             ASSERT_EQ(::rename(Path("new").c_str(), path.c_str()), 0);
         },
         true},
        {"its permissions changed", [&] { ASSERT_EQ(::chmod(path.c_str(), 0400), 0); }, true},
        {"written into at its size", [&] { RewriteInPlace(path, after); }, false},
        {"written into, its time set back and a second name given",
         [&] { RewriteInPlaceHidden(path, after); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("two"));
        std::filesystem::remove(path + ".second");
        if (std::filesystem::exists(path))
            ::chmod(path.c_str(), 0600);
        WriteFileText(path, before);
        const int fd = OpenRegularFile(path);
        ASSERT_GE(fd, 0);
        int reads = 0;
        SetFileReadHook([&](int at, void* data, size_t size) {
            if (++reads == 2)
                c.act();
            return ::read(at, data, size);
        });
        errno = 0;
        const std::optional<std::string> read = ReadWholeFile(fd);
        const int error = errno;
        SetFileReadHook({});
        ::close(fd);
        EXPECT_GE(reads, 2);
        if (c.whole) {
            EXPECT_EQ(read, std::optional<std::string>(before));
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, kFileChanged);
        }
    }
}

// Room made for a file's new copy before its disk filled up takes the copy: the write that
// would otherwise find no room replaces the file. Without room, or with room made for another
// file, the write fails for want of room and leaves the old file whole; room not used, or not
// made for want of room, leaves nothing behind.
TEST_F(RegularFileTest, RoomMadeBeforeTheDiskFilledUpTakesTheNewCopy) {
    const std::string disk = Path("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    CScopedSmallFileSystem small(disk, 64 * 1024);
    if (!small.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    const std::string file = disk + "/LINE.SNO";
    WriteFileText(file, "old");
    const std::set<std::string> alone = {"LINE.SNO"};
    enum Room { NONE, MADE, FOR_ANOTHER_FILE, RELEASED };
    const struct {
        const char* name;
        Room room;
        bool written;
    } cases[] = {
        {"room made for it", MADE, true},
        {"no room made", NONE, false},
        {"room made for another file", FOR_ANOTHER_FILE, false},
        {"room made and given back", RELEASED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(file, "old");
        CReplacementRoom room;
        if (c.room != NONE) {
            ASSERT_TRUE(room.Make(c.room == FOR_ANOTHER_FILE ? disk + "/OTHER.SNO" : file, 512));
        }
        if (c.room == RELEASED)
            room.Release();
        small.Fill();
        ReplaceOptions options;
        options.room = &room;
        errno = 0;
        EXPECT_EQ(WriteFileReplacing(file, "new contents", options), c.written);
        if (!c.written) {
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_EQ(ReadFileText(file), c.written ? "new contents" : "old");
        room.Release();
        small.Free();
        EXPECT_EQ(Names(disk), alone);
    }
    // Room is not made where there is none.
    small.Fill();
    CReplacementRoom none;
    errno = 0;
    EXPECT_FALSE(none.Make(file, 512));
    EXPECT_EQ(errno, ENOSPC);
    small.Free();
    EXPECT_EQ(Names(disk), alone);
}

// A temporary file a writer left beside a file is taken for abandoned only when nobody holds
// its lock: a writer on another machine sharing the folder, or one holding room for a copy to
// come, holds it however long ago it wrote and whatever its process number is here.
TEST_F(RegularFileTest, ATemporaryFileWhoseLockIsHeldIsNeverTakenForAbandoned) {
    const std::string file = Path("file.bin");
    const std::string left = MakeWritersTemporary(file, 0, 3600);
    const int held = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(RemoveAbandonedReplacements(file), 0);
    EXPECT_TRUE(std::filesystem::exists(left));
    ::close(held);
    EXPECT_EQ(RemoveAbandonedReplacements(file), 1);
    EXPECT_FALSE(std::filesystem::exists(left));
    // A writer's own temporary file is locked from the moment it is made.
    std::string made;
    const int fd = MakeReplacementFile(file, made);
    ASSERT_GE(fd, 0);
    const int other = ::open(made.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
    ::close(other);
    ::close(fd);
    ::unlink(made.c_str());
    // ... and until it has its place: written, synced, about to be renamed, it is still held.
    ReplaceOptions options;
    bool looked = false;
    options.beforeRename = [&] {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (ReplacingWriterOf(entry.path().filename().string(), "file.bin") == 0)
                continue;
            const int copy = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(::flock(copy, LOCK_EX | LOCK_NB), -1) << entry.path();
            ::close(copy);
            looked = true;
        }
        return true;
    };
    EXPECT_TRUE(WriteFileReplacing(file, "whole", options));
    EXPECT_TRUE(looked);
    EXPECT_EQ(ReadFileText(file), "whole");
}

} // namespace
