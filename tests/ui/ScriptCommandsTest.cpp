// The script commands of the main window on an emulated Vireo: Run Script runs the active
// script in the job report and says which in its tooltip, Select Script opens the Select
// Active Script dialog, and a run leaves the recent-file list as it found it. And the
// program's start as a command line meets it: a second start, an abort, no temporary folder.

#include "app/AppMessages.h"
#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/ProgrammerCommands.h"
#include "app/QelApp.h"
#include "app/SingleInstance.h"
#include "buffer/ObjDoc.h"
#include "controllers/VireoCtrl.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/DemoModeDlg.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "script/ScriptLanguage.h"
#include "script/ScriptMessages.h"
#include "script/ui/QtScriptShell.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"
#include "ui/RecentFiles.h"

#include <QAction>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

using Windows = CScriptedConnectionWindows;

namespace {

class ScriptCommands : public ScriptFrameTest {
protected:
    std::string Log() { return ReadFileText(EventLog().GetPath()); }

    // A later start with these arguments, as another process: it hands them to the first and
    // waits on its socket alone, while the first's loop turns here. Its exit status; it must
    // not become a program of its own.
    static int HandedOver(const QStringList& arguments) {
        int status = -1;
        GuiTest::AsAnotherProcess(
            [&] {
                CQelApp later(arguments);
                EXPECT_FALSE(later.Start());
                status = later.ExitStatus();
            },
            60000);
        return status;
    }
};

TEST_F(ScriptCommands, RunScriptRunsTheActiveScriptInTheJobReport) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    QAction* run = frame->Action(ID_PROG_RUN_SCRIPT);
    ASSERT_NE(run, nullptr);
    // No script: Run Script is disabled.
    EXPECT_FALSE(run->isEnabled());

    const std::string script = folder + "JOB.SCR";
    WriteFileText(script, "NEW\r\nRUN TRUE\r\n");
    frame->Vireo().ScriptFileName() = script;
    frame->UpdateCommands();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(run->toolTip().toStdString(), "Run script: " + script);

    QString shown;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        shown = dialog.objectName();
        // The run starts a moment after the window opens and closes it when it ends.
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return !dialog.isVisible(); }));
        GuiTest::Screenshot(dialog, "job-report-after-run");
    });
    const size_t mark = Log().size();
    frame->RunCommand(ID_PROG_RUN_SCRIPT);
    EXPECT_EQ(shown, "jobReport");
    const std::string log = Log().substr(mark);
    EXPECT_NE(log.find("> RunScriptButton (" + script + ")"), std::string::npos);
    EXPECT_NE(log.find("Script End"), std::string::npos);
    EXPECT_EQ(m_scripts.StateOf(FAMILY_VIREO).ErrorLevel, 0);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(ScriptCommands, RunScriptNamesItsScriptAndOnlyTheVireoLogsTheRun) {
    // A path longer than a tooltip holds.
    const std::string deep = MakeTestFolder("script-commands/" + std::string(60, 'p'));
    const std::string script = deep + "PRODUCTION_RUN_" + std::string(40, 'X') + ".SCR";
    WriteFileText(script, "NEW\r\nRUN TRUE\r\n");
    const std::string prompt = "Run script: " + script;
    ASSERT_GT(prompt.size(), 79u);
    const struct {
        int model;
        bool logged;
    } cases[] = {{MODEL_VIREO, true}, {MODEL_HALCYON20, false}, {MODEL_GARNET, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModelName(c.model));
        CProgrammerEmulator emulator(c.model);
        auto frame = Connect(emulator);
        ASSERT_NE(ScriptControllerOf(*frame), nullptr);
        QAction* run = GuiTest::MenuItem(*frame, "Programmer", "Run Script");
        ASSERT_NE(run, nullptr);
        // No script yet: the command's own prompt, not a name left empty.
        EXPECT_EQ(run->statusTip(), "Run the current job script file (batch mode)");
        ScriptControllerOf(*frame)->ScriptFileName() = script;
        frame->UpdateCommands();
        // The status bar names the whole path; the tooltip what fits in 79 characters.
        EXPECT_EQ(run->statusTip().toStdString(), prompt);
        EXPECT_EQ(run->toolTip().toStdString(), prompt.substr(0, 79));

        GuiTest::OnNextModal([](QDialog& dialog) {
            EXPECT_TRUE(GuiTest::WaitUntil([&] { return !dialog.isVisible(); }));
        });
        const size_t mark = Log().size();
        ASSERT_TRUE(GuiTest::ChooseMenuItem(*frame, "Programmer", "Run Script"));
        const std::string log = Log().substr(mark);
        EXPECT_EQ(log.find("> RunScriptButton (" + script + ")") != std::string::npos, c.logged);
        EXPECT_EQ(log.find("Script End") != std::string::npos, c.logged);
    }
}

TEST_F(ScriptCommands, SelectScriptOpensTheDialog) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    ASSERT_TRUE(frame->Action(ID_PROG_SELECT_SCRIPT)->isEnabled());
    QString shown;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        shown = dialog.objectName();
        GuiTest::Find<QPushButton>(dialog, "quitButton")->click();
    });
    frame->RunCommand(ID_PROG_SELECT_SCRIPT);
    EXPECT_EQ(shown, "selectScript");
}

TEST_F(ScriptCommands, ARunLeavesTheRecentFileListAsItFoundIt) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    CRecentFiles& recent = frame->RecentFiles();
    recent.Add("/jobs/older.hex");
    recent.Add("/jobs/newer.hex");
    const std::vector<std::string> before = recent.Files();
    m_scriptWindows.KeepRecentFiles();
    // What a script opens goes into the list meanwhile.
    recent.Add("/jobs/by-the-script.hex");
    m_scriptWindows.RestoreRecentFiles();
    EXPECT_EQ(recent.Files(), before);
    CRecentFiles reread;
    reread.Load();
    EXPECT_EQ(reread.Files(), before);
}

TEST_F(ScriptCommands, AScriptGivenToASecondStartFailsForTheShell) {
    CSingleInstance running("qel");
    ASSERT_TRUE(running.Claim());
    // The first program does not take requests: this one ends, with a script or a file not
    // as a success.
    CQelApp withScript(QStringList{QString::fromStdString(folder + "JOB.SCR")});
    EXPECT_FALSE(withScript.Start());
    EXPECT_EQ(withScript.ExitStatus(), 2);
    CQelApp withFile(QStringList{QString::fromStdString(folder + "DATA.HEX")});
    EXPECT_FALSE(withFile.Start());
    EXPECT_EQ(withFile.ExitStatus(), 1);
}

TEST_F(ScriptCommands, ASecondStartHandsItsFileAndItsScriptToTheFirst) {
    WriteProfileInt("Tip", "StartUp", 1);
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_DEMO));
    m_windows.demoMode.push_back([](CDemoModeDlg& demo) { demo.Choose(0); });
    CQelApp first(QStringList{});
    ASSERT_TRUE(first.Start());
    ASSERT_EQ(Shell().family, FAMILY_VIREO);
    CMainFrame& frame = *first.MainWindow();

    // A file opens in the first program's window.
    WriteFileText(folder + "DATA.HEX", ":0400000001020304F2\r\n:00000001FF\r\n");
    EXPECT_EQ(HandedOver(QStringList{QString::fromStdString(folder + "DATA.HEX")}), 0);
    ASSERT_TRUE(
        GuiTest::WaitUntil([&] { return frame.Documents().ObjectDocuments().size() == 1; }));
    EXPECT_EQ(frame.Documents().ObjectDocuments()[0]->GetObjFile().GetByte(2), 0x03);

    // A script runs in the first program's job report; the second start ends with its
    // result, and the first stays open.
    WriteFileText(folder + "JOB.SCR", "NEW\r\nRUN FALSE\r\n");
    const size_t mark = Log().size();
    EXPECT_EQ(HandedOver(QStringList{QString::fromStdString(folder + "JOB.SCR")}), 1);
    const std::string log = Log().substr(mark);
    EXPECT_NE(log.find("> RunScript (" + folder + "JOB.SCR)"), std::string::npos) << log;
    EXPECT_NE(log.find("Script End"), std::string::npos);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(m_ui.Errors().empty());
}

// A script handed over runs beside the user's work: the windows open when it came, an edited
// object window and a report among them, are neither asked about, nor taken by the run, nor
// closed; the windows of the run's own files close as ever.
TEST_F(ScriptCommands, AScriptHandedOverLeavesTheUsersWindowsAsTheyAre) {
    WriteProfileInt("Tip", "StartUp", 1);
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_DEMO));
    m_windows.demoMode.push_back([](CDemoModeDlg& demo) { demo.Choose(0); });
    CQelApp first(QStringList{});
    ASSERT_TRUE(first.Start());
    CMainFrame& frame = *first.MainWindow();
    CDocManager& documents = frame.Documents();
    const std::string users = ":0400000001020304F2\r\n:00000001FF\r\n";
    WriteFileText(folder + "DATA.HEX", users);
    ASSERT_NE(documents.OpenDocumentFile(folder + "DATA.HEX"), nullptr);
    CObjDoc* edited = documents.ObjectDocuments().at(0);
    edited->SetModifiedFlag();
    ASSERT_NE(documents.NewReportDocument(), nullptr);
    // The report is the active window; the edited object window is made active again so that
    // a statement that takes the active window would find it.
    ASSERT_NE(documents.OpenDocumentFile(folder + "DATA.HEX"), nullptr);
    ASSERT_EQ(documents.ActiveObjectDocument(), edited);

    WriteFileText(folder + "IMAGE.HEX", ":0400000011121314B2\r\n:00000001FF\r\n");
    WriteFileText(folder + "JOB.SCR",
                  "TYPE 1256\r\nPROGKEY NOSTOP IMAGE.HEX\r\nNEW\r\nRUN FALSE\r\n");
    EXPECT_EQ(HandedOver(QStringList{QString::fromStdString(folder + "JOB.SCR")}), 1);
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes.front().text;

    const std::vector<CObjDoc*> open = documents.ObjectDocuments();
    EXPECT_NE(std::find(open.begin(), open.end(), edited), open.end());
    EXPECT_TRUE(edited->IsModified());
    EXPECT_EQ(documents.ReportDocuments().size(), 1u);
    EXPECT_EQ(ReadFileText(folder + "DATA.HEX"), users);
    for (CObjDoc* document : open)
        EXPECT_NE(std::string(document->GetObjFile().GetPathName()), folder + "IMAGE.HEX");
}

TEST_F(ScriptCommands, AScriptHandedToAProgramWithoutScriptsIsRefusedAloud) {
    WriteProfileInt("Tip", "StartUp", 1);
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_OFFLINE));
    CQelApp first(QStringList{});
    ASSERT_TRUE(first.Start());
    ASSERT_EQ(Shell().family, FAMILY_NONE);
    WriteFileText(folder + "JOB.SCR", "NEW\r\n");
    EXPECT_EQ(HandedOver(QStringList{QString::fromStdString(folder + "JOB.SCR")}), 2);
    // The operator at the first program is told too: its starter may have no terminal.
    EXPECT_EQ(m_ui.Errors(), (std::vector<std::string>{LoadString(IDS_SCRIPT_NO_HOST_CONNECTED) +
                                                       folder + "JOB.SCR"}));
}

TEST_F(ScriptCommands, AScriptOfAProgramAbortedAtTheConnectionFailsForTheShell) {
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ABORT));
    CQelApp app(QStringList{QString::fromStdString(folder + "JOB.SCR")});
    EXPECT_TRUE(app.Start());
    EXPECT_EQ(app.ExitStatus(), 2);
}

TEST_F(ScriptCommands, AStartWithoutAPrivateTemporaryFolderSaysSo) {
    const std::string previous = std::getenv("TMPDIR");
    WriteFileText(folder + "plain", "");
    setenv("TMPDIR", (folder + "plain").c_str(), 1);
    DropTempFolder();
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ABORT));
    CQelApp app(QStringList{});
    EXPECT_TRUE(app.Start());
    setenv("TMPDIR", previous.c_str(), 1);
    DropTempFolder();
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0].rfind(LoadString(IDS_TEMP_FOLDER_FAILED) + folder + "plain/", 0), 0u)
        << m_ui.Errors()[0];
}

// Old editors end lines with a carriage return alone: such a script is text however long.
TEST_F(ScriptCommands, AScriptWhoseLinesEndWithCarriageReturnsAloneRunsAtAnyLength) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    std::string script;
    while (script.size() < 5000)
        script += "; Production job for the 27C010, checked by the line leader\r";
    script += "TYPE 2010\rRUN FALSE\r";
    WriteFileText(folder + "OLD.SCR", script);
    frame->Vireo().ScriptFileName() = folder + "OLD.SCR";
    const size_t before = emulator.Lines().size();
    const ScriptRunResult result = m_scripts.Run(frame->Vireo());
    EXPECT_EQ(result.end, ScriptEnd::Completed);
    EXPECT_EQ(result.errorLevel, 1);
    const std::vector<std::string> sent(emulator.Lines().begin() + static_cast<long>(before),
                                        emulator.Lines().end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "HT2010"), sent.end());
    EXPECT_TRUE(m_ui.Errors().empty());
}

// A name that matches a file in another case: READKEY asks about that file, and replaces it.
TEST_F(ScriptCommands, ReadKeyNamesTheFileItReplaces) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    const std::vector<uint8_t> device = TestPattern(0x20000, 63);
    emulator.SetDeviceSize(static_cast<uint32_t>(device.size()));
    emulator.Chip(0).Fill(0, device);
    auto frame = Connect(emulator);
    WriteFileText(folder + "Out.bin", "yesterday's device");
    WriteFileText(folder + "READ.SCR", "TYPE 2010\r\nREADKEY NOSTOP out.bin\r\n");
    frame->Vireo().ScriptFileName() = folder + "READ.SCR";
    const ScriptRunResult result = m_scripts.Run(frame->Vireo());
    EXPECT_EQ(result.end, ScriptEnd::Completed);
    EXPECT_EQ(result.errorLevel, 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "File Out.bin exists, replace?");
    EXPECT_EQ(ReadFileText(folder + "Out.bin"), std::string(device.begin(), device.end()));
    EXPECT_FALSE(std::filesystem::exists(folder + "out.bin"));
}

// A program named in a case that matches several: the error names them.
TEST_F(ScriptCommands, RunNamesTheProgramsANameMatchesInOtherCases) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    for (const char* name : {"T.sh", "t.SH"}) {
        WriteFileText(folder + name, "#!/bin/sh\nexit 0\n");
        ::chmod((folder + name).c_str(), 0755);
    }
    WriteFileText(folder + "RUN.SCR", "RUN ./t.sh\r\n");
    frame->Vireo().ScriptFileName() = folder + "RUN.SCR";
    const ScriptRunResult result = m_scripts.Run(frame->Vireo());
    EXPECT_EQ(result.end, ScriptEnd::Failed);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text.rfind(
                  LoadString(IDS_SEVERAL_FILES_MATCH) + "./t.sh (./T.sh, ./t.SH), line 1", 0),
              0u)
        << m_ui.boxes[0].text;
}

// No programmer was found and Mode Selection was left: the script given on the command line
// is not run, and the shell is told that no programmer is connected.
TEST_F(ScriptCommands, AScriptWithoutAProgrammerSaysNoneIsConnected) {
    WriteProfileInt("Tip", "StartUp", 1);
    m_windows.modeSelect.push_back(Windows::Escape());
    WriteFileText(folder + "JOB.SCR", "NEW\r\n");
    std::ostringstream said;
    std::streambuf* const shell = std::cerr.rdbuf(said.rdbuf());
    CQelApp app(QStringList{QString::fromStdString(folder + "JOB.SCR")});
    const bool started = app.Start();
    const bool ended = GuiTest::WaitUntil([&] { return !app.MainWindow()->isVisible(); });
    std::cerr.rdbuf(shell);
    ASSERT_TRUE(started);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Shell().model, MODEL_NONE);
    EXPECT_EQ(app.ExitStatus(), 2);
    const std::string why = LoadString(IDS_APP_SCRIPT_NO_PROGRAMMER);
    EXPECT_EQ(said.str(), "qel: " + folder + "JOB.SCR: " + why + "\n");
    EXPECT_NE(Log().find(why), std::string::npos);
}

} // namespace
