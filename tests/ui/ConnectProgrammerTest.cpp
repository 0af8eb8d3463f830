// The main window connecting to the programmer: the connection dialogs, the identity that
// chooses the family, demo and off-line modes, and a wrong programmer left off line.

#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/ProgBar.h"
#include "app/SingleInstance.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/OperationDialogs.h"
#include "controllers/ui/ReportWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/link/ScriptedTransport.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedReportWindows.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <set>

using GuiTest::Find;
using Windows = CScriptedConnectionWindows;

namespace {

// Connects a real CMainFrame with emulated or scripted programmers behind its port. Where a dialog
// is expected, the test first queues the user's press in m_windows, then calls ConnectProgrammer
// and compares the result with Shell(), the status bar, the log or the stored profile. Shell() and
// the profile outlive a frame, so tests that start several frames reset Shell() between them. For
// gang models the connection is followed by a blank check whose report is measured on screen. The
// last two tests leave the frame aside and cover the claim to be the only running instance.
class ConnectProgrammerTest : public ConnectedFrameTest {
protected:
    // Returns the whole text of the log file, so callers search it for a piece instead of
    // comparing it.
    std::string Log(CMainFrame&) { return ReadFileText(EventLog().GetPath()); }
    QString ModelShown(CMainFrame& frame) {
        return Find<QGroupBox>(frame.ProgrammerBar(), "modelBox")->title();
    }
};

TEST_F(ConnectProgrammerTest, FirstStartAsksAndOffLineConnectsNothing) {
    CMainFrame frame;
    // Queued before the call, because the dialog opens and takes its press inside
    // ConnectProgrammer.
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_OFFLINE));
    EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_OFFLINE);
    EXPECT_EQ(m_windows.events.front(), "mode selection");
    EXPECT_EQ(frame.StatusBar().ModeText(), "OFF LINE");
    // No programmer was tried, so the family stays unset; after a wrong programmer it is
    // FAMILY_VIREO instead.
    EXPECT_EQ(Shell().family, FAMILY_NONE);
    EXPECT_FALSE(Shell().onLine);
    EXPECT_NE(Log(frame).find("Mode = OFF-LINE"), std::string::npos);
}

// The sockets a gang report shows for a model: how many, in how many rows and columns.
struct SocketGrid {
    int sockets = 0, rows = 0, columns = 0;
    bool overlap = false;
};

// Measures the layout from the labels on screen, so the dialog must still be open. Names
// socketBox0 to socketBox15 are tried, and missing or hidden boxes are skipped. Rows and columns
// are the numbers of distinct top and left edges: eight boxes at two heights and four left edges
// give 8, 2, 4.
SocketGrid GridShown(QDialog& dialog) {
    SocketGrid grid;
    std::set<int> rows, columns;
    std::vector<QRect> boxes;
    for (int s = 0; s < 16; ++s) {
        auto* box = Find<QLabel>(dialog, ("socketBox" + std::to_string(s)).c_str());
        if (!box || !box->isVisible())
            continue;
        // Positions are mapped to the dialog because a widget's own position is relative to its
        // parent, and boxes under different parents could not be compared.
        const QRect place(box->mapTo(&dialog, QPoint(0, 0)), box->size());
        // Compares only with boxes already collected, so no box meets itself. Boxes that merely
        // stand edge to edge share no pixel and do not count as overlapping.
        for (const QRect& other : boxes)
            grid.overlap = grid.overlap || other.intersects(place);
        boxes.push_back(place);
        // Edges are compared to the pixel: a box one pixel lower than its neighbours would count
        // as another row.
        rows.insert(place.top());
        columns.insert(place.left());
        ++grid.sockets;
    }
    grid.rows = static_cast<int>(rows.size());
    grid.columns = static_cast<int>(columns.size());
    return grid;
}

TEST_F(ConnectProgrammerTest, EveryModelConnectsWithItsOwnSockets) {
    const struct {
        int model;
        int family;
        const char* name;
        SocketGrid grid; // a gang programmer's sockets in its report
    } cases[] = {
        {MODEL_VIREO, FAMILY_VIREO, "Vireo", {}},
        {MODEL_GARNET, FAMILY_GARNET, "Garnet", {}},
        {MODEL_GARNET_A, FAMILY_GARNET, "GarnetA", {}},
        {MODEL_GARNET_B, FAMILY_GARNET, "GarnetB", {}},
        {MODEL_GARNET_C, FAMILY_GARNET, "GarnetC", {}},
        {MODEL_HALCYON10, FAMILY_HALCYON, "Halcyon10", {1, 1, 1}},
        {MODEL_HALCYON20, FAMILY_HALCYON, "Halcyon20", {8, 1, 8}},
        {MODEL_HALCYON30, FAMILY_HALCYON, "Halcyon30", {8, 2, 4}},
        {MODEL_HALCYON40, FAMILY_HALCYON, "Halcyon40", {16, 2, 8}},
        {MODEL_HALCYON50, FAMILY_HALCYON, "Halcyon50", {8, 2, 4}},
        {MODEL_HALCYON60, FAMILY_HALCYON, "Halcyon60", {8, 2, 4}},
        {MODEL_HALCYON90, FAMILY_HALCYON, "Halcyon90", {8, 1, 8}},
    };
    const CScopedReportWindows windows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the checks below could see the previous model's state or its message
        // boxes.
        Shell() = CShellState{};
        m_ui.boxes.clear();
        // Declared before the frame so that it is destroyed after it, as the frame's port owns a
        // transport made from this emulator.
        CProgrammerEmulator emulator(c.model);
        CMainFrame frame;
        frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
        m_windows.modeSelect.push_back(
            Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_USB));
        EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
        EXPECT_EQ(Shell().model, c.model);
        EXPECT_EQ(Shell().family, c.family);
        EXPECT_TRUE(Shell().onLine);
        EXPECT_EQ(frame.StatusBar().ModeText(), "ON LINE");
        EXPECT_EQ(ModelShown(frame), c.name);
        EXPECT_NE(Log(frame).find("Mode = On-line"), std::string::npos);
        // The empty grids of the other families are never compared, since their cases end here.
        if (c.family != FAMILY_HALCYON)
            continue;
        // The gang controller answers for the model, and its report lays out the model's
        // sockets: a blank check of every socket.
        CHalcyonCtrl& halcyon = frame.Halcyon();
        ASSERT_EQ(halcyon.SetDeviceTypeByCode(0x1512), 1);
        // The size comes from the record of the device just selected, so the selection has to come
        // first.
        emulator.SetDeviceSize(halcyon.GetDeviceTypeDlg().GetDeviceInfo().Size);
        SocketGrid shown;
        QString model;
        // Set up before BlankCheck, which does not return until its modal report is closed. The
        // handler runs during that call, fills shown and model through its references, and presses
        // OK to let it go on.
        GuiTest::OnNextModal([&](QDialog& dialog) {
            auto* ok = Find<QPushButton>(dialog, "okButton");
            // A failed ASSERT leaves only this lambda, not the test; shown would then stay at zero
            // sockets.
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            // Measured before OK is pressed, as a closed dialog has no visible boxes.
            shown = GridShown(dialog);
            model = Find<QLabel>(dialog, "modelName")->text();
            ok->click();
        });
        EXPECT_EQ(halcyon.BlankCheck(), 1);
        EXPECT_EQ(model, c.name);
        EXPECT_EQ(shown.sockets, c.grid.sockets);
        EXPECT_EQ(shown.rows, c.grid.rows);
        EXPECT_EQ(shown.columns, c.grid.columns);
        EXPECT_FALSE(shown.overlap);
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    }
}

TEST_F(ConnectProgrammerTest, StoredUsbOnLineConnectsWithoutAsking) {
    // The settings are written before the frame exists, and no press is queued: the stored mode
    // and port have to be enough to connect.
    WriteProfileInt("Communications", "ComMode", CONNECTION_ONLINE);
    WriteProfileInt("Communications", "PortClass", PORT_USB);
    WriteProfileInt("Communications", "LPTNo", 1);
    WriteProfileInt("Communications", "PrinterAv", 1);
    WriteProfileInt("Communications", "ForceLpt", 0);
    CProgrammerEmulator emulator(MODEL_VIREO);
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    EXPECT_TRUE(m_windows.modeSelectShown.empty());
    EXPECT_EQ(Shell().model, MODEL_VIREO);
}

TEST_F(ConnectProgrammerTest, WrongProgrammerIsLeftOffLineAndAskedAgainNextTime) {
    // Replies that must be refused: an unknown name, GarnetA with a space after it, GarnetB with a
    // long tail, and one that starts with N instead of Y. The second and third show that beginning
    // with a model's name is not enough.
    const char* const identities[] = {"YOscilloscope\r\n", "YGarnetA \r\n",
                                      "YGarnetB-with-a-name-longer-than-it-may-be\r\n", "NX\r\n"};
    for (const char* identity : identities) {
        SCOPED_TRACE(identity);
        Shell() = CShellState{};
        m_ui.boxes.clear();
        CMainFrame frame;
        auto transport = std::make_unique<CScriptedTransport>();
        // Filled before the move below, after which this pointer is null.
        transport->replies.push_back(identity);
        frame.GetComPort().AttachTransport(std::move(transport));
        m_windows.modeSelect.push_back(
            Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_USB));
        EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_OFFLINE);
        EXPECT_NE(std::find(m_ui.Errors().begin(), m_ui.Errors().end(),
                            LoadString(IDS_CTRL_WRONG_PROGRAMMER)),
                  m_ui.Errors().end());
        EXPECT_EQ(Shell().model, MODEL_NONE);
        // The family is set although there is no model, so the family alone does not tell whether
        // a programmer is connected.
        EXPECT_EQ(Shell().family, FAMILY_VIREO);
        EXPECT_FALSE(Shell().onLine);
        EXPECT_EQ(frame.StatusBar().ModeText(), "OFF LINE");
        // The link was given up: the next start shows the dialog rather than reconnecting.
        EXPECT_EQ(GetProfileInt("Communications", "ComMode", 0), CONNECTION_OFFLINE);
        // The list carries over from one identity to the next, so the test expects growth by one
        // rather than a fixed size.
        const size_t asked = m_windows.modeSelectShown.size();
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_OFFLINE));
        frame.ConnectProgrammer();
        EXPECT_EQ(m_windows.modeSelectShown.size(), asked + 1);
    }
}

TEST_F(ConnectProgrammerTest, DemoTakesTheChosenModelOrAborts) {
    {
        CMainFrame frame;
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_DEMO));
        // The argument is a position in the list of choices, not a model number, so an entry
        // inserted before it would shift it.
        m_windows.demoMode.push_back([](CDemoModeDlg& demo) { demo.Choose(6); }); // Halcyon90
        EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_DEMO);
        EXPECT_EQ(Shell().model, MODEL_HALCYON90);
        EXPECT_EQ(Shell().family, FAMILY_HALCYON);
        // The space at the end is part of the text shown, and the comparison is exact.
        EXPECT_EQ(frame.StatusBar().ModeText(), "DEMO ");
        EXPECT_NE(Log(frame).find("Mode = DEMO"), std::string::npos);
    }
    {
        Shell() = CShellState{};
        CMainFrame frame;
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_DEMO));
        m_windows.demoMode.push_back([](CDemoModeDlg& demo) {
            // Counted from the end, so added models do not matter as long as Abort stays last.
            demo.Choose(CDemoModeDlg::Choices().size() - 1); // Abort
        });
        EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_ABORT);
    }
}

TEST_F(ConnectProgrammerTest, RestartCommsGoesOffLineThenAsksAgain) {
    CProgrammerEmulator emulator(MODEL_GARNET);
    CMainFrame frame;
    frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_USB));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    // The first press was used up by the connection above; the command opens the dialog again and
    // needs its own.
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_OFFLINE));
    frame.RunCommand(ID_PROG_COMMS_MODE);
    EXPECT_EQ(m_windows.modeSelectShown.size(), 2u);
    EXPECT_EQ(GetConnectionMode(), CONNECTION_OFFLINE);
    // Off line the family's programmer is kept.
    EXPECT_EQ(Shell().model, MODEL_GARNET);
    EXPECT_NE(Log(frame).find("> Restart Comms"), std::string::npos);
}

TEST(SingleInstanceTest, ASecondStartRaisesTheFirstAndEnds) {
    // The process id keeps test programs running side by side from claiming the same instance.
    const QString name = QString("qel-test-%1").arg(QCoreApplication::applicationPid());
    CSingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    int raised = 0;
    // Set before Listen, so that no request can arrive without a handler.
    first.onRaise = [&] { ++raised; };
    first.Listen();
    // The second, as another process would, waits on its socket alone.
    GuiTest::AsAnotherProcess([&name] {
        CSingleInstance second(name);
        // The first instance still holds its claim on this name, so the second must be refused
        // before it sends anything.
        EXPECT_FALSE(second.Claim());
        EXPECT_EQ(second.Send({}).outcome, CSingleInstance::Reply::Outcome::Queued);
    });
    // Send can return before the handler has run, so the count is waited for instead of being read
    // at once.
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return raised == 1; }));
}

TEST(SingleInstanceTest, WithNowhereToKeepTheLockTheProgramRuns) {
    // Neither a runtime folder nor a temporary folder to hold the lock file.
    const std::string plain = MakeTestFolder("no-lock-folder") + "plain";
    // An ordinary file cannot contain anything, so neither the path below it nor the file itself
    // can serve as a folder, whatever rights the user has.
    WriteFileText(plain, "");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(plain + "/run"));
    qputenv("TMPDIR", QByteArray::fromStdString(plain));
    CSingleInstance alone(QString("qel-test-%1").arg(QCoreApplication::applicationPid()));
    // The result is kept and checked only after the variables are restored. The constructor and
    // Claim both run while the changed ones are in force.
    const bool claimed = alone.Claim();
    // A null array means the variable did not exist, which is not the same as being empty, so it
    // is removed again rather than set to nothing.
    runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmpdir);
    // Claim answers true here although no lock could be kept, so true alone does not prove that no
    // other instance is running.
    EXPECT_TRUE(claimed);
}

} // namespace
