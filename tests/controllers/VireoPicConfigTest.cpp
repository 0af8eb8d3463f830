// The PIC configuration word dialog on the Vireo, end to end: opened by the Special command
// on the sample database's PIC16F84A over an object window, edited, programmed into the
// emulated device and read back from it into a new window.

#include "specials/Special9Dlg.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kWord = 0x400E, kId = 0x4000;

class VireoPicConfigTest : public VireoPicFixture {
protected:
    void SetUp() override {
        VireoPicFixture::SetUp();
        UsePic("PIC16F84A", kPic16f84a);
    }
    static CSpecial9Dlg& Dialog(CSpecialDlg& dialog) { return dynamic_cast<CSpecial9Dlg&>(dialog); }

    CScriptedSpecialWindows windows;
    CScriptedDialogs dialogs;
};

} // namespace

TEST_F(VireoPicConfigTest, EditsProgramsAndReadsBackTheConfigurationWord) {
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 3));
    ASSERT_NE(doc, nullptr);
    CObjFile& file = doc->GetObjFile();
    const bool modifiedBefore = doc->IsModified();

    windows.script = [&](CSpecialDlg& dialog) {
        CSpecial9Dlg& dlg = Dialog(dialog);
        ASSERT_TRUE(dlg.IsLoaded());
        // Showing the data writes nothing into the buffer.
        int defined = 1;
        file.GetByte(kWord, &defined);
        EXPECT_EQ(defined, 0);
        EXPECT_EQ(doc->IsModified(), modifiedBefore);
        EXPECT_FALSE(dlg.FieldsEnabled()) << "until Enable Edit";

        dlg.OnEnableEdit(true);
        ASSERT_TRUE(dlg.FieldsEnabled());
        dlg.OnSelect(PicSetting::Oscillator, 1);  // HS
        dlg.OnSelect(PicSetting::Watchdog, 1);    // disabled
        dlg.OnSelect(PicSetting::CodeProtect, 1); // all
        EXPECT_FALSE(dlg.OnUserIdEdited(""));
        EXPECT_TRUE(dlg.OnUserIdEdited("12ab"));
        dlg.OnProg(1);
        dlg.OnProg(2);
    };
    ASSERT_EQ(Special().ran, 1);
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.opened[0].idd, 169);
    EXPECT_EQ(windows.opened[0].rows,
              (std::vector<std::string>{"Configuration", "User ID", "Protect", "Data EE"}));

    // The buffer holds the word high byte first: _HS_OSC & _WDT_OFF & _CP_ON of gputils'
    // p16f84a.inc is 0x000A.
    EXPECT_EQ(file.GetByte(kWord), 0x00);
    EXPECT_EQ(file.GetByte(kWord + 1), 0x0A);
    const uint8_t id[8] = {0x3F, 0xF1, 0x3F, 0xF2, 0x3F, 0xFA, 0x3F, 0xFB};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(file.GetByte(kId + i), id[i]) << i;
    // Prog 1 and 2 put them into the device.
    EXPECT_EQ(Chip().Get(kWord), 0x00);
    EXPECT_EQ(Chip().Get(kWord + 1), 0x0A);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(Chip().Get(kId + i), id[i]) << i;

    // Read Device: the device's word and ID come back into a new window.
    windows.script = [&](CSpecialDlg& dialog) {
        CSpecial9Dlg& dlg = Dialog(dialog);
        dlg.OnReadDevice();
        ASSERT_TRUE(dlg.IsLoaded());
        EXPECT_EQ(dlg.Selection(PicSetting::Oscillator), 1);
        EXPECT_EQ(dlg.Selection(PicSetting::Watchdog), 1);
        EXPECT_EQ(dlg.Selection(PicSetting::CodeProtect), 1);
        EXPECT_EQ(dlg.UserIdText(), "12AB");
        EXPECT_EQ(dlg.WordText(), "000A");
    };
    ASSERT_EQ(Special().ran, 1);
    EXPECT_NE(Docs().active, doc);
}

TEST_F(VireoPicConfigTest, WithoutAnObjectWindowNothingCanBeEdited) {
    windows.script = [&](CSpecialDlg& dialog) {
        CSpecial9Dlg& dlg = Dialog(dialog);
        EXPECT_FALSE(dlg.IsLoaded());
        EXPECT_FALSE(dlg.FieldsEnabled());
        EXPECT_FALSE(dlg.EditEnabled());
        EXPECT_FALSE(dlg.Row(1).progEnabled);
        EXPECT_EQ(dlg.UserIdText(), "FFFF");
        EXPECT_EQ(dlg.WordText(), "-");
        dlg.OnSelect(PicSetting::Oscillator, 1);
        EXPECT_EQ(dlg.Selection(PicSetting::Oscillator), -1);
    };
    ASSERT_EQ(Special().ran, 1);
    EXPECT_TRUE(Ui().Errors().empty());
}
