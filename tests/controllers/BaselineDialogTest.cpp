// The 12-bit PIC configuration dialogs end to end: the PIC16C5x dialog on the Vireo with the
// sample database's PIC16C54 over an object window, programmed into the emulated device and
// read back; the same family on the Halcyon, whose data lives in the programmer's RAM; and
// the PIC12C50x dialog, which writes nothing by being opened.

#include "specials/BaselineSpecialDlg.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kPic16c54 = 0x6054;   // family 8, variant 0
constexpr uint16_t kPic12c508a = 0x6508; // family 10, variant 0
// The configuration word lies high byte first: 0x0FF1 is 0x0F at 0x1FFE and 0xF1 at 0x1FFF.
constexpr uint32_t kHigh = 0x1FFE, kLow = 0x1FFF;
constexpr int kOscillator = 1012, kWatchdog = 1013, kCodeProtect = 1015;

// The cast is to a reference, so a dialog of another class throws std::bad_cast and fails the test
// instead of being driven as the wrong type.
CBaselineSpecialDlg& Dialog(CSpecialDlg& dialog) {
    return dynamic_cast<CBaselineSpecialDlg&>(dialog);
}

class VireoBaselineTest : public VireoPicFixture {
protected:
    CScriptedSpecialWindows windows;
};

class HalcyonBaselineTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        ConnectWith(kPic16c54);
    }
    CScriptedSpecialWindows windows;
};

} // namespace

TEST_F(VireoBaselineTest, The16C5xWordIsProgrammedAndReadBack) {
    UsePic("PIC16C54", kPic16c54);
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 7), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    // The script is stored here and runs only while Special() has the dialog open, so it must be
    // set before that call. It captures by reference and uses doc from this scope.
    windows.script = [&](CSpecialDlg& dialog) {
        CBaselineSpecialDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 255);
        // Inside the lambda a failed ASSERT leaves only the script; the test itself goes on with
        // the checks after Special().
        ASSERT_TRUE(dlg.IsLoaded());
        EXPECT_FALSE(doc->IsModified());
        dlg.OnEnableEdit(true);
        dlg.OnList(kOscillator, 1);  // XT
        dlg.OnList(kWatchdog, 0);    // Disable
        dlg.OnList(kCodeProtect, 0); // All
        EXPECT_TRUE(dlg.OnUserIdEdited("12"));
        dlg.OnProg(1);
        dlg.OnProg(2);
    };
    ASSERT_EQ(Special().ran, 1);
    // gputils' p16c54.inc: _XT_OSC & _WDT_OFF & _CP_ON is 0x0FF1.
    EXPECT_EQ(Chip().Get(kHigh), 0x0F);
    // 0xF1 is 1111 0001 in binary: the two lowest bits, 01, are oscillator entry 1, and the zeros
    // in bits 2 and 3 are entry 0 of the watchdog and code protect lists.
    EXPECT_EQ(Chip().Get(kLow), 0xF1);
    // The ID "12" is filled up on the left to 0012 and takes one digit per two-byte word, high
    // byte first: 0, 0, 1, 2 become 00 00, 00 00, 00 01, 00 02. The words follow directly after
    // the Size() bytes of the program.
    const uint8_t id[8] = {0, 0, 0, 0, 0, 1, 0, 2};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(Chip().Get(Size() + i), id[i]) << i;

    windows.script = [&](CSpecialDlg& dialog) {
        CBaselineSpecialDlg& dlg = Dialog(dialog);
        dlg.OnReadDevice();
        EXPECT_EQ(dlg.ListSelection(kOscillator), 1);
        EXPECT_EQ(dlg.ListSelection(kCodeProtect), 0);
        EXPECT_EQ(dlg.UserIdText(), "0012");
        EXPECT_EQ(dlg.WordText(), "0FF1");
    };
    ASSERT_EQ(Special().ran, 1);
    // The active document is no longer the one edited above, so the values read back were not
    // simply left over in that window.
    EXPECT_NE(Docs().active, doc);
}

TEST_F(VireoBaselineTest, The12C50xDialogWritesNothingByOpening) {
    UsePic("PIC12C508A", kPic12c508a);
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 7), Model().GetWidthCode());
    windows.script = [&](CSpecialDlg& dialog) {
        CBaselineSpecialDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 256);
        EXPECT_EQ(dlg.Lists().size(), 4u);
        EXPECT_TRUE(dlg.IsLoaded());
    };
    ASSERT_EQ(Special().ran, 1);
    EXPECT_FALSE(doc->IsModified());
    // Starts at 1 so that the 0 expected below must have come from GetByte: the address has no
    // data, as the image ends at Size() and the dialog added nothing.
    int defined = 1;
    doc->GetObjFile().GetByte(kHigh, &defined);
    EXPECT_EQ(defined, 0);
}

TEST_F(HalcyonBaselineTest, TheRamCopyIsEditedAfterEnableEdit) {
    std::vector<uint8_t>& ram = emulator->Ram();
    // The word 0x0FFF has both oscillator bits set, which the list shows as entry 3.
    ram[kHigh] = 0x0F;
    ram[kLow] = 0xFF;
    windows.script = [&](CSpecialDlg& dialog) {
        CBaselineSpecialDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 261);
        EXPECT_EQ(dlg.ListSelection(kOscillator), 3);
        EXPECT_FALSE(dlg.FieldsEnabled());
        dlg.OnList(kOscillator, 2);
        EXPECT_EQ(ram[kLow], 0xFF) << "nothing is written before Enable Edit";
        dlg.OnEnableEdit(true);
        dlg.OnList(kOscillator, 2); // HS
        EXPECT_TRUE(dlg.OnUserIdEdited("A"));
    };
    ASSERT_EQ(harness->Run([&] { return Ctrl().OnSpecial(); }).ran, 1);
    // Entry 2 puts binary 10 into the two lowest bits, so 0xFF becomes 0xFE and the other bits
    // stay as they were.
    EXPECT_EQ(ram[kLow], 0xFE);
    EXPECT_EQ(ram[kHigh], 0x0F);
    // A single ID digit lands in the last of the eight ID bytes, as a value and not as a
    // character: "A" gives 0x0A.
    EXPECT_EQ(ram[Size() + 7], 0x0A);
}
