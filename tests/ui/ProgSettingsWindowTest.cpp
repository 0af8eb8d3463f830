// "Programmer Settings" run for real offscreen on a Vireo and a Halcyon20 connected to the
// emulated programmers: each change reaches the programmer at once, the controls follow the
// family and the device, and bad values are refused where they are typed.

#include "controllers/ui/ProgSettingsWindow.h"
#include "controllers/ProgSettingsDlg.h"
#include "platform/RegistryKey.h"
#include "platform/TextUtil.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using GuiTest::Find;

namespace {

void Leave(QLineEdit* edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class VireoSettingsWindow : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        ResetSettings();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
        Ui().boxes.clear();
    }
};

TEST_F(VireoSettingsWindow, ChangesGoToTheProgrammerAtOnce) {
    const size_t mark = Mark();
    GuiTest::OnNextModal([this](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "programmer-settings-vireo");
        EXPECT_FALSE(Find<QComboBox>(dialog, "bufferClearCombo")->isEnabled());
        EXPECT_FALSE(Find<QComboBox>(dialog, "mastersCombo")->isEnabled());
        EXPECT_FALSE(Find<QComboBox>(dialog, "sourceCombo")->isEnabled());
        EXPECT_TRUE(Find<QWidget>(dialog, "powerDelayRow")->isVisible());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "jtagVoltsEdit")->isEnabled());
        EXPECT_TRUE(Find<QLineEdit>(dialog, "highVoltsEdit")->isEnabled());

        Find<QCheckBox>(dialog, "blankCheck")->setChecked(false);
        Find<QPushButton>(dialog, "preset5Button")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "highVoltsEdit")->text(), "5.20");
        EXPECT_EQ(Find<QLineEdit>(dialog, "lowVoltsEdit")->text(), "4.80");

        auto* low = Find<QLineEdit>(dialog, "lowVoltsEdit");
        TypeInto(low, "-4.5");
        Leave(low);
        ASSERT_FALSE(Ui().boxes.empty());
        EXPECT_EQ(Ui().boxes.back().text, "Voltage value is not valid\nPlease re-enter");

        EXPECT_FALSE(Find<QLineEdit>(dialog, "addrFromEdit")->isEnabled());
        auto* hw = Find<QLineEdit>(dialog, "hwAddrEdit");
        ASSERT_TRUE(hw->isVisible());
        TypeInto(hw, "3C");
        Leave(hw);
        EXPECT_EQ(hw->text(), "3C");

        auto* delay = Find<QLineEdit>(dialog, "powerDelayEdit");
        TypeInto(delay, "6000");
        Leave(delay);
        EXPECT_EQ(Ui().boxes.back().text, "Value must not exceed 5000\nPlease re-enter");
        EXPECT_EQ(delay->text(), "0");
        TypeInto(delay, "250");
        Leave(delay);
        // The arrows stop at 2000 and enter what they show when let go.
        auto* up = Find<QToolButton>(dialog, "powerDelayUp");
        up->click();
        EXPECT_EQ(delay->text(), "251");
        EXPECT_EQ(Ctrl().GetProgSettings().GetPowerDelay(), 251);
        TypeInto(delay, "1999");
        Leave(delay);
        up->click();
        up->click();
        EXPECT_EQ(delay->text(), "2000");
        TypeInto(delay, "0");
        Leave(delay);
        Find<QToolButton>(dialog, "powerDelayDown")->click();
        EXPECT_EQ(delay->text(), "0");
        TypeInto(delay, "250");
        Leave(delay);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    RunProgrammerSettingsWindow(Ctrl().GetProgSettings());
    const std::vector<std::string> lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HMB00"));
    EXPECT_TRUE(HasLine(lines, Format("HMV00%04X%04X", 480, 520)));
    EXPECT_TRUE(HasLine(lines, Format("HMP%04X", 250)));
    EXPECT_TRUE(HasLine(lines, Format("HMP%04X", 251)));
    EXPECT_TRUE(HasLine(lines, Format("HMP%04X", 2000)));
    EXPECT_FALSE(HasLine(lines, Format("HMP%04X", 2001)));
    EXPECT_TRUE(HasLine(lines, "HMH0000003C"));
    EXPECT_EQ(CountLines(lines, "HMV00FF"), 0u);
    EXPECT_FALSE(Ctrl().GetProgSettings().IsBlankCheckEnabled());
    EXPECT_EQ(Ctrl().GetProgSettings().GetPowerDelay(), 250);
}

class HalcyonSettingsWindow : public HalcyonFixture {};

TEST_F(HalcyonSettingsWindow, TheMasterSplitListsWorkTogether) {
    Use(MODEL_HALCYON20);
    emulator->SetRamSize(0x200000);
    ConnectWith(0x1512);
    GuiTest::OnNextModal([this](QDialog& dialog) {
        EXPECT_FALSE(Find<QWidget>(dialog, "powerDelayRow")->isVisible());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "jtagVoltsEdit")->isEnabled());
        EXPECT_TRUE(Find<QComboBox>(dialog, "bufferClearCombo")->isEnabled());
        auto* split = Find<QComboBox>(dialog, "splitCombo");
        auto* masters = Find<QComboBox>(dialog, "mastersCombo");
        ASSERT_TRUE(split->isEnabled());
        split->setCurrentIndex(1);
        emit split->activated(1);
        EXPECT_EQ(masters->currentText(), "2");
        EXPECT_EQ(split->currentText(), "Single");
        EXPECT_FALSE(Find<QCheckBox>(dialog, "monitorCheck")->isEnabled());
        split->setCurrentIndex(2);
        emit split->activated(2);
        EXPECT_EQ(masters->currentText(), "4");
        GuiTest::Screenshot(dialog, "programmer-settings-halcyon20");
        // The range is typed in device words.
        auto* from = Find<QLineEdit>(dialog, "addrFromEdit");
        ASSERT_TRUE(from->isEnabled());
        TypeInto(from, "123456789");
        Leave(from);
        EXPECT_FALSE(Ui().beeps.empty());
        auto* to = Find<QLineEdit>(dialog, "addrToEdit");
        TypeInto(to, "FFFF");
        Leave(to);
        TypeInto(from, "10");
        Leave(from);
        EXPECT_EQ(from->text(), "00000010") << ::testing::PrintToString(Ui().Errors());
        EXPECT_FALSE(Find<QWidget>(dialog, "hwAddrRow")->isVisible());
        Find<QPushButton>(dialog, "okButton")->click();
    });
    RunProgrammerSettingsWindow(Ctrl().GetProgSettings());
    EXPECT_EQ(Ctrl().GetProgSettings().GetMasterSplit(), 6);
    EXPECT_EQ(Ctrl().GetProgSettings().GetAddrFrom(), 0x10u);
    EXPECT_EQ(Ctrl().GetProgSettings().GetAddrTo(), 0xFFFFu);
}

// ---- Settings damaged by hand --------------------------------------------------------------

struct StoredValue {
    const char* name;
    uint32_t value;
};

// Values no window can show, written into the model's settings with the device to restore.
void StoreDamaged(std::initializer_list<StoredValue> values) {
    CRegistryKey type;
    ASSERT_EQ(type.OpenForModel("Type Settings"), 0);
    type.SetString("KVXCode", "1512");
    CRegistryKey key;
    ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
    for (const StoredValue& v : values)
        key.SetDword(v.name, v.value);
}

// What the window shows of the settings the programmer was sent: every list holds a choice.
struct Shown {
    int blankValue, bufferClear, checksumWidth;
    QString accessTime, jtagVolts, powerDelay, hwAddr;
};

Shown LookAtSettings(CProgSettingsDlg& settings) {
    Shown shown{};
    GuiTest::OnNextModal([&](QDialog& dialog) {
        shown.blankValue = Find<QComboBox>(dialog, "blankValueCombo")->currentIndex();
        shown.bufferClear = Find<QComboBox>(dialog, "bufferClearCombo")->currentIndex();
        shown.checksumWidth = Find<QComboBox>(dialog, "checksumWidthCombo")->currentIndex();
        shown.accessTime = Find<QComboBox>(dialog, "accessTimeCombo")->currentText();
        shown.jtagVolts = Find<QLineEdit>(dialog, "jtagVoltsEdit")->text();
        shown.powerDelay = Find<QLineEdit>(dialog, "powerDelayEdit")->text();
        shown.hwAddr = Find<QLineEdit>(dialog, "hwAddrEdit")->text();
        GuiTest::Screenshot(dialog, "programmer-settings-damaged-" +
                                        std::string(GetModelName(settings.GetModel())));
        Find<QPushButton>(dialog, "okButton")->click();
    });
    RunProgrammerSettingsWindow(settings);
    return shown;
}

class DamagedVireoSettings : public VireoFixture {};

TEST_F(DamagedVireoSettings, ComeBackToTheirDefaultsBeforeTheyAreSent) {
    ResetSettings();
    StoreDamaged({{"BlnkValSet", 9},
                  {"AccessTime", 0x1234},
                  {"PowerDelay", 70000},
                  {"HwAddr", 0x1FF},
                  {"IdCkEn", 0x100},
                  {"BlankCkEn", 7}});
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    ASSERT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1512);
    const std::vector<std::string> sent = Since(0);
    for (const char* line :
         {"HMN0000000000", "HMA0000", "HMP0000", "HMH00000000", "HMI01", "HMB01"})
        EXPECT_TRUE(HasLine(sent, line)) << line << ::testing::PrintToString(sent);
    const Shown shown = LookAtSettings(Ctrl().GetProgSettings());
    EXPECT_EQ(shown.blankValue, 0);
    EXPECT_EQ(shown.accessTime, "Normal");
    EXPECT_EQ(shown.powerDelay, "0");
    EXPECT_EQ(shown.hwAddr, "00");
}

class DamagedHalcyonSettings : public HalcyonFixture {};

TEST_F(DamagedHalcyonSettings, ComeBackToTheirDefaultsBeforeTheyAreSent) {
    for (uint32_t accessTime : {0x1234u, 0xFFFEu}) { // "Use OE" is no Halcyon's
        SCOPED_TRACE(accessTime);
        ResetSettings();
        Use(MODEL_HALCYON20);
        // A 32-bit checksum is none an 8-bit 27C512 offers.
        StoreDamaged({{"BlnkValSet", 9},
                      {"BufClrSet", 7},
                      {"AccessTime", accessTime},
                      {"CksumWidthMode", 1},
                      {"CksumWidth", 32}});
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1512);
        const std::vector<std::string> sent = Since(0);
        for (const char* line : {"HMN0000000000", "HME00FFFFFFFF", "HMA0000", "HMW0108"})
            EXPECT_TRUE(HasLine(sent, line)) << line << ::testing::PrintToString(sent);
        const Shown shown = LookAtSettings(Ctrl().GetProgSettings());
        EXPECT_EQ(shown.blankValue, 0);
        EXPECT_EQ(shown.bufferClear, 0);
        EXPECT_EQ(shown.accessTime, "Normal");
        EXPECT_EQ(shown.checksumWidth, 0);
        // Not the Halcyon's to set, yet shown as the voltage it is at, not as nothing.
        EXPECT_EQ(shown.jtagVolts, "5.00");
    }
}

} // namespace
