// What the main window tells the user as it goes: the prompt of the command under the mouse
// in the status bar, the recent files in the File menu, the device and adapter of the
// programmer in force, the active document in the caption, and Tile keeping the windows
// inside the workspace.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "buffer/ObjDoc.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/Version.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandTable.h"
#include "view/ObjView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <cstdio>

using GuiTest::Find;
using Windows = CScriptedConnectionWindows;
using Texts = std::vector<std::string>;

namespace {

class MainWindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        WriteProfileInt("Communications", "GotParallelPort", 0);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
        m_folder = MakeTestFolder("mainwindow");
    }
    void TearDown() override {
        SetUsbLinkLoader(nullptr);
        Shell() = CShellState{};
    }

    // A 32-byte Intel hex file.
    std::string HexFile(const std::string& name) {
        WriteFileText(m_folder + name, ":10000000000102030405060708090A0B0C0D0E0F78\n"
                                       ":10001000101112131415161718191A1B1C1D1E1F68\n"
                                       ":00000001FF\n");
        return m_folder + name;
    }
    static QMenu* TopMenu(CMainFrame& frame, const QString& title) {
        for (QAction* action : frame.menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }
    static QMenu* RecentMenu(CMainFrame& frame) {
        QMenu* file = TopMenu(frame, "&File");
        for (QAction* action : file ? file->actions() : QList<QAction*>{})
            if (action->menu() && action->menu()->objectName() == "recentFiles")
                return action->menu();
        ADD_FAILURE() << "no Recent Files in the File menu";
        return nullptr;
    }
    // The entries the menu shows.
    static std::vector<std::string> Entries(QMenu* menu) {
        std::vector<std::string> texts;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                texts.push_back(action->text().toStdString());
        return texts;
    }
    // The mouse moves over the widget as the window system reports it, so that the widgets
    // it leaves and enters hear of it.
    static void Hover(QWidget* widget, QPoint at = {}) {
        if (at.isNull())
            at = widget->rect().center();
        QWidget* top = widget->window();
        const QPoint where = widget->mapTo(top, at);
        // A button an earlier window never heard released would make this a drag.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (QGuiApplication::mouseButtons() & button)
                QTest::mouseRelease(top->windowHandle(), button, {}, where);
        QTest::mouseMove(top->windowHandle(), where);
    }
    // What the status bar shows at its left, and whether all of it fits there.
    static QString Message(CMainFrame& frame) { return frame.StatusBar().MessageText(); }
    static std::string Said(CMainFrame& frame) { return Message(frame).toStdString(); }
    static bool MessageFits(CMainFrame& frame) {
        const QString text = Message(frame);
        const auto* mode = Find<QLabel>(frame.StatusBar(), "modePane");
        return mode && frame.StatusBar().fontMetrics().horizontalAdvance(text) < mode->x();
    }
    std::unique_ptr<CMainFrame> Connected(CProgrammerEmulator& emulator) {
        auto frame = std::make_unique<CMainFrame>();
        frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
        EXPECT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
        return frame;
    }
    static std::string Panes(CMainFrame& frame) {
        return (frame.StatusBar().DeviceText() + " | " + frame.StatusBar().AdapterText())
            .toStdString();
    }
    static std::string Caption(CMainFrame& frame) { return frame.windowTitle().toStdString(); }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    Windows m_windows;
    std::string m_folder;
};

// ---- The message pane ------------------------------------------------------------------------

TEST_F(MainWindowStateTest, TheMessagePaneShowsThePromptUnderTheMouseAndIdleTextOtherwise) {
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, kPatienceMs));
    EXPECT_EQ(Said(frame), "Ready");

    // A toolbar button, enabled; the mouse comes to it from elsewhere, wherever an earlier
    // window left it.
    QWidget* newButton = frame.StandardToolbar()->widgetForAction(frame.Action(ID_FILE_NEW));
    ASSERT_NE(newButton, nullptr);
    Hover(frame.Workspace().viewport());
    Hover(newButton);
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return Message(frame) == "Create a new object file"; }))
        << Message(frame).toStdString();
    EXPECT_TRUE(MessageFits(frame));
    GuiTest::Screenshot(frame, "main-window-prompt");
    Hover(frame.Workspace().viewport());
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return Message(frame) == "Ready"; }))
        << Message(frame).toStdString();

    // A command whose rule says why it is disabled shows the reason with its short name (its
    // tooltip's), from its toolbar button and from its menu item alike.
    frame.SetHandlerWithRule(
        ID_SETTINGS_COLOURS, [] {},
        [] {
            return CMainFrame::CommandEnable{false, "no colours today"};
        });
    frame.UpdateCommands();
    QWidget* colours = frame.StandardToolbar()->widgetForAction(frame.Action(ID_SETTINGS_COLOURS));
    ASSERT_NE(colours, nullptr);
    EXPECT_FALSE(colours->isEnabled());
    Hover(colours);
    const QString why = "Set File Colours (no colours today)";
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return Message(frame) == why; }))
        << Message(frame).toStdString();
    EXPECT_TRUE(MessageFits(frame));
    Hover(frame.Workspace().viewport());

    QMenu* settings = TopMenu(frame, "Settings");
    ASSERT_NE(settings, nullptr);
    settings->popup(frame.mapToGlobal(QPoint(100, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings, kPatienceMs));
    const struct {
        int id;
        QString says;
    } items[] = {{ID_SETTINGS_FILE_DEFAULTS, "Set default parameters for opening files"},
                 {ID_SETTINGS_COLOURS, why}};
    for (const auto& item : items) {
        QAction* action = frame.Action(item.id);
        Hover(settings, settings->actionGeometry(action).center());
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return Message(frame) == item.says; }))
            << item.says.toStdString() << " / " << Message(frame).toStdString();
    }
    GuiTest::Screenshot(frame, "main-window-menu-prompt");
    GuiTest::Screenshot(*settings, "settings-menu-disabled-item");
    settings->hide();
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return Message(frame) == "Ready"; }))
        << Message(frame).toStdString();
}

// ---- Recent files ----------------------------------------------------------------------------

TEST_F(MainWindowStateTest, RecentFilesFollowsTheListAsFilesOpenAndVanish) {
    CMainFrame frame;
    frame.show();
    QMenu* recent = RecentMenu(frame);
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->menuAction()->isEnabled());

    // The first file opens from the empty workspace, so the menus change with it.
    const std::string first = HexFile("first.hex");
    const std::string second = HexFile("second.hex");
    ASSERT_NE(frame.Documents().OpenDocumentFile(first), nullptr);
    recent = RecentMenu(frame);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->menuAction()->isEnabled());
    EXPECT_EQ(Entries(recent), Texts{"&1 " + first});
    // The second opens beside it: the same menus, a longer list.
    ASSERT_NE(frame.Documents().OpenDocumentFile(second), nullptr);
    recent = RecentMenu(frame);
    EXPECT_EQ(Entries(recent), (Texts{"&1 " + second, "&2 " + first}));

    // An entry opens its file again; one whose file has gone leaves the list.
    frame.Documents().CloseAllDocuments(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    recent = RecentMenu(frame);
    ASSERT_EQ(Entries(recent).size(), 2u);
    recent->actions()[1]->trigger();
    ASSERT_NE(frame.Documents().ActiveObjectDocument(), nullptr);
    EXPECT_EQ(frame.Documents().ActiveObjectDocument()->GetTitle(), "first.hex");
    recent = RecentMenu(frame);
    EXPECT_EQ(Entries(recent).front(), "&1 " + first);
    std::remove(second.c_str());
    m_ui.boxes.clear();
    recent->actions()[1]->trigger();
    EXPECT_FALSE(m_ui.boxes.empty()); // the file that is gone was reported
    recent = RecentMenu(frame);
    EXPECT_EQ(Entries(recent), Texts{"&1 " + first});

    // Saved under a new name, the file is the newest entry.
    const std::string saved = m_folder + "saved.hex";
    m_ui.files = {saved};
    frame.RunCommand(ID_FILE_SAVE_AS);
    recent = RecentMenu(frame);
    EXPECT_EQ(Entries(recent), (Texts{"&1 " + saved, "&2 " + first}));
    // And the next run starts with the same list.
    frame.Documents().CloseAllDocuments(false);
    CMainFrame next;
    EXPECT_EQ(Entries(RecentMenu(next)), Entries(RecentMenu(frame)));
}

// ---- Device and adapter panes ------------------------------------------------------------------

TEST_F(MainWindowStateTest, DeviceAndAdapterPanesFollowTheConnectionAndTheSelection) {
    CProgrammerEmulator vireo(MODEL_VIREO);
    auto frame = Connected(vireo);
    EXPECT_EQ(Panes(*frame), "No device selected | NONE");
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x2040, 0));
    EXPECT_EQ(Panes(*frame), "AMD 29F040 | SK27");

    // Comms Mode to a gang programmer that has no device selected.
    CProgrammerEmulator halcyon(MODEL_HALCYON90);
    frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(halcyon));
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
    frame->RunCommand(ID_PROG_COMMS_MODE);
    ASSERT_EQ(Shell().family, FAMILY_HALCYON);
    EXPECT_EQ(Panes(*frame), "No device selected | NONE");
    ASSERT_TRUE(frame->Halcyon().SetDeviceTypeByCode(0x2040));
    EXPECT_EQ(Panes(*frame), "AMD 29F040 | SK127");

    // An Auto selection that finds no device in any socket leaves none selected.
    for (int s = 0; s < GetSocketCount(MODEL_HALCYON90); ++s)
        halcyon.Chip(s).present = false;
    frame->RunCommand(ID_PROG_TYPE_AUTO);
    EXPECT_FALSE(frame->Halcyon().GetDeviceTypeDlg().IsTypeSet());
    EXPECT_EQ(Panes(*frame), "No device selected | NONE");

    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_OFFLINE));
    ASSERT_TRUE(frame->Halcyon().SetDeviceTypeByCode(0x2040));
    frame->RunCommand(ID_PROG_COMMS_MODE);
    EXPECT_EQ(GetConnectionMode(), CONNECTION_OFFLINE);
    // Off line the gang programmer's controller keeps its selection (File New takes its
    // size from it), and the panes say so.
    EXPECT_EQ(Panes(*frame), "AMD 29F040 | SK127");
}

// ---- Caption ---------------------------------------------------------------------------------

TEST_F(MainWindowStateTest, CaptionFollowsTheActiveDocumentsNameAndModifiedMark) {
    CMainFrame frame;
    frame.show();
    const std::string program = "OSTRAVIX " + VersionText(GetProgramVersion());
    EXPECT_EQ(Caption(frame), program);

    ASSERT_NE(frame.Documents().OpenDocumentFile(HexFile("first.hex")), nullptr);
    EXPECT_EQ(Caption(frame), "OSTRAVIX - first.hex");
    auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
    ASSERT_NE(window, nullptr);

    // An edit typed into the view marks it.
    window->EnableEdit()->click();
    window->GetView()->setFocus();
    QTest::keyClicks(window->GetView(), "AB");
    ASSERT_TRUE(window->GetDocument().IsModified());
    EXPECT_EQ(Caption(frame), "OSTRAVIX - first.hex *");

    // Save As: the new name, no mark.
    m_ui.files = {m_folder + "saved.mot"};
    frame.RunCommand(ID_FILE_SAVE_AS);
    ASSERT_FALSE(window->GetDocument().IsModified());
    EXPECT_EQ(Caption(frame), "OSTRAVIX - saved.mot");

    // Another window, then back.
    ASSERT_NE(frame.Documents().OpenDocumentFile(HexFile("second.hex")), nullptr);
    EXPECT_EQ(Caption(frame), "OSTRAVIX - second.hex");
    frame.Workspace().setActiveSubWindow(window);
    EXPECT_EQ(Caption(frame), "OSTRAVIX - saved.mot");

    // Closing them all brings the program's own caption back.
    frame.Documents().CloseAllDocuments(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Caption(frame), program);
}

// ---- Tile ------------------------------------------------------------------------------------

TEST_F(MainWindowStateTest, TileKeepsTheWindowsInsideTheWorkspace) {
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, kPatienceMs));
    // The window as it shows, whole on the screen.
    const int width = frame.width();
    // As many windows as can all show whole rows in the workspace.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(frame.Documents().OpenDocumentFile(HexFile("tile" + std::to_string(i) + ".hex")),
                  nullptr);
    QApplication::processEvents();
    frame.RunCommand(ID_WINDOW_TILE);
    // The layouts settle in posted events.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(frame.width(), width);
    const QRect area = frame.Workspace().viewport()->rect();
    const QList<QMdiSubWindow*> windows = frame.Workspace().subWindowList();
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(area.contains(window->geometry()));
        EXPECT_GT(window->width(), 100);
        for (QMdiSubWindow* other : windows)
            EXPECT_TRUE(other == window || !other->geometry().intersects(window->geometry()));
    }
    GuiTest::Screenshot(frame, "main-window-tiled");
    frame.Documents().CloseAllDocuments(false);
}

TEST(TileCellsTest, TheCellsFillTheAreaWithoutOverlapping) {
    const QRect area(0, 0, 853, 611);
    for (int count = 1; count <= 17; ++count) {
        SCOPED_TRACE(count);
        const std::vector<QRect> cells = CLogoMdiClient::TileCells(count, area);
        ASSERT_EQ(cells.size(), static_cast<size_t>(count));
        long long covered = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(area.contains(cells[i]));
            covered += static_cast<long long>(cells[i].width()) * cells[i].height();
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(cells[i].intersects(cells[j])) << i << " " << j;
        }
        EXPECT_EQ(covered, static_cast<long long>(area.width()) * area.height());
    }
    EXPECT_TRUE(CLogoMdiClient::TileCells(0, area).empty());
}

} // namespace
