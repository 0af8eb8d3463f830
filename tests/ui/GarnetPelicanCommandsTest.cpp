// The main window connected to an emulated Garnet (in process) and to an emulated Pelican
// (on the parallel port's registers): the device is selected through the window's commands'
// controller, and every command of the family reaches its controller and acts on the device.

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "buffer/ObjDoc.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/PelicanParport.h"
#include "emulator/ProgrammerEmulator.h"
#include "emulator/SerialEeprom.h"
#include "link/ModeSelectDlg.h"
#include "link/PpdevDriver.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"

#include <QAction>

using Windows = CScriptedConnectionWindows;

namespace {

class FamilyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
    }
    void TearDown() override {
        SetUsbLinkLoader(nullptr);
        Shell() = CShellState{};
    }

    std::string LogSince(size_t mark) { return ReadFileText(EventLog().GetPath()).substr(mark); }
    size_t LogMark() { return ReadFileText(EventLog().GetPath()).size(); }
    bool Enabled(CMainFrame& frame, int id) {
        frame.UpdateCommands();
        QAction* action = frame.Action(id);
        return action && action->isEnabled();
    }
    std::vector<CObjDoc*> Documents(CMainFrame& frame) {
        return frame.Documents().ObjectDocuments();
    }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    Windows m_windows;
    CScriptedDialogs m_operations;
};

TEST_F(FamilyCommands, EveryGarnetCommandReachesTheController) {
    WriteProfileInt("Communications", "GotParallelPort", 0);
    CProgrammerEmulator emulator(MODEL_GARNET_C);
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    EXPECT_EQ(Shell().family, FAMILY_GARNET);
    EXPECT_EQ(frame.Garnet().GetModel(), MODEL_GARNET_C);
    // A flash device (erasable, with append and manual programming), holding a pattern.
    ASSERT_TRUE(frame.Garnet().SetDeviceTypeByCode(0x2010));
    emulator.SetDeviceSize(0x20000);
    const std::vector<uint8_t> pattern = TestPattern(0x20000, 9);
    emulator.Chip(0).Fill(0, pattern);
    for (int id : {35001, 32782, 35002, 35003, 35004, 32860, 35005, 35006, 35009, 35010, 32779})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    EXPECT_FALSE(Enabled(frame, 32793)); // no automatic type selection
    EXPECT_FALSE(Enabled(frame, 32775)); // no programmer settings

    // Read: the device in a new window.
    size_t mark = LogMark();
    frame.RunCommand(35001);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    ASSERT_EQ(Documents(frame).size(), 1u);
    CObjDoc* read = Documents(frame)[0];
    EXPECT_EQ(read->GetObjFile().GetByte(0x4321), pattern[0x4321]);

    // Erase, then program the device from the window read.
    frame.RunCommand(32786);
    EXPECT_EQ(emulator.Chip(0).Get(0x4321), 0xFF);
    mark = LogMark();
    frame.RunCommand(35006);
    EXPECT_NE(LogSince(mark).find("> Prog Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x4321), pattern[0x4321]);

    // Append: a range of the window into an erased device.
    frame.RunCommand(32786);
    m_operations.onAppend = [](CAppendSpecDlg& dialog) {
        dialog.Edit(CLinkedRanges::FROM, "100");
        dialog.Edit(CLinkedRanges::TO, "1FF");
        dialog.Edit(CLinkedRanges::FILE_FROM, "100");
        return dialog.OnOK() ? IDOK : IDCANCEL;
    };
    frame.RunCommand(35010);
    EXPECT_EQ(m_operations.appendShown, 1);
    EXPECT_EQ(emulator.Chip(0).Get(0x180), pattern[0x180]);
    EXPECT_EQ(emulator.Chip(0).Get(0x80), 0xFF);

    // Manual: one location.
    m_operations.onManual = [](CManualProgDlg& dialog) {
        dialog.OnChangeAddress("10");
        dialog.SetDataText("A5");
        dialog.OnProg();
    };
    frame.RunCommand(32789);
    EXPECT_EQ(m_operations.manualShown, 1);
    EXPECT_EQ(emulator.Chip(0).Get(0x10), 0xA5);

    // Verify and checksum ran their reports without a message.
    frame.RunCommand(35003);
    frame.RunCommand(32779);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
}

TEST_F(FamilyCommands, AGarnetDeviceWithoutManualOrAppendDisablesThem) {
    WriteProfileInt("Communications", "GotParallelPort", 0);
    CProgrammerEmulator emulator(MODEL_GARNET);
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    ASSERT_TRUE(frame.Garnet().SetDeviceTypeByCode(0x8016)); // GAL16V8
    for (int id : {35009, 32789, 35010, 32790})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    EXPECT_TRUE(Enabled(frame, 35006));
}

TEST_F(FamilyCommands, TheGarnetsDeviceIsKeptFromOneRunToTheNext) {
    WriteProfileInt("Communications", "GotParallelPort", 0);
    CProgrammerEmulator emulator(MODEL_GARNET_A);
    {
        CMainFrame frame;
        frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
        ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
        ASSERT_TRUE(frame.Garnet().SetDeviceTypeByCode(0x1512));
        frame.close();
    }
    Shell() = CShellState{};
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    EXPECT_EQ(frame.Garnet().GetDeviceTypeDlg().GetDeviceCode(), 0x1512);
    EXPECT_EQ(emulator.GetDeviceType(), 0x1512);
}

TEST_F(FamilyCommands, EveryPelicanCommandReachesTheController) {
    WriteProfileInt("Communications", "GotParallelPort", 1);
    const std::string devices = MakeTestFolder("dev");
    WriteFileText(devices + "parport0", "");
    CSerialEeprom eeprom(2048);
    eeprom.Memory() = TestPattern(2048, 4);
    CMainFrame frame;
    frame.GetComPort().SetDriverFactory([&] {
        return std::make_unique<CPpdevDriver>(std::make_unique<CPelicanParport>(&eeprom), devices);
    });
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_LPT1));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    EXPECT_EQ(Shell().family, FAMILY_PELICAN);
    EXPECT_EQ(Shell().model, MODEL_PELICAN);
    // Read is offered before a device is chosen; blank check and checksum after.
    EXPECT_TRUE(Enabled(frame, 35001));
    EXPECT_FALSE(Enabled(frame, 32782));
    ASSERT_TRUE(frame.Pelican().SetDeviceTypeByCode(0x4016));
    for (int id : {35001, 35002, 32783, 35003, 32784, 35000, 32884, 32779, 32775})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    for (int id : {35004, 35005, 35006, 35009, 35010, 32860})
        EXPECT_FALSE(Enabled(frame, id)) << id;

    size_t mark = LogMark();
    frame.RunCommand(35001);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    ASSERT_EQ(Documents(frame).size(), 1u);
    EXPECT_EQ(Documents(frame)[0]->GetObjFile().GetByte(0x7FF), eeprom.Memory()[0x7FF]);
    frame.RunCommand(35002);
    frame.RunCommand(35003);
    // Last Report and the programmer settings have nothing to do on a Pelican.
    mark = LogMark();
    frame.RunCommand(32775);
    EXPECT_NE(LogSince(mark).find("> Programmer Settings Button"), std::string::npos);
    frame.RunCommand(32779);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(eeprom.timingViolations, 0);

    // Run Script and Device Note say truly why they are off: a Pelican has neither scripts
    // nor device notes.
    frame.UpdateCommands();
    for (int id : {32780, 32794}) {
        QAction* action = frame.Action(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_TRUE(action->toolTip().endsWith(" (not available on the Pelican)"))
            << action->toolTip().toStdString();
        EXPECT_TRUE(action->statusTip().endsWith(" (not available on the Pelican)"))
            << action->statusTip().toStdString();
    }
    // It has no programming operations: every command it never offers says so, from the menu
    // and from the programmer bar.
    for (int id : {ID_PROG_VERIFY, ID_PROG_ERASE, ID_PROG_PROGRAM, ID_PROG_SPECIAL,
                   ID_PROG_MANUAL, ID_PROG_APPEND, ID_PROG_SERIAL, ID_BAR_VERIFY, ID_BAR_ERASE,
                   ID_BAR_PROGRAM, ID_BAR_SERIAL, ID_BAR_APPEND}) {
        QAction* action = frame.Action(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_TRUE(action->statusTip().endsWith(
            " (the Pelican reads, blank-checks and sums; it does not program)"))
            << action->statusTip().toStdString();
    }
}

} // namespace
