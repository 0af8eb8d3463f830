#include "platform/SettingsStore.h"
#include "platform/LinuxStrings.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

const std::string kSection = "Software\\KVX Electronics\\OSTRAVIX\\Settings";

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
    for (const char* text : damaged) {
        WriteFileText(m_path, text);
        CRecordingUi ui;
        CSettingsStore store(m_path);
        EXPECT_FALSE(store.Load()) << text;
        EXPECT_FALSE(store.Get(kSection, "Logging"));
        EXPECT_EQ(ReadFileText(m_path + ".bad"), text);
        EXPECT_FALSE(std::filesystem::exists(m_path));
        ASSERT_EQ(ui.Errors().size(), 1u) << text;
        EXPECT_NE(ui.Errors()[0].find(m_path + ".bad"), std::string::npos);
    }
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
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"ostravix.conf"});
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

TEST_F(SettingsStoreTest, TwoWritersAtTheSameMomentLeaveAWholeFile) {
    // Two programs with the same settings file: the second writes all of its file while the
    // first has written its own but not yet put it in place.
    CSettingsStore first(m_path);
    CSettingsStore second(m_path);
    first.Load();
    second.Load();
    ASSERT_EQ(second.Set(kSection, "Second", RegValue::String("two")), REG_OK);
    bool raced = false;
    first.SetFaultHook([&](CSettingsStore::Stage) {
        if (!raced) {
            raced = true;
            EXPECT_EQ(second.Set(kSection, "Second", RegValue::Dword(2)), REG_OK);
        }
        return true;
    });
    CRecordingUi ui;
    EXPECT_EQ(first.Set(kSection, "First", RegValue::Dword(1)), REG_OK);
    EXPECT_TRUE(raced);
    EXPECT_TRUE(ui.Errors().empty());
    // The last to put its file in place wins, whole.
    CSettingsStore reread(m_path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Serialise(), first.Serialise());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"ostravix.conf"});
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
