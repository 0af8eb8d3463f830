// The find dialog's pattern as the user types it: hex and character rows, the length rules,
// beeps for wrong input, the focus moving on, and the pattern's bytes in address order.

#include "view/FindDlg.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

TEST(FindDlg, TypedHexDigitsFillThePatternAndMoveTheFocusOn) {
    CRecordingUi ui;
    CFindDlg find;
    find.SetElementBits(8);
    // The first digit stays in its edit; the second fills it and the focus moves on.
    EXPECT_FALSE(find.EditHex(0, "1", true).advance);
    EXPECT_EQ(find.GetPatternLength(), 1);
    EXPECT_EQ(find.HexText(0, "1"), "1");
    EXPECT_TRUE(find.EditHex(0, "12", true).advance);
    EXPECT_EQ(find.GetPatternValue(0), 0x12u);
    // A change that was not typed, and the last edit, never move the focus.
    EXPECT_FALSE(find.EditHex(1, "34", false).advance);
    EXPECT_FALSE(find.EditHex(7, "AB", true).advance);
    EXPECT_EQ(find.GetPatternLength(), 8);
    // G is no hex digit: a beep, and the pattern stays.
    const CFindDlg::EditOutcome wrong = find.EditHex(2, "G", true);
    EXPECT_TRUE(wrong.beep);
    EXPECT_FALSE(wrong.advance);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_EQ(find.HexText(2, "G"), "00");
    // The rows beyond the length are empty.
    find.Clear();
    EXPECT_EQ(find.GetPatternLength(), 0);
    EXPECT_EQ(find.HexText(0, "12"), "");
    EXPECT_EQ(find.CharText(0), "");
}

TEST(FindDlg, ErasingAnElementEndsThePatternBeforeIt) {
    CFindDlg find;
    find.SetElementBits(8);
    for (int i = 0; i < 5; ++i)
        find.EditHex(i, "4" + std::to_string(i + 1), true);
    EXPECT_EQ(find.GetPatternLength(), 5);
    find.EditHex(2, "", true);
    EXPECT_EQ(find.GetPatternLength(), 2);
    EXPECT_EQ(find.PatternBytes(), (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(find.CharText(1), "B");
    EXPECT_EQ(find.HexText(3, "44"), "");
}

TEST(FindDlg, CharactersAreBytesAndUnprintableOnesShowAsADot) {
    CRecordingUi ui;
    CFindDlg find;
    find.SetElementBits(8);
    EXPECT_TRUE(find.CharsEnabled());
    EXPECT_TRUE(find.EditChars(0, "A", true).advance);
    EXPECT_EQ(find.GetPatternValue(0), 'A');
    EXPECT_EQ(find.HexText(0, ""), "41");
    EXPECT_TRUE(find.EditChars(0, "AB", true).beep);
    find.EditHex(1, "0D", true);
    EXPECT_EQ(find.CharText(1), std::string(1, CFindDlg::kPlaceholder));
    // The placeholder typed back leaves the byte as it was.
    find.EditChars(1, std::string(1, CFindDlg::kPlaceholder), true);
    EXPECT_EQ(find.GetPatternValue(1), 0x0Du);
    EXPECT_EQ(ui.beeps.size(), 1u);
}

TEST(FindDlg, WordsAndDoubleWordsAreSoughtFromTheirMostSignificantByte) {
    CFindDlg find;
    find.SetElementBits(16);
    EXPECT_FALSE(find.CharsEnabled());
    EXPECT_EQ(find.HexLimit(), 4);
    EXPECT_FALSE(find.EditHex(0, "123", true).advance);
    EXPECT_TRUE(find.EditHex(0, "1234", true).advance);
    find.EditHex(1, "abcd", true);
    EXPECT_EQ(find.HexText(1, "ABCD"), "ABCD");
    EXPECT_EQ(find.CharText(0), (std::string{CFindDlg::kPlaceholder, '4'}));
    EXPECT_EQ(find.PatternBytes(), (std::vector<uint8_t>{0x12, 0x34, 0xAB, 0xCD}));
    find.SetElementBits(32);
    find.Clear();
    find.EditHex(0, "DEADBEEF", true);
    EXPECT_EQ(find.PatternBytes(), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_NE(CFindDlg::Explanation().find("F3"), std::string::npos);
}

} // namespace
