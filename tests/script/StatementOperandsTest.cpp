// The operands of the device, setting and operator statements, wrong in every way each
// statement can find: a line that ends at the keyword, a word of no set, a number too large, a
// word too many. Each error is shown with its line and ends the run, on a single-socket and on
// the gang programmer. And the ERRORLEVEL each family leaves when a device type is missing.

#include "platform/StringTable.h"
#include "script/ControllerScriptHost.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/script/ScriptRunner.h"

namespace {

using Lines = std::vector<std::string>;

struct OperandCase {
    const char* line;
    uint32_t message;
};

constexpr uint32_t kTooMany = 10401;
constexpr uint32_t kTooFew = 10402;
constexpr uint32_t kInvalid = 10403;
constexpr uint32_t kOutOfRange = 10433;

// A device code the database lacks: no device type is left.
constexpr const char* kUnknownType = "TYPE FFFF";

// The run ended at the second line with the message of the case.
void ExpectEndedAtLine2(int ranToEnd, const CScriptRunner& runner, const CRecordingUi& ui,
                        const OperandCase& c) {
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_FALSE(runner.report.IsSettingsShown());
    const std::vector<std::string> boxes = BoxTexts(ui);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().rfind(LoadString(c.message) + ", line 2", 0), 0u) << boxes.back();
}

class VireoOperandsTest : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x20000);
    }
    // The line after the device is selected, then one that shows the run went on.
    void Run(const char* line) {
        Ui().boxes.clear();
        CControllerScriptHost host(Ctrl());
        const Lines script{"TYPE 2010", line, "STATUS ON"};
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    CScriptRunner runner{"vireo-operands"};
    int ranToEnd = 0;
};

TEST_F(VireoOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    const OperandCase cases[] = {
        // The file defaults.
        {"FORMAT", kTooFew},
        {"FILEADDRESS", kTooFew},
        {"FILEADDRESS XYZ", kInvalid},
        {"FILEADDRESS 123456789", kOutOfRange},
        {"POLARITY", kTooFew},
        {"POLARITY SIDEWAYS", kInvalid},
        {"BYTESELECT", kTooFew},
        {"BYTESELECT THIRD", kInvalid},
        {"EMPTYFILL", kTooFew},
        // The programmer settings.
        {"BLANKCHECK", kTooFew},
        {"IDCHECK ON OFF", kTooMany},
        {"VERIFYLEVEL", kTooFew},
        {"VERIFYHIGH", kTooFew},
        {"JTAGVOLTAGE", kTooFew},
        {"JTAGVOLTAGE HIGH", kInvalid},
        {"ACCESSTIME", kTooFew},
        {"ACCESSTIME SLOW X", kTooMany},
        {"POWERUPDELAY", kTooFew},
        {"CKSUMWIDTH", kTooFew},
        {"CKSUMWIDTH 12", kInvalid},
        {"HWADDRESS", kTooFew},
        {"HWADDRESS X", kTooFew},
        {"HWADDRESS 123456789", kOutOfRange},
        // The device type.
        {"TYPE", kTooFew},
        {"TYPE XYZ", kInvalid},
        {"TYPE 2010 X", kInvalid},
        {"TYPENAME", kTooFew},
        {"AUTOKEY X", kTooMany},
        {"AUTOKEY NOSTOP X", kTooMany},
        // The operations and their NOSTOP.
        {"BLANKKEY X", kTooMany},
        {"BLANKKEY NOSTOPX", kTooMany},
        {"ERASEKEY NOSTOP NOSTOP", kTooMany},
        {"CKSUMKEY 10 X", kTooMany},
        {"CKSUMKEY 10 NOSTOP X", kTooMany},
        {"CKSUMKEY 123456789", kTooMany},
        {"CKSUMKEY X", kTooMany},
        {"PROGKEY", kTooFew},
        {"PROGKEY NOSTOP", kTooFew},
        {"VERIFYKEY \"A\" B", kTooMany},
        {"READKEY A\"B", kInvalid},
        {"READKEY \"A", kInvalid},
        {"READKEY A B", kTooMany},
        {"APPEND", kTooFew},
        {"APPEND NOSTOP", kTooFew},
        {"APPEND 0 FF FILE.BIN 0 X", kTooMany},
        {"APPEND 0 \"FILE.BIN\" 0", kTooFew},
        {"APPEND 0 FF 1 \"FILE.BIN\" 0", kTooMany},
        {"APPEND 0 FF \"FILE.BIN", kInvalid},
        {"APPEND 0 FF \"FILE.BIN\"", kTooFew},
        {"APPEND 0 FF \"FILE.BIN\" 0 1", kTooMany},
        // Serial numbers, special functions and JAM.
        {"SERNO", kTooFew},
        {"SERNO NEXT", kInvalid},
        {"SERNO CHANGE X", kTooMany},
        {"SERNO FILE", kTooFew},
        {"SERNO FILE \"A\" B", kTooMany},
        {"SERNO FILE \"A", kInvalid},
        {"SERNO FILE A\"B", kInvalid},
        {"SPECIAL", kTooFew},
        {"SPECIAL NOSTOP AUTO", kTooFew},
        {"SPECIAL NOSTOP", kInvalid},
        {"SPECIAL AUTOX 1 ON", kInvalid},
        {"SPECIAL SOMETIMES 1 ON", kInvalid},
        {"PLAYJAM", kTooFew},
        {"PLAYJAM NOSTOP", kTooFew},
        // The operator's statements: the blocks, the count panels and the panel switches.
        {"HEADING X", kTooMany},
        {"MESSAGE MAYBE", kInvalid},
        {"MESSAGE GETYESNO X", kTooMany},
        {"MESSAGE\tGETYESNO X", kTooMany},
        {"MENU X", kTooMany},
        {"REQUIRED", kTooFew},
        {"REQUIRED -5", kTooMany},
        {"REQUIRED ?X", kTooMany},
        {"REQUIRED MANY", kInvalid},
        {"REQUIRED ON X", kTooMany},
        {"REQUIRED ONX", kInvalid},
        {"REQUIRED 99999999999", kOutOfRange},
        {"REQUIRED +99999999999", kOutOfRange},
        {"PROGRAMMED", kTooFew},
        {"PROGRAMMED 5", kInvalid},
        {"PROGRAMMED 05", kTooMany},
        {"PROGRAMMED ++", kTooMany},
        {"PROGRAMMED ON X", kTooMany},
        {"FAILURES", kTooFew},
        {"FAILURES +", kInvalid},
        {"FAILURES 0X", kTooMany},
        {"FAILURES OFFX", kInvalid},
        {"FAILURES OFF X", kTooMany},
        {"FILENAMESTATUS", kTooFew},
        {"FILENAMESTATUS MAYBE", kInvalid},
        {"FILENAMESTATUS ON X", kTooMany},
        // The statements of the run itself that take ON or OFF.
        {"STATUS", kTooFew},
        {"STATUS MAYBE", kInvalid},
        {"STATUS OFF X", kTooMany},
        {"GOTO", kTooFew},
        {"IF", kTooFew},
        {"IF MAYBE", kInvalid},
        {"IF ERRORLEVEL = 0 GOT X", kInvalid},
        {"IF ERRORLEVEL = 0 GOTO", kTooFew},
        {"IF ERRORLEVEL = 0\tGOTO", kTooFew},
        {"ELSE X", kTooMany},
        {"ENDIF X", kTooMany},
        {"EXIT X", kTooMany},
        {"NOEXIT X", kTooMany},
        {"NEW X", kTooMany},
        {"WAIT", kTooFew},
        {"RUN", kTooFew},
        {"DELETE", kTooFew},
        {"RENAME", kTooFew},
        {"RENAME \"A", kInvalid},
        {"RENAME \"A\" \"B", kInvalid},
        {"RENAME \"A\"", kTooFew},
        {"RENAME A\"B C", kInvalid},
        {"SOUND TRUMPET", kInvalid},
        {"SOUND HAND X", kTooMany},
    };
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        ExpectEndedAtLine2(ranToEnd, runner, Ui(), c);
    }
}

// A missing device type leaves ERRORLEVEL 2 on the single-socket programmers.
TEST_F(VireoOperandsTest, ATypeTheDatabaseLacksLeavesErrorLevelTwo) {
    Run(kUnknownType);
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 2);
}

class HalcyonOperandsTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        Use(MODEL_HALCYON40);
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x10000);
    }
    void Run(const char* line) {
        Ui().boxes.clear();
        CControllerScriptHost host(Ctrl());
        const Lines script{"TYPE 1512", line, "STATUS ON"};
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    CScriptRunner runner{"halcyon-operands"};
    int ranToEnd = 0;
};

TEST_F(HalcyonOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    const OperandCase cases[] = {
        // The gang forms take NOSTOP and nothing else; READKEY takes nothing.
        {"PROGKEY FILE.BIN", kTooMany},
        {"VERIFYKEY NOSTOP X", kTooMany},
        {"READKEY X", kTooMany},
        {"BLANKKEY X", kTooMany},
        {"ERASEKEY X", kTooMany},
        {"CKSUMKEY X", kTooMany},
        {"CKSUMKEY 10 X", kTooMany},
        // The programmer's RAM and its settings.
        {"DOWNLOAD", kTooFew},
        {"DOWNLOAD 0 FF FILE.BIN", kTooFew},
        {"DOWNLOAD 0 FF FILE.BIN 0 X", kTooMany},
        {"UPLOAD", kTooFew},
        {"UPLOAD A B", kTooMany},
        {"CLEARRAM X", kTooMany},
        {"MASTERSPLIT", kTooFew},
        {"MASTERSPLIT 1NONE X", kTooMany},
        {"ADDRRANGE", kTooFew},
        {"ADDRRANGE X", kTooFew},
        {"MONITORCKSUM", kTooFew},
        {"MONITORCKSUM SOMETIMES", kInvalid},
        {"MONITORCKSUM MANUALX", kInvalid},
        {"ACCESSTIME USEOE 1", kTooMany},
        {"FILEADDRESS", kTooFew},
        {"TYPE", kTooFew},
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
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 1);
}

class GarnetOperandsTest : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    }
    void Run(const char* line) { Run(Lines{line, "STATUS ON"}); }
    // The line after a device type is selected, then one that shows the run went on.
    void RunTyped(const char* line) {
        Ui().boxes.clear();
        Run(Lines{"TYPE 5951", line, "STATUS ON"});
    }
    void Run(const Lines& script) {
        CControllerScriptHost host(Ctrl());
        harness->Run([&] { return ranToEnd = runner.Run(host, script); });
    }

    CScriptRunner runner{"garnet-operands"};
    int ranToEnd = 0;
};

// SPECIAL runs one function at once on the Garnet: its number and at most one value.
TEST_F(GarnetOperandsTest, WrongOperandsShowTheirErrorAndEndTheRun) {
    const OperandCase cases[] = {
        {"SPECIAL", kTooFew},
        {"SPECIAL MANUAL", kTooFew},
        {"SPECIAL NOSTOP MANUAL", kTooFew},
        {"SPECIAL NOSTOP", kInvalid},
        {"SPECIAL SOMETIMES 1", kInvalid},
        {"SPECIAL MANUAL X", kInvalid},
        {"SPECIAL MANUAL 99999999999", kInvalid},
        {"SPECIAL MANUAL 2 1F 3", kInvalid},
    };
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(c.line);
        RunTyped(c.line);
        ExpectEndedAtLine2(ranToEnd, runner, Ui(), c);
    }
}

TEST_F(GarnetOperandsTest, ATypeTheDatabaseLacksLeavesErrorLevelTwo) {
    Run(kUnknownType);
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(runner.state.ErrorLevel, 2);
}

} // namespace
