// The statements of a Garnet script, end to end against the emulated Garnet: what each device
// statement does to the device and to ERRORLEVEL and the failure count, a refusal and an
// abort of every device operation, the Garnet's checksum mismatch, and the statements its
// table lacks.

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "script/GarnetScriptHost.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/script/ScriptRunner.h"

#include <numeric>

namespace {

constexpr uint16_t kFlash = 0x2010; // 28F010, 128 KiB, erasable
constexpr uint32_t kImageSize = 0x400;

class GarnetStatementsTest : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x20000);
        image = TestPattern(kImageSize, 9);
        runner.WriteFile("IMAGE.BIN", image);
        // The devices are blank: the Need Blank Device question is not asked of a script's
        // device, and where it is, OK goes on.
        AnswerNeedBlank({CNeedBlankDlg::RESULT_OK, CNeedBlankDlg::RESULT_OK});
    }
    const CScriptState& Run(const Lines& lines) {
        Lines script{"TYPE 2010"};
        script.insert(script.end(), lines.begin(), lines.end());
        CGarnetScriptHost host(Ctrl());
        outcome = harness->Run([&] { return ranToEnd = runner.Run(host, script); });
        return runner.state;
    }
    Bytes ChipBytes(uint32_t from, uint32_t count) {
        return Bytes(Chip().Data().begin() + from, Chip().Data().begin() + from + count);
    }

    CScriptRunner runner{"garnet-statements"};
    Bytes image;
    int ranToEnd = 0;
    Outcome outcome;
};

struct StatementCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> arrange;
    int errorLevel;
    int failures;
    std::function<void()> check;
};

TEST_F(GarnetStatementsTest, EachStatementActsOnTheProgrammer) {
    const auto fillImage = [this] { Chip().Fill(0, image); };
    const StatementCase cases[] = {
        {"PROGKEY programs the file",
         {"PROGKEY NOSTOP IMAGE.BIN"},
         {},
         0,
         0,
         [this] { EXPECT_EQ(ChipBytes(0, kImageSize), image); }},
        {"PROGKEY on a weak device",
         {"PROGKEY NOSTOP IMAGE.BIN"},
         [this] { Chip().failVerify = true; },
         1,
         1,
         {}},
        {"VERIFYKEY against the same data", {"VERIFYKEY NOSTOP IMAGE.BIN"}, fillImage, 0, 0, {}},
        {"VERIFYKEY against other data", {"VERIFYKEY NOSTOP IMAGE.BIN"}, {}, 1, 1, {}},
        {"READKEY into a binary file",
         {"READKEY NOSTOP OUT.BIN"},
         fillImage,
         0,
         0,
         [this] {
             const Bytes read = runner.ReadFile("OUT.BIN");
             ASSERT_EQ(read.size(), 0x20000u);
             EXPECT_EQ(Bytes(read.begin(), read.begin() + kImageSize), image);
         }},
        {"BLANKKEY on a blank device", {"BLANKKEY NOSTOP"}, {}, 0, 0, {}},
        {"BLANKKEY on a programmed device", {"BLANKKEY NOSTOP"}, fillImage, 1, 0, {}},
        {"ERASEKEY erases",
         {"ERASEKEY NOSTOP"},
         fillImage,
         0,
         0,
         [this] { EXPECT_EQ(ChipBytes(0, 4), Bytes(4, 0xFF)); }},
        {"ERASEKEY after a failure, good",
         {"BLANKKEY NOSTOP", "ERASEKEY NOSTOP"},
         fillImage,
         0,
         0,
         {}},
        {"ERASEKEY on a device that stays programmed",
         {"ERASEKEY NOSTOP"},
         [this] {
             Chip().Fill(0, image);
             Chip().failErase = true;
         },
         1,
         0,
         {}},
        // The sum of the blank device, and one off it: the Garnet tells a mismatch only by
        // its flag.
        {"CKSUMKEY of the right sum", {"CKSUMKEY 1FE0000 NOSTOP"}, {}, 0, 0, {}},
        {"CKSUMKEY of a wrong sum", {"CKSUMKEY 1FE0001 NOSTOP"}, {}, 1, 0, {}},
        {"APPEND programs the range",
         {"APPEND NOSTOP 100 1FF IMAGE.BIN 0"},
         {},
         0,
         0,
         [this] {
             EXPECT_EQ(ChipBytes(0x100, 0x100), Bytes(image.begin(), image.begin() + 0x100));
         }},
        {"TYPE of a code no record has",
         {"TYPE FFF0"},
         {},
         2,
         0,
         [this] { EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet()); }},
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
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Chip() = CEmulatedChip(0x20000);
        if (c.arrange)
            c.arrange();
        const CScriptState& state = Run(c.lines);
        EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
        EXPECT_EQ(state.ErrorLevel, c.errorLevel);
        EXPECT_EQ(state.FailureCount, c.failures);
        if (c.check)
            c.check();
    }
}

// A refusal of each operation's step, and the operator's abort where the report looks at
// its Abort button (between the blocks of a transfer): the operation fails and the script
// goes on with ERRORLEVEL 1.
TEST_F(GarnetStatementsTest, ARefusedOrAbortedOperationFailsAndTheScriptGoesOn) {
    enum Fault { REFUSED = 1, ABORTED = 2 };
    const struct {
        const char* statement;
        const char* command;
        unsigned faults;
    } operations[] = {
        {"PROGKEY NOSTOP IMAGE.BIN", "FP", REFUSED | ABORTED},
        {"VERIFYKEY NOSTOP IMAGE.BIN", "FR", REFUSED | ABORTED},
        {"READKEY NOSTOP OUT.BIN", "FR", REFUSED | ABORTED},
        {"BLANKKEY NOSTOP", "FB", REFUSED},
        {"ERASEKEY NOSTOP", "S01", REFUSED},
        {"CKSUMKEY 1FE0000 NOSTOP", "FC", REFUSED},
        // A refused header of a short download, which the append once took for a pass.
        {"APPEND NOSTOP 0 FF IMAGE.BIN 0", "FP", REFUSED | ABORTED},
    };
    for (const auto& op : operations)
        for (const Fault fault : {REFUSED, ABORTED}) {
            if (!(op.faults & fault))
                continue;
            SCOPED_TRACE(std::string(op.statement) +
                         (fault == ABORTED ? ", aborted" : ", refused"));
            Chip() = CEmulatedChip(0x20000);
            if (fault == ABORTED) {
                harness->AbortAfterPolls(0);
            } else {
                emulator->Faults().refusePrefix = op.command;
                emulator->Faults().refuseLetter = 'X';
            }
            const CScriptState& state = Run({op.statement, "STATUS ON"});
            EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
            EXPECT_EQ(state.ErrorLevel, 1) << ::testing::PrintToString(BoxTexts(Ui()));
            EXPECT_TRUE(runner.report.IsSettingsShown());
            EXPECT_TRUE(CVireoHarness::Failed(outcome));
            emulator->Faults() = EmulatorFaults{};
        }
}

// SPECIAL MANUAL runs the function at once; ERRORLEVEL is the special operation's result.
TEST_F(GarnetStatementsTest, SpecialManualRunsTheFunctionAndTellsItsResult) {
    // Family 11: function 1 is one of its own.
    size_t mark = Mark();
    EXPECT_EQ(Run({"TYPE 5951", "SPECIAL NOSTOP MANUAL 1"}).ErrorLevel, 0)
        << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(CountLines(Since(mark), "S"), 1u) << ::testing::PrintToString(Since(mark));
    // Refused by the programmer.
    emulator->Faults().refusePrefix = "S";
    emulator->Faults().refuseLetter = 'X';
    EXPECT_EQ(Run({"TYPE 5951", "SPECIAL MANUAL 1", "STATUS ON"}).ErrorLevel, 1);
    EXPECT_TRUE(runner.report.IsSettingsShown());
    emulator->Faults() = EmulatorFaults{};
    // A function the family does not have.
    EXPECT_EQ(Run({"TYPE 5951", "SPECIAL MANUAL 9", "STATUS ON"}).ErrorLevel, 1);
    EXPECT_TRUE(runner.report.IsSettingsShown());
    EXPECT_EQ(BoxTexts(Ui()).back(), LoadString(10421));
    for (const char* line : {"SPECIAL AUTO 1 ON", "SPECIAL MANUAL 2 1F 3", "SPECIAL MANUAL X"}) {
        SCOPED_TRACE(line);
        Run({"TYPE 5951", line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(10403) + ", line 3", 0), 0u);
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
        EXPECT_EQ(boxes[0].rfind(LoadString(10403) + ", line 2", 0), 0u) << boxes[0];
    }
}

} // namespace
