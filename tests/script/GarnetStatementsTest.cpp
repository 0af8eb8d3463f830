// The statements of a Garnet script its own, end to end against the emulated Garnet: the
// statement cases only it has (the Garnet's checksum mismatch among them), the steps its
// programmer refuses, SPECIAL MANUAL, and the statements its table lacks. What every family
// shares is in FamilyStatementsTest.

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "script/ScriptMessages.h"
#include "tests/script/FamilyStatementsTest.h"

namespace family_statements {

template <> void StatementsTest<GarnetStatements>::Arrange() {
    // The devices are blank: the Need Blank Device question is not asked of a script's
    // device, and where it is, OK goes on.
    AnswerNeedBlank({CNeedBlankDlg::RESULT_OK, CNeedBlankDlg::RESULT_OK});
}

template <> std::vector<StatementCase> StatementsTest<GarnetStatements>::OwnCases() {
    const auto fillImage = [this] { Chip().Fill(0, image); };
    return {
        {"ERASEKEY after a failure, good",
         {"BLANKKEY NOSTOP", "ERASEKEY NOSTOP"},
         fillImage,
         0,
         0,
         {}},
        // The sum of the blank device, and one off it: the Garnet tells a mismatch only by
        // its flag.
        {"CKSUMKEY of the right sum", {"CKSUMKEY 1FE0000 NOSTOP"}, {}, 0, 0, {}},
        {"CKSUMKEY of a wrong sum", {"CKSUMKEY 1FE0001 NOSTOP"}, {}, 1, 0, {}},
        {"EMPTYFILL fills with its number",
         {"EMPTYFILL 1234"},
         {},
         0,
         0,
         [this] {
             EXPECT_EQ(runner.state.DefaultFillMode, 1);
             EXPECT_EQ(runner.state.DefaultFillValue, 0x1234);
         }},
    };
}

// The Garnet's programmer is stopped by the operator's abort where the report looks at its
// Abort button (between the blocks of a transfer); the others it only refuses.
const std::vector<FaultCase>& GarnetStatements::FaultCases() {
    static const std::vector<FaultCase> cases = {
        {"PROGKEY NOSTOP IMAGE.BIN", "FP", Abort::BY_OPERATOR, false},
        {"VERIFYKEY NOSTOP IMAGE.BIN", "FR", Abort::BY_OPERATOR, false},
        {"READKEY NOSTOP OUT.BIN", "FR", Abort::BY_OPERATOR, false},
        {"BLANKKEY NOSTOP", "FB", Abort::NONE, true},
        {"ERASEKEY NOSTOP", "S01", Abort::NONE, true},
        {"CKSUMKEY 1FE0000 NOSTOP", "FC", Abort::NONE, true},
        // A refused header of a short download, which the append once took for a pass.
        {"APPEND NOSTOP 0 FF IMAGE.BIN 0", "FP", Abort::BY_OPERATOR, false},
    };
    return cases;
}

namespace {

using GarnetStatementsTest = StatementsTest<GarnetStatements>;

// SPECIAL MANUAL runs the function at once; ERRORLEVEL is the special operation's result.
TEST_F(GarnetStatementsTest, SpecialManualRunsTheFunctionAndTellsItsResult) {
    // Family 11: function 1 is one of its own.
    size_t mark = Mark();
    EXPECT_EQ(Run({"TYPE 5951", "SPECIAL NOSTOP MANUAL 1"}).ErrorLevel, 0)
        << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(CountLines(Since(mark), "S"), 1u) << ::testing::PrintToString(Since(mark));
    // Refused by the programmer with a letter the protocol does not know: the link failed,
    // and the run ends there.
    emulator->Faults().refusePrefix = "S";
    emulator->Faults().refuseLetter = 'X';
    Run({"TYPE 5951", "SPECIAL MANUAL 1", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_FALSE(runner.report.IsSettingsShown());
    emulator->Faults() = EmulatorFaults{};
    // A function the family does not have.
    EXPECT_EQ(Run({"TYPE 5951", "SPECIAL MANUAL 9", "STATUS ON"}).ErrorLevel, 1);
    EXPECT_TRUE(runner.report.IsSettingsShown());
    EXPECT_EQ(BoxTexts(Ui()).back(), LoadString(IDS_SCRIPT_FUNCTION_INVALID));
    for (const char* line : {"SPECIAL AUTO 1 ON", "SPECIAL MANUAL 2 1F 3", "SPECIAL MANUAL X"}) {
        SCOPED_TRACE(line);
        Run({"TYPE 5951", line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_EQ(
            BoxTexts(Ui()).back().rfind(LoadString(IDS_INVALID_BATCH_COMMAND) + ", line 3", 0), 0u);
    }
}

TEST_F(GarnetStatementsTest, WhatTheGarnetsTableLacksIsRefused) {
    for (const char* line : {"TYPE AUTO", "AUTOKEY", "BLANKCHECK OFF", "FORMAT POF",
                             "VERIFYLEVEL 5", "DOWNLOAD 0 FF IMAGE.BIN 0"}) {
        SCOPED_TRACE(line);
        Run({line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_FALSE(runner.report.IsSettingsShown());
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind(LoadString(IDS_INVALID_BATCH_COMMAND) + ", line 2", 0), 0u)
            << boxes[0];
    }
}

} // namespace
} // namespace family_statements
