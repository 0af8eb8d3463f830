// Saving through the temporary "$QP" file with the old file kept as "BAK", and saves that
// fail: whatever goes wrong, the user's file and its backup stay as they were.

#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "formats/FormatFactory.h"
#include "formats/FormatRules.h"
#include "formats/IhexFileWrite.h"
#include "platform/LinuxStrings.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/SystemCallFilter.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Opens its output, then refuses to begin.
class CRefusingWriter : public CIhexFileWrite {
public:
    using CIhexFileWrite::CIhexFileWrite;
    int BeginData(uint32_t low, uint32_t high) override {
        CIhexFileWrite::BeginData(low, high);
        return 0;
    }
};

// Writes its first chunk, then refuses the next.
class CRefusingChunkWriter : public CIhexFileWrite {
public:
    using CIhexFileWrite::CIhexFileWrite;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override {
        if (m_chunks++ > 0)
            return 0;
        return CIhexFileWrite::WriteData(data, mask, count);
    }

private:
    int m_chunks = 0;
};

// Loses its stream in the middle of the save.
class CClosingWriter : public CIhexFileWrite {
public:
    using CIhexFileWrite::CIhexFileWrite;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override {
        GetStream().close();
        return CIhexFileWrite::WriteData(data, mask, count);
    }
};

template <class Writer> std::shared_ptr<void> UseWriter() {
    CFormatFactory::SetWriterHook([](int, CObjFile* buffer) -> std::unique_ptr<CObjFileWrite> {
        return std::make_unique<Writer>(buffer);
    });
    return std::shared_ptr<void>(nullptr, [](void*) { CFormatFactory::SetWriterHook(nullptr); });
}

class ObjFileSaveTest : public FormatTest {
public:
    std::string Folder() const { return m_folder; }

protected:
    void TearDown() override {
        CFormatFactory::SetWriterHook(nullptr);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        FormatTest::TearDown();
    }

    // a.hex holds an Intel hex image of two pages, a.BAK an older file; the document has
    // a.hex open and changed.
    void OpenChangedOriginal() {
        m_original = IntelRecord(4, 0, {0, 0}) + IntelRecord(0, 0x10, Counting(16)) +
                     IntelRecord(4, 0, {0, 3}) + IntelRecord(0, 0x20, Counting(16, 9)) + kIntelEnd;
        WriteFileText(Path("a.hex"), m_original);
        WriteFileText(Path("a.BAK"), "older backup");
        OpenPath(Path("a.hex"), FORMAT_INTEL_HEX);
        EXPECT_TRUE(m_doc->GetObjFile().SetByte(0x10, 0xEE, 1));
        ASSERT_TRUE(m_doc->IsModified());
    }

    void ExpectNothingChanged() {
        EXPECT_EQ(ReadFileText(Path("a.hex")), m_original);
        if (std::filesystem::is_directory(Path("a.BAK")))
            EXPECT_TRUE(Exists(Path("a.BAK/keep/x")));
        else
            EXPECT_EQ(ReadFileText(Path("a.BAK")), "older backup");
        EXPECT_FALSE(Exists(Path("a.$QP")));
        EXPECT_TRUE(m_doc->IsModified());
        // The buffer still reads its file and keeps the change.
        EXPECT_EQ(Bytes(0x10, 2), (std::vector<uint8_t>{0xEE, Counting(16)[1]}));
        std::vector<uint8_t> second = Counting(16, 9);
        second.resize(4);
        EXPECT_EQ(Bytes(0x30020, 4), second);
    }

    // Runs body in a child process whose file system has no hard links (link and linkat
    // fail); the child's exit status is body's, each bit a failed expectation that meanings
    // names. Skipped where no system call filter can be set.
    void WithoutHardLinks(const std::function<int()>& body, const char* meanings) {
        constexpr int kNoFilter = 77;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!FailSystemCalls({__NR_link, __NR_linkat}, EPERM))
                ::_exit(kNoFilter);
            const int failed = body();
            // Its page files go with it, as they would at the end of the test.
            m_doc.reset();
            ::_exit(failed);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoFilter)
            GTEST_SKIP() << "no system call filter here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << meanings;
    }

    std::string m_original;
};

TEST_F(ObjFileSaveTest, OldFileBecomesTheBackupAndOlderBackupGoes) {
    OpenChangedOriginal();
    EXPECT_TRUE(m_doc->OnSaveDocument(Path("a.hex").c_str()));
    EXPECT_EQ(ReadFileText(Path("a.BAK")), m_original);
    EXPECT_FALSE(Exists(Path("a.$QP")));
    EXPECT_FALSE(m_doc->IsModified());
    // The buffer now reads the saved file.
    EXPECT_EQ(Bytes(0x10, 1), (std::vector<uint8_t>{0xEE}));
    EXPECT_NE(ReadFileText(Path("a.hex")).find(":10001000EE"), std::string::npos);
    EXPECT_EQ(m_doc->GetObjFile().GetReader()->GetReadState(), READ_OPEN);
    EXPECT_STREQ(m_doc->GetObjFile().GetPathName(), Path("a.hex").c_str());
}

TEST_F(ObjFileSaveTest, PathWithoutExtensionTakesTheSuffixesAfterADot) {
    std::filesystem::create_directories(Path("dir.d"));
    std::string target = Path("dir.d/noext");
    WriteFileText(target, "old");
    MakeBuffer({{0, {1, 2, 3}}}, 0, 2);
    EXPECT_TRUE(m_doc->OnSaveDocument(target.c_str()));
    EXPECT_EQ(ReadFileText(target + ".BAK"), "old");
    EXPECT_EQ(ReadFileText(target), std::string("\x01\x02\x03"));
    EXPECT_FALSE(Exists(target + ".$QP"));
}

TEST_F(ObjFileSaveTest, LeftoverTemporaryFileIsReplaced) {
    WriteFileText(Path("b.$QP"), "left from a crash");
    MakeBuffer({{0, {7}}}, 0, 0);
    EXPECT_TRUE(m_doc->OnSaveDocument(Path("b.bin").c_str()));
    EXPECT_FALSE(Exists(Path("b.$QP")));
    EXPECT_FALSE(Exists(Path("b.BAK")));
    EXPECT_EQ(ReadFileText(Path("b.bin")), "\x07");
}

struct FailCase {
    const char* name;
    // Sets the failure up; what it returns undoes it when released.
    std::function<std::shared_ptr<void>(ObjFileSaveTest&)> arrange;
    uint32_t message; // shown, or 0 when the failing writer shows none of its own
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ObjFileSaveFailureTest : public ObjFileSaveTest,
                               public ::testing::WithParamInterface<FailCase> {};

TEST_P(ObjFileSaveFailureTest, LeavesTheFilesAndTheDocumentAsTheyWere) {
    OpenChangedOriginal();
    m_ui.boxes.clear();
    std::shared_ptr<void> failure = GetParam().arrange(*this);
    bool saved = m_doc->OnSaveDocument(Path("a.hex").c_str());
    failure.reset();
    EXPECT_FALSE(saved);
    if (GetParam().message) {
        // A full disk also stops the page store from swapping out the changed page; that has
        // its own message. The save's failure is shown once.
        std::vector<std::string> errors = m_ui.Errors();
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& error) {
                                    return error.rfind(Text(GetParam().message), 0) == 0;
                                }),
                  1)
            << ::testing::PrintToString(errors);
    }
    ExpectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ObjFileSaveFailureTest,
    ::testing::Values(
        FailCase{"ReadOnlyFolder",
                 [](ObjFileSaveTest& test) -> std::shared_ptr<void> {
                     std::filesystem::permissions(test.Folder(),
                                                  std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
                     return std::make_shared<CScopedNoDacOverride>();
                 },
                 402},
        FailCase{"DiskFull",
                 [](ObjFileSaveTest&) -> std::shared_ptr<void> {
                     return std::make_shared<CScopedFileSizeLimit>(64);
                 },
                 IDS_FILE_WRITE_ERROR},
        FailCase{"WriterRefusesToBegin",
                 [](ObjFileSaveTest&) { return UseWriter<CRefusingWriter>(); }, 0},
        FailCase{"WriterRefusesAChunk",
                 [](ObjFileSaveTest&) { return UseWriter<CRefusingChunkWriter>(); }, 0},
        FailCase{"StreamClosedMidway", [](ObjFileSaveTest&) { return UseWriter<CClosingWriter>(); },
                 IDS_FILE_WRITE_ERROR},
        FailCase{"BackupCannotBeReplaced",
                 [](ObjFileSaveTest& test) -> std::shared_ptr<void> {
                     std::string backup = test.Folder() + "a.BAK";
                     std::filesystem::remove(backup);
                     std::filesystem::create_directories(backup + "/keep");
                     WriteFileText(backup + "/keep/x", "");
                     return nullptr;
                 },
                 IDS_SAVE_NOT_A_FILE}),
    [](const auto& info) { return std::string(info.param.name); });

// Something that is not a file at one of the save's three names.
struct TakenName {
    const char* name;
    const char* taken; // "out.s", "out.$QP" or "out.BAK"
    enum Kind { Folder, Pipe, LinkToFolder } kind;
};

void PrintTo(const TakenName& c, std::ostream* os) { *os << c.name; }

class ObjFileSaveTakenNameTest : public ObjFileSaveTest,
                                 public ::testing::WithParamInterface<TakenName> {};

TEST_P(ObjFileSaveTakenNameTest, NothingIsWrittenOrMoved) {
    const TakenName& c = GetParam();
    const std::string taken = Path(c.taken);
    const std::string folder = c.kind == TakenName::LinkToFolder ? Path("elsewhere") : taken;
    if (c.kind == TakenName::Pipe) {
        ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
    } else {
        std::filesystem::create_directories(folder + "/keep");
        WriteFileText(folder + "/keep/x", "kept");
        if (c.kind == TakenName::LinkToFolder)
            std::filesystem::create_directory_symlink(folder, taken);
    }
    // The target's old file, where the target is not the name taken.
    if (std::string(c.taken) != "out.s")
        WriteFileText(Path("out.s"), "old");
    MakeBuffer({{0, {1, 2, 3}}}, 0, 2);

    EXPECT_FALSE(m_doc->OnSaveDocument(Path("out.s").c_str()));
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{Text(IDS_SAVE_NOT_A_FILE) + taken});
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Bytes(0, 3), (std::vector<uint8_t>{1, 2, 3}));
    // What stood at the name stands there still, with what it held.
    if (c.kind == TakenName::Pipe) {
        struct stat info {};
        ASSERT_EQ(::lstat(taken.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    } else {
        EXPECT_EQ(ReadFileText(taken + "/keep/x"), "kept");
        EXPECT_EQ(std::filesystem::is_symlink(taken), c.kind == TakenName::LinkToFolder);
    }
    for (const char* name : {"out.s", "out.$QP", "out.BAK"}) {
        if (name == std::string(c.taken))
            continue;
        if (name == std::string("out.s"))
            EXPECT_EQ(ReadFileText(Path(name)), "old");
        else
            EXPECT_FALSE(Exists(Path(name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ObjFileSaveTakenNameTest,
    ::testing::Values(TakenName{"FolderAtTarget", "out.s", TakenName::Folder},
                      TakenName{"PipeAtTarget", "out.s", TakenName::Pipe},
                      TakenName{"LinkToFolderAtTarget", "out.s", TakenName::LinkToFolder},
                      TakenName{"FolderAtTemporary", "out.$QP", TakenName::Folder},
                      TakenName{"PipeAtTemporary", "out.$QP", TakenName::Pipe},
                      TakenName{"FolderAtBackup", "out.BAK", TakenName::Folder},
                      TakenName{"LinkToFolderAtBackup", "out.BAK", TakenName::LinkToFolder}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that is a link to a file is saved through: the file it leads to is replaced, with its
// backup and temporary file beside it, and the link stays a link, so everyone who follows it
// sees the saved file. A dangling link at a companion's name is no obstacle.
TEST_F(ObjFileSaveTest, ALinkToAFileIsSavedThroughAndStaysALink) {
    std::filesystem::create_directories(Path("shared"));
    const struct {
        const char* name;
        std::string leadsTo;
    } cases[] = {{"an absolute link", Path("shared/real.s")}, {"a relative link", "shared/real.s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(Path("shared/real.s"), "old");
        std::filesystem::remove(Path("shared/real.BAK"));
        std::filesystem::create_symlink(c.leadsTo, Path("out.s"));
        std::filesystem::create_symlink(Path("gone"), Path("out.BAK"));
        MakeBuffer({{0, {1, 2, 3}}}, 0, 2);
        EXPECT_TRUE(m_doc->OnSaveDocument(Path("out.s").c_str()));
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
        EXPECT_TRUE(std::filesystem::is_symlink(Path("out.s")));
        EXPECT_EQ(ReadFileText(Path("shared/real.s")), "\x01\x02\x03");
        EXPECT_EQ(ReadFileText(Path("shared/real.BAK")), "old");
        EXPECT_FALSE(Exists(Path("shared/real.$QP")));
        EXPECT_FALSE(Exists(Path("out.$QP")));
        EXPECT_TRUE(std::filesystem::is_symlink(Path("out.BAK")));
        // The document reads the saved file by the name the user gave.
        EXPECT_EQ(Bytes(0, 3), (std::vector<uint8_t>{1, 2, 3}));
        std::filesystem::remove(Path("out.s"));
        std::filesystem::remove(Path("out.BAK"));
    }
}

// A link that leads to no file is refused with its name and why: no file takes the link's
// place, none is made where it points, and the document keeps its changes.
TEST_F(ObjFileSaveTest, ALinkToNoFileIsRefusedWithItsName) {
    std::filesystem::create_symlink(Path("gone/real.s"), Path("out.s"));
    MakeBuffer({{0, {1, 2, 3}}}, 0, 2);
    EXPECT_FALSE(m_doc->OnSaveDocument(Path("out.s").c_str()));
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{Text(IDS_SAVE_NOT_A_FILE) + Path("out.s") +
                                                      " (" + Text(IDS_LINK_LEADS_NOWHERE) + ")"});
    EXPECT_TRUE(std::filesystem::is_symlink(Path("out.s")));
    EXPECT_FALSE(Exists(Path("gone")));
    EXPECT_FALSE(Exists(Path("out.$QP")));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ObjFileSaveTest, FormatWithoutAWriterIsRefusedWithItsName) {
    MakeBuffer({{0, {1}}}, 0, 0);
    m_doc->GetObjFile().SetFormat(FORMAT_SVF);
    EXPECT_FALSE(m_doc->OnSaveDocument(Path("c.svf").c_str()));
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_NO_WRITER) + Text(CFileParams::GetFormatNameId(25)));
    EXPECT_FALSE(Exists(Path("c.svf")));
    EXPECT_FALSE(Exists(Path("c.$QP")));
}

// A save killed at its last steps leaves a whole file at the target: the old one, until the
// new one has taken its name in one step. The new file is whole under its temporary name, and
// the old one is the backup once the backup step is done.
TEST_F(ObjFileSaveTest, AKillAtTheLastStepsLeavesTheOldFileAtItsName) {
    for (CObjFile::SaveStep step : {CObjFile::SaveStep::Written, CObjFile::SaveStep::BackedUp}) {
        OpenChangedOriginal();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CObjFile::SetSaveStepHook([step](CObjFile::SaveStep reached) {
                if (reached == step)
                    ::raise(SIGKILL);
            });
            m_doc->OnSaveDocument(Path("a.hex").c_str());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(ReadFileText(Path("a.hex")), m_original);
        EXPECT_NE(ReadFileText(Path("a.$QP")).find(":10001000EE"), std::string::npos);
        EXPECT_EQ(ReadFileText(Path("a.BAK")),
                  step == CObjFile::SaveStep::BackedUp ? m_original : "older backup");
        std::filesystem::remove(Path("a.$QP"));
    }
}

// Another writer in the folder swaps the save's temporary file for something else once it is
// made: a link to another file, or a file of its own. The save writes through the file it made
// and renames only that file: the other file is never written, nothing of the other writer's
// takes the saved name, and the save fails, saying so, with the old file in place.
std::string g_swapFor;

class CSwappedTemporaryWriter : public CIhexFileWrite {
public:
    using CIhexFileWrite::CIhexFileWrite;
    int BeginData(uint32_t low, uint32_t high) override {
        const std::string temporary = GetPath();
        std::filesystem::remove(temporary);
        const std::string victim = std::filesystem::path(temporary).parent_path() / "victim";
        if (g_swapFor == "link")
            std::filesystem::create_symlink(victim, temporary);
        else
            WriteFileText(temporary, "the other writer's");
        return CIhexFileWrite::BeginData(low, high);
    }
};

TEST_F(ObjFileSaveTest, ATemporaryFileSwappedOnceMadeTakesNothingAndIsNotRenamed) {
    const std::shared_ptr<void> writer = UseWriter<CSwappedTemporaryWriter>();
    for (const char* swap : {"link", "file"}) {
        SCOPED_TRACE(swap);
        g_swapFor = swap;
        OpenChangedOriginal();
        WriteFileText(Path("victim"), "somebody's file");
        m_ui.boxes.clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(Path("a.hex").c_str()));
        EXPECT_EQ(ReadFileText(Path("victim")), "somebody's file");
        EXPECT_EQ(m_ui.Errors(),
                  std::vector<std::string>{Text(IDS_SAVE_REPLACE_FAILED) + Path("a.hex") + " (" +
                                           std::strerror(EEXIST) + ")"});
        ExpectNothingChanged();
    }
}

// What a checking writer saw of its output file's permissions, once it was open.
mode_t g_outputModeAtBegin = 0;

// Looks at its output's permissions as it begins, before any of the data is written.
class CModeCheckingWriter : public CIhexFileWrite {
public:
    using CIhexFileWrite::CIhexFileWrite;
    int BeginData(uint32_t low, uint32_t high) override {
        struct stat info {};
        g_outputModeAtBegin = ::stat(GetPath(), &info) == 0 ? info.st_mode & 07777 : 0;
        return CIhexFileWrite::BeginData(low, high);
    }
};

// The saved file keeps the permissions of the one it replaces, and so does the temporary file
// from the moment it is made: what a private file holds is never readable by others on the
// way, whatever the process's mask. A read-only file's temporary file is read-only too: the
// save writes it through the descriptor it made it with.
TEST_F(ObjFileSaveTest, TheSavedFileKeepsThePermissionsOfTheOldOneAllTheWay) {
    const std::shared_ptr<void> writer = UseWriter<CModeCheckingWriter>();
    const mode_t mask = ::umask(022);
    for (mode_t mode : {0600, 0640, 0660, 0755, 0444}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        OpenChangedOriginal();
        ::chmod(Path("a.hex").c_str(), mode);
        g_outputModeAtBegin = 0;
        mode_t atWritten = 0;
        CObjFile::SetSaveStepHook([&](CObjFile::SaveStep step) {
            struct stat info {};
            if (step == CObjFile::SaveStep::Written && ::stat(Path("a.$QP").c_str(), &info) == 0)
                atWritten = info.st_mode & 07777;
        });
        EXPECT_TRUE(m_doc->OnSaveDocument(Path("a.hex").c_str()));
        CObjFile::SetSaveStepHook(nullptr);
        EXPECT_EQ(g_outputModeAtBegin, mode);
        EXPECT_EQ(atWritten, mode);
        struct stat saved {};
        ASSERT_EQ(::stat(Path("a.hex").c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 07777, mode);
        EXPECT_NE(ReadFileText(Path("a.hex")).find(":10001000EE"), std::string::npos);
        ::chmod(Path("a.hex").c_str(), 0644);
    }
    ::umask(mask);
}

// A file that bears the name of its own backup or temporary file is saved over like any other,
// never removed on the way.
TEST_F(ObjFileSaveTest, AFileNamedLikeItsCompanionsIsSavedOver) {
    const struct {
        const char* target;
        const char* backup; // where the old contents go; none when empty
    } cases[] = {{"a.BAK", ""}, {"a.$QP", "a.BAK"}};
    for (const auto& c : cases) {
        for (const char* name : {"a.BAK", "a.$QP"})
            std::filesystem::remove(Path(name));
        WriteFileText(Path(c.target), "old");
        MakeBuffer({{0, {1, 2, 3}}}, 0, 2);
        EXPECT_TRUE(m_doc->OnSaveDocument(Path(c.target).c_str())) << c.target;
        EXPECT_EQ(ReadFileText(Path(c.target)), "\x01\x02\x03") << c.target;
        if (*c.backup) {
            EXPECT_EQ(ReadFileText(Path(c.backup)), "old") << c.target;
        }
        EXPECT_TRUE(m_ui.Errors().empty()) << c.target;
    }
}

} // namespace

// On a file system without hard links the old file's backup is a copy. A read of the copy that
// meets no bytes where the file has them (a network file system's read) is a failed copy, not
// an empty file: the save is refused and the file stays as it was. The links are taken away in
// a child process; its exit status says which expectation failed.
TEST_F(ObjFileSaveTest, ABackupCopyWhoseFirstReadEndsAtOnceRefusesTheSave) {
    WithoutHardLinks(
        [this] {
            OpenChangedOriginal();
            bool once = false;
            SetFileReadHook([&once](int fd, void* data, size_t size) -> ssize_t {
                if (!once) {
                    once = true;
                    return 0;
                }
                return ::read(fd, data, size);
            });
            const bool saved = m_doc->OnSaveDocument(Path("a.hex").c_str());
            SetFileReadHook({});
            int failed = 0;
            if (saved)
                failed |= 1;
            if (ReadFileText(Path("a.hex")) != m_original)
                failed |= 2;
            if (Exists(Path("a.BAK")) && ReadFileText(Path("a.BAK")).empty())
                failed |= 4;
            if (!m_doc->IsModified())
                failed |= 8;
            return failed;
        },
        "1: saved, 2: the file changed, 4: an empty backup, 8: the change taken for saved");
}

// A save on a full disk of a file system without hard links, with room for the new file but
// not for the old one's copy as well (a disk of its own, where the test may mount one; the
// links taken away in a child process): the save is refused and says why, and the previous
// backup stays as it was, for the new one is made under a name of its own before it takes the
// backup's. The child's exit status says which expectation failed.
TEST_F(ObjFileSaveTest, ASaveWithoutRoomForTheBackupKeepsThePreviousBackup) {
    CScopedSmallFileSystem disk(Folder(), 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    WithoutHardLinks(
        [this, &disk] {
            // Three pages of Intel hex, saved once, and an older backup beside it.
            MakeBuffer({{0, Counting(0x1000)}}, 0, 0xFFF);
            m_doc->GetObjFile().SetFormat(FORMAT_INTEL_HEX);
            int failed = 0;
            if (!m_doc->OnSaveDocument(Path("a.hex").c_str()))
                failed |= 1;
            const std::string original = ReadFileText(Path("a.hex"));
            WriteFileText(Path("a.BAK"), "older backup");
            EXPECT_TRUE(m_doc->GetObjFile().SetByte(0x10, 0xEE, 1));
            // Room for the new file alone.
            disk.Fill();
            disk.Leave((original.size() + 4095) / 4096 * 4096);
            m_ui.boxes.clear();
            if (m_doc->OnSaveDocument(Path("a.hex").c_str()))
                failed |= 2;
            disk.Free();
            if (ReadFileText(Path("a.hex")) != original)
                failed |= 4;
            if (ReadFileText(Path("a.BAK")) != "older backup")
                failed |= 8;
            const std::vector<std::string> errors = m_ui.Errors();
            if (errors.size() != 1 || errors[0].find(std::strerror(ENOSPC)) == std::string::npos)
                failed |= 16;
            int others = 0;
            for (const auto& entry : std::filesystem::directory_iterator(Folder()))
                others += entry.path().filename() != "a.hex" && entry.path().filename() != "a.BAK";
            if (others != 0)
                failed |= 32;
            return failed;
        },
        "1: the first save failed, 2: saved, 4: the file changed, 8: the previous backup changed "
        "or went, 16: not told why, 32: something else left beside them");
}
