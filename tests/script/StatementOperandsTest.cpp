// The operands of the device, setting and operator statements, wrong in every way each
// statement can find: a line that ends at the keyword, a word of no set, a number too large, a
// word too many. Each error is shown with its line and ends the run, on a single-socket and on
// the gang programmer. And the ERRORLEVEL each family leaves when a device type is missing.

#include "platform/StringTable.h"
#include "script/ControllerScriptHost.h"
#include "script/ScriptMessages.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/script/ScriptRunner.h"

namespace {

using Lines = std::vector<std::string>;

// One wrong statement and the string table id of the error it must show.
struct OperandCase {
    const char* line;
    uint32_t message;
};

// A device code the database lacks: no device type is left.
constexpr const char* kUnknownType = "TYPE FFFF";

// The run ended at the second line with the message of the case.
void ExpectEndedAtLine2(int ranToEnd, const CScriptRunner& runner, const CRecordingUi& ui,
                        const OperandCase& c) {
    // RunScriptFile's result: 0 when an error ended the run, 1 when it reached the end of the
    // script.
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_FALSE(runner.report.IsSettingsShown());
    const std::vector<std::string> boxes = BoxTexts(ui);
    // The last box is read below, which needs at least one. A failed ASSERT leaves only this
    // helper, and the loop in the calling test goes on with its next case.
    ASSERT_FALSE(boxes.empty());
    // Finding the text at position 0 makes this a prefix test: the message and the line number
    // must match, while whatever follows them in the box is left open. The message comes from the
    // string table, so a reworded text needs no change here.
    EXPECT_EQ(boxes.back().rfind(LoadString(c.message) + ", line 2", 0), 0u) << boxes.back();
}

// Runs one statement at a time on the Vireo. The test framework builds a new fixture for each
// test, so the runner's script state and report start fresh per test but carry over between the
// cases looped through inside one.
class VireoOperandsTest : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        // An ASSERT, because the cases have no meaning without a programmer online.
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x20000);
    }
    // The line after the device is selected, then one that shows the run went on.
    void Run(const char* line) {
        // Boxes gather over the cases of a test. Without the clearing, a statement that showed no
        // error could be judged by the box of the case before it.
        Ui().boxes.clear();
        CControllerScriptHost host(Ctrl());
        const Lines script{"TYPE 2010", line, "STATUS ON"};
        // The lambda stores the result in the member as well as returning it, so the test can
        // check it after the harness is done.
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    // Makes its folder once per fixture; each run then writes JOB.SCR there again with its own
    // lines.
    CScriptRunner runner{"vireo-operands"};
    int ranToEnd = 0;
};

TEST_F(VireoOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    // Which error appears depends on how far a statement gets with its operands. PROGRAMMED 5 is
    // invalid at its first character, but in PROGRAMMED 05 the 0 is accepted and the 5 is one
    // operand too many; PROGRAMMED ++ goes the same way. HWADDRESS X counts as having no number,
    // so it has too few parameters, while FILEADDRESS XYZ is an invalid command. Nine digits are
    // out of range for FILEADDRESS, yet too many parameters for CKSUMKEY. Keep such differences
    // when changing a parser, since operators see these messages.
    const OperandCase cases[] = {
        // The file defaults.
        {"FORMAT", IDS_TOO_FEW_PARAMETERS},
        {"FILEADDRESS", IDS_TOO_FEW_PARAMETERS},
        {"FILEADDRESS XYZ", IDS_INVALID_BATCH_COMMAND},
        {"FILEADDRESS 123456789", IDS_NUMBER_OUT_OF_RANGE},
        {"POLARITY", IDS_TOO_FEW_PARAMETERS},
        {"POLARITY SIDEWAYS", IDS_INVALID_BATCH_COMMAND},
        {"BYTESELECT", IDS_TOO_FEW_PARAMETERS},
        {"BYTESELECT THIRD", IDS_INVALID_BATCH_COMMAND},
        {"EMPTYFILL", IDS_TOO_FEW_PARAMETERS},
        // The programmer settings.
        {"BLANKCHECK", IDS_TOO_FEW_PARAMETERS},
        {"IDCHECK ON OFF", IDS_TOO_MANY_PARAMETERS},
        {"VERIFYLEVEL", IDS_TOO_FEW_PARAMETERS},
        {"VERIFYHIGH", IDS_TOO_FEW_PARAMETERS},
        {"JTAGVOLTAGE", IDS_TOO_FEW_PARAMETERS},
        {"JTAGVOLTAGE HIGH", IDS_INVALID_BATCH_COMMAND},
        {"ACCESSTIME", IDS_TOO_FEW_PARAMETERS},
        {"ACCESSTIME SLOW X", IDS_TOO_MANY_PARAMETERS},
        {"POWERUPDELAY", IDS_TOO_FEW_PARAMETERS},
        {"CKSUMWIDTH", IDS_TOO_FEW_PARAMETERS},
        {"CKSUMWIDTH 12", IDS_INVALID_BATCH_COMMAND},
        {"HWADDRESS", IDS_TOO_FEW_PARAMETERS},
        {"HWADDRESS X", IDS_TOO_FEW_PARAMETERS},
        {"HWADDRESS 123456789", IDS_NUMBER_OUT_OF_RANGE},
        // The device type.
        {"TYPE", IDS_TOO_FEW_PARAMETERS},
        {"TYPE XYZ", IDS_INVALID_BATCH_COMMAND},
        {"TYPE 2010 X", IDS_INVALID_BATCH_COMMAND},
        {"TYPENAME", IDS_TOO_FEW_PARAMETERS},
        {"AUTOKEY X", IDS_TOO_MANY_PARAMETERS},
        {"AUTOKEY NOSTOP X", IDS_TOO_MANY_PARAMETERS},
        // The operations and their NOSTOP.
        {"BLANKKEY X", IDS_TOO_MANY_PARAMETERS},
        {"BLANKKEY NOSTOPX", IDS_TOO_MANY_PARAMETERS},
        {"ERASEKEY NOSTOP NOSTOP", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY 10 X", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY 10 NOSTOP X", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY 123456789", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY X", IDS_TOO_MANY_PARAMETERS},
        {"PROGKEY", IDS_TOO_FEW_PARAMETERS},
        {"PROGKEY NOSTOP", IDS_TOO_FEW_PARAMETERS},
        {"VERIFYKEY \"A\" B", IDS_TOO_MANY_PARAMETERS},
        {"READKEY A\"B", IDS_INVALID_BATCH_COMMAND},
        {"READKEY \"A", IDS_INVALID_BATCH_COMMAND},
        {"READKEY A B", IDS_TOO_MANY_PARAMETERS},
        {"APPEND", IDS_TOO_FEW_PARAMETERS},
        {"APPEND NOSTOP", IDS_TOO_FEW_PARAMETERS},
        {"APPEND 0 FF FILE.BIN 0 X", IDS_TOO_MANY_PARAMETERS},
        {"APPEND 0 \"FILE.BIN\" 0", IDS_TOO_FEW_PARAMETERS},
        {"APPEND 0 FF 1 \"FILE.BIN\" 0", IDS_TOO_MANY_PARAMETERS},
        {"APPEND 0 FF \"FILE.BIN", IDS_INVALID_BATCH_COMMAND},
        {"APPEND 0 FF \"FILE.BIN\"", IDS_TOO_FEW_PARAMETERS},
        {"APPEND 0 FF \"FILE.BIN\" 0 1", IDS_TOO_MANY_PARAMETERS},
        // Serial numbers, special functions and JAM.
        {"SERNO", IDS_TOO_FEW_PARAMETERS},
        {"SERNO NEXT", IDS_INVALID_BATCH_COMMAND},
        {"SERNO CHANGE X", IDS_TOO_MANY_PARAMETERS},
        {"SERNO FILE", IDS_TOO_FEW_PARAMETERS},
        {"SERNO FILE \"A\" B", IDS_TOO_MANY_PARAMETERS},
        {"SERNO FILE \"A", IDS_INVALID_BATCH_COMMAND},
        {"SERNO FILE A\"B", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL", IDS_TOO_FEW_PARAMETERS},
        {"SPECIAL NOSTOP AUTO", IDS_TOO_FEW_PARAMETERS},
        {"SPECIAL NOSTOP", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL AUTOX 1 ON", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL SOMETIMES 1 ON", IDS_INVALID_BATCH_COMMAND},
        {"PLAYJAM", IDS_TOO_FEW_PARAMETERS},
        {"PLAYJAM NOSTOP", IDS_TOO_FEW_PARAMETERS},
        // The operator's statements: the blocks, the count panels and the panel switches.
        {"HEADING X", IDS_TOO_MANY_PARAMETERS},
        {"MESSAGE MAYBE", IDS_INVALID_BATCH_COMMAND},
        {"MESSAGE GETYESNO X", IDS_TOO_MANY_PARAMETERS},
        {"MESSAGE\tGETYESNO X", IDS_TOO_MANY_PARAMETERS},
        {"MENU X", IDS_TOO_MANY_PARAMETERS},
        {"REQUIRED", IDS_TOO_FEW_PARAMETERS},
        {"REQUIRED -5", IDS_TOO_MANY_PARAMETERS},
        {"REQUIRED ?X", IDS_TOO_MANY_PARAMETERS},
        {"REQUIRED MANY", IDS_INVALID_BATCH_COMMAND},
        {"REQUIRED ON X", IDS_TOO_MANY_PARAMETERS},
        {"REQUIRED ONX", IDS_INVALID_BATCH_COMMAND},
        {"REQUIRED 99999999999", IDS_NUMBER_OUT_OF_RANGE},
        {"REQUIRED +99999999999", IDS_NUMBER_OUT_OF_RANGE},
        {"PROGRAMMED", IDS_TOO_FEW_PARAMETERS},
        {"PROGRAMMED 5", IDS_INVALID_BATCH_COMMAND},
        {"PROGRAMMED 05", IDS_TOO_MANY_PARAMETERS},
        {"PROGRAMMED ++", IDS_TOO_MANY_PARAMETERS},
        {"PROGRAMMED ON X", IDS_TOO_MANY_PARAMETERS},
        {"FAILURES", IDS_TOO_FEW_PARAMETERS},
        {"FAILURES +", IDS_INVALID_BATCH_COMMAND},
        {"FAILURES 0X", IDS_TOO_MANY_PARAMETERS},
        {"FAILURES OFFX", IDS_INVALID_BATCH_COMMAND},
        {"FAILURES OFF X", IDS_TOO_MANY_PARAMETERS},
        {"FILENAMESTATUS", IDS_TOO_FEW_PARAMETERS},
        {"FILENAMESTATUS MAYBE", IDS_INVALID_BATCH_COMMAND},
        {"FILENAMESTATUS ON X", IDS_TOO_MANY_PARAMETERS},
        // The statements of the run itself that take ON or OFF.
        {"STATUS", IDS_TOO_FEW_PARAMETERS},
        {"STATUS MAYBE", IDS_INVALID_BATCH_COMMAND},
        {"STATUS OFF X", IDS_TOO_MANY_PARAMETERS},
        {"GOTO", IDS_TOO_FEW_PARAMETERS},
        {"IF", IDS_TOO_FEW_PARAMETERS},
        {"IF MAYBE", IDS_INVALID_BATCH_COMMAND},
        {"IF ERRORLEVEL = 0 GOT X", IDS_INVALID_BATCH_COMMAND},
        {"IF ERRORLEVEL = 0 GOTO", IDS_TOO_FEW_PARAMETERS},
        {"IF ERRORLEVEL = 0\tGOTO", IDS_TOO_FEW_PARAMETERS},
        {"ELSE X", IDS_TOO_MANY_PARAMETERS},
        {"ENDIF X", IDS_TOO_MANY_PARAMETERS},
        {"EXIT X", IDS_TOO_MANY_PARAMETERS},
        {"NOEXIT X", IDS_TOO_MANY_PARAMETERS},
        {"NEW X", IDS_TOO_MANY_PARAMETERS},
        {"WAIT", IDS_TOO_FEW_PARAMETERS},
        {"RUN", IDS_TOO_FEW_PARAMETERS},
        {"DELETE", IDS_TOO_FEW_PARAMETERS},
        {"RENAME", IDS_TOO_FEW_PARAMETERS},
        {"RENAME \"A", IDS_INVALID_BATCH_COMMAND},
        {"RENAME \"A\" \"B", IDS_INVALID_BATCH_COMMAND},
        {"RENAME \"A\"", IDS_TOO_FEW_PARAMETERS},
        {"RENAME A\"B C", IDS_INVALID_BATCH_COMMAND},
        {"SOUND TRUMPET", IDS_INVALID_BATCH_COMMAND},
        {"SOUND HAND X", IDS_TOO_MANY_PARAMETERS},
    };
    for (const OperandCase& c : cases) {
        // The checks sit in a shared helper, so the statement is added to each failure to tell
        // which case it was.
        SCOPED_TRACE(c.line);
        Run(c.line);
        ExpectEndedAtLine2(ranToEnd, runner, Ui(), c);
    }
}

// A missing device type leaves ERRORLEVEL 2 on the single-socket programmers.
TEST_F(VireoOperandsTest, ATypeTheDatabaseLacksLeavesErrorLevelTwo) {
    Run(kUnknownType);
    // The missing type is no operand error: the run goes on to its end and the script can test
    // ERRORLEVEL itself.
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 2);
}

// The same three-line scheme as for the Vireo, on the gang programmer, whose statements partly
// take other operands.
class HalcyonOperandsTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        // The model is chosen before Connect, so that the connection is made as this model.
        Use(MODEL_HALCYON40);
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x10000);
    }
    void Run(const char* line) {
        // As on the Vireo, only the boxes of this run may be left for the check.
        Ui().boxes.clear();
        CControllerScriptHost host(Ctrl());
        const Lines script{"TYPE 1512", line, "STATUS ON"};
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    CScriptRunner runner{"halcyon-operands"};
    int ranToEnd = 0;
};

TEST_F(HalcyonOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    // Some lines are wrong here for the opposite reason than on the Vireo: PROGKEY with a file
    // name has a parameter too many, whereas there PROGKEY without one has too few. DOWNLOAD needs
    // four operands, so 0 FF FILE.BIN is one short and 0 FF FILE.BIN 0 X is one over.
    const OperandCase cases[] = {
        // The gang forms take NOSTOP and nothing else; READKEY takes nothing.
        {"PROGKEY FILE.BIN", IDS_TOO_MANY_PARAMETERS},
        {"VERIFYKEY NOSTOP X", IDS_TOO_MANY_PARAMETERS},
        {"READKEY X", IDS_TOO_MANY_PARAMETERS},
        {"BLANKKEY X", IDS_TOO_MANY_PARAMETERS},
        {"ERASEKEY X", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY X", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY 10 X", IDS_TOO_MANY_PARAMETERS},
        // The programmer's RAM and its settings.
        {"DOWNLOAD", IDS_TOO_FEW_PARAMETERS},
        {"DOWNLOAD 0 FF FILE.BIN", IDS_TOO_FEW_PARAMETERS},
        {"DOWNLOAD 0 FF FILE.BIN 0 X", IDS_TOO_MANY_PARAMETERS},
        {"UPLOAD", IDS_TOO_FEW_PARAMETERS},
        {"UPLOAD A B", IDS_TOO_MANY_PARAMETERS},
        {"CLEARRAM X", IDS_TOO_MANY_PARAMETERS},
        {"MASTERSPLIT", IDS_TOO_FEW_PARAMETERS},
        {"MASTERSPLIT 1NONE X", IDS_TOO_MANY_PARAMETERS},
        {"ADDRRANGE", IDS_TOO_FEW_PARAMETERS},
        {"ADDRRANGE X", IDS_TOO_FEW_PARAMETERS},
        {"MONITORCKSUM", IDS_TOO_FEW_PARAMETERS},
        {"MONITORCKSUM SOMETIMES", IDS_INVALID_BATCH_COMMAND},
        {"MONITORCKSUM MANUALX", IDS_INVALID_BATCH_COMMAND},
        {"ACCESSTIME USEOE 1", IDS_TOO_MANY_PARAMETERS},
        {"FILEADDRESS", IDS_TOO_FEW_PARAMETERS},
        {"TYPE", IDS_TOO_FEW_PARAMETERS},
    };
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        ExpectEndedAtLine2(ranToEnd, runner, Ui(), c);
    }
}

// The gang programmer leaves ERRORLEVEL 1 for a missing device type.
TEST_F(HalcyonOperandsTest, ATypeTheDatabaseLacksLeavesErrorLevelOne) {
    Run(kUnknownType);
    // The run still reaches its end, as on the single-socket programmers; only the ERRORLEVEL
    // differs, and a script that compares it with a fixed number depends on that.
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 1);
}

class GarnetOperandsTest : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    }
    // Naming the type Lines picks the overload that takes a whole script; this one does not clear
    // the boxes.
    void Run(const char* line) { Run(Lines{line, "STATUS ON"}); }
    // The line after a device type is selected, then one that shows the run went on.
    void RunTyped(const char* line) {
        // Cleared here because the cases of a test share one recording, and the helper judges the
        // last box in it.
        Ui().boxes.clear();
        Run(Lines{"TYPE 5951", line, "STATUS ON"});
    }
    // Both other forms end here. The host is built anew for each run, while the runner and its
    // state stay.
    void Run(const Lines& script) {
        CControllerScriptHost host(Ctrl());
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    CScriptRunner runner{"garnet-operands"};
    int ranToEnd = 0;
};

// SPECIAL runs one function at once on the Garnet: its number and at most one value.
TEST_F(GarnetOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    // A number too large is reported as an invalid command here, not as out of range as
    // FILEADDRESS does on the Vireo. In SPECIAL MANUAL 2 1F 3 the function is 2 and its value 1F,
    // which makes the 3 the operand that is wrong. NOSTOP alone is invalid, but with MANUAL behind
    // it the statement is merely too short.
    const OperandCase cases[] = {
        {"SPECIAL", IDS_TOO_FEW_PARAMETERS},
        {"SPECIAL MANUAL", IDS_TOO_FEW_PARAMETERS},
        {"SPECIAL NOSTOP MANUAL", IDS_TOO_FEW_PARAMETERS},
        {"SPECIAL NOSTOP", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL SOMETIMES 1", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL MANUAL X", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL MANUAL 99999999999", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL MANUAL 2 1F 3", IDS_INVALID_BATCH_COMMAND},
    };
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(c.line);
        RunTyped(c.line);
        ExpectEndedAtLine2(ranToEnd, runner, Ui(), c);
    }
}

TEST_F(GarnetOperandsTest, ATypeTheDatabaseLacksLeavesErrorLevelTwo) {
    // TYPE FFFF is the first line here, so no device type was selected earlier in the script,
    // unlike in the Vireo and Halcyon tests.
    Run(kUnknownType);
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 2);
}

} // namespace
