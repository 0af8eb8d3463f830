// The programmer commands of the main window on each emulated family: each writes its log
// line and reaches its controller, and a command this build has no operation for is disabled
// and says why instead of doing nothing.

#include "app/DocManager.h"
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
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>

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
    frame->RunCommand(35001);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    std::vector<CObjDoc*> documents = frame->Documents().ObjectDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->GetObjFile().GetByte(0x1234), pattern[0x1234]);

    // Erase: the device is blank afterwards.
    mark = LogMark();
    frame->RunCommand(32786);
    EXPECT_NE(LogSince(mark).find("> Erase Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x1234), 0xFF);

    // Program from the window read before: the device holds the pattern again.
    mark = LogMark();
    frame->RunCommand(35006);
    EXPECT_NE(LogSince(mark).find("> Prog Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x1234), pattern[0x1234]);

    // Verify takes the object window and logs it with the command.
    mark = LogMark();
    frame->RunCommand(35004);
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
    frame->RunCommand(35005);
    EXPECT_NE(LogSince(mark).find("> Erase Button"), std::string::npos);
    for (int socket = 0; socket < emulator.GetSocketCount(); ++socket)
        EXPECT_EQ(emulator.Chip(socket).Get(0x1234), 0xFF) << "socket " << socket;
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
        {0x8936, 35011, "chain.xvf",
         std::string("\x02\x0E\x00\x41\x08\x00\x00\x00\x40\x03", 10) + std::string(8, '\0') +
             std::string(1, '\0'),
         "> Play Button"},
        {0x8936, 32859, "chain.xvf", "", nullptr},
        // A JAM/STAPL file from Play JAM File, its dialog left as it opens.
        {0x8733, 32864, "cpld.jam", "BOOLEAN ZERO[64];\nDRSCAN 64, ZERO[0..63];\nEXIT 0;\n",
         "> Play Button"},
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
        {MODEL_VIREO, 35000, nullptr},
        {MODEL_VIREO, 32884, nullptr},
        {MODEL_VIREO, 32779, nullptr},
        {MODEL_VIREO, 35011, nullptr},
        {MODEL_VIREO, 32864, nullptr},
        {MODEL_VIREO, 32793, nullptr},
        {MODEL_HALCYON40, 35000, nullptr},
        {MODEL_HALCYON40, 35029, nullptr},
        {MODEL_HALCYON90, 32884, nullptr},
        {MODEL_HALCYON40, 32775, nullptr},
        {MODEL_GARNET_B, 32779, nullptr},
        {MODEL_GARNET_B, 35007, nullptr},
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
