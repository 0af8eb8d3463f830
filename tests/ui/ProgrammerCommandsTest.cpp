// The programmer commands of the main window on each emulated family: each writes its log
// line and reaches its controller, and a command this build has no operation for is disabled
// and says why instead of doing nothing.

#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "buffer/ObjDoc.h"
#include "controllers/VireoCtrl.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "jtag/PlayJamDlg.h"
#include "jtag/PlayJamWindows.h"
#include "link/ModeSelectDlg.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/controllers/ScriptedHalcyonWindows.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"

#include <QAction>
#include <QMdiSubWindow>

using Windows = CScriptedConnectionWindows;

namespace {

class ProgrammerCommands : public ConnectedFrameTest {
protected:
    // The log written since the mark.
    std::string LogSince(size_t mark) { return ReadFileText(EventLog().GetPath()).substr(mark); }
    size_t LogMark() { return ReadFileText(EventLog().GetPath()).size(); }
};

TEST_F(ProgrammerCommands, LastReportBeforeAnyOperationSaysSoPlainly) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*frame, "Programmer", "Last Report"));
    EXPECT_TRUE(m_ui.Errors().empty());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              "No report available\n\nNo device operation has reported yet: Last Report shows "
              "the report of the programmer's last operation again once there is one.");
    EXPECT_EQ(m_ui.boxes[0].icon, MsgIcon::Information);
}

TEST_F(ProgrammerCommands, VireoCommandsReachTheController) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    // An electrically erasable flash, holding a pattern.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x2010, 0));
    frame->UpdateCommands();
    const std::vector<uint8_t> pattern = TestPattern(0x20000, 7);
    emulator.Chip(0).Fill(0, pattern);

    // Read: the device comes into a new object window.
    size_t mark = LogMark();
    frame->RunCommand(ID_BAR_READ);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    std::vector<CObjDoc*> documents = frame->Documents().ObjectDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->GetObjFile().GetByte(0x1234), pattern[0x1234]);

    // Erase: the device is blank afterwards.
    mark = LogMark();
    frame->RunCommand(ID_PROG_ERASE);
    EXPECT_NE(LogSince(mark).find("> Erase Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x1234), 0xFF);

    // Program from the window read before: the device holds the pattern again.
    mark = LogMark();
    frame->RunCommand(ID_BAR_PROGRAM);
    EXPECT_NE(LogSince(mark).find("> Prog Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x1234), pattern[0x1234]);

    // Verify takes the object window and logs it with the command.
    mark = LogMark();
    frame->RunCommand(ID_BAR_VERIFY);
    const std::string verify = LogSince(mark);
    EXPECT_NE(verify.find("> Verify Button"), std::string::npos);
    EXPECT_NE(verify.find("File: "), std::string::npos);
}

TEST_F(ProgrammerCommands, HalcyonCommandsReachTheController) {
    CProgrammerEmulator emulator(MODEL_HALCYON40);
    auto frame = Connect(emulator);
    ASSERT_EQ(Shell().family, FAMILY_HALCYON);
    // An electrically erasable flash in every socket, holding a pattern.
    ASSERT_TRUE(frame->Halcyon().SetDeviceTypeByCode(0x2010));
    frame->UpdateCommands();
    const std::vector<uint8_t> pattern = TestPattern(0x20000, 9);
    for (int socket = 0; socket < emulator.GetSocketCount(); ++socket)
        emulator.Chip(socket).Fill(0, pattern);
    const size_t mark = LogMark();
    frame->RunCommand(ID_BAR_ERASE);
    EXPECT_NE(LogSince(mark).find("> Erase Button"), std::string::npos);
    for (int socket = 0; socket < emulator.GetSocketCount(); ++socket)
        EXPECT_EQ(emulator.Chip(socket).Get(0x1234), 0xFF) << "socket " << socket;
}

// Uploads of the Halcyon's RAM and of a socket's device that came whole are windows like any
// other: only a read that broke off says it is incomplete.
TEST_F(ProgrammerCommands, AHalcyonUploadThatCameWholeIsNotCalledIncomplete) {
    CProgrammerEmulator emulator(MODEL_HALCYON40);
    auto frame = Connect(emulator);
    ASSERT_TRUE(frame->Halcyon().SetDeviceTypeByCode(0x1512)); // 27C512, 64 KiB
    frame->UpdateCommands();
    const std::vector<uint8_t> ram = TestPattern(0x10000, 31), chip = TestPattern(0x10000, 32);
    std::copy(ram.begin(), ram.end(), emulator.Ram().begin());
    emulator.Chip(5).Fill(0, chip);
    CScriptedHalcyonWindows windows;
    windows.uploadData.push_back(CScriptedHalcyonWindows::UploadOk());
    windows.uploadData.push_back([](CUploadDataDlg& dialog) {
        dialog.OnSocket(5);
        return dialog.OnOK() ? IDOK : IDCANCEL;
    });
    frame->RunCommand(ID_BAR_UPLOAD);
    frame->RunCommand(ID_BAR_UPLOAD);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    const std::vector<CObjDoc*> documents = frame->Documents().ObjectDocuments();
    ASSERT_EQ(documents.size(), 2u);
    const std::vector<uint8_t>* contents[] = {&ram, &chip};
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(documents[i]->GetObjFile().GetByte(0xFFFF), (*contents[i])[0xFFFF]);
        EXPECT_FALSE(documents[i]->IsIncomplete());
    }
    const QList<QMdiSubWindow*> windowList = frame->Workspace().subWindowList();
    ASSERT_EQ(windowList.size(), 2);
    for (QMdiSubWindow* window : windowList)
        EXPECT_FALSE(window->windowTitle().contains("(incomplete read)"))
            << window->windowTitle().toStdString();
}

TEST_F(ProgrammerCommands, JtagDevicesArePlayedFromTheirCommands) {
    struct CPlayAsOpened : IPlayJamWindows {
        int RunPlayJam(CPlayJamDlg& dialog) override {
            dialog.InitDialog();
            return IDOK;
        }
    } playJam;
    SetPlayJamWindows(&playJam);
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->GetComPort().SetPortClass(PORT_PARALLEL);
    const std::string folder = MakeTestFolder("jtag-commands");
    struct Case {
        uint16_t device;
        int command;
        const char* file;
        std::string content;
        const char* logLine;
    } cases[] = {
        // An XSVF file from the Play button: the chain's IDCODEs shifted out.
        {0x8936, ID_BAR_PLAY, "chain.xvf",
         std::string("\x02\x0E\x00\x41\x08\x00\x00\x00\x40\x03", 10) + std::string(8, '\0') +
             std::string(1, '\0'),
         "> Play Button"},
        {0x8936, ID_PROG_PLAY_XSVF, "chain.xvf", "", nullptr},
        // A JAM/STAPL file from Play JAM File, its dialog left as it opens.
        {0x8733, ID_PROG_PLAY_JAM, "cpld.jam",
         "BOOLEAN ZERO[64];\nDRSCAN 64, ZERO[0..63];\nEXIT 0;\n", "> Play Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(c.device, 0));
        if (!c.content.empty()) {
            frame->Documents().CloseAllDocuments(false);
            WriteFileText(folder + c.file, c.content);
            ASSERT_NE(frame->Documents().OpenDocumentFile(folder + c.file), nullptr);
        }
        frame->UpdateCommands();
        ASSERT_TRUE(frame->Action(c.command)->isEnabled());
        const uint64_t clocks = emulator.Jtag().ClockCount();
        const size_t mark = LogMark();
        frame->RunCommand(c.command);
        EXPECT_GT(emulator.Jtag().ClockCount(), clocks + 5);
        if (c.logLine) {
            EXPECT_NE(LogSince(mark).find(c.logLine), std::string::npos);
        }
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    }
    SetPlayJamWindows(nullptr);
}

TEST_F(ProgrammerCommands, CommandsWithoutAnOperationSayWhy) {
    struct Case {
        int model;
        int id;
        const char* why; // null: enabled
    };
    const Case cases[] = {
        {MODEL_VIREO, ID_BAR_TYPE, nullptr},
        {MODEL_VIREO, ID_PROG_FAVOURITES, nullptr},
        {MODEL_VIREO, ID_PROG_LAST_REPORT, nullptr},
        {MODEL_VIREO, ID_BAR_PLAY, nullptr},
        {MODEL_VIREO, ID_PROG_PLAY_JAM, nullptr},
        {MODEL_VIREO, ID_PROG_TYPE_AUTO, nullptr},
        {MODEL_HALCYON40, ID_BAR_TYPE, nullptr},
        {MODEL_HALCYON40, ID_BAR_DOWNLOAD, nullptr},
        {MODEL_HALCYON90, ID_PROG_FAVOURITES, nullptr},
        {MODEL_HALCYON40, ID_SETTINGS_PROGRAMMER, nullptr},
        {MODEL_GARNET_B, ID_PROG_LAST_REPORT, nullptr},
        {MODEL_GARNET_B, ID_BAR_SPECIAL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetModelName(c.model)) + " " + std::to_string(c.id));
        Shell() = CShellState{};
        CProgrammerEmulator emulator(c.model);
        auto frame = Connect(emulator);
        if (c.model == MODEL_VIREO) {
            ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x8733, 0)); // a JAM device
            frame->GetComPort().SetPortClass(PORT_PARALLEL);
            frame->UpdateCommands();
        }
        if (c.model == MODEL_GARNET_B) {
            ASSERT_TRUE(frame->Garnet().SetDeviceTypeByCode(0x3256)); // with special functions
            frame->UpdateCommands();
        }
        QAction* action = frame->Action(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isEnabled(), c.why == nullptr);
        if (c.why) {
            EXPECT_TRUE(action->statusTip().endsWith(QString("(%1)").arg(c.why)))
                << action->statusTip().toStdString();
            EXPECT_TRUE(action->toolTip().contains(c.why));
            // A disabled command does nothing, not even its log line.
            const size_t mark = LogMark();
            frame->RunCommand(c.id);
            EXPECT_EQ(LogSince(mark), "");
        }
    }
}

} // namespace
