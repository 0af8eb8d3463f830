// The Garnet's special functions end to end against an emulated GarnetB: the Special command
// (on line only, no Auto boxes), the generic special with the Garnet's indexes, the
// lowest-locked-address operation of family 15, the special values a device change sets and
// the script's special functions.

#include "platform/UiServices.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/ScriptedSpecialWindows.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kAt89c51 = 0x5951;  // family 11
constexpr uint16_t kNm93cs46 = 0x4946; // family 15, 128 bytes

// Each test connects the emulated programmer first, marks its line log, runs one controller call
// through the harness and then looks only at the lines added since the mark. In the "S" lines the
// last four digits are the 16-bit sum of the bytes before them: S0301003F0043 ends in 0043 because
// 03 + 01 + 00 + 3F = 43.
class GarnetSpecialsTest : public GarnetFixture {
protected:
    Outcome Special() {
        return Run([&] { return Ctrl().OnSpecial(); });
    }
    CScriptedSpecialWindows windows;
};

TEST_F(GarnetSpecialsTest, ProgSendsTheGarnetsIndexAndTheDialogHasNoAutoBoxes) {
    ConnectWith(kAt89c51);
    size_t mark = 0;
    // Starts as true so that a dialog script that never runs fails the test instead of passing it
    // by default.
    bool anyAuto = true;
    windows.script = [&](CSpecialDlg& dialog) {
        anyAuto = dialog.ShowsAutoGroup();
        for (int row = 1; row <= 3; ++row)
            anyAuto = anyAuto || dialog.Row(row).autoVisible;
        // The mark is taken inside the dialog, just before the press, so lines sent while the
        // dialog opened cannot satisfy the check below.
        mark = Mark();
        dialog.OnProg(1);
    };
    const Outcome shown = Special();
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.opened[0].idd, 145);
    EXPECT_FALSE(anyAuto);
    EXPECT_EQ(shown.errors, Lines{});
    EXPECT_TRUE(HasLine(Since(mark), "S01010002")) << ::testing::PrintToString(Since(mark));
    EXPECT_EQ(Chip().performed[1], 1);
}

TEST_F(GarnetSpecialsTest, TheSpecialCommandRunsOnLineOnly) {
    ConnectWith(kAt89c51);
    // The mode is switched after connecting, so it is the command itself that has to refuse, with
    // a beep and no dialog.
    Shell().connectionMode = CONNECTION_DEMO;
    EXPECT_EQ(Special().ran, 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(GarnetSpecialsTest, TheLowestLockedAddressIsWrittenAndTheAnswerLeftAsItWas) {
    ConnectWith(kNm93cs46);
    // Half the device less one, the default of family 15.
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x3Fu);
    // Two different marker bytes show whether the operation writes to either place in the result
    // buffer.
    uint8_t result[2] = {0xAA, 0xBB};
    SpecialOpArgs args{1, result, 2};
    const size_t mark = Mark();
    const Outcome op = Run([&] { return Ctrl().RunSpecialOperation(17, args); });
    EXPECT_EQ(op.ran, 1);
    EXPECT_TRUE(CVireoHarness::Passed(op)) << ::testing::PrintToString(op.errors);
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "S0301003F0043")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(HasLine(lines, "S01000001"));
    EXPECT_EQ(result[0], 0xAA);
    EXPECT_EQ(result[1], 0xBB);
}

TEST_F(GarnetSpecialsTest, ADeviceChangeSetsTheValuesAndKeepsTheFlags) {
    // Before any device: nothing set.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Ctrl().GetSpecialFlag(i), 0);
        EXPECT_EQ(Ctrl().GetSpecialValue(i), 0u);
    }
    ConnectWith(0x6084); // family 9
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x3FFFu);
    EXPECT_EQ(Ctrl().GetSpecialValue(1), 0xFFFFu);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Ctrl().GetSpecialFlag(i), 0);
}

TEST_F(GarnetSpecialsTest, TheScriptsSpecialFunctionsFollowTheFamily) {
    // The mapping is static and needs no device. The same function number can give different
    // indexes, as function 2 does for families 2 and 6, and -1 means that the pair has none.
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(2, 1), 1);
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(2, 2), 0);
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(6, 2), 2);
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(15, 1), 2);
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(2, 3), -1);
    EXPECT_EQ(CGarnetCtrl::ScriptSpecialIndex(3, 1), -1);
    ConnectWith(kNm93cs46);
    const size_t mark = Mark();
    const Outcome run = Run([&] { return Ctrl().ExecuteScriptSpecial(2, 0x1234); });
    EXPECT_EQ(run.ran, 1);
    // The value goes out high byte first, and 03 + 01 + 12 + 34 gives the closing 4A.
    EXPECT_TRUE(HasLine(Since(mark), "S03011234004A")) << ::testing::PrintToString(Since(mark));
}

} // namespace
