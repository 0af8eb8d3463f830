// The device and setting statements of a Vireo script its own, end to end against the
// emulated programmer: the statement cases only it has, the steps its programmer refuses,
// what each setting statement sends and keeps, wrong operands, serial numbers, specials and
// JAM files. What every family shares is in FamilyStatementsTest.

#include "buffer/FileDefaults.h"
#include "controllers/ControllerMessages.h"
#include "controllers/SerialNumDlg.h"
#include "platform/FileLock.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "script/ScriptMessages.h"
#include "tests/script/FamilyStatementsTest.h"

#include <algorithm>
#include <numeric>

namespace family_statements {

template <> void StatementsTest<VireoStatements>::Arrange() { Ui().boxes.clear(); }

template <> std::vector<StatementCase> StatementsTest<VireoStatements>::OwnCases() {
    return {
        {"CKSUMKEY without a value", {"CKSUMKEY"}, {}, 0, 0, {}},
        {"TYPENAME names the device",
         {"TYPENAME \"MY PART\""},
         {},
         0,
         0,
         [this] { EXPECT_EQ(runner.state.TypeName, "MY PART"); }},
    };
}

// The Vireo's programmer is stopped by the operator where the operation moves data, and
// ends with an error status where it works alone.
const std::vector<FaultCase>& VireoStatements::FaultCases() {
    static const std::vector<FaultCase> cases = {
        {"PROGKEY NOSTOP IMAGE.BIN", "HXB", Abort::BY_OPERATOR, true},
        {"VERIFYKEY NOSTOP IMAGE.BIN", "FXR", Abort::BY_OPERATOR, false},
        {"READKEY NOSTOP OUT.BIN", "FXR", Abort::BY_OPERATOR, false},
        {"BLANKKEY NOSTOP", "HXB", Abort::BY_PROGRAMMER, true},
        {"ERASEKEY NOSTOP", "HXE", Abort::BY_PROGRAMMER, true},
        // The sum of the blank device: only the fault makes it fail.
        {"CKSUMKEY 1FE0000 NOSTOP", "HXA", Abort::BY_PROGRAMMER, true},
        {"APPEND NOSTOP 0 FF IMAGE.BIN 0", "FXP", Abort::BY_OPERATOR, false},
    };
    return cases;
}

namespace {

using VireoStatementsTest = StatementsTest<VireoStatements>;

uint32_t Sum(const Bytes& bytes) { return std::accumulate(bytes.begin(), bytes.end(), 0u); }

TEST_F(VireoStatementsTest, ChecksumAgainstAnExpectedValue) {
    Chip().Fill(0, image);
    const uint32_t sum = Sum(Bytes(Chip().Data().begin(), Chip().Data().end()));
    EXPECT_EQ(Run({Format("CKSUMKEY %X NOSTOP", sum)}).ErrorLevel, 0);
    EXPECT_EQ(Run({Format("CKSUMKEY %X NOSTOP", sum + 1)}).ErrorLevel, 1);
}

// A setting statement: the command the programmer received and what the run keeps of it.
struct SettingCase {
    const char* line;
    const char* sent; // the command line it sent; null: none
    std::function<bool(const CScriptState&, const CJobReportDlg&)> kept;
};

TEST_F(VireoStatementsTest, SettingsGoToTheProgrammerAndTheJobReport) {
    using Lamp = CJobReportDlg::Lamp;
    const SettingCase cases[] = {
        {"BLANKCHECK OFF", "HMB00",
         [](auto& s, auto& r) { return !s.BlankCheckOn && !r.IsLampLit(Lamp::LAMP_BLANK); }},
        {"ID_CHECK OFF", "HMI00",
         [](auto& s, auto& r) { return !s.IdCheckOn && !r.IsLampLit(Lamp::LAMP_ID); }},
        {"MOUNTCHECK OFF", "HMM00",
         [](auto& s, auto& r) { return !s.MountCheckOn && !r.IsLampLit(Lamp::LAMP_MOUNT); }},
        {"REVCHECK OFF", "HMR00",
         [](auto& s, auto& r) { return !s.RevCheckOn && !r.IsLampLit(Lamp::LAMP_REVERSE); }},
        {"VERIFYCHECK OFF", nullptr,
         [](auto& s, auto& r) { return !s.VerifyCheckOn && !r.IsLampLit(Lamp::LAMP_VERIFY); }},
        {"VERIFY_LEVEL +/-10%", "HMV0001C20226",
         [](auto& s, auto&) { return s.VerifyLow == 450 && s.VerifyHigh == 550; }},
        {"VERIFYLEVEL 5", "HMV0001E00208",
         [](auto& s, auto&) { return s.VerifyLow == 480 && s.VerifyHigh == 520; }},
        {"VERIFYHIGH 5.5V", "HMV0001F40226",
         [](auto& s, auto&) { return s.VerifyLow == 500 && s.VerifyHigh == 550; }},
        {"JTAGVOLTAGE 3.3", "HMU014A", [](auto& s, auto&) { return s.JtagVcc == 330; }},
        {"ACCESSTIME SLOW", "HMAFFFF", {}},
        {"ACCESSTIME USE_OE", "HMAFFFE", {}},
        {"POWERUPDELAY 5000", "HMP1388", {}},
        {"CKSUMWIDTH 16", "HMW0110", {}},
        {"CKSUMWIDTH ASDEVICE", "HMW0008", {}},
        {"HWADDRESS 50", "HMH00000050", {}},
        {"FORMAT INTOBJ51", nullptr, [](auto& s, auto&) { return s.DefaultFormat == 13; }},
        {"FILEADDRESS 8000", nullptr,
         [](auto& s, auto&) { return s.DefaultFileAddress == 0x8000u; }},
        {"POLARITY INVERTED X", nullptr, [](auto& s, auto&) { return s.DefaultPolarity == 1; }},
        {"BYTE_SELECT ODD", nullptr, [](auto& s, auto&) { return s.DefaultByteSelect == 2; }},
        // The number fills as it says, as on the gang programmer.
        {"EMPTYFILL 12 X", nullptr,
         [](auto& s, auto&) { return s.DefaultFillMode == 1 && s.DefaultFillValue == 0x12; }},
        {"EMPTYFILL DEFAULT", nullptr,
         [](auto& s, auto&) { return s.DefaultFillMode == 0 && s.DefaultFillValue == 0; }},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t mark = Mark();
        const CScriptState& state = Run({"VERIFYLEVEL 0", c.line});
        EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(outcome.errors);
        if (c.sent) {
            EXPECT_TRUE(HasLine(Since(mark), c.sent)) << ::testing::PrintToString(Since(mark));
        }
        if (c.kept) {
            EXPECT_TRUE(c.kept(state, runner.report));
        }
    }
    // A device change turns every check on; TYPE sends the script's choice again.
    const size_t mark = Mark();
    EXPECT_EQ(Run({"BLANKCHECK OFF", "TYPE 1256"}).BlankCheckOn, false);
    const Lines lines = Since(mark);
    const auto typed = std::find(lines.begin(), lines.end(), "HT1256");
    ASSERT_NE(typed, lines.end());
    EXPECT_NE(std::find(typed, lines.end(), "HMB00"), lines.end());
}

TEST_F(VireoStatementsTest, WrongOperandsEndTheRun) {
    const struct {
        const char* line;
        uint32_t message;
    } cases[] = {
        {"POWERUPDELAY 5001", IDS_INVALID_BATCH_COMMAND},
        {"POWERUPDELAY -1", IDS_INVALID_BATCH_COMMAND},
        {"ACCESSTIME FAST", IDS_TOO_MANY_PARAMETERS},
        {"FORMAT BINARY X", IDS_TOO_MANY_PARAMETERS},
        {"FORMAT SREC", IDS_INVALID_BATCH_COMMAND},
        {"VERIFYLOW 100", IDS_INVALID_BATCH_COMMAND},
        {"VERIFYLOW 4.5V X", IDS_INVALID_BATCH_COMMAND},
        {"VERIFYLEVEL 7%", IDS_INVALID_BATCH_COMMAND},
        {"CKSUMKEY NOSTOP", IDS_TOO_MANY_PARAMETERS},
        {"CKSUMKEY FFFFFFFF", IDS_TOO_MANY_PARAMETERS},
        {"EMPTYFILL XYZ", IDS_INVALID_BATCH_COMMAND},
        {"HWADDRESS 50 60", IDS_TOO_MANY_PARAMETERS},
        {"PROGKEY \"A B", IDS_INVALID_BATCH_COMMAND},
        {"PROGKEY A B", IDS_TOO_MANY_PARAMETERS},
        {"APPEND 0 FF FILE.BIN", IDS_TOO_FEW_PARAMETERS},
        {"TYPENAME NAME", IDS_INVALID_LINE_IN_QUOTES},
        {"BLANKCHECK MAYBE", IDS_INVALID_BATCH_COMMAND},
        {"READKEY", IDS_TOO_FEW_PARAMETERS},
        // A code of more than 16 bits names no device; its low 16 bits would name another.
        {"TYPE 11256", IDS_NUMBER_OUT_OF_RANGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Run({c.line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_FALSE(runner.report.IsSettingsShown());
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().rfind(LoadString(c.message) + ", line 2", 0), 0u) << boxes.back();
    }
    EXPECT_NE(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1256);
}

TEST_F(VireoStatementsTest, AGoodEraseClearsTheErrorLevelBeforeIt) {
    Chip().Fill(0, image);
    // The checksum fails; the erase that follows succeeds.
    EXPECT_EQ(Run({"CKSUMKEY 1234 NOSTOP", "ERASEKEY NOSTOP"}).ErrorLevel, 0);
    EXPECT_EQ(Chip().Get(0), 0xFF);
}

TEST_F(VireoStatementsTest, NoDeviceTypeIsReportedAndTheScriptGoesOn) {
    CControllerScriptHost host(Ctrl());
    for (const char* line : {"PROGKEY IMAGE.BIN", "READKEY OUT.BIN", "TYPENAME \"X\"",
                             "APPEND 0 FF IMAGE.BIN 0", "HWADDRESS 50"}) {
        SCOPED_TRACE(line);
        outcome = harness->Run([&] { return ranToEnd = runner.Run(host, {line, "STATUS ON"}); });
        EXPECT_EQ(ranToEnd, 1);
        EXPECT_EQ(runner.state.ErrorLevel, 1);
        EXPECT_EQ(BoxTexts(Ui()),
                  std::vector<std::string>{LoadString(IDS_SCRIPT_NO_TYPE) + ", line 1\n" + line});
        EXPECT_TRUE(runner.report.IsSettingsShown());
    }
}

TEST_F(VireoStatementsTest, SpecialAutoSwitchesTheFamilysFlags) {
    // Family 11: the flag of the number given, sent as it is set.
    size_t mark = Mark();
    Run({"TYPE 5951", "SPECIAL AUTO 2 ON", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_TRUE(HasLine(Since(mark), "HML00010001"));
    // Family 16: specials 2 to 4 are one flag with a value; 5 is no function of it.
    mark = Mark();
    Run({"TYPE 4640", "SPECIAL NOSTOP AUTO 3 ON", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_TRUE(HasLine(Since(mark), "HML00010001"));
    const struct {
        const char* line;
        uint32_t message;
    } faults[] = {
        {"SPECIAL AUTO 5 ON", IDS_SCRIPT_INVALID_FUNCTION_NUMBER},
        {"SPECIAL AUTO 1 ON 5", IDS_SCRIPT_INVALID_FUNCTION_NUMBER},
        {"SPECIAL AUTO 6 ON", IDS_SCRIPT_INVALID_FUNCTION_NUMBER},
        {"SPECIAL AUTO 12 ON", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL AUTO 0 ON", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL MANUAL 1", IDS_INVALID_BATCH_COMMAND},
        {"SPECIAL AUTO", IDS_TOO_FEW_PARAMETERS},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.line);
        Run({"TYPE 4640", f.line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        ASSERT_FALSE(BoxTexts(Ui()).empty());
        EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(f.message) + ", line 3", 0), 0u)
            << BoxTexts(Ui()).back();
    }
    Run({"TYPE 4640", "SPECIAL AUTO 1 ON 0", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 1);
}

TEST_F(VireoStatementsTest, SerialNumbersComeFromTheScriptsFile) {
    // A control file of BCD numbers at 40h, next number 0010.
    CSerialNumDlg file;
    file.SetModel(MODEL_VIREO);
    file.NewFile();
    file.ChooseFormat(SERIAL_BCD);
    ASSERT_TRUE(file.EnterNextSerial("0010"));
    ASSERT_TRUE(file.EnterSerialAddress("40"));
    ASSERT_TRUE(file.SaveFileAs(runner.Path("run")));
    const std::string path = file.GetFileName();
    // The image leaves the number's bytes blank.
    Bytes numbered = image;
    std::fill_n(numbered.begin() + 0x40, 2, 0xFF);
    runner.WriteFile("NUMBERED.BIN", numbered);

    Run({"SER_NO AUTO", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(IDS_SPECIFY_SERIAL_FILE) + ", line 2", 0), 0u);

    std::vector<std::string> shown;
    const auto keep = [&shown](CJobReportDlg& report) {
        shown.push_back(report.GetMessages().front());
        report.OnOK();
    };
    runner.view.answers = {keep, keep};
    Run({"SER_NO FILE \"" + path + "\"", "SER_NO AUTO", "MESSAGE", "\"NEXT %SERNO\"", "MESSAGE_END",
         "PROGKEY NOSTOP NUMBERED.BIN", "MESSAGE", "\"NEXT %SERNO\"", "MESSAGE_END"});
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(runner.state.ErrorLevel, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"NEXT 0010", "NEXT 0011"}));
    EXPECT_EQ(ChipBytes(0x40, 2), (Bytes{0x10, 0x00}));
}

// SER_NO AUTO that the file cannot take (another station holds it for longer than a station
// waits) ends the run after its message: no device after it is programmed with or without
// numbers against what the file says to the other stations.
TEST_F(VireoStatementsTest, AnAutoProgramTheFileCannotTakeEndsTheRun) {
    CSerialNumDlg file;
    file.SetModel(MODEL_VIREO);
    file.NewFile();
    file.ChooseFormat(SERIAL_BCD);
    ASSERT_TRUE(file.SaveFileAs(runner.Path("held")));
    const std::string path = file.GetFileName();
    const std::string before = ReadFileText(path);
    CFileLock other;
    ASSERT_TRUE(other.TryLock(path));
    Run({"SER_NO FILE \"" + path + "\"", "SER_NO AUTO", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(IDS_CTRL_SNO_BUSY_NOT_SAVED) + path, 0), 0u)
        << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(ReadFileText(path), before);
}

TEST_F(VireoStatementsTest, PlayJamTakesItsResultFromThePlayer) {
    runner.WriteFile("GOOD.JAM", Bytes{'E', 'X', 'I', 'T', ' ', '0', ';', '\n'});
    runner.WriteFile("BAD.JAM", Bytes{'E', 'X', 'I', 'T', ' ', '3', ';', '\n'});
    EXPECT_EQ(Run({"TYPE 8733", "PLAY_JAM ACTION_PROGRAM GOOD.JAM"}).ErrorLevel, 0)
        << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(ranToEnd, 1);
    // The program's exit code fails the operation, whatever the status before it.
    EXPECT_EQ(Run({"TYPE 8733", "PLAY_JAM NOSTOP BAD.JAM"}).ErrorLevel, 1);
    EXPECT_EQ(ranToEnd, 1);
    EXPECT_EQ(Run({"TYPE 8733", "PLAY_JAM GOOD.JAM"}).ErrorLevel, 0);
    // A file of another format does not play, and the run ends.
    Run({"TYPE 8733", "PLAY_JAM IMAGE.BIN", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_FALSE(runner.report.IsSettingsShown());
}

} // namespace
} // namespace family_statements
