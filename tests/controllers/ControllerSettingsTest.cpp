// The settings a controller keeps per programmer model and per favourite: programmer
// settings, serial-number file, active script and the Vireo's special settings.

#include "controllers/ProgSettingsDlg.h"
#include "controllers/SelectScriptDlg.h"
#include "controllers/SerialNumDlg.h"
#include "controllers/VireoSpecialSettings.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test starts from empty settings and a fresh shell state with the Vireo selected. The model
// matters because OpenForModel takes it from the shell and not from an argument.
class ControllerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().model = MODEL_VIREO;
    }
    void TearDown() override { Shell() = CShellState{}; }

    // The key of the model's settings (slot -1) or of a favourite.
    static void Open(CRegistryKey& key, const char* section, int slot) {
        // Only slot 5 gets its own favourite key here; other slots from 0 up open "00". A test
        // that wants to look into another favourite directly has to extend this choice.
        if (slot < 0)
            ASSERT_EQ(key.OpenForModel(section), 0);
        else
            ASSERT_EQ(key.OpenForModel("Favourites", slot == 5 ? "05" : "00", section), 0);
    }
};

TEST_F(ControllerSettingsTest, ProgrammerSettingsLoadWithinTheirRanges) {
    {
        // The inner block closes the key before the settings are loaded through another one.
        CRegistryKey key;
        Open(key, "Programmer Settings", -1);
        key.SetDword("CksumWidth", 12);
        key.SetDword("CksumWidthMode", 2);
        key.SetDword("VfyHigh", 520);
        key.SetDword("BlankCkEn", 0);
    }
    CProgSettingsDlg settings;
    settings.SetFamily(FAMILY_VIREO);
    settings.LoadSettings(-1);
    // The stored width of 12 is not accepted and loads as 8. The mode of 2 is likewise replaced,
    // which shows further down when the saved favourite holds 0.
    EXPECT_EQ(settings.GetChecksumWidth(), 8);
    EXPECT_TRUE(settings.HasTwoVerifyVoltages()); // 5.20 V against the default 5.00 V
    EXPECT_FALSE(settings.IsBlankCheckEnabled());
    // Nothing was stored for this one, so it shows the default, while the blank check above was
    // switched off by its stored 0.
    EXPECT_TRUE(settings.IsVerifyEnabled());
    // A favourite keeps its own copy.
    settings.SaveSettings(5);
    CProgSettingsDlg favourite;
    favourite.SetFamily(FAMILY_VIREO);
    favourite.LoadSettings(5);
    EXPECT_TRUE(favourite.HasTwoVerifyVoltages());
    EXPECT_FALSE(favourite.IsBlankCheckEnabled());
    CRegistryKey key;
    Open(key, "Programmer Settings", 5);
    // Starts at 9, a value never stored, so that the 0 must have been read from the key.
    uint32_t mode = 9;
    EXPECT_EQ(key.GetDword("CksumWidthMode", mode), 0);
    EXPECT_EQ(mode, 0u);
    uint32_t split = 0;
    // GetDword returns nonzero for a value that is not there: saving for the Vireo leaves out what
    // belongs to another family.
    EXPECT_NE(key.GetDword("MasterSplit", split), 0); // a Halcyon setting
}

TEST_F(ControllerSettingsTest, TheLogListsTheSettingsOfTheFamily) {
    std::filesystem::remove(GetStateFolder() + "qel_log.txt");
    CLog log;
    SetEventLog(&log);
    const struct {
        int family;
        const char* present;
        // One line that the family's log must hold and one name that it must not.
        const char* absent;
    } cases[] = {{FAMILY_VIREO, "hwAddr = 0\r\n", "bufClrSet"},
                 {FAMILY_HALCYON, "masterSplitSetting = 1\r\n", "powerDly"}};
    for (const auto& c : cases) {
        CProgSettingsDlg settings;
        settings.SetFamily(c.family);
        settings.LoadSettings(-1);
        // The log grows over both cases, so its size is taken before each and only the text added
        // since is examined. Otherwise the Vireo's lines would still be there when the Halcyon's
        // are checked.
        const size_t before = ReadFileText(log.GetPath()).size();
        settings.LogSettings();
        const std::string text = ReadFileText(log.GetPath()).substr(before);
        // The common settings have to open the text, not just occur in it: a search from position
        // 0 backwards finds them only there.
        EXPECT_EQ(text.rfind("Programmer Settings:\r\nblankCkEn = 1\r\nmountCkEn = 1\r\n", 0), 0u)
            << text;
        EXPECT_NE(text.find("addrTo = 00000000\r\n"), std::string::npos);
        EXPECT_NE(text.find(c.present), std::string::npos) << text;
        EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
    // The log is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetEventLog(nullptr);
}

TEST_F(ControllerSettingsTest, FilesScriptsAndSpecialsOfTheModelAndOfAFavourite) {
    // Both passes use the same settings store, and the suffix differs, so a favourite that fell
    // back on the model's keys would show the wrong name.
    for (int slot : {-1, 5}) {
        SCOPED_TRACE(slot);
        const std::string suffix = slot < 0 ? "model" : "favourite";
        {
            CRegistryKey serial, script, specials;
            Open(serial, "Serial Numbering", slot);
            serial.SetString("Filename", "numbers-" + suffix + ".sno");
            Open(script, "Script File", slot);
            script.SetString("Filename", "run-" + suffix + ".scr");
            Open(specials, "Programmer Settings", slot);
            specials.SetDword("Special2En", 1);
            specials.SetDword("SpecialsChkd", 1);
        }
        CSerialNumDlg numbers;
        numbers.SetFamily(FAMILY_VIREO);
        numbers.LoadFavourite(slot);
        EXPECT_EQ(numbers.GetFileName(), "numbers-" + suffix + ".sno");
        // No control file has been read: nothing is numbered.
        EXPECT_EQ(numbers.IsActive(), 0);

        // The dialog keeps a reference to this string and loads the script name into it, so the
        // string is declared first and outlives it.
        std::string active;
        CSelectScriptDlg script(active);
        script.LoadScriptSetting(slot);
        EXPECT_EQ(active, "run-" + suffix + ".scr");

        CVireoSpecialSettings specials;
        // Starts as false, so the true expected below comes from the stored SpecialsChkd of 1.
        bool examined = false;
        specials.Load(slot, examined);
        EXPECT_TRUE(examined);
        EXPECT_EQ(specials.GetAutoSpecial(2), 1);
        EXPECT_TRUE(specials.AnyEnabled());
        specials.SetDefaults(1, 0);
        EXPECT_FALSE(specials.AnyEnabled());
        specials.Save(slot, false);
        // Changed after Save and before Load: the 0 expected below shows that Load overwrites what
        // the object held, and examined is false because Save was given false.
        specials.SetAutoSpecial(4, 1);
        specials.Load(slot, examined);
        EXPECT_FALSE(examined);
        EXPECT_EQ(specials.GetAutoSpecial(4), 0);
    }
}

} // namespace

namespace {

// Every model keeps its own programmer settings: what one saves, a fresh model of the same
// programmer reads back, family values included, and another model does not see.
TEST_F(ControllerSettingsTest, ProgrammerSettingsRoundTripPerModel) {
    const struct {
        int model;
        int family;
        const char* only; // a value kept by this family alone
    } models[] = {{MODEL_VIREO, FAMILY_VIREO, "PowerDelay"},
                  {MODEL_HALCYON20, FAMILY_HALCYON, "MasterCksum"},
                  {MODEL_GARNET_B, FAMILY_GARNET, nullptr},
                  {MODEL_PELICAN, FAMILY_PELICAN, nullptr}};
    // Gives each model its own numbers: the Vireo gets 507 (5.07 V) and 0x7000, the next model 508
    // and 0x8000, up to 510 and 0xA000 for the last.
    uint32_t seed = 7;
    for (const auto& m : models) {
        SCOPED_TRACE(GetModelName(m.model));
        // Selects the model whose keys Open and the settings use, so it has to change before
        // either of them runs.
        Shell().model = m.model;
        {
            CRegistryKey key;
            Open(key, "Programmer Settings", -1);
            key.SetDword("VfyHigh", 500 + seed);
            // All 16 bits set: the value has to come back whole, neither cut to a smaller range
            // nor turned negative.
            key.SetDword("AccessTime", 0xFFFF);
            key.SetDword("AddrTo", 0x1000 * seed);
            if (m.only)
                key.SetDword(m.only, seed);
        }
        CProgSettingsDlg settings;
        settings.SetModel(m.model);
        settings.SetFamily(m.family);
        settings.LoadSettings(-1);
        // The values go from the model's key into favourite 3 and are read from there by a second
        // object, so what is checked has passed through both a save and a load.
        settings.SaveSettings(3);
        CProgSettingsDlg again;
        again.SetModel(m.model);
        again.SetFamily(m.family);
        again.LoadSettings(3);
        int32_t low = 0, high = 0;
        again.GetVerifyVolts(low, high);
        EXPECT_EQ(high, static_cast<int32_t>(500 + seed));
        EXPECT_EQ(again.GetAccessTime(), 0xFFFF);
        EXPECT_EQ(again.GetAddrTo(), 0x1000 * seed);
        if (m.family == FAMILY_VIREO) {
            EXPECT_EQ(again.GetPowerDelay(), static_cast<int32_t>(seed));
        }
        if (m.family == FAMILY_HALCYON) {
            EXPECT_EQ(again.GetMasterChecksum(), seed);
        }
        ++seed;
    }
    // Each model read its own values.
    Shell().model = MODEL_VIREO;
    // By now all four models have saved a favourite 3. Reading 0x7000, which is 0x1000 times the
    // first seed of 7, shows that the later ones did not overwrite it; a shared key would hold
    // 0xA000.
    CProgSettingsDlg vireo;
    vireo.SetFamily(FAMILY_VIREO);
    vireo.LoadSettings(3);
    EXPECT_EQ(vireo.GetAddrTo(), 0x7000u);
}

} // namespace
