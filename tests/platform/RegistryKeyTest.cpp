/*
 * Checks that values written through CRegistryKey or through the profile functions land in one
 * settings store and read back by the same rules. The tests share the process-wide Settings() and
 * Shell(), which the fixture resets around them. Those about persistence write, let the key go out
 * of scope, call Reload() and open a new key, so the answer has to come from the file. Others read
 * back at once to pin down defaults, type mismatches, ranges and closed keys. A return of 0 means
 * success; a read that falls back to its default still fills the output but returns nonzero.
 */
#include "platform/RegistryKey.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Shell() is reset both before and after each test, because some tests set the model, which
// decides the path OpenForModel builds; a leftover model would redirect later tests.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override { Shell() = CShellState{}; }
    // Forgets everything in memory, so what follows reads the file on disk.
    static void Reload() { ReloadSettings(); }
};

TEST_F(RegistryKeyTest, ValuesSurviveAReloadFromDisk) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.Open("File Formats", "Intel Hex"), 0);
        key.SetDword("BytPerRec", 32);
        // Line breaks, quotes and backslashes would break a file of quoted, line-based values
        // unless they are escaped on writing and restored on reading.
        key.SetString("Note", "line one\r\n\"quoted\" \\ back");
        // The zero byte would cut the data short if it were handled as a C string, and the other
        // two lie above the ASCII range.
        const uint8_t blob[] = {0x00, 0x9B, 0xFF};
        key.SetBinary("Blob", blob, sizeof blob);
    }
    Reload();
    CRegistryKey key;
    ASSERT_EQ(key.Open("File Formats", "Intel Hex"), 0);
    uint32_t bytes = 0;
    key.GetDwordDefault("BytPerRec", bytes, 16);
    EXPECT_EQ(bytes, 32u);
    std::string note;
    EXPECT_EQ(key.GetString("Note", note), 0);
    EXPECT_EQ(note, "line one\r\n\"quoted\" \\ back");
    uint8_t blob[8] = {};
    // Goes in as the buffer's capacity, 8, and comes back as the number of bytes stored, 3.
    uint32_t size = sizeof blob;
    EXPECT_EQ(key.GetBinary("Blob", blob, size), 0);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(blob[1], 0x9B);
}

TEST_F(RegistryKeyTest, KeyAndValueNamesIgnoreCase) {
    {
        CRegistryKey key;
        key.Open("File Formats", "Intel Hex");
        key.SetDword("BytPerRec", 64);
    }
    Reload();
    CRegistryKey key;
    ASSERT_EQ(key.Open("FILE FORMATS", "intel hex"), 0);
    uint32_t bytes = 0;
    EXPECT_EQ(key.GetDword("bytperrec", bytes), 0);
    EXPECT_EQ(bytes, 64u);
    // Writing through another spelling replaces the value rather than adding a second one.
    key.SetDword("BYTPERREC", 8);
    EXPECT_EQ(Settings().ValueNames(key.Path()).size(), 1u);
}

TEST_F(RegistryKeyTest, OpeningCreatesTheKeyAndMissingValuesGiveDefaults) {
    CRegistryKey key;
    ASSERT_EQ(key.Open("File Formats", "Intel Hex"), 0);
    EXPECT_TRUE(
        Settings().KeyExists("Software\\KVX Electronics\\OSTRAVIX\\File Formats\\Intel Hex"));
    // Starts at neither 0 nor the default, so 16 afterwards proves the default was written.
    // GetString below has no default and must leave its output alone.
    uint32_t bytes = 7;
    EXPECT_NE(key.GetDwordDefault("BytPerRec", bytes, 16), 0);
    EXPECT_EQ(bytes, 16u);
    std::string text = "kept";
    EXPECT_NE(key.GetString("Missing", text), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(RegistryKeyTest, ModelKeysFollowTheConnectedModel) {
    struct Case {
        int model;
        const char* path;
    };
    const Case cases[] = {
        {MODEL_NONE, "Software\\KVX Electronics\\OSTRAVIX\\None\\Programmer Settings"},
        {MODEL_HALCYON40, "Software\\KVX Electronics\\OSTRAVIX\\Halcyon40\\Programmer Settings"},
        {MODEL_GARNET_C, "Software\\KVX Electronics\\OSTRAVIX\\GarnetC\\Programmer Settings"},
    };
    for (const Case& c : cases) {
        Shell().model = c.model;
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        EXPECT_EQ(key.Path(), c.path);
        // Each model stores its own number under the same value name, so the read after the reload
        // shows which model's key was opened.
        key.SetDword("Speed", static_cast<uint32_t>(c.model));
    }
    Reload();
    Shell().model = MODEL_HALCYON40;
    CRegistryKey key;
    key.OpenForModel("Programmer Settings");
    uint32_t speed = 0;
    key.GetDword("Speed", speed);
    EXPECT_EQ(speed, static_cast<uint32_t>(MODEL_HALCYON40));
}

TEST_F(RegistryKeyTest, ThreeLevelsBelowTheModel) {
    Shell().model = MODEL_VIREO;
    CRegistryKey key;
    ASSERT_EQ(key.OpenForModel("Favourites", "03", "Special"), 0);
    EXPECT_EQ(key.Path(), "Software\\KVX Electronics\\OSTRAVIX\\Vireo\\Favourites\\03\\Special");
}

TEST_F(RegistryKeyTest, StringsOfMoreThan199CharactersReadAsTheDefault) {
    CRegistryKey key;
    key.Open("Settings");
    key.SetString("Fits", std::string(199, 'a'));
    key.SetString("TooLong", std::string(250, 'b'));
    key.SetString("Empty", "");
    std::string text;
    key.GetStringDefault("Fits", text, "default");
    EXPECT_EQ(text.size(), 199u);
    key.GetStringDefault("TooLong", text, "default");
    EXPECT_EQ(text, "default");
    // The text still holds "default" from the read before, so an empty result proves that a stored
    // empty string counts as a value, not as a missing one.
    key.GetStringDefault("Empty", text, "default");
    EXPECT_EQ(text, "");
}

TEST_F(RegistryKeyTest, AValueOfAnotherTypeReadsAsItsDefault) {
    CRegistryKey key;
    key.Open("Settings");
    // The string "1" is not converted to a number: the read gives 1234, and GetProfileInt likewise
    // gives its own default, 77.
    key.SetString("Logging", "1");
    key.SetDword("Name", 5);
    uint32_t number = 0;
    key.GetDwordDefault("Logging", number, 1234);
    EXPECT_EQ(number, 1234u);
    std::string text;
    key.GetStringDefault("Name", text, "def");
    EXPECT_EQ(text, "def");
    EXPECT_EQ(GetProfileInt("Settings", "Logging", 77), 77);
}

TEST_F(RegistryKeyTest, RangedReadsBringStrayValuesBackToTheDefault) {
    CRegistryKey key;
    key.Open("File Formats", "Intel Hex");
    struct Case {
        uint32_t stored;
        uint32_t expected;
    };
    // Both ends of 1 to 128 are accepted. A value outside becomes the default and is not clamped
    // to the nearer end: 129 gives 16, not 128.
    const Case cases[] = {{1, 1}, {128, 128}, {0, 16}, {129, 16}, {0xFFFFFFFF, 16}};
    for (const Case& c : cases) {
        key.SetDword("BytPerRec", c.stored);
        uint32_t value = 0;
        key.GetDwordRange("BytPerRec", value, 16, 1, 128);
        EXPECT_EQ(value, c.expected) << c.stored;
    }
}

TEST_F(RegistryKeyTest, AClosedKeyReadsDefaultsAndWritesNothing) {
    CRegistryKey key;
    uint32_t value = 3;
    EXPECT_NE(key.GetDwordDefault("X", value, 9), 0);
    EXPECT_EQ(value, 9u);
    EXPECT_NE(key.SetDword("X", 1), 0);
    key.Open("Settings");
    key.Close();
    // Closing a key that is already closed must do no harm.
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    EXPECT_NE(key.SetDword("X", 1), 0);
    // Asks the store itself, since a read through the closed key would give a default whether or
    // not the value had been written.
    EXPECT_FALSE(Settings().Get("Software\\KVX Electronics\\OSTRAVIX\\Settings", "X"));
}

TEST_F(RegistryKeyTest, ProfileFunctionsReachTheSameKeys) {
    WriteProfileInt("Settings", "Logging", 0);
    WriteProfileString("Environment", "Dir", "/home/u/roms");
    CRegistryKey key;
    key.Open("settings");
    // Both the starting value and the default are 1, so only the stored 0 can make the check pass.
    int32_t logging = 1;
    key.GetDwordDefault("Logging", logging, 1);
    EXPECT_EQ(logging, 0);
    EXPECT_EQ(GetProfileString("ENVIRONMENT", "dir", "x"), "/home/u/roms");
    EXPECT_EQ(GetProfileInt("Settings", "Missing", -5), -5);
    std::vector<uint8_t> data{1, 2, 3}, back;
    WriteProfileBinary("Settings", "Placement", data);
    ASSERT_TRUE(GetProfileBinary("Settings", "Placement", back));
    EXPECT_EQ(back, data);
}

} // namespace
