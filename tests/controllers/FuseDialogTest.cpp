// The AVR fuse and lock byte dialog end to end on the Vireo with the sample database's
// ATmega88: the bytes behind its EEPROM in an object window, typed into their boxes,
// programmed into the emulated device and read back into a new window.

#include "specials/Special40Dlg.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kAtmega88 = 0x7088; // family 40, variant 16: 512 bytes of EEPROM, 3 fuses

CSpecial40Dlg& Dialog(CSpecialDlg& dialog) { return dynamic_cast<CSpecial40Dlg&>(dialog); }

class FuseDialogTest : public VireoPicFixture {
protected:
    void SetUp() override {
        VireoPicFixture::SetUp();
        UsePic("ATmega88", kAtmega88);
    }
    CScriptedSpecialWindows windows;
};

} // namespace

TEST_F(FuseDialogTest, FusesAndLockAreProgrammedAndReadBack) {
    const uint32_t s = Size();
    CObjDoc* doc = harness->OpenImage(TestPattern(s, 9), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    windows.script = [&](CSpecialDlg& dialog) {
        CSpecial40Dlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 257);
        EXPECT_TRUE(dlg.ShowsBox(1327)) << "three fuse bytes";
        EXPECT_FALSE(dlg.ShowsBox(CSpecial40Dlg::kCalibrationBox));
        EXPECT_FALSE(doc->IsModified()) << "opening writes nothing";
        dlg.OnEnableEdit(true);
        EXPECT_TRUE(dlg.OnBoxEdited(1324, "E2"));
        EXPECT_TRUE(dlg.OnBoxEdited(1326, "DF"));
        EXPECT_TRUE(dlg.OnBoxEdited(1327, "F9"));
        EXPECT_FALSE(dlg.OnBoxEdited(1325, "G"));
        EXPECT_TRUE(dlg.OnBoxEdited(1325, "FC"));
        dlg.OnProg(2);
        dlg.OnProg(3);
    };
    ASSERT_EQ(Special().ran, 1);
    CObjFile& file = doc->GetObjFile();
    EXPECT_EQ(file.GetByte(s + 512), 0xE2);
    EXPECT_EQ(file.GetByte(s + 515), 0xFC);
    EXPECT_EQ(Chip().Get(s + 512), 0xE2);
    EXPECT_EQ(Chip().Get(s + 513), 0xDF);
    EXPECT_EQ(Chip().Get(s + 514), 0xF9);
    EXPECT_EQ(Chip().Get(s + 515), 0xFC);

    windows.script = [&](CSpecialDlg& dialog) {
        CSpecial40Dlg& dlg = Dialog(dialog);
        dlg.OnReadDevice();
        EXPECT_EQ(dlg.BoxText(1324), "E2");
        EXPECT_EQ(dlg.BoxText(1327), "F9");
        EXPECT_EQ(dlg.BoxText(1325), "FC");
    };
    ASSERT_EQ(Special().ran, 1);
    EXPECT_NE(Docs().active, doc);
}
