// The programmer settings' setters against the emulated Vireo: what the programmer accepts is
// kept, what it refuses is not (nor saved, nor sent again at the next start), voltages the
// programmer's fields cannot carry are refused before they are sent, and the presets.

#include "controllers/ProgSettingsDlg.h"
#include "platform/RegistryKey.h"
#include "platform/TextUtil.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the settings object of a connected controller and compares three records of a value: what
// the setter hands back, what lands in the registry, and which lines reached the emulator. SetUp
// must connect and select a device before a test touches Settings(). Refuse makes the emulator
// turn down commands with a given prefix, Stored saves and rereads one registry value, and Mark
// with Since cuts out the lines sent after a given moment. A separate fixtureless test covers the
// static conversions between voltage text and numbers.
class ProgSettingsSetterTest : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        ResetSettings();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
        // Boxes raised while connecting are dropped, so that the window test finds only those its
        // own entries raise.
        Ui().boxes.clear();
    }
    CProgSettingsDlg& Settings() { return Ctrl().GetProgSettings(); }
    // Holds one prefix at a time: refusing "HMP" after "HMA" lets access time commands through
    // again, which the later ApplyAll relies on.
    void Refuse(const std::string& prefix) {
        emulator->Faults().refusePrefix = prefix;
        emulator->Faults().refuseLetter = 'X';
    }
    // Saves first, so the value read is what the current settings would leave for the next start.
    // The 0xDEAD start value matches no expected value in these tests.
    uint32_t Stored(const char* name) {
        Settings().SaveSettings(-1);
        CRegistryKey key;
        EXPECT_EQ(key.OpenForModel("Programmer Settings"), 0);
        uint32_t value = 0xDEAD;
        key.GetDword(name, value);
        return value;
    }
};

TEST_F(ProgSettingsSetterTest, AValueTheProgrammerRefusesIsNotKept) {
    int time = 0xFFFF;
    ASSERT_EQ(Settings().SetAccessTime(time), 1);
    EXPECT_EQ(time, 0xFFFF);
    Refuse("HMA");
    // The setter's argument goes both ways. The refused 0xFFFE is overwritten with the 0xFFFF
    // accepted before it, so the caller can show what is really in force.
    time = 0xFFFE;
    EXPECT_EQ(Settings().SetAccessTime(time), 0);
    EXPECT_EQ(time, 0xFFFF);
    EXPECT_EQ(Settings().GetAccessTime(), 0xFFFF);
    EXPECT_EQ(Stored("AccessTime"), 0xFFFFu);

    int delay = 7000;
    ASSERT_EQ(Settings().SetPowerDelay(delay), 1);
    EXPECT_EQ(delay, 5000); // at most 5000 ms
    Refuse("HMP");
    delay = 100;
    EXPECT_EQ(Settings().SetPowerDelay(delay), 0);
    EXPECT_EQ(delay, 5000);
    EXPECT_EQ(Stored("PowerDelay"), 5000u);

    // Blank check is on after the reset, so a refused 0 must come back as 1.
    int blank = 0;
    Refuse("HMB");
    EXPECT_EQ(Settings().SetBlankCheck(blank), 0);
    EXPECT_EQ(blank, 1);
    EXPECT_TRUE(Settings().IsBlankCheckEnabled());

    // The next start sends what the programmer last accepted.
    const size_t mark = Mark();
    // Reads back what the last Stored call saved. The mark is taken before this, so the HMA and
    // HMP lines of the earlier setter calls cannot satisfy the checks. A delay of 5000 goes out as
    // HMP1388.
    Settings().LoadSettings(-1);
    Settings().ApplyAll();
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HMAFFFF"));
    EXPECT_TRUE(HasLine(lines, Format("HMP%04X", 5000)));
}

TEST_F(ProgSettingsSetterTest, VoltagesOutsideTheProgrammersFieldsAreRefusedUnsent) {
    const size_t mark = Mark();
    // Each voltage travels as four hex digits, so 0 to 65535 is all that fits. The third pair
    // matters most: 0x10000 + 500 cut to 16 bits would be 500 and pass for a valid 5.00 V.
    for (const auto& [low, high] : {std::pair{-5, 500}, std::pair{480, 70000},
                                    std::pair{480, 0x10000 + 500}, std::pair{-1, -1}}) {
        SCOPED_TRACE(Format("%d %d", low, high));
        EXPECT_EQ(Settings().SetVerifyVolts(low, high), 0);
    }
    EXPECT_EQ(Settings().SetJtagVcc(-330), 0);
    EXPECT_EQ(CountLines(Since(mark), "HMV"), 0u);
    EXPECT_EQ(CountLines(Since(mark), "HMU"), 0u);

    // Stored ones the fields cannot carry come back as 5.00 V.
    {
        // Writes the registry directly, since the setters would refuse these numbers. The block
        // ends the key's life before LoadSettings reads.
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword("VfyHigh", 70000);
        key.SetDword("VfyLow", static_cast<uint32_t>(-20));
        // Cut to 16 bits this would read as 330, a believable 3.30 V. Getting 500 back shows that
        // the range is checked on loading and not merely masked.
        key.SetDword("JtagVcc", 0x10000 + 330);
    }
    Settings().LoadSettings(-1);
    int32_t low = 0, high = 0;
    Settings().GetVerifyVolts(low, high);
    EXPECT_EQ(low, 500);
    EXPECT_EQ(high, 500);
    EXPECT_EQ(Settings().GetJtagVcc(), 500);
    const size_t apply = Mark();
    Settings().ApplyAll();
    // After HMV and 00 come the low and then the high voltage, both 500, which is 01F4.
    EXPECT_TRUE(HasLine(Since(apply), "HMV0001F401F4"));
}

TEST_F(ProgSettingsSetterTest, PresetsSpreadTheVoltagesAroundTheNominal) {
    const struct {
        // A pointer to member lets one loop call all four presets. The 5 preset lies 20 hundredths
        // of a volt either side of 500, the 10 and 20 presets 50 and 100.
        int (CProgSettingsDlg::*preset)();
        int32_t low, high;
    } cases[] = {{&CProgSettingsDlg::SetVerifyVoltsNominal, 500, 500},
                 {&CProgSettingsDlg::SetVerifyVolts5, 480, 520},
                 {&CProgSettingsDlg::SetVerifyVolts10, 450, 550},
                 {&CProgSettingsDlg::SetVerifyVolts20, 400, 600}};
    for (const auto& c : cases) {
        ASSERT_EQ((Settings().*c.preset)(), 1);
        int32_t low = 0, high = 0;
        Settings().GetVerifyVolts(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    EXPECT_EQ(Settings().SetChecksumWidth(12), 0);
    ASSERT_EQ(Settings().SetChecksumWidth(16), 1);
    EXPECT_EQ(Settings().GetChecksumWidth(), 16);
    // The width is given in bits but also has a mode number: 16 bits is mode 1. The refused 12
    // comes first.
    EXPECT_EQ(Settings().GetChecksumWidthMode(), 1);
}

} // namespace

namespace {

TEST(ProgSettingsVoltage, TypedVoltagesAreHundredthsOfAVoltWithinTheFields) {
    const struct {
        const char* text;
        bool valid;
        int32_t value;
    } cases[] = {{"4.75", true, 475},   {"5.1", true, 510}, {"5", true, 500}, {"0", true, 0},
                 {"99.99", true, 9999}, {"100", false, 0},  {"-1", false, 0}, {"-0.5", false, 0},
                 {"abc", false, 0},     {"", false, 0},     {"5V", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -7, which no valid row expects, so a parser that returned true without writing
        // the value would be caught.
        int32_t value = -7;
        EXPECT_EQ(CProgSettingsDlg::ParseVoltage(c.text, value), c.valid);
        if (c.valid) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(CProgSettingsDlg::VoltageText(500), "5.00");
    EXPECT_EQ(CProgSettingsDlg::VoltageText(475), "4.75");
}

TEST_F(ProgSettingsSetterTest, TheWindowsEditsSendAtOnceOrSayWhyNot) {
    size_t mark = Mark();
    EXPECT_FALSE(Settings().EnterVerifyVolts("5.25", "-4"));
    EXPECT_EQ(CountLines(Since(mark), "HMV"), 0u);
    ASSERT_FALSE(Ui().boxes.empty());
    EXPECT_EQ(Ui().boxes.back().text, "Voltage value is not valid\nPlease re-enter");
    // The high voltage is typed first, the reverse of SetVerifyVolts, while the line still carries
    // low before high: 475 and then 525. The old mark still serves because the rejected entry sent
    // no HMV line.
    EXPECT_TRUE(Settings().EnterVerifyVolts("5.25", "4.75"));
    EXPECT_TRUE(HasLine(Since(mark), Format("HMV00%04X%04X", 475, 525)));

    int delay = 200;
    ASSERT_EQ(Settings().SetPowerDelay(delay), 1);
    // Typed text over the limit is rejected with a message and the 200 stays, whereas
    // SetPowerDelay cuts 7000 down to 5000. An empty field counts as 0.
    EXPECT_FALSE(Settings().EnterPowerDelay("6000"));
    EXPECT_EQ(Ui().boxes.back().text, "Value must not exceed 5000\nPlease re-enter");
    EXPECT_EQ(Settings().GetPowerDelay(), 200);
    EXPECT_TRUE(Settings().EnterPowerDelay(""));
    EXPECT_EQ(Settings().GetPowerDelay(), 0);

    // A blank value the programmer refuses is not kept.
    ASSERT_EQ(Settings().ChooseBlankValue(1), 1);
    Refuse("HMN");
    EXPECT_EQ(Settings().ChooseBlankValue(2), 0);
    EXPECT_EQ(Settings().GetBlankValueSetting(), 1);
    EXPECT_EQ(Stored("BlnkValSet"), 1u);

    ASSERT_EQ(Settings().ChooseAccessTime(2), 1);
    EXPECT_EQ(CProgSettingsDlg::AccessTimeIndex(Settings().GetAccessTime()), 2);
}

} // namespace
