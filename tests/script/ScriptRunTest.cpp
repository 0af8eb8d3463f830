// The run around the statements: what is saved before and restored after, the script's
// folder, the default heading, the %NAME substitutions with their limits, the message pump
// and Abort, and the runs that do not start.

#include "buffer/FileDefaults.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "tests/controllers/FakeDocumentShell.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/ScopedFileFailures.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

class ScriptRun : public ScriptRunFixture {};

TEST_F(ScriptRun, RunsInTheScriptsFolderAndComesBack) {
    CFakeScriptHost host;
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::create_directories(folder + "sub");
    WriteFileText(folder + "sub/Job.scr", "STATUS 1\r\n");
    // Written as a Windows path in upper case.
    std::string windows = folder + "SUB\\JOB.SCR";
    const Run run = RunFile(windows, host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    ASSERT_EQ(host.folders.size(), 1u);
    EXPECT_EQ(std::filesystem::path(host.folders[0]), std::filesystem::path(folder + "sub"));
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    EXPECT_TRUE(host.runningDuringStatements);
    EXPECT_FALSE(host.scriptRunning);
}

TEST_F(ScriptRun, NoStopHoldsForOneStatementOnly) {
    CFakeScriptHost host;
    RunScript("STATUS 1\r\nSTATUS 2\r\n", host);
    // Cleared before each statement and once more at the end.
    EXPECT_EQ(host.noStopSets, (std::vector<bool>{false, false, false}));
}

TEST_F(ScriptRun, TheResetShowsTheDefaults) {
    CFakeScriptHost host;
    FileDefaults().SetFormat(6);
    FileDefaults().SetFileAddress(0x1234);
    const Run run = RunScript("STATUS 1\r\n", host);
    EXPECT_EQ(run.state.DefaultFormat, 2);
    EXPECT_EQ(run.state.DefaultFileAddress, 0u);
    EXPECT_EQ(report.GetLines().format, "File Format: By Extension");
    EXPECT_EQ(report.GetLines().fileAddress, "File Addr: 00000000");
    EXPECT_EQ(report.GetLines().polarity, "Polarity: Normal");
    EXPECT_EQ(report.GetLines().byteSelect, "Byte Select: All Bytes (normal)");
    EXPECT_EQ(report.GetLines().device, "Device: ");
    EXPECT_EQ(report.GetLines().fileName, "Filename: -");
    EXPECT_EQ(report.GetLines().verify, "Verify: 0.00V");
    EXPECT_EQ(report.GetLines().vcc, "VCC: 0.00V");
    EXPECT_TRUE(report.IsLampLit(CJobReportDlg::LAMP_ID));
    EXPECT_TRUE(report.IsLampLit(CJobReportDlg::LAMP_VERIFY));
    EXPECT_FALSE(report.IsSettingsShown());
    EXPECT_FALSE(report.IsPassesShown());
    EXPECT_EQ(host.deselects, 1);
}

TEST_F(ScriptRun, DefaultHeadingBeforeTheFirstStatement) {
    CFakeScriptHost host;
    RunScript("; comment\r\n\r\n:LABEL\r\nSTATUS 1\r\n", host);
    EXPECT_EQ(report.GetHeading()[1], std::string(31, ' ') + "KVX Electronics");
    EXPECT_EQ(report.GetHeading()[2], std::string(30, ' ') + "Run Script Report");
    // HEADING itself is the script's own heading: no default first.
    report.SetHeadingLine(1, "");
    RunScript("HEADING\r\n", host);
    EXPECT_EQ(report.GetHeading()[1], "");
}

TEST_F(ScriptRun, NamesInQuotesTakeTheirValues) {
    CFakeScriptHost host;
    host.serial = "SN-0042";
    const Run run =
        RunScript("TYPENAME \"27C256\"\r\n"
                  "STATUS \"%typename  %REQUIRED/%PROGRAMMED/%FAILURES %FORMAT %FILE_ADDRESS\"\r\n"
                  "STATUS \"%POLARITY %BYTESELECT %SERNO\"\r\n"
                  "STATUS %PROGRAMMED \"%HEADING %NOTHING 100%\"\r\n",
                  host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_EQ(host.trace, (std::vector<std::string>{
                              "\"27C256  0/0/0 By Extension 00000000\"",
                              "\"Normal All Bytes (normal) SN-0042\"",
                              "%PROGRAMMED \"%HEADING %NOTHING 100%\"",
                          }));
}

TEST_F(ScriptRun, SerialNumberWithoutAFileReportsAndGoesOn) {
    CFakeScriptHost host;
    const Run run = RunScript("STATUS \"No %SERNO here\"\r\nSTATUS 2\r\n", host);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"\"No  here\"", "2"}));
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind("Specify the serial number filename first, line 1", 0), 0u);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
}

TEST_F(ScriptRun, ALineThatSubstitutionsMakeTooLongIsRefused) {
    CFakeScriptHost host;
    const std::string name(100, 'N');
    // Three names of 100 characters: past the 255 a statement may take.
    const Run run = RunScript("TYPENAME \"" + name +
                                  "\"\r\nSTATUS \"%TYPENAME%TYPENAME\"\r\n"
                                  "STATUS \"%TYPENAME%TYPENAME%TYPENAME\"\r\nSTATUS 3\r\n",
                              host);
    ASSERT_EQ(host.trace.size(), 1u);
    EXPECT_EQ(host.trace[0], "\"" + name + name + "\"");
    EXPECT_EQ(run.result.end, ScriptEnd::Failed);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind("Line too long after substitution, line 3", 0), 0u);
}

TEST_F(ScriptRun, SerialNumbersAreTakenOnlyOnLinesThatRun) {
    CFakeScriptHost host;
    // GOTO and a false IF pass over the lines with %SERNO: no file is asked for there.
    const Run run = RunScript("GOTO START\r\nSTATUS \"%SERNO\"\r\n:START\r\n"
                              "IF YES\r\nSTATUS \"%SERNO\"\r\nENDIF\r\nSTATUS 1\r\n",
                              host);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(host.trace, (std::vector<std::string>{"1"}));
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
}

TEST_F(ScriptRun, ALineLongerThanTheLimitStopsTheRunBeforeAnyOfIt) {
    CFakeScriptHost host;
    // DELETE and a name of 129 characters: cut at 132 it would name the file without ".bak".
    const std::string kept = "production_" + std::string(110, 'x') + ".bin";
    WriteFileText(folder + kept, "image");
    WriteFileText(folder + kept + ".bak", "old image");
    const Run run = RunScript("STATUS 1\r\nDELETE " + kept + ".bak\r\nSTATUS 2\r\n", host);
    EXPECT_EQ(ReadFileText(folder + kept), "image");
    EXPECT_EQ(ReadFileText(folder + kept + ".bak"), "old image");
    EXPECT_TRUE(host.trace.empty());
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(ScriptExitStatus(run.result), 2);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0], "Line longer than 132 characters, line 2\nDELETE production_" +
                                std::string(12, 'x') + "...");
}

TEST_F(ScriptRun, AFirstLineTooLongIsRefusedAsTooLong) {
    CFakeScriptHost host;
    const Run run = RunScript(std::string(100000, 'X') + "\r\nSTATUS 1\r\n", host);
    EXPECT_TRUE(host.trace.empty());
    EXPECT_EQ(ScriptExitStatus(run.result), 2);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{"Line longer than 132 characters, line 1\n" +
                                                   std::string(30, 'X') + "..."}));
}

TEST_F(ScriptRun, AScriptThatIsAFolderOrAFifoIsRefusedAtOnce) {
    ASSERT_EQ(::mkdir((folder + "DIR.SCR").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "FIFO.SCR").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* why;
    };
    // The folder once ended the program with an uncaught exception; the FIFO waited for ever
    // for a writer.
    for (const Case& c : {Case{"DIR.SCR", "Is a folder"}, Case{"FIFO.SCR", "Not a regular file"}}) {
        SCOPED_TRACE(c.name);
        CFakeScriptHost host;
        const size_t mark = LogText().size();
        const Run run = RunFile(folder + c.name, host);
        EXPECT_EQ(run.result.end, ScriptEnd::NotStarted);
        EXPECT_EQ(ScriptExitStatus(run.result), 2);
        const std::string said = "Can't open file: " + folder + c.name + " (" + c.why + ")";
        EXPECT_EQ(run.boxes, (std::vector<std::string>{said}));
        EXPECT_NE(LogText().substr(mark).find("Script error: " + said), std::string::npos);
        EXPECT_EQ(host.saves, 0);
    }
}

// A script whose reads fail, or end before its size (a network file system whose cached size
// runs ahead of its data), is not run: its first lines are not the script.
TEST_F(ScriptRun, AScriptThatCannotBeReadWholeIsNotRun) {
    WriteFileText(folder + "JOB.SCR", "STATUS 1\r\nSTATUS 2\r\nSTATUS 3\r\n");
    for (const int error : {EIO, 0}) {
        SCOPED_TRACE(error);
        CFakeScriptHost host;
        CScopedFailingReads failing("JOB.SCR", 10, error);
        const Run run = RunFile(folder + "JOB.SCR", host);
        EXPECT_EQ(run.result.end, ScriptEnd::NotStarted);
        EXPECT_EQ(ScriptExitStatus(run.result), 2);
        EXPECT_EQ(run.boxes, (std::vector<std::string>{
                                 LoadString(IDS_CANT_READ_DATA_FILE) + folder + "JOB.SCR (" +
                                 FileErrorText(error ? error : kFileEndedEarly) + ")"}));
        EXPECT_EQ(host.saves, 0);
    }
}

// A script saved over while it is read (at its size, by an editor on another machine) would run
// as a mix of two versions: it is not run, and the box says why.
TEST_F(ScriptRun, AScriptRewrittenWhileItIsReadIsNotRun) {
    WriteFileText(folder + "JOB.SCR", "STATUS 1\r\nSTATUS 2\r\nSTATUS 3\r\n");
    CFakeScriptHost host;
    CScopedRewriteWhileRead rewrite("JOB.SCR", 1, "STATUS 7\r\nSTATUS 8\r\nSTATUS 9\r\n");
    const Run run = RunFile(folder + "JOB.SCR", host);
    EXPECT_EQ(run.result.end, ScriptEnd::NotStarted);
    EXPECT_EQ(ScriptExitStatus(run.result), 2);
    EXPECT_EQ(run.boxes,
              (std::vector<std::string>{LoadString(IDS_CANT_READ_DATA_FILE) + folder + "JOB.SCR (" +
                                        FileErrorText(kFileChanged) + ")"}));
    EXPECT_EQ(host.saves, 0);
}

TEST_F(ScriptRun, AFileThatIsNotTextIsNoScript) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each ends at a Ctrl-Z before its first line end, which as a script runs nothing.
    const Case cases[] = {
        {"a program", std::string("\x7F"
                                  "ELF\x02\x01\x01\0\0\0\0\x1A\0\n",
                                  14)},
        {"no line end in its first 4 KiB", "XX\x1A" + std::string(5000, 'X') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeScriptHost host;
        WriteFileText(folder + "JOB.SCR", c.bytes);
        const Run run = RunFile(folder + "JOB.SCR", host);
        EXPECT_EQ(run.result.end, ScriptEnd::NotStarted);
        EXPECT_EQ(ScriptExitStatus(run.result), 2);
        EXPECT_EQ(run.boxes, (std::vector<std::string>{
                                 "Not a script (the file is not text): " + folder + "JOB.SCR"}));
        EXPECT_EQ(host.saves, 0);
    }
}

TEST_F(ScriptRun, EveryErrorGoesToTheEventLog) {
    struct Case {
        const char* name;
        std::string script;
        std::string logged;
    };
    const Case cases[] = {
        {"a statement's error", "NEW\r\nEXIT NOW\r\n",
         "Script error: Too many parameters, line 2: EXIT NOW"},
        {"an undefined label", "GOTO NOWHERE\r\n",
         "Script error: Undefined label: NOWHERE, line 1"},
        {"a label defined twice", ":A\r\n:A\r\nGOTO A\r\n",
         "Script error: Duplicate label: A, line 3"},
        {"the end inside a condition", "IF YES\r\nSTATUS 1\r\n",
         "Script error: End of file found within condition section, line"},
        {"the end inside a heading", "HEADING\r\n\"Job\"\r\n",
         "Script error: End of file found within batch HEADING, line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeScriptHost host;
        const size_t mark = LogText().size();
        const Run run = RunScript(c.script, host);
        EXPECT_EQ(ScriptExitStatus(run.result), 2);
        EXPECT_NE(LogText().substr(mark).find(c.logged), std::string::npos);
    }
    CFakeScriptHost host;
    const size_t mark = LogText().size();
    RunFile(folder + "NONE.SCR", host);
    EXPECT_NE(LogText().substr(mark).find("Script error: Can't open file: " + folder + "NONE.SCR"),
              std::string::npos);
}

TEST_F(ScriptRun, AnErrorStaysAFailureWhenAbortComesDuringItsBox) {
    CFakeScriptHost host;
    // Abort comes (or the program is told to end) while the error's box is up.
    ui.onBox = [&](const CRecordingUi::Box&) { report.OnCancel(); };
    const Run run = RunScript("NEW\r\nGOTO NOWHERE\r\n", host);
    ui.onBox = nullptr;
    EXPECT_EQ(run.result.end, ScriptEnd::Failed);
    EXPECT_EQ(ScriptExitStatus(run.result), 2);
}

TEST_F(ScriptRun, MessagesArePumpedAfterEveryLine) {
    CFakeScriptHost host;
    ui.pumps = 0;
    RunScript("STATUS 1\r\n\r\n:A\r\n", host);
    // Three lines and the one behind the appended line end, ten each.
    EXPECT_GE(ui.pumps, 40);
}

TEST_F(ScriptRun, AbortEndsTheRunAfterTheStatement) {
    CFakeScriptHost host;
    const Run run = RunScript("STATUS 1\r\nFEATURE\r\nSTATUS 2\r\n", host);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"1"}));
    EXPECT_EQ(run.result.end, ScriptEnd::Aborted);
    EXPECT_EQ(run.ranToEnd, 0);
    EXPECT_EQ(ScriptExitStatus(run.result), 3);
    EXPECT_EQ(host.restores, 1);
}

TEST_F(ScriptRun, RunsThatDoNotStart) {
    CFakeScriptHost host;
    const Run missing = RunFile(folder + "NONE.SCR", host);
    EXPECT_EQ(missing.ranToEnd, 0);
    EXPECT_EQ(missing.result.end, ScriptEnd::NotStarted);
    ASSERT_EQ(missing.boxes.size(), 1u);
    EXPECT_EQ(missing.boxes[0],
              "Can't open file: " + folder + "NONE.SCR (" + FileErrorText(ENOENT) + ")");
    const Run unnamed = RunFile("", host);
    EXPECT_EQ(unnamed.result.end, ScriptEnd::NotStarted);
    EXPECT_EQ(unnamed.boxes, (std::vector<std::string>{"Can't open file: "}));
    // Nothing was saved, so nothing is restored.
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(host.restores, 0);

    // A changed document whose save question is cancelled keeps the run from starting.
    CFakeDocumentShell documents;
    SetDocumentShell(&documents);
    CObjDoc* document = documents.Adopt(std::make_unique<CObjDoc>());
    document->OnNewDocument();
    document->SetModifiedFlag(true);
    ui.answers.push_back(IDCANCEL);
    const Run kept = RunScript("STATUS 1\r\n", host);
    SetDocumentShell(nullptr);
    EXPECT_EQ(kept.result.end, ScriptEnd::NotStarted);
    EXPECT_TRUE(host.trace.empty());
    EXPECT_EQ(host.saves, 0);
}

} // namespace
