#include "platform/SettingsStore.h"
#include "platform/Profile.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kSection = "Software\\KVX Electronics\\OSTRAVIX\\Settings";

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTestFolder("store");
        m_path = m_folder + "ostravix.conf";
    }
    std::string m_folder;
    std::string m_path;
};

TEST_F(SettingsStoreTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    CSettingsStore store(m_path);
    store.Load();
    ASSERT_EQ(store.Set(kSection, "Logging", RegValue::Dword(1)), REG_OK);
    const std::string before = ReadFileText(m_path);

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
    CSettingsStore store(m_folder + "notafolder/ostravix.conf");
    store.Load();
    EXPECT_EQ(store.Set(kSection, "Logging", RegValue::Dword(0)), REG_WRITE_FAULT);
    EXPECT_EQ(store.Get(kSection, "Logging"), RegValue::Dword(0));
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
