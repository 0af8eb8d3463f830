// The models of the view's small dialogs: the fill value and the go-to address checked at each
// keystroke, the bit map of Arrange Bits with its buttons, Paste Special's skip.

#include "tests/support/RecordingUi.h"
#include "view/ArrangeBitsDlg.h"
#include "view/FillBlockDlg.h"
#include "view/GotoAddrDlg.h"
#include "view/PasteSpecialDlg.h"

#include <gtest/gtest.h>

namespace {

// Checks the dialogs' models by handing them the text of an edit field and reading back what the
// field should show and which value is kept. The table rows run in order on one dialog, so a
// refused row expects the text or value of the last accepted one. Each refusal by the fill and
// go-to dialogs also has to beep once, which CRecordingUi counts. The Arrange Bits tests work on a
// map from each result bit to its source, first through its effect on whole values and then
// through its stored codes.
struct EditCase {
    std::string typed;
    std::string shown;
    bool refused;
    uint32_t value;
};

TEST(FillBlockDlg, TheValueTakesAsManyDigitsAsTheElementAndNothingElse) {
    CRecordingUi ui;
    struct Width {
        int bits;
        bool fuses;
        std::string hint;
        std::string opening;
        std::vector<EditCase> edits;
    };
    // Digits are limited by the element: two for 8 bits, four for 16, eight for 32, and a single 0
    // or 1 for fuses. An emptied field is refused like a wrong character, so a value is there at
    // any time.
    const Width widths[] = {
        {8,
         false,
         "2 hex chars",
         "00",
         {{"a", "A", false, 0xA},
          {"a5", "A5", false, 0xA5},
          {"a5f", "A5", true, 0xA5},
          {"", "A5", true, 0xA5},
          {"g", "A5", true, 0xA5}}},
        {16,
         false,
         "4 hex chars",
         "0000",
         {{"1234", "1234", false, 0x1234}, {"12345", "1234", true, 0x1234}}},
        {32,
         false,
         "8 hex chars",
         "00000000",
         {{"12345678", "12345678", false, 0x12345678},
          {"123456789", "12345678", true, 0x12345678},
          {"ffffffff", "FFFFFFFF", false, ~0u}}},
        {8, true, "0 or 1", "0", {{"1", "1", false, 1}, {"2", "1", true, 1}, {"0", "0", false, 0}}},
    };
    for (const Width& w : widths) {
        CFillBlockDlg dlg(w.bits, w.fuses);
        EXPECT_EQ(dlg.Hint(), w.hint);
        EXPECT_EQ(dlg.Shown(), w.opening);
        // The beeps of all widths gather in one list, so counting starts from what is there
        // already.
        size_t beeps = ui.beeps.size();
        for (const EditCase& c : w.edits) {
            SCOPED_TRACE(w.hint + ": " + c.typed);
            const HexEntry::Result result = dlg.EditValue(c.typed);
            EXPECT_EQ(result.text, c.shown);
            EXPECT_EQ(result.refused, c.refused);
            EXPECT_EQ(dlg.GetValue(), c.value);
            // refused adds 0 or 1, so an accepted edit that beeped would be noticed as well.
            beeps += c.refused;
            EXPECT_EQ(ui.beeps.size(), beeps);
        }
    }
}

TEST(GotoAddrDlg, ANinthDigitOrAnAddressPastTheMaximumPutsTheLastGoodOneBack) {
    CRecordingUi ui;
    CGotoAddrDlg dlg(0x1FFF, 0x10, 1);
    EXPECT_EQ(dlg.GetColumn(), 1);
    EXPECT_EQ(CGotoAddrDlg::Shown(dlg.GetAddress()), "00000010");
    // An accepted address stays as typed apart from upper case, while a refused one is replaced by
    // the last good one in eight digits. "000001FFF" is refused for its ninth digit although its
    // value is within the maximum.
    const EditCase cases[] = {
        {"1f", "1F", false, 0x1F},          {"1fff", "1FFF", false, 0x1FFF},
        {"2000", "00001FFF", true, 0x1FFF}, {"000001FFF", "00001FFF", true, 0x1FFF},
        {"x", "00001FFF", true, 0x1FFF},    {"0", "0", false, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const HexEntry::Result result = dlg.EditAddress(c.typed);
        EXPECT_EQ(result.text, c.shown);
        EXPECT_EQ(result.refused, c.refused);
        EXPECT_EQ(dlg.GetAddress(), c.value);
    }
    // One beep each for "2000", "000001FFF" and "x".
    EXPECT_EQ(ui.beeps.size(), 3u);
    dlg.SetAscii(false);
    EXPECT_EQ(dlg.GetColumn(), 0);
}

TEST(ArrangeBitsDlg, ButtonsRearrangeTheMapAndTheMapEachElement) {
    struct Case {
        const char* name;
        int bits;
        std::function<void(CArrangeBitsDlg&)> buttons;
        uint32_t in;
        uint32_t out;
    };
    // The map says for each result bit where it comes from, so one input bit can feed several:
    // with bit 1 taken from bit 0, 0x01 gives 0x03. A complemented source is turned over on the
    // way: bit 3 of 0x00 is 0, so bit 0 becomes 1.
    const Case cases[] = {
        {"identity", 8, [](CArrangeBitsDlg&) {}, 0xA5, 0xA5},
        {"reverse bits 01", 8, [](CArrangeBitsDlg& d) { d.ReverseBits(); }, 0x01, 0x80},
        {"reverse bits 0F", 8, [](CArrangeBitsDlg& d) { d.ReverseBits(); }, 0x0F, 0xF0},
        {"reverse a word", 16, [](CArrangeBitsDlg& d) { d.ReverseBits(); }, 0x0001, 0x8000},
        {"invert after clear", 8,
         [](CArrangeBitsDlg& d) {
             d.ReverseBits();
             d.ClearTransform();
             d.InvertPolarity();
         },
         0x3C, 0xC3},
        {"invert a double word", 32, [](CArrangeBitsDlg& d) { d.InvertPolarity(); }, 0x12345678,
         0xEDCBA987},
        {"bit 0 forced to 1", 8, [](CArrangeBitsDlg& d) { d.EditBit(0, "T", false); }, 0x00, 0x01},
        {"bit 7 forced to 0", 8, [](CArrangeBitsDlg& d) { d.EditBit(7, "f", false); }, 0xFF, 0x7F},
        {"invert swaps forced bits", 8,
         [](CArrangeBitsDlg& d) {
             d.EditBit(0, "T", false);
             // Inverting has to turn a forced 1 into a forced 0. If it skipped forced bits, 0xFF
             // would give 0x01 here instead of 0x00.
             d.InvertPolarity();
         },
         0xFF, 0x00},
        {"swap nibbles of a byte", 8, [](CArrangeBitsDlg& d) { d.SwapNibbles(); }, 0x12, 0x21},
        {"swap nibbles of a word", 16, [](CArrangeBitsDlg& d) { d.SwapNibbles(); }, 0x1234, 0x2143},
        {"swap words", 32, [](CArrangeBitsDlg& d) { d.SwapWords(); }, 0x12345678, 0x56781234},
        {"swap words of a word does nothing", 16, [](CArrangeBitsDlg& d) { d.SwapWords(); }, 0x1234,
         0x1234},
        {"bit 0 from bit 3 complemented", 8, [](CArrangeBitsDlg& d) { d.EditBit(0, "3", true); },
         0x00, 0x01},
        {"bit 1 from bit 0", 8, [](CArrangeBitsDlg& d) { d.EditBit(1, "0", false); }, 0x01, 0x03},
    };
    for (const Case& c : cases) {
        // A new dialog starts from the identity map, so no case sees the buttons of the one
        // before.
        CArrangeBitsDlg dlg(c.bits);
        c.buttons(dlg);
        EXPECT_EQ(dlg.Arrange(c.in), c.out) << c.name;
    }
}

TEST(ArrangeBitsDlg, EditsTakeBitsOfTheElementAndShowTheMapBack) {
    CArrangeBitsDlg dlg(8);
    EXPECT_EQ(dlg.EditText(3, ""), "3");
    EXPECT_EQ(dlg.EditText(3, "03"), "03"); // reads as the same number: kept as typed
    struct Case {
        std::string typed;
        bool complemented;
        int code;
        std::string shown;
        bool checked;
    };
    // The codes are the bit number for a plain source, that number plus 32 for a complemented one
    // (6 + 32 = 38), 64 for a forced 0 and 65 for a forced 1. A refused entry leaves both the code
    // and the check mark.
    const Case cases[] = {
        {"5", false, 5, "5", false},   {"6", true, 38, "6", true},
        {"8", false, 38, "6", true}, // not a bit of a byte: nothing changes
        {"x", false, 38, "6", true},   {"", false, 38, "6", true},
        {"t", true, 65, "T", false},   {"F", false, 64, "F", false},
        {"-1", false, 64, "F", false}, {"0", false, 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.EditBit(3, c.typed, c.complemented);
        EXPECT_EQ(dlg.GetBitSource(3), c.code);
        EXPECT_EQ(dlg.EditText(3, c.typed), c.shown);
        EXPECT_EQ(dlg.IsComplemented(3), c.checked);
    }
    dlg.CheckBit(3, true);
    // The last row above left bit 3 on source 0, so the check mark makes it 0 + 32.
    EXPECT_EQ(dlg.GetBitSource(3), 32);
    dlg.EditBit(3, "T", false);
    dlg.CheckBit(3, true); // a forced bit is never complemented
    EXPECT_EQ(dlg.GetBitSource(3), CArrangeBitsDlg::kForceOne);
    EXPECT_FALSE(dlg.IsComplemented(3));
    EXPECT_TRUE(dlg.IsBitEnabled(7));
    // An element of 8 bits has bits 0 to 7, so the controls from 8 on are off.
    EXPECT_FALSE(dlg.IsBitEnabled(8));
    EXPECT_NE(CArrangeBitsDlg::Explanation().find("'T' and 'F'"), std::string::npos);
}

TEST(PasteSpecialDlg, SkipsOneOrThreeAddresses) {
    CPasteSpecialDlg dlg;
    EXPECT_EQ(dlg.GetSkip(), 1);
    dlg.SetSkip(3);
    EXPECT_EQ(dlg.GetSkip(), 3);
    // A skip of 2 is ignored rather than rounded, and the 3 set before stays.
    dlg.SetSkip(2);
    EXPECT_EQ(dlg.GetSkip(), 3);
    EXPECT_EQ(CPasteSpecialDlg::Explanation().rfind("Paste the content of the clipboard", 0), 0u);
}

} // namespace
