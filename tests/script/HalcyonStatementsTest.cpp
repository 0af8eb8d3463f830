// The statements of a Halcyon script, end to end against the emulated gang programmer: the
// programmer RAM statements, the gang forms of the device statements with the ERRORLEVEL of
// the first failing socket and the failure count of every failing socket, the master/split
// and checksum-monitor settings, a refusal and an abort of every operation, and a production
// run that programs sets of devices until the count required is reached.

#include "controllers/ControllerMessages.h"
#include "controllers/SerialNumDlg.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "script/ControllerScriptHost.h"
#include "script/ScriptMessages.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/script/ScriptRunner.h"

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

constexpr uint16_t kEprom = 0x1512; // 27C512, 64 KiB

class HalcyonStatementsTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        Connect(MODEL_HALCYON40);
    }
    void Connect(int model) {
        Use(model);
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        emulator->SetDeviceSize(0x10000);
        image = TestPattern(0x10000, 3);
        runner.WriteFile("IMAGE.BIN", image);
    }
    const CScriptState& Run(const Lines& lines) {
        Lines script{"TYPE 1512"};
        script.insert(script.end(), lines.begin(), lines.end());
        CControllerScriptHost host(Ctrl());
        outcome = harness->Run([&] { return ranToEnd = runner.Run(host, script); });
        return runner.state;
    }
    // A control file named so, of BCD numbers from 0100 at 40h, and an IMAGE.BIN blank where
    // the number goes; the control file's path.
    std::string NumberedImage(const std::string& name) {
        CSerialNumDlg file;
        file.SetModel(MODEL_HALCYON40);
        file.NewFile();
        file.ChooseFormat(SERIAL_BCD);
        EXPECT_TRUE(file.EnterNextSerial("0100"));
        EXPECT_TRUE(file.EnterSerialAddress("40"));
        EXPECT_TRUE(file.SaveFileAs(runner.Path(name)));
        Bytes numbered = image;
        std::fill_n(numbered.begin() + 0x40, 2, 0xFF);
        runner.WriteFile("IMAGE.BIN", numbered);
        return file.GetFileName();
    }

    CScriptRunner runner{"halcyon-statements"};
    Bytes image;
    int ranToEnd = 0;
    CControllerHarness::Outcome outcome;
};

struct StatementCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> arrange;
    int errorLevel;
    int failures;
    std::function<void()> check;
};

TEST_F(HalcyonStatementsTest, ARunStartsWithOneMasterAndTheMasterChecksumZero) {
    const size_t mark = Mark();
    Run({"EXIT"});
    const std::vector<std::string> sent = Since(mark);
    ASSERT_GE(sent.size(), 4u);
    // One master; the watch on (with the checksum of the settings), the checksum set to 0;
    // the watch off.
    EXPECT_EQ(sent[0], "HMS01");
    EXPECT_EQ(sent[1].substr(0, 7), "HMC0003");
    EXPECT_EQ(sent[2], "HMC000300000000");
    EXPECT_EQ(sent[3], "HMC0000");
    EXPECT_EQ(runner.state.MasterChecksumValue, 0u);
    EXPECT_EQ(runner.state.ChecksumMonitorSetting, 0);
}

TEST_F(HalcyonStatementsTest, EachStatementActsOnTheGangProgrammer) {
    const auto loadRam = [this] { std::copy(image.begin(), image.end(), emulator->Ram().begin()); };
    const auto fillSockets = [this] {
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s).Fill(0, image);
    };
    const StatementCase cases[] = {
        {"DOWNLOAD fills the RAM",
         {"DOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0"},
         {},
         0,
         0,
         [this] {
             EXPECT_EQ(Bytes(emulator->Ram().begin(), emulator->Ram().begin() + 0x10000), image);
         }},
        {"PROGKEY programs every socket",
         {"PROGKEY NOSTOP", "PROGRAMMED +"},
         loadRam,
         0,
         0,
         [this] {
             for (int s = 0; s < Sockets(); ++s)
                 EXPECT_EQ(emulator->Chip(s).Data(), image) << s;
             EXPECT_EQ(runner.state.PassCount, 16);
         }},
        // The first failing socket decides; both failures count.
        {"PROGKEY with a verify and a programming failure",
         {"PROGKEY NOSTOP", "PROGRAMMED +"},
         [this, loadRam] {
             loadRam();
             emulator->Faults().sockets[3] = {136, 0};
             emulator->Faults().sockets[6] = {135, 0};
         },
         4,
         2,
         [this] { EXPECT_EQ(runner.state.PassCount, 14); }},
        {"PROGKEY with the programmer's error",
         {"PROGKEY NOSTOP"},
         [this, loadRam] {
             loadRam();
             emulator->Faults().statusCode = HSC_DEVICE_ERROR;
         },
         1,
         0,
         {}},
        {"VERIFYKEY of equal sockets",
         {"VERIFYKEY NOSTOP"},
         [loadRam, fillSockets] {
             loadRam();
             fillSockets();
         },
         0,
         0,
         {}},
        {"VERIFYKEY of a socket that differs",
         {"VERIFYKEY NOSTOP"},
         [this, loadRam, fillSockets] {
             loadRam();
             fillSockets();
             emulator->Chip(5).Fill(0x20, {0x00});
         },
         4,
         1,
         {}},
        {"READKEY takes socket A1 into the RAM",
         {"READKEY"},
         [this] { emulator->Chip(0).Fill(0, image); },
         0,
         0,
         [this] {
             EXPECT_EQ(Bytes(emulator->Ram().begin(), emulator->Ram().begin() + 0x10000), image);
         }},
        {"BLANKKEY of blank sockets", {"BLANKKEY NOSTOP"}, {}, 0, 0, {}},
        {"BLANKKEY with a programmed socket",
         {"BLANKKEY NOSTOP"},
         [this] { emulator->Chip(2).Fill(0x1234, {0x00}); },
         2,
         0,
         {}},
        {"CKSUMKEY of sockets equal to their master",
         {"CKSUMKEY"},
         [loadRam, fillSockets] {
             loadRam();
             fillSockets();
         },
         0,
         0,
         {}},
        {"CKSUMKEY with a socket that differs from its master",
         {"CKSUMKEY"},
         [this, fillSockets] {
             fillSockets();
             emulator->Chip(9).Fill(0x20, {0x00});
         },
         12,
         0,
         {}},
        {"CKSUMKEY against the expected sum", {"CKSUMKEY FF0000 NOSTOP"}, {}, 0, 0, {}},
        {"CKSUMKEY against another sum", {"CKSUMKEY FF0001 NOSTOP"}, {}, 12, 0, {}},
        {"UPLOAD saves the RAM",
         {"UPLOAD NOSTOP OUT.BIN"},
         loadRam,
         0,
         0,
         [this] {
             const Bytes saved = runner.ReadFile("OUT.BIN");
             ASSERT_GE(saved.size(), 0x10000u);
             EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 0x10000), image);
         }},
        {"CLEARRAM blanks the RAM",
         {"CLEARRAM"},
         loadRam,
         0,
         0,
         [this] { EXPECT_EQ(emulator->Ram()[0x10], 0xFF); }},
        {"REQUIRED - counts the good sockets",
         {"REQUIRED 20", "PROGKEY NOSTOP", "REQUIRED -"},
         loadRam,
         0,
         0,
         [this] { EXPECT_EQ(runner.state.RequiredCount, 4); }},
        {"ERASEKEY of a device that cannot be erased",
         {"ERASEKEY NOSTOP"},
         {},
         1,
         0,
         [this] {
             EXPECT_EQ(BoxTexts(Ui()),
                       std::vector<std::string>{LoadString(IDS_SCRIPT_NOT_ERASABLE)});
         }},
        {"MONITORCKSUM ON",
         {"MONITOR_CKSUM ON"},
         {},
         0,
         0,
         [this] { EXPECT_EQ(runner.state.ChecksumMonitorSetting, 1); }},
        {"ADDRRANGE takes a third word",
         {"ADDRRANGE 100 1FF X"},
         {},
         0,
         0,
         [this] { EXPECT_TRUE(HasLine(emulator->Lines(), "HMF00000100000001FF")); }},
        {"MASTERSPLIT 1NONE", {"MASTER_SPLIT 1NONE", "CKSUMKEY FF0000"}, {}, 0, 0, {}},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s) = CEmulatedChip(0x10000);
        std::fill(emulator->Ram().begin(), emulator->Ram().end(), uint8_t{0xFF});
        if (c.arrange)
            c.arrange();
        const CScriptState& state = Run(c.lines);
        EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
        EXPECT_EQ(state.ErrorLevel, c.errorLevel);
        EXPECT_EQ(state.FailureCount, c.failures);
        EXPECT_EQ(runner.report.GetFailureCount(), c.failures);
        if (c.check)
            c.check();
        emulator->Faults() = EmulatorFaults{};
    }
}

// A refusal of each operation's command with a letter the protocol does not know, and an
// abort: the operator's between the blocks of a transfer, the programmer's (an error status)
// for what it does alone. The refusal is a link that failed: the run ends there, whatever the
// statement. After the programmer's abort of a device operation ERRORLEVEL is 1 and the script
// goes on; a download that did not finish ends the run, so that nothing is programmed from the
// RAM it left half written; a failed upload leaves no window to save, which ends the run too.
// The operator's Abort ends the run as aborted.
TEST_F(HalcyonStatementsTest, ARefusedOrAbortedOperationFailsAndTheScriptGoesOn) {
    enum Abort { BY_OPERATOR, BY_PROGRAMMER };
    const struct {
        const char* statement;
        const char* command;
        Abort abort;
        int errorLevel;
        bool goesOn = true;
    } operations[] = {
        {"DOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0", "FXP", BY_OPERATOR, 0, false},
        {"UPLOAD NOSTOP OUT.BIN", "FR", BY_OPERATOR, 0, false},
        {"PROGKEY NOSTOP", "HXP", BY_PROGRAMMER, 1},
        {"VERIFYKEY NOSTOP", "HV", BY_PROGRAMMER, 1},
        {"READKEY", "HR", BY_PROGRAMMER, 1},
        {"BLANKKEY NOSTOP", "HB", BY_PROGRAMMER, 1},
        {"CKSUMKEY", "HC", BY_PROGRAMMER, 1},
    };
    for (const auto& op : operations)
        for (const bool abort : {false, true}) {
            SCOPED_TRACE(std::string(op.statement) + (abort ? ", aborted" : ", refused"));
            if (!abort) {
                emulator->Faults().refusePrefix = op.command;
                emulator->Faults().refuseLetter = 'X';
            } else if (op.abort == BY_OPERATOR) {
                harness->AbortAfterPolls(0);
            } else {
                emulator->Faults().statusCode = HSC_DEVICE_ERROR;
            }
            const CScriptState& state = Run({op.statement, "STATUS ON"});
            const bool byOperator = abort && op.abort == BY_OPERATOR;
            const bool goesOn = op.goesOn && abort && !byOperator;
            EXPECT_EQ(ranToEnd, goesOn ? 1 : 0) << ::testing::PrintToString(BoxTexts(Ui()));
            EXPECT_EQ(runner.report.IsAborted(), byOperator);
            if (goesOn) {
                EXPECT_EQ(state.ErrorLevel, op.errorLevel)
                    << ::testing::PrintToString(BoxTexts(Ui()));
            }
            EXPECT_EQ(runner.report.IsSettingsShown(), goesOn);
            EXPECT_TRUE(CControllerHarness::Failed(outcome));
            emulator->Faults() = EmulatorFaults{};
        }
}

TEST_F(HalcyonStatementsTest, WrongOperandsAndRefusedSettingsEndTheRun) {
    const struct {
        std::vector<std::string> lines;
        uint32_t message;
    } cases[] = {
        {{"MASTERSPLIT 4NONE", "CKSUMKEY 1234"}, IDS_CHECKSUM_NOT_PERMITTED},
        {{"MASTERSPLIT 3NONE"}, IDS_TOO_MANY_PARAMETERS},
        {{"READKEY NOSTOP"}, IDS_TOO_MANY_PARAMETERS},
        {{"ADDRRANGE 100"}, IDS_TOO_FEW_PARAMETERS},
        {{"MONITORCKSUM MANUAL"}, IDS_INVALID_BATCH_COMMAND},
        {{"POWERUPDELAY 5"}, IDS_INVALID_BATCH_COMMAND},
        {{"JTAGVOLTAGE 3"}, IDS_INVALID_BATCH_COMMAND},
        {{"FORMAT JEDEC"}, IDS_INVALID_BATCH_COMMAND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        std::vector<std::string> lines = c.lines;
        lines.push_back("STATUS ON");
        Run(lines);
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_FALSE(runner.report.IsSettingsShown());
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().rfind(LoadString(c.message), 0), 0u) << boxes.back();
    }
    // The one-socket Halcyon10 keeps one master.
    Connect(MODEL_HALCYON10);
    Run({"MASTERSPLIT 8DOUBLE", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(IDS_MASTER_SPLIT_INVALID), 0), 0u);
}

TEST_F(HalcyonStatementsTest, DownloadWithoutRamStopsBeforeItsOperands) {
    Use(MODEL_HALCYON40);
    emulator->SetRamSize(0);
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    CControllerScriptHost host(Ctrl());
    outcome = harness->Run([&] { return ranToEnd = runner.Run(host, {"DOWNLOAD", "STATUS ON"}); });
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_EQ(BoxTexts(Ui()).back(), LoadString(IDS_SCRIPT_NO_RAM));
}

// A production run: ten devices wanted, the RAM loaded once, then sets of devices until
// enough have passed. The first set has a weak device; the operator fills the sockets before
// each set.
TEST_F(HalcyonStatementsTest, AProductionRunProgramsTenDevices) {
    const std::vector<std::string> script = {
        "REQUIRED 10",
        "FAILURES 0",
        "PROGRAMMED 0",
        "DOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0",
        ":NEXT",
        "MESSAGE",
        "\"Insert %REQUIRED devices\"",
        "MESSAGE_END",
        "PROGKEY NOSTOP",
        "PROGRAMMED +",
        "REQUIRED -",
        "IF MORE_NEEDED GOTO NEXT",
    };
    std::vector<std::string> prompts;
    // The sockets the operator fills for each set: six, one of them weak, then five.
    const auto insert = [this, &prompts](int count, int weak) {
        return [this, &prompts, count, weak](CJobReportDlg& report) {
            prompts.push_back(report.GetMessages().front());
            for (int s = 0; s < Sockets(); ++s) {
                emulator->Chip(s) = CEmulatedChip(0x10000);
                emulator->Chip(s).present = s < count;
                emulator->Chip(s).failVerify = s == weak;
            }
            report.OnOK();
        };
    };
    runner.view.answers = {insert(6, 2), insert(5, -1)};
    Run(script);
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Insert 10 devices", "Insert 5 devices"}));
    EXPECT_EQ(runner.report.GetPassCount(), 10);
    EXPECT_EQ(runner.report.GetFailureCount(), 1);
    EXPECT_EQ(runner.report.GetRequiredCount(), 0);
    EXPECT_EQ(runner.state.ErrorLevel, 0);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(emulator->Chip(s).Data(), image) << s;
}

// The production run with serial numbers: each good device of each set gets the next number
// of the script's control file at 40h, the file keeps the number after the last, and the last
// set's report names each socket's number.
TEST_F(HalcyonStatementsTest, AProductionRunNumbersItsDevices) {
    const std::string path = NumberedImage("parts");
    const std::vector<std::string> script = {
        "SER_NO FILE \"" + path + "\"",
        "SER_NO AUTO",
        "REQUIRED 10",
        "DOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0",
        ":NEXT",
        "MESSAGE",
        "\"Insert %REQUIRED devices, the first %SERNO\"",
        "MESSAGE_END",
        "PROGKEY NOSTOP",
        "PROGRAMMED +",
        "REQUIRED -",
        "IF MORE_NEEDED GOTO NEXT",
    };
    std::vector<std::string> prompts;
    const auto insert = [this, &prompts](int count) {
        return [this, &prompts, count](CJobReportDlg& report) {
            prompts.push_back(report.GetMessages().front());
            for (int s = 0; s < Sockets(); ++s) {
                emulator->Chip(s) = CEmulatedChip(0x10000);
                emulator->Chip(s).present = s < count;
            }
            report.OnOK();
        };
    };
    runner.view.answers = {insert(6), insert(4)};
    Run(script);
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Insert 10 devices, the first 0100",
                                                 "Insert 4 devices, the first 0106"}));
    EXPECT_EQ(runner.report.GetPassCount(), 10);
    EXPECT_EQ(runner.report.GetRequiredCount(), 0);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const std::string number = Format("%04d", 106 + s);
        EXPECT_EQ(emulator->Chip(s).Get(0x40), (number[2] - '0') << 4 | (number[3] - '0'));
        EXPECT_EQ(emulator->Chip(s).Get(0x41), (number[0] - '0') << 4 | (number[1] - '0'));
        EXPECT_EQ(outcome.report.sockets[s].text, LoadString(IDS_CTRL_LABEL_OK) + "\n" +
                                                      LoadString(IDS_CTRL_LABEL_SERIAL) + number +
                                                      "\n");
    }
    CSerialNumDlg after;
    ASSERT_TRUE(after.LoadFile(path));
    EXPECT_EQ(after.GetText(), "0110");
}

// The number's transfer goes wrong on one socket of the gang: the programmer refuses its
// header, or its bytes arrive other than sent. The program cycle stops there: no socket passes,
// every one counts as a reject, the run ends at the statement (PROGRAMMED + never runs), and
// the number is given back after a refused header and used up after a corrupted transfer.
TEST_F(HalcyonStatementsTest, ANumberThatDoesNotGoInStopsTheCycleAndFailsEverySocket) {
    struct Case {
        const char* name;
        std::function<void(EmulatorFaults&)> fault;
        const char* next;
    } cases[] = {
        {"a refused header",
         [](EmulatorFaults& f) {
             f.refusePrefix = "FXP000400000002";
             f.refuseLetter = 'Z';
         },
         "0100"},
        {"a corrupted transfer", [](EmulatorFaults& f) { f.corruptPrefix = "FXP000400000002"; },
         "0101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = NumberedImage("stops");
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s) = CEmulatedChip(0x10000);
        c.fault(emulator->Faults());
        Run({"SER_NO FILE \"" + path + "\"", "SER_NO AUTO", "PROGRAMMED 0", "FAILURES 0",
             "DOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0", "PROGKEY NOSTOP", "PROGRAMMED +", "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0) << ::testing::PrintToString(BoxTexts(Ui()));
        EXPECT_FALSE(runner.report.IsSettingsShown());
        EXPECT_EQ(runner.report.GetPassCount(), 0);
        EXPECT_EQ(runner.report.GetFailureCount(), Sockets());
        EXPECT_EQ(runner.state.ErrorLevel, 1);
        CSerialNumDlg after;
        ASSERT_TRUE(after.LoadFile(path));
        EXPECT_EQ(after.GetText(), c.next);
        emulator->Faults() = EmulatorFaults{};
        Ui().boxes.clear();
    }
}

// ERASEKEY on an erasable device: every socket erased, ERRORLEVEL cleared first; a socket
// that stays programmed gives the erase failure's level, the programmer's error 1, and a
// refusal 1.
TEST_F(HalcyonStatementsTest, EraseKeyErasesEverySocket) {
    const auto programmed = [this](bool stubborn) {
        for (int s = 0; s < Sockets(); ++s) {
            emulator->Chip(s) = CEmulatedChip(0x10000);
            emulator->Chip(s).Fill(0, {1, 2, 3});
        }
        emulator->Chip(4).failErase = stubborn;
    };
    programmed(false);
    // The failed blank check before it leaves no trace.
    EXPECT_EQ(Run({"TYPE 2010", "BLANKKEY NOSTOP", "ERASEKEY NOSTOP"}).ErrorLevel, 0)
        << ::testing::PrintToString(BoxTexts(Ui()));
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).Get(1), 0xFF) << s;
    programmed(true);
    EXPECT_EQ(Run({"TYPE 2010", "ERASEKEY NOSTOP"}).ErrorLevel, 5);
    programmed(false);
    emulator->Faults().statusCode = HSC_DEVICE_ERROR;
    EXPECT_EQ(Run({"TYPE 2010", "ERASEKEY NOSTOP", "STATUS ON"}).ErrorLevel, 1);
    EXPECT_TRUE(runner.report.IsSettingsShown());
    emulator->Faults() = EmulatorFaults{};
    // Refused with a letter the protocol does not know: the link failed, and the run ends.
    emulator->Faults().refusePrefix = "HE";
    emulator->Faults().refuseLetter = 'X';
    Run({"TYPE 2010", "ERASEKEY NOSTOP", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_FALSE(runner.report.IsSettingsShown());
}

TEST_F(HalcyonStatementsTest, SpecialAutoSendsTheFlag) {
    const size_t mark = Mark();
    Run({"TYPE 5951", "SPECIAL AUTO 2 ON", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
    EXPECT_TRUE(HasLine(Since(mark), "HML00010001"));
    // The Halcyon has no family-16 routine: special 5 is an ordinary flag there.
    Run({"TYPE 5951", "SPECIAL AUTO 5 OFF", "SPECIAL MANUAL 1", "STATUS ON"});
    EXPECT_EQ(ranToEnd, 0);
    EXPECT_EQ(BoxTexts(Ui()).back().rfind(LoadString(IDS_INVALID_BATCH_COMMAND) + ", line 4", 0),
              0u);
}

} // namespace
