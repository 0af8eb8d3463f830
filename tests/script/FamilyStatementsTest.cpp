// The device statements of every host-protocol family's script, end to end against the
// family's emulated programmer: what each statement does to the device and to ERRORLEVEL and
// the failure count, and a refusal and an abort of every device operation, after which the
// script goes on.

#include "tests/script/FamilyStatementsTest.h"

namespace family_statements {
namespace {

using Families = ::testing::Types<GarnetStatements, VireoStatements>;

struct FamilyName {
    template <class Family> static std::string GetName(int) { return Family::kName; }
};

template <class Family> class FamilyStatementsTest : public StatementsTest<Family> {};
TYPED_TEST_SUITE(FamilyStatementsTest, Families, FamilyName);

TYPED_TEST(FamilyStatementsTest, EachStatementActsOnTheProgrammer) {
    const auto fillImage = [this] { this->Chip().Fill(0, this->image); };
    std::vector<StatementCase> cases = {
        {"PROGKEY programs the file",
         {"PROGKEY NOSTOP IMAGE.BIN"},
         {},
         0,
         0,
         [this] { EXPECT_EQ(this->ChipBytes(0, kImageSize), this->image); }},
        {"PROGKEY on a weak device",
         {"PROGKEY NOSTOP IMAGE.BIN"},
         [this] { this->Chip().failVerify = true; },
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
             const Bytes read = this->runner.ReadFile("OUT.BIN");
             ASSERT_EQ(read.size(), 0x20000u);
             EXPECT_EQ(Bytes(read.begin(), read.begin() + kImageSize), this->image);
         }},
        {"BLANKKEY on a blank device", {"BLANKKEY NOSTOP"}, {}, 0, 0, {}},
        {"BLANKKEY on a programmed device", {"BLANKKEY NOSTOP"}, fillImage, 1, 0, {}},
        {"ERASEKEY erases",
         {"ERASEKEY NOSTOP"},
         fillImage,
         0,
         0,
         [this] { EXPECT_EQ(this->ChipBytes(0, 4), Bytes(4, 0xFF)); }},
        {"ERASEKEY on a device that stays programmed",
         {"ERASEKEY NOSTOP"},
         [this] {
             this->Chip().Fill(0, this->image);
             this->Chip().failErase = true;
         },
         1,
         0,
         {}},
        {"APPEND programs the range",
         {"APPEND NOSTOP 100 1FF IMAGE.BIN 0"},
         {},
         0,
         0,
         [this] {
             EXPECT_EQ(this->ChipBytes(0x100, 0x100),
                       Bytes(this->image.begin(), this->image.begin() + 0x100));
             EXPECT_EQ(this->Chip().Get(0xFF), 0xFF);
         }},
        {"TYPE of a code no record has",
         {"TYPE FFF0"},
         {},
         2,
         0,
         [this] { EXPECT_FALSE(this->Ctrl().GetDeviceTypeDlg().IsTypeSet()); }},
    };
    for (StatementCase& own : this->OwnCases())
        cases.push_back(std::move(own));
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        this->Chip() = CEmulatedChip(0x20000);
        if (c.arrange)
            c.arrange();
        const CScriptState& state = this->Run(c.lines);
        EXPECT_EQ(this->ranToEnd, 1) << ::testing::PrintToString(BoxTexts(this->Ui()));
        EXPECT_EQ(state.ErrorLevel, c.errorLevel);
        EXPECT_EQ(state.FailureCount, c.failures);
        EXPECT_EQ(this->runner.report.GetFailureCount(), c.failures);
        if (c.check)
            c.check();
        this->Ui().boxes.clear();
    }
}

// A refusal of a step of each operation, and an abort where the family's programmer can be
// stopped: the operation fails. A command refused with a letter the protocol does not know is
// a link that failed: the run ends there, naming the cause, as the operator's Abort in the
// report does, since the programmer's state is unknown. After a refusal that is the device's
// result (a refused download of the Garnet among them), or an abort the programmer reports,
// the script goes on with ERRORLEVEL 1.
TYPED_TEST(FamilyStatementsTest,
           ARefusedOrAbortedOperationFailsAndOnlyTheOperatorsAbortEndsTheRun) {
    for (const FaultCase& op : TypeParam::FaultCases())
        for (const bool abort : {false, true}) {
            if (abort && op.abort == Abort::NONE)
                continue;
            SCOPED_TRACE(std::string(op.statement) + (abort ? ", aborted" : ", refused"));
            this->Chip() = CEmulatedChip(0x20000);
            if (!abort) {
                this->emulator->Faults().refusePrefix = op.command;
                this->emulator->Faults().refuseLetter = 'X';
            } else if (op.abort == Abort::BY_OPERATOR) {
                this->harness->AbortAfterPolls(0);
            } else {
                this->emulator->Faults().statusCode = HSC_DEVICE_ERROR;
            }
            // STATUS leaves ERRORLEVEL as the operation left it, and shows that it ran.
            const CScriptState& state = this->Run({op.statement, "STATUS ON"});
            const auto shown = ::testing::PrintToString(BoxTexts(this->Ui())) +
                               ::testing::PrintToString(this->outcome.errors);
            if (abort && op.abort == Abort::BY_OPERATOR) {
                // No statement runs after it.
                EXPECT_EQ(this->ranToEnd, 0) << shown;
                EXPECT_TRUE(this->runner.report.IsAborted());
                EXPECT_FALSE(this->runner.report.IsSettingsShown());
            } else if (!abort && op.refusalFailsTheLink) {
                EXPECT_EQ(this->ranToEnd, 0) << shown;
                EXPECT_FALSE(this->runner.report.IsSettingsShown());
                EXPECT_NE(shown.find("Communications failure"), std::string::npos) << shown;
            } else {
                EXPECT_EQ(this->ranToEnd, 1) << shown;
                EXPECT_EQ(state.ErrorLevel, 1) << shown;
                EXPECT_TRUE(this->runner.report.IsSettingsShown());
            }
            // The operation showed that it failed.
            EXPECT_TRUE(CControllerHarness::Failed(this->outcome));
            this->emulator->Faults() = EmulatorFaults{};
            this->Ui().boxes.clear();
        }
}

} // namespace
} // namespace family_statements
