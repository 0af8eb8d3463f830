// The 12-bit PIC configuration dialogs (PIC16C5x and PIC12C50x / 16C50x): settings against
// gputils' device headers, the user ID, the masked high byte and the transfer orders.

#include "specials/BaselineWordDlg.h"
#include "FakeSpecialBytes.h"
#include "ReferenceChecks.h"

#include <gtest/gtest.h>

namespace {

// Device size handed to both dialogs, and with it the place of the user ID: its eight bytes lie at
// 400h to 407h, straight after the device's own memory. The configuration word is apart from it,
// high byte at 1FFEh and low byte at 1FFFh.
const uint32_t kSize = 0x400;

} // namespace

TEST(BaselineWordDlg, SettingsAgreeWithGputilsHeaders) {
    ExpectBaselineMatches("p16c54", 8, 0);
    ExpectBaselineMatches("p16c54c", 8, 1);
    ExpectBaselineMatches("p12c508a", 10, 0);
    ExpectBaselineMatches("p16c505", 10, 1);
    ExpectBaselineMatches("p16f505", 10, 3);
}

TEST(BaselineWordDlg, UserIdBytes) {
    CFakeSpecialBytes file;
    CSpecial8Dlg dlg(0, kSize);
    ASSERT_TRUE(dlg.Load(file, false));
    ASSERT_TRUE(dlg.EditUserId("12"));
    ASSERT_TRUE(dlg.Store(file, false));
    // Each of the four digits takes two bytes, a zero and then the digit, so 0012 puts its 1 at
    // offset 5 and its 2 at offset 7.
    const uint8_t expected[8] = {0, 0, 0, 0, 0, 1, 0, 2};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(file.At(kSize + i), expected[i]) << i;
    EXPECT_EQ(dlg.UserIdText(), "0012");
    for (const char* refused : {"", "12345", "X1"}) {
        EXPECT_FALSE(dlg.EditUserId(refused)) << refused;
        EXPECT_EQ(dlg.UserIdText(), "0012");
    }
}

TEST(BaselineWordDlg, HighByteIsMaskedOnStore) {
    CFakeSpecialBytes file; // erased: high byte FF
    CSpecial10Dlg dlg(0, kSize);
    EXPECT_EQ(dlg.WordText(), "-");
    ASSERT_TRUE(dlg.Load(file, false));
    EXPECT_TRUE(file.writes.empty()) << "loading writes nothing back";
    EXPECT_EQ(dlg.WordText(), "FFFF");
    // Choice 3 clears the two low bits here, FFFF to FFFC; in CSpecial8Dlg the same choice sets
    // them.
    dlg.Select(1012, 3);
    ASSERT_TRUE(dlg.Store(file, false));
    EXPECT_EQ(dlg.WordText(), "FFFC") << "shown as it was before the masking";
    EXPECT_EQ(file.At(0x1FFE), 0x0F);
    CSpecial10Dlg again(0, kSize);
    ASSERT_TRUE(again.Load(file, false));
    EXPECT_EQ(again.WordText(), "0FFC");
}

TEST(BaselineWordDlg, VariantsAndSettingsKeepOtherBits) {
    CFakeSpecialBytes file;
    file.bytes[0x1FFE] = 0x0F;
    file.bytes[0x1FFF] = 0xF0; // oscillator LP, watchdog off
    CSpecial8Dlg dlg(1, kSize);
    ASSERT_TRUE(dlg.Load(file, false));
    dlg.Select(1012, 3);
    EXPECT_EQ(dlg.Word(), 0x0FF3) << "RC leaves the watchdog bit";
    // This field covers bits 3 to 11 as one: choice 0 clears them, choice 1 sets them. The
    // oscillator's 3 and the cleared watchdog bit 2 stay, hence 0003 and then 0FFB.
    dlg.Select(1015, 0);
    EXPECT_EQ(dlg.Word(), 0x0003);
    dlg.Select(1015, 1);
    EXPECT_EQ(dlg.Word(), 0x0FFB);

    CSpecial10Dlg noMasterClear(2, kSize);
    for (const BaselineField& f : noMasterClear.Fields())
        EXPECT_NE(f.id, 1129);
}

TEST(BaselineWordDlg, RamTransfersInOrderAndFailures) {
    CFakeSpecialBytes ram;
    ram.bytes[0x1FFF] = 0x12;
    CSpecial8Dlg dlg(0, kSize);
    ASSERT_TRUE(dlg.Load(ram, true));
    ASSERT_TRUE(dlg.Store(ram, true));
    // Two bytes of the word, then eight of the user ID.
    ASSERT_EQ(ram.writes.size(), 10u);
    EXPECT_EQ(ram.writes[0], 0x1FFEu);
    EXPECT_EQ(ram.writes[1], 0x1FFFu);
    EXPECT_EQ(ram.writes[2], kSize);

    CFakeSpecialBytes failing;
    failing.bytes[0x1FFF] = 0x34;
    failing.failAtTransfer = 5;
    EXPECT_FALSE(dlg.Load(failing, true));
    EXPECT_EQ(dlg.Word() & 0xFF, 0x12) << "a failed load keeps the loaded word";
    // The transfer count runs on from the failed load. Back at zero, index 1 means the store's
    // second transfer, so one write is recorded before the store gives up.
    failing.transfers = 0;
    failing.failAtTransfer = 1;
    EXPECT_FALSE(dlg.Store(failing, true));
    EXPECT_EQ(failing.writes.size(), 1u);
}
