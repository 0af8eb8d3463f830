// The main window connected to an emulated Garnet (in process) and to an emulated Pelican
// (on the parallel port's registers): the device is selected through the window's commands'
// controller, and every command of the family reaches its controller and acts on the device.

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/ProgBar.h"
#include "buffer/ObjDoc.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/PelicanParport.h"
#include "emulator/ProgrammerEmulator.h"
#include "emulator/SerialEeprom.h"
#include "link/LinkMessages.h"
#include "link/ModeSelectDlg.h"
#include "link/PpdevDriver.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using Windows = CScriptedConnectionWindows;

namespace {

// The reports the commands ran, each as it stood when its command let it go.
std::vector<CHeadlessReport> g_reports;

class CKeptReport : public CHeadlessReport {
public:
    CKeptReport() = default;
    CKeptReport(const CKeptReport&) = delete;
    CKeptReport& operator=(const CKeptReport&) = delete;
    ~CKeptReport() override { g_reports.push_back(static_cast<const CHeadlessReport&>(*this)); }
    static std::unique_ptr<COperationReport> Make() { return std::make_unique<CKeptReport>(); }
};

class FamilyCommandRoads : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
        g_reports.clear();
        SetOperationReportFactory(&CKeptReport::Make);
    }
    void TearDown() override {
        SetOperationReportFactory(nullptr);
        g_reports.clear();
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
    // Runs a command that opens one operation report and logs its button: the report.
    CHeadlessReport RunReported(CMainFrame& frame, int id, const std::string& logged) {
        const size_t mark = LogMark();
        const size_t reports = g_reports.size();
        frame.RunCommand(id);
        EXPECT_NE(LogSince(mark).find(logged), std::string::npos) << logged;
        EXPECT_EQ(g_reports.size(), reports + 1) << logged;
        return g_reports.empty() ? CHeadlessReport{} : g_reports.back();
    }
    std::vector<CObjDoc*> Documents(CMainFrame& frame) {
        return frame.Documents().ObjectDocuments();
    }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    Windows m_windows;
    CScriptedDialogs m_operations;
};

TEST_F(FamilyCommandRoads, EveryGarnetCommandReachesTheController) {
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
    for (int id :
         {ID_BAR_READ, ID_PROG_READ, ID_BAR_BLANK, ID_BAR_CHECKSUM, ID_BAR_VERIFY, ID_PROG_COMPARE,
          ID_BAR_ERASE, ID_BAR_PROGRAM, ID_BAR_MANUAL, ID_BAR_APPEND, ID_PROG_LAST_REPORT})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    EXPECT_FALSE(Enabled(frame, ID_PROG_TYPE_AUTO));      // no automatic type selection
    EXPECT_FALSE(Enabled(frame, ID_SETTINGS_PROGRAMMER)); // no programmer settings

    // Read: the device in a new window.
    size_t mark = LogMark();
    frame.RunCommand(ID_BAR_READ);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    ASSERT_EQ(Documents(frame).size(), 1u);
    CObjDoc* read = Documents(frame)[0];
    EXPECT_EQ(read->GetObjFile().GetByte(0x4321), pattern[0x4321]);

    // Erase, then program the device from the window read.
    frame.RunCommand(ID_PROG_ERASE);
    EXPECT_EQ(emulator.Chip(0).Get(0x4321), 0xFF);
    mark = LogMark();
    frame.RunCommand(ID_BAR_PROGRAM);
    EXPECT_NE(LogSince(mark).find("> Prog Button"), std::string::npos);
    EXPECT_EQ(emulator.Chip(0).Get(0x4321), pattern[0x4321]);
    // Verify finds the device programmed from the window equal to it.
    const CHeadlessReport passed = RunReported(frame, ID_BAR_VERIFY, "> Verify Button");
    EXPECT_EQ(passed.titleId, IDS_TITLE_VERIFY);
    EXPECT_EQ(passed.sockets[0].text, LoadString(IDS_CELL_OK));

    // Append: a range of the window into an erased device.
    frame.RunCommand(ID_PROG_ERASE);
    m_operations.onAppend = [](CAppendSpecDlg& dialog) {
        dialog.Edit(CLinkedRanges::FROM, "100");
        dialog.Edit(CLinkedRanges::TO, "1FF");
        dialog.Edit(CLinkedRanges::FILE_FROM, "100");
        return dialog.OnOK() ? IDOK : IDCANCEL;
    };
    frame.RunCommand(ID_BAR_APPEND);
    EXPECT_EQ(m_operations.appendShown, 1);
    EXPECT_EQ(emulator.Chip(0).Get(0x180), pattern[0x180]);
    EXPECT_EQ(emulator.Chip(0).Get(0x80), 0xFF);

    // Manual: one location.
    m_operations.onManual = [](CManualProgDlg& dialog) {
        dialog.OnChangeAddress("10");
        dialog.SetDataText("A5");
        dialog.OnProg();
    };
    frame.RunCommand(ID_PROG_MANUAL);
    EXPECT_EQ(m_operations.manualShown, 1);
    EXPECT_EQ(emulator.Chip(0).Get(0x10), 0xA5);

    // After the erase, the append and the byte programmed by hand, Verify finds the device
    // different from the window read at its first address.
    const CHeadlessReport failed = RunReported(frame, ID_BAR_VERIFY, "> Verify Button");
    EXPECT_EQ(failed.titleId, IDS_TITLE_VERIFY);
    EXPECT_EQ(failed.sockets[0].text, LoadString(IDS_CELL_VERIFY_FAIL_AT) + "00000000");
    // Checksum and Last Report ran their reports without a message.
    const CHeadlessReport checksum = RunReported(frame, ID_BAR_CHECKSUM, "> Cksum Button");
    EXPECT_EQ(checksum.titleId, IDS_TITLE_CHECKSUM);
    frame.RunCommand(ID_PROG_LAST_REPORT);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
}

TEST_F(FamilyCommandRoads, AGarnetDeviceWithoutManualOrAppendDisablesThem) {
    WriteProfileInt("Communications", "GotParallelPort", 0);
    CProgrammerEmulator emulator(MODEL_GARNET);
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    ASSERT_TRUE(frame.Garnet().SetDeviceTypeByCode(0x8016)); // GAL16V8
    for (int id : {ID_BAR_MANUAL, ID_PROG_MANUAL, ID_BAR_APPEND, ID_PROG_APPEND})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    EXPECT_TRUE(Enabled(frame, ID_BAR_PROGRAM));
}

TEST_F(FamilyCommandRoads, TheGarnetsDeviceIsKeptFromOneRunToTheNext) {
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

TEST_F(FamilyCommandRoads, EveryPelicanCommandReachesTheController) {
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
    EXPECT_TRUE(Enabled(frame, ID_BAR_READ));
    EXPECT_FALSE(Enabled(frame, ID_PROG_READ));
    ASSERT_TRUE(frame.Pelican().SetDeviceTypeByCode(0x4016));
    for (int id : {ID_BAR_READ, ID_BAR_BLANK, ID_PROG_BLANK, ID_BAR_CHECKSUM, ID_PROG_CHECKSUM,
                   ID_BAR_TYPE, ID_PROG_FAVOURITES, ID_PROG_LAST_REPORT, ID_SETTINGS_PROGRAMMER})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    for (int id : {ID_BAR_VERIFY, ID_BAR_ERASE, ID_BAR_PROGRAM, ID_BAR_MANUAL, ID_BAR_APPEND,
                   ID_PROG_COMPARE})
        EXPECT_FALSE(Enabled(frame, id)) << id;

    size_t mark = LogMark();
    frame.RunCommand(ID_BAR_READ);
    EXPECT_NE(LogSince(mark).find("> Read Button"), std::string::npos);
    ASSERT_EQ(Documents(frame).size(), 1u);
    EXPECT_EQ(Documents(frame)[0]->GetObjFile().GetByte(0x7FF), eeprom.Memory()[0x7FF]);
    frame.RunCommand(ID_BAR_BLANK);
    frame.RunCommand(ID_BAR_CHECKSUM);
    // Last Report and the programmer settings have nothing to do on a Pelican.
    mark = LogMark();
    frame.RunCommand(ID_SETTINGS_PROGRAMMER);
    EXPECT_NE(LogSince(mark).find("> Programmer Settings Button"), std::string::npos);
    frame.RunCommand(ID_PROG_LAST_REPORT);
    EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(eeprom.timingViolations, 0);

    // Run Script and Device Note say truly why they are off: a Pelican has neither scripts
    // nor device notes.
    frame.UpdateCommands();
    for (int id : {ID_PROG_RUN_SCRIPT, ID_HELP_DEVICE_NOTE}) {
        QAction* action = frame.Action(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_TRUE(action->toolTip().endsWith(" (not available on the Pelican)"))
            << action->toolTip().toStdString();
        EXPECT_TRUE(action->statusTip().endsWith(" (not available on the Pelican)"))
            << action->statusTip().toStdString();
    }
    // It has no programming operations: every command it never offers says so, from the menu
    // and from the programmer bar.
    for (int id : {ID_PROG_VERIFY, ID_PROG_ERASE, ID_PROG_PROGRAM, ID_PROG_SPECIAL, ID_PROG_MANUAL,
                   ID_PROG_APPEND, ID_PROG_SERIAL, ID_BAR_VERIFY, ID_BAR_ERASE, ID_BAR_PROGRAM,
                   ID_BAR_SERIAL, ID_BAR_APPEND}) {
        QAction* action = frame.Action(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_TRUE(
            action->statusTip().endsWith(" (the Pelican only reads, blank-checks and sums)"))
            << action->statusTip().toStdString();
    }
}

// With the Pelican connected, the programmer bar's buttons that are off say why in the status
// bar, as the menus do; and in a window of the first start's width every command's prompt fits
// the message pane whole, beside the link, device and adapter panes.
TEST_F(FamilyCommandRoads, ThePelicansBarSaysWhyEachCommandIsOffInPromptsThatFit) {
    WriteProfileInt("Communications", "GotParallelPort", 1);
    const std::string devices = MakeTestFolder("dev");
    WriteFileText(devices + "parport0", "");
    CSerialEeprom eeprom(2048);
    CMainFrame frame;
    frame.GetComPort().SetDriverFactory([&] {
        return std::make_unique<CPpdevDriver>(std::make_unique<CPelicanParport>(&eeprom), devices);
    });
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_LPT1));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    ASSERT_TRUE(frame.Pelican().SetDeviceTypeByCode(0x4016));
    frame.show();
    frame.UpdateCommands();
    const std::string why =
        " (" + LoadString(60741) + ")"; // the Pelican reads, blank-checks and sums
    for (int id : {ID_BAR_VERIFY, ID_BAR_ERASE, ID_BAR_PROGRAM, ID_BAR_SPECIAL, ID_BAR_SERIAL,
                   ID_BAR_MANUAL, ID_BAR_APPEND}) {
        const QPushButton* button = frame.ProgrammerBar().Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << id;
        EXPECT_TRUE(button->statusTip().endsWith(QString::fromStdString(why)))
            << id << ": " << button->statusTip().toStdString();
    }
    // Every prompt whole in the message pane, at the first start's width and in a window
    // narrowed to 800 pixels.
    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        frame.resize(width, 700);
        ASSERT_TRUE(GuiTest::WaitUntil([&] {
            return frame.StatusBar().isVisible() && frame.StatusBar().width() >= width - 8 &&
                   frame.StatusBar().width() <= width;
        }));
        const QLabel* mode = frame.StatusBar().findChild<QLabel*>("modePane");
        ASSERT_NE(mode, nullptr);
        const QFontMetrics metrics(frame.StatusBar().font());
        // The message pane: from the bar's left edge to the first permanent pane, less its
        // margins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int room = mode->mapTo(&frame.StatusBar(), QPoint(0, 0)).x() - 12;
        for (const CommandRow& row : CommandTable::Rows()) {
            const QAction* action = frame.Action(row.id);
            if (!action)
                continue;
            const QString tip = action->statusTip();
            EXPECT_LE(metrics.horizontalAdvance(tip), room) << row.id << ": " << tip.toStdString();
        }
    }
    // The Serial Numbering prompt, as a pointer over its button shows it: whole, clear of "ON
    // LINE".
    frame.StatusBar().showMessage(frame.ProgrammerBar().Button(ID_BAR_SERIAL)->statusTip());
    GuiTest::Screenshot(frame, "pelican-main-window");
}

} // namespace
