#include "platform/SettingsStore.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

const std::string kSection = "Software\\KVX Electronics\\OSTRAVIX\\Settings";
// A settings file of eleven lines: the Communications keys and a key of the user's own.
const std::string kElevenLines = "[Software\\KVX Electronics\\OSTRAVIX\\Communications]\n"
                                 "\"ComMode\"=dword:00000001\n"
                                 "\"PortClass\"=dword:00000001\n"
                                 "\"LPTNo\"=dword:00000001\n"
                                 "\"PrinterAv\"=dword:00000001\n"
                                 "\"ForceLpt\"=dword:00000000\n"
                                 "\"GotParallelPort\"=dword:00000000\n"
                                 "[Software\\KVX Electronics\\OSTRAVIX\\Settings]\n"
                                 "\"Logging\"=dword:00000000\n"
                                 "[Software\\KVX Electronics\\OSTRAVIX\\User]\n"
                                 "\"Own\"=\"kept\"\n";
// The same file as another program saves it over the first: the same size, one value changed.
std::string RewrittenElevenLines() {
    std::string text = kElevenLines;
    text.replace(text.find("kept"), 4, "KEPT");
    return text;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTestFolder("store");
        m_path = m_folder + "ostravix.conf";
    }
    void TearDown() override {
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    }
    // The names in the settings folder.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Loads the store and saves one value; the file's text then.
    std::string SavedOnce(CSettingsStore& store) {
        store.Load();
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
        return ReadFileText(m_path);
    }
    std::string m_folder;
    std::string m_path;
};

TEST_F(SettingsStoreTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    CRecordingUi ui;
    CSettingsStore store(m_path);
    const std::string before = SavedOnce(store);

    store.SetFaultHook([](CSettingsStore::Stage) { return false; });
    EXPECT_NE(store.Set(kSection, "Logging", RegValue::Dword(0)), REG_OK);
    EXPECT_EQ(ReadFileText(m_path), before);

    CSettingsStore reread(m_path);
    reread.Load();
    EXPECT_EQ(reread.Get(kSection, "Logging"), RegValue::Dword(1));

    // The next write that completes replaces the file with the new state, whole.
    store.SetFaultHook({});
    ASSERT_EQ(store.Set(kSection, "Logging", RegValue::Dword(0)), REG_OK);
    CSettingsStore after(m_path);
    after.Load();
    EXPECT_EQ(after.Get(kSection, "Logging"), RegValue::Dword(0));
    EXPECT_EQ(ReadFileText(m_path), store.Serialise());
}

TEST_F(SettingsStoreTest, AStaleTemporaryFileFromACrashIsIgnored) {
    {
        CSettingsStore store(m_path);
        store.Set(kSection, "Logging", RegValue::Dword(1));
    }
    WriteFileText(m_path + ".tmp", "[Software\\half written");
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(1));
}

TEST_F(SettingsStoreTest, ADamagedFileIsSetAsideAndReportedOnce) {
    const char* damaged[] = {
        "[Software\\KVX Electronics\\OSTRAVIX\\Settings]\n\"Logging\"=dword:1\n",
        "\"Orphan\"=dword:00000001\n",
        "[Software]\n\"Name\"=\"unterminated\n",
        "[Software]\n\"Blob\"=hex:0g\n",
        "[Software]\nno quotes=1\n",
    };
    // Each damaged file is kept under a name of its own: none is written over another.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* text : damaged) {
        const std::string bad =
            m_path + ".bad" + (kept.empty() ? "" : "." + std::to_string(kept.size() + 1));
        WriteFileText(m_path, text);
        CRecordingUi ui;
        CSettingsStore store(m_path);
        EXPECT_FALSE(store.Load()) << text;
        EXPECT_FALSE(store.Get(kSection, "Logging"));
        EXPECT_FALSE(std::filesystem::exists(m_path));
        ASSERT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_SETTINGS_DAMAGED) + bad})
            << text;
        kept.emplace_back(bad, text);
        for (const auto& [name, contents] : kept)
            EXPECT_EQ(ReadFileText(name), contents) << name;
    }
}

// A store opened only for reading (a tool that converts files by the user's settings) reads
// the file, keeps what is set for its own run, and makes and changes nothing in the folder: not
// the file, not its lock, not a damaged file's setting aside, not a killed writer's leftover.
TEST_F(SettingsStoreTest, AReadOnlyStoreReadsTheFileAndWritesNothingBesideIt) {
    const std::string damaged = "[Software]\nno quotes=1\n";
    const struct {
        const char* name;
        const std::string* text; // none: no file
        std::vector<std::string> errors;
    } cases[] = {
        {"sound", &kElevenLines, {}},
        {"damaged",
         &damaged,
         {LoadString(IDS_SETTINGS_UNREADABLE) + m_path + " (" +
          LoadString(IDS_SETTINGS_NOT_A_SETTINGS_FILE) + ")"}},
        {"missing", nullptr, {}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(m_path);
        if (c.text)
            WriteFileText(m_path, *c.text);
        const std::string leftover = MakeWritersTemporary(m_path, 0, 3600);
        const std::vector<std::string> names = FolderNames();
        CRecordingUi ui;
        CSettingsStore store(m_path, true);
        store.Load();
        EXPECT_EQ(ui.Errors(), c.errors) << c.name;
        EXPECT_EQ(store.Get("Software\\KVX Electronics\\OSTRAVIX\\User", "Own").has_value(),
                  c.text == &kElevenLines)
            << c.name;
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(7)), REG_OK) << c.name;
        EXPECT_EQ(store.Update([&] { store.Set(kSection, "Extra", RegValue::Dword(8)); }), REG_OK);
        EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(7)) << c.name;
        EXPECT_EQ(store.Get(kSection, "Extra"), RegValue::Dword(8)) << c.name;
        EXPECT_EQ(FolderNames(), names) << c.name;
        if (c.text) {
            EXPECT_EQ(ReadFileText(m_path), *c.text) << c.name;
        }
        std::filesystem::remove(leftover);
    }
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeSetAsideStaysAndIsNeverWrittenOver) {
    const std::string damaged = "[Software]\nno quotes=1\n";
    WriteFileText(m_path, damaged);
    namespace fs = std::filesystem;
    CRecordingUi ui;
    CSettingsStore store(m_path);
    {
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
        CScopedNoDacOverride held;
        EXPECT_FALSE(store.Load());
        // The report says what happened: the file stays, and nothing is saved over it.
        ASSERT_EQ(ui.Errors(),
                  std::vector<std::string>{LoadString(IDS_SETTINGS_DAMAGED_STAYS) + m_path + " (" +
                                           std::strerror(EACCES) + ")"});
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_WRITE_FAULT);
        EXPECT_EQ(ui.Errors().size(), 1u);
    }
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(ReadFileText(m_path), damaged);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"ostravix.conf"}));
    // Once it can be, the damaged file is set aside and the settings saved in its place.
    ui.boxes.clear();
    ASSERT_EQ(store.Set(kSection, "Other", RegValue::Dword(2)), REG_OK);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_SETTINGS_DAMAGED_REPLACED) +
                                                    m_path + ".bad"});
    EXPECT_EQ(ReadFileText(m_path + ".bad"), damaged);
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Get(kSection, "Logging"), RegValue::Dword(1));
    EXPECT_EQ(reread.Get(kSection, "Other"), RegValue::Dword(2));
}

// Only what a killed writer left goes at a load, however lately it was written: a temporary
// file under the name the writers give, whose writer has ended. A user's files beside the
// settings stay whatever they are called, and so do the files of a writer still running and
// anything that is not a plain file.
TEST_F(SettingsStoreTest, TemporaryFilesOfKilledWritersGoAtLoadALiveWritersStays) {
    {
        CSettingsStore store(m_path);
        ASSERT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
    }
    const std::vector<std::string> abandoned = {
        MakeWritersTemporary(m_path, 0, 3600),
        MakeWritersTemporary(m_path, 0, 0), // written a moment ago
    };
    const std::vector<std::string> kept = {
        MakeWritersTemporary(m_path, ::getpid(), 3600), // its writer runs
    };
    const std::string linked = m_folder + ".ostravix.conf.qel-tmp-1-zZ9yY8";
    std::filesystem::create_symlink(m_path, linked);
    for (const char* name : {"ostravix.conf.a1B2c3", "ostravix.conf.XXXXXX", "ostravix.conf.tmp",
                             "ostravix.conf.backup", "ostravix.conf.240517", "ostravix.conf.old123",
                             "ostravix.conf.bad", "ostravix.conf.bad.2", "other.conf.a1B2c3"})
        WriteFileText(m_folder + name, "kept");
    std::vector<std::string> expected = FolderNames();
    for (const std::string& file : abandoned)
        expected.erase(std::find(expected.begin(), expected.end(),
                                 std::filesystem::path(file).filename().string()));

    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(1));
    EXPECT_EQ(FolderNames(), expected);
    for (const std::string& file : kept)
        std::filesystem::remove(file);
    std::filesystem::remove(linked);

    // A writer between its temporary file and its rename holds the lock: a program starting
    // then leaves its file alone, and the write completes.
    bool started = false;
    store.SetFaultHook([&](CSettingsStore::Stage) {
        CSettingsStore starting(m_path);
        EXPECT_TRUE(starting.Load());
        EXPECT_EQ(starting.Get(kSection, "Logging"), RegValue::Dword(1));
        started = true;
        return true;
    });
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(2)), REG_OK);
    EXPECT_TRUE(started);
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Get(kSection, "Logging"), RegValue::Dword(2));
}

// Settings kept elsewhere and reached through a symbolic link: every write goes to the file the
// link leads to, under that file's lock, and the link stays; a damaged file there is set aside
// beside it. A link that leads to no file is not written through and says why.
TEST_F(SettingsStoreTest, SettingsReachedThroughALinkAreWrittenWhereItLeads) {
    CRecordingUi ui;
    const std::string shared = MakeTestFolder("shared-settings");
    WriteFileText(shared + "real.conf", "");
    std::filesystem::create_symlink(shared + "real.conf", m_path);
    {
        CSettingsStore store(m_path);
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(store.LockPath(), shared + "real.conf.lock");
        ASSERT_EQ(store.Set(kSection, "Logging", RegValue::Dword(7)), REG_OK);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_NE(ReadFileText(shared + "real.conf").find("\"Logging\"=dword:00000007"),
              std::string::npos);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"ostravix.conf"});

    WriteFileText(shared + "real.conf", "garbage without a key\n");
    {
        CSettingsStore store(m_path);
        EXPECT_FALSE(store.Load());
        ASSERT_EQ(store.Set(kSection, "Logging", RegValue::Dword(8)), REG_OK);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(ReadFileText(shared + "real.conf.bad"), "garbage without a key\n");
    EXPECT_NE(ReadFileText(m_path).find("\"Logging\"=dword:00000008"), std::string::npos);
    EXPECT_TRUE(ui.Errors().size() == 1u) << ::testing::PrintToString(ui.Errors());

    ui.boxes.clear();
    std::filesystem::remove(m_path);
    std::filesystem::create_symlink(shared + "gone.conf", m_path);
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(9)), REG_WRITE_FAULT);
    EXPECT_EQ(ui.Errors(),
              std::vector<std::string>{LoadString(IDS_SETTINGS_NOT_SAVED) + m_path + " (" +
                                       LoadString(IDS_LINK_LEADS_NOWHERE) + ")"});
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_FALSE(std::filesystem::exists(shared + "gone.conf"));
}

TEST_F(SettingsStoreTest, TheProgramStartsWithDefaultsOverADamagedFile) {
    const std::string previous = std::getenv("QEL_CONFIG_DIR");
    setenv("QEL_CONFIG_DIR", m_folder.c_str(), 1);
    ReloadSettings();
    WriteFileText(m_path, "garbage without a key\n");
    CRecordingUi ui;
    EXPECT_EQ(GetProfileInt("Settings", "Logging", 1), 1);
    EXPECT_EQ(GetProfileInt("Settings", "Other", 2), 2);
    EXPECT_EQ(ui.Errors().size(), 1u);
    // The store works on: a write makes a fresh, sound file.
    EXPECT_TRUE(WriteProfileInt("Settings", "Logging", 0));
    ReloadSettings();
    EXPECT_EQ(GetProfileInt("Settings", "Logging", 1), 0);
    setenv("QEL_CONFIG_DIR", previous.c_str(), 1);
    ReloadSettings();
}

TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenFailsTheWriteButKeepsTheValue) {
    // A plain file where the folder should be: no one, root included, can write below it.
    WriteFileText(m_folder + "notafolder", "");
    CRecordingUi ui;
    CSettingsStore store(m_folder + "notafolder/ostravix.conf");
    store.Load();
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(0)), REG_WRITE_FAULT);
    EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(0));
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0].rfind(
                  LoadString(IDS_SETTINGS_NOT_SAVED) + m_folder + "notafolder/ostravix.conf (", 0),
              0u)
        << ui.Errors()[0];
}

TEST_F(SettingsStoreTest, ASettingsFileThatCannotBeReadIsNeverWrittenOver) {
    // What stands at the settings file's name and cannot be read: the program says so once as
    // it starts, with the reason, and runs on defaults without waiting on it. What it sets is
    // kept for the run and never written: the file, once readable again, would lose the values
    // the program never read.
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        int error;
    };
    const Case cases[] = {
        {"a file that may not be read",
         [](const std::string& path) {
             WriteFileText(path, "[Software]\n\"Kept\"=dword:00000001\n");
             fs::permissions(path, fs::perms::owner_write);
         },
         EACCES},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, EISDIR},
        {"a FIFO without a writer",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, EINVAL},
        // A network file system whose cached size runs ahead of what it delivers: a read
        // ends after the first line. Written back, the file would lose what was not read.
        {"a file whose reads end before its size",
         [](const std::string& path) {
             WriteFileText(path, kElevenLines);
             SetFileReadHook([](int fd, void* data, size_t size) -> ssize_t {
                 const off_t at = ::lseek(fd, 0, SEEK_CUR);
                 return at >= 30 ? 0 : ::read(fd, data, std::min<size_t>(size, 30));
             });
         },
         kFileEndedEarly},
        // A read that fails once, as the program starts: the file reads well again at the
        // first write, which must not put defaults over what it holds.
        {"a file whose first read fails",
         [](const std::string& path) {
             WriteFileText(path, kElevenLines);
             auto failed = std::make_shared<bool>(false);
             SetFileReadHook([failed](int fd, void* data, size_t size) -> ssize_t {
                 if (!*failed) {
                     *failed = true;
                     errno = EIO;
                     return -1;
                 }
                 return ::read(fd, data, size);
             });
         },
         EIO},
        // Another program saves over it at the same size each time it is read: the bytes may
        // come from two versions, however often it is read.
        {"a file written again at each of its reads",
         [](const std::string& path) {
             WriteFileText(path, kElevenLines);
             SetFileReadHook([path](int fd, void* data, size_t size) -> ssize_t {
                 if (::lseek(fd, 0, SEEK_CUR) == 0)
                     RewriteInPlace(path, RewrittenElevenLines());
                 return ::read(fd, data, size);
             });
         },
         kFileChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_path);
        c.make(m_path);
        const std::shared_ptr<void> unhook(nullptr, [](void*) { SetFileReadHook({}); });
        const fs::file_type kind = fs::symlink_status(m_path).type();
        CScopedNoDacOverride held(true);
        CRecordingUi ui;
        CSettingsStore store(m_path);
        EXPECT_FALSE(store.Load());
        const std::string why = m_path + " (" + FileErrorText(c.error) + ")";
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
        EXPECT_EQ(store.Set(kSection, "Other", RegValue::Dword(2)), REG_OK);
        EXPECT_EQ(store.Get(kSection, "Other"), RegValue::Dword(2));
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_SETTINGS_UNREADABLE) + why});
        EXPECT_EQ(fs::symlink_status(m_path).type(), kind);
        SetFileReadHook({});
        if (c.error == EACCES) {
            fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(ReadFileText(m_path), "[Software]\n\"Kept\"=dword:00000001\n");
        }
        if (c.error == kFileEndedEarly || c.error == EIO) {
            EXPECT_EQ(ReadFileText(m_path), kElevenLines);
        }
        if (c.error == kFileChanged) {
            EXPECT_EQ(ReadFileText(m_path), RewrittenElevenLines());
        }
    }
    fs::remove_all(m_path);
}

TEST_F(SettingsStoreTest, AFileWrittenOnceWhileItIsReadIsReadAgain) {
    // Another program saves the settings in place at the moment this one starts: the read
    // that met the write is not the file's, but the next one is, and the program runs on it.
    WriteFileText(m_path, kElevenLines);
    auto writes = std::make_shared<int>(0);
    SetFileReadHook([path = m_path, writes](int fd, void* data, size_t size) -> ssize_t {
        if (*writes == 0 && ::lseek(fd, 0, SEEK_CUR) == 0) {
            ++*writes;
            RewriteInPlace(path, RewrittenElevenLines());
        }
        return ::read(fd, data, size);
    });
    const std::shared_ptr<void> unhook(nullptr, [](void*) { SetFileReadHook({}); });
    CRecordingUi ui;
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(*writes, 1);
    EXPECT_TRUE(ui.Errors().empty());
    // What it holds is the second version, and what it sets is written over it.
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
    const std::string text = ReadFileText(m_path);
    EXPECT_NE(text.find("KEPT"), std::string::npos);
    EXPECT_NE(text.find("\"Logging\"=dword:00000001"), std::string::npos);
}

struct WriteFailure {
    const char* name;
    // Makes the settings folder's writes fail until what it returns is released.
    std::function<std::shared_ptr<void>(const std::string& folder)> arrange;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class SettingsWriteFailureTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SettingsWriteFailureTest, IsShownOnceAndTheFileStaysAsItWas) {
    CRecordingUi ui;
    CSettingsStore store(m_path);
    const std::string before = SavedOnce(store);
    {
        std::shared_ptr<void> failure = GetParam().arrange(m_folder);
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(0)), REG_WRITE_FAULT);
        EXPECT_EQ(store.Set(kSection, "LastDir", RegValue::String("/roms")), REG_WRITE_FAULT);
        EXPECT_EQ(store.CreateKey(kSection + "\\Sub"), REG_WRITE_FAULT);
        EXPECT_EQ(store.Delete(kSection, "LastDir"), REG_WRITE_FAULT);
    }
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0].rfind(LoadString(IDS_SETTINGS_NOT_SAVED) + m_path + " (", 0), 0u)
        << ui.Errors()[0];
    EXPECT_EQ(ReadFileText(m_path), before);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"ostravix.conf", "ostravix.conf.lock"}));
    // The program goes on with the values; the next write that succeeds saves them all.
    EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(0));
    ASSERT_EQ(store.Set(kSection, "Other", RegValue::Dword(2)), REG_OK);
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Serialise(), store.Serialise());
    // A failure after a success is news again.
    {
        std::shared_ptr<void> failure = GetParam().arrange(m_folder);
        EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(3)), REG_WRITE_FAULT);
    }
    EXPECT_EQ(ui.Errors().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SettingsWriteFailureTest,
    ::testing::Values(WriteFailure{"DiskFull",
                                   [](const std::string&) -> std::shared_ptr<void> {
                                       return std::make_shared<CScopedFileSizeLimit>(16);
                                   }},
                      WriteFailure{"ReadOnlyFolder",
                                   [](const std::string& folder) -> std::shared_ptr<void> {
                                       namespace fs = std::filesystem;
                                       fs::permissions(folder, fs::perms::owner_read |
                                                                   fs::perms::owner_exec);
                                       auto held = std::make_shared<CScopedNoDacOverride>();
                                       return std::shared_ptr<void>(
                                           held.get(), [held, folder](void*) mutable {
                                               held.reset();
                                               fs::permissions(folder, fs::perms::owner_all);
                                           });
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AProgramStartingDuringAWriteReadsTheOldFileWholeAndTheNewOneAfter) {
    CSettingsStore writer(m_path);
    writer.Load();
    ASSERT_EQ(writer.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
    auto started = [&](const RegValue& logging, const std::optional<RegValue>& lastDir) {
        CSettingsStore starting(m_path);
        EXPECT_TRUE(starting.Load());
        EXPECT_EQ(starting.Get(kSection, "Logging"), logging);
        EXPECT_EQ(starting.Get(kSection, "LastDir"), lastDir);
    };
    bool raced = false;
    writer.SetFaultHook([&](CSettingsStore::Stage) {
        raced = true;
        started(RegValue::Dword(1), std::nullopt);
        return true;
    });
    CRecordingUi ui;
    EXPECT_EQ(writer.Update([&] {
        writer.Set(kSection, "Logging", RegValue::Dword(2));
        writer.Set(kSection, "LastDir", RegValue::String("/roms"));
    }),
              REG_OK);
    EXPECT_TRUE(raced);
    EXPECT_TRUE(ui.Errors().empty());
    // Both changes came in one file.
    started(RegValue::Dword(2), RegValue::String("/roms"));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"ostravix.conf", "ostravix.conf.lock"}));
}

TEST_F(SettingsStoreTest, ProgramsSharingTheFileEachWriteOnlyWhatTheyChanged) {
    // Two programs that read the file at the same time, each then changing what it changes.
    CSettingsStore first(m_path);
    CSettingsStore second(m_path);
    ASSERT_EQ(first.Set(kSection, "Shared", RegValue::Dword(0)), REG_OK);
    ASSERT_EQ(first.Set(kSection, "Gone", RegValue::Dword(9)), REG_OK);
    first.Load();
    second.Load();
    struct Step {
        CSettingsStore& store;
        const char* name;
        std::optional<RegValue> value; // none: deleted
    };
    const Step steps[] = {
        {first, "First", RegValue::Dword(1)},
        {second, "Second", RegValue::String("two")},
        {second, "Shared", RegValue::Dword(2)},
        {first, "Gone", std::nullopt},
        // Set back to what the first program read: the file holds the second's value now.
        {first, "Shared", RegValue::Dword(0)},
        {second, "Sub", RegValue::Binary({1, 2})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.value)
            ASSERT_EQ(step.store.Set(kSection, step.name, *step.value), REG_OK);
        else
            ASSERT_EQ(step.store.Delete(kSection, step.name), REG_OK);
    }
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Get(kSection, "First"), RegValue::Dword(1));
    EXPECT_EQ(reread.Get(kSection, "Second"), RegValue::String("two"));
    EXPECT_EQ(reread.Get(kSection, "Shared"), RegValue::Dword(0));
    EXPECT_FALSE(reread.Get(kSection, "Gone"));
    EXPECT_EQ(reread.Get(kSection, "Sub"), RegValue::Binary({1, 2}));
    // Each program holds what the other wrote once it looks at the file again.
    for (CSettingsStore* store : {&first, &second}) {
        EXPECT_EQ(store->Update([] {}), REG_OK);
        EXPECT_EQ(store->Serialise(), reread.Serialise());
    }
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    // Each process sets values of its own and puts entries into one list that both change,
    // both starting at the same moment.
    constexpr int kWrites = 6; // entries of one digit
    const std::string list = kSection + "\\List";
    {
        CSettingsStore store(m_path);
        ASSERT_EQ(store.Set(list, "Entries", RegValue::String("")), REG_OK);
    }
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* who : {"a", "b"}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(go[1]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 0)
                ::_exit(2);
            CSettingsStore store(m_path);
            store.Load();
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                const std::string entry = std::string(who) + std::to_string(i);
                ok = ok && store.Set(kSection, entry, RegValue::Dword(1)) == REG_OK;
                ok = ok && store.Update([&] {
                    const std::string before = store.Get(list, "Entries")->text;
                    store.Set(list, "Entries", RegValue::String(before + entry + ";"));
                }) == REG_OK;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]); // both start
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    const std::string entries = reread.Get(list, "Entries")->text;
    for (const char* who : {"a", "b"})
        for (int i = 0; i < kWrites; ++i) {
            const std::string entry = std::string(who) + std::to_string(i);
            EXPECT_EQ(reread.Get(kSection, entry), RegValue::Dword(1)) << entry;
            EXPECT_NE(entries.find(entry + ";"), std::string::npos) << entry;
        }
    EXPECT_EQ(entries.size(), 2u * 3 * kWrites); // no entry twice
}

TEST_F(SettingsStoreTest, OnlyAChangeIsWritten) {
    CSettingsStore store(m_path);
    int writes = 0;
    bool crash = false;
    store.SetFaultHook([&](CSettingsStore::Stage) {
        ++writes;
        return !crash;
    });
    struct Step {
        const char* name;
        RegValue value;
        int writes;
    };
    const Step steps[] = {
        {"Logging", RegValue::Dword(1), 1},     {"Logging", RegValue::Dword(1), 1},
        {"Logging", RegValue::Dword(2), 2},     {"LastDir", RegValue::String("/a"), 3},
        {"LASTDIR", RegValue::String("/a"), 3}, {"LastDir", RegValue::Binary({0x2F, 0x61}), 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(store.Set(kSection, step.name, step.value), REG_OK);
        EXPECT_EQ(writes, step.writes);
    }
    // After a write that failed the same value is written again.
    crash = true;
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(3)), REG_WRITE_FAULT);
    crash = false;
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(3)), REG_OK);
    EXPECT_EQ(writes, 6);
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Get(kSection, "Logging"), RegValue::Dword(3));
}

TEST_F(SettingsStoreTest, SerialisedTextParsesBackToTheSameStore) {
    CSettingsStore store(m_path);
    store.Set(kSection, "Text", RegValue::String("tab\there \"q\" \\ end"));
    store.Set(kSection, "Empty", RegValue::String(""));
    store.Set(kSection, "NoBytes", RegValue::Binary({}));
    store.Set(kSection + "\\Sub", "Max", RegValue::Dword(0xFFFFFFFF));
    CSettingsStore parsed(m_path);
    ASSERT_TRUE(CSettingsStore::Parse(store.Serialise(), parsed));
    EXPECT_EQ(parsed.Serialise(), store.Serialise());
    EXPECT_EQ(parsed.Get(kSection, "Empty"), RegValue::String(""));
    EXPECT_EQ(parsed.Get(kSection + "\\SUB", "max"), RegValue::Dword(0xFFFFFFFF));
}

} // namespace
