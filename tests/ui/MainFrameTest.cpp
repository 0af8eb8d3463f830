// The main window: its bars, menus by the active window, documents in the workspace, and the
// close that settles the documents before anything else.

#include "app/MainFrame.h"
#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainStatusBar.h"
#include "app/ProgBar.h"
#include "app/QtUiServices.h"
#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"
#include "devices/DeviceStatusText.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using GuiTest::Find;

namespace {

// Drives a real main window through opening, activating, closing and dropping files, and checks
// what its menu bar, programmer bar and document list hold afterwards. The shell state is global
// and outlives a window, so it is put back to its defaults both before and after each test. Tests
// that open documents first set the connection mode to offline. Questions the window asks go to
// the recording UI: a test queues the answer before the action and reads the recorded boxes after
// it.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override { Shell() = CShellState{}; }

    // A small Intel hex file to open.
    std::string HexFile(const std::string& name) {
        const std::string path = MakeTestFolder("files") + name;
        // Two records of 16 bytes, at 0x0000 and 0x0010, then the end record, so the file holds
        // the 32 bytes 00 to 1F. Each record ends in the two's complement of its byte sum: the
        // first adds up to 0x10 + 0x78 = 0x88, which gives 78. Changing a data byte means changing
        // its checksum too.
        WriteFileText(path, ":10000000000102030405060708090A0B0C0D0E0F78\n"
                            ":10001000101112131415161718191A1B1C1D1E1F68\n:00000001FF\n");
        return path;
    }
    // Titles come in bar order with their & mnemonics kept, so expected lists must spell them the
    // same way.
    QStringList MenuTitles(CMainFrame& frame) {
        QStringList titles;
        for (QAction* menu : frame.menuBar()->actions())
            titles << menu->text();
        return titles;
    }

    // Built anew with the fixture for each test and destroyed after the test's own window, so
    // answers and boxes never carry over.
    CRecordingUi m_ui;
};

// Every programmer family's row has its controller in the window, for the commands and for
// the documents it takes: a family whose controller is missing would silently have no
// commands, or keep documents it never hears are closed.
TEST_F(MainFrameTest, EveryFamilyRowHasAControllerForTheWindowAndTheDocuments) {
    {
        // The inner scope destroys the window before the last loop looks for controllers left
        // behind.
        CMainFrame frame;
        for (const ProgrammerFamilyRow& row : ProgrammerFamilies()) {
            SCOPED_TRACE(row.name);
            // The table also has to cope with rows that are not programmer families; for these the
            // window must answer null.
            if (!IsProgrammerFamily(row.family)) {
                EXPECT_EQ(frame.ControllerOf(row.family), nullptr);
                continue;
            }
            IProgrammerController* controller = frame.ControllerOf(row.family);
            ASSERT_NE(controller, nullptr);
            EXPECT_EQ(controller->Family(), row.family);
            EXPECT_NE(GetFamilyController(row.family), nullptr);
            // Controller() takes no argument: it must follow the family in the shell state.
            Shell().family = row.family;
            EXPECT_EQ(frame.Controller(), controller);
        }
        // One past the last family index is answered with null too.
        EXPECT_EQ(frame.ControllerOf(kFamilyCount), nullptr);
    }
    // A window that is gone leaves no family with a controller that no longer exists.
    for (const ProgrammerFamilyRow& row : ProgrammerFamilies())
        EXPECT_EQ(GetFamilyController(row.family), nullptr) << row.name;
}

TEST_F(MainFrameTest, MenusFollowTheActiveWindow) {
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(MenuTitles(frame),
              (QStringList{"&File", "Edit", "View", "Programmer", "Settings", "Tools", "&Help"}));
    Shell().connectionMode = CONNECTION_OFFLINE;
    ASSERT_NE(frame.Documents().OpenDocumentFile(HexFile("a.hex")), nullptr);
    frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
    EXPECT_TRUE(MenuTitles(frame).contains("&Window"));
    EXPECT_EQ(frame.Documents().ActiveObjectDocument()->GetTitle(), "a.hex");
    DeviceStatusText().Set("Microchip 27C512A", "Adapter 3");
    frame.StatusBar().SetModeText("DEMO ");
    frame.ProgrammerBar().SetModel(MODEL_VIREO);
    frame.UpdateCommands();
    // The condition never holds, so this is a pause before the screenshot and its result is
    // ignored.
    GuiTest::WaitUntil([] { return false; }, 50);
    GuiTest::Screenshot(frame, "main-window-vireo");
}

// A day of opening and closing files must not pile up menus.
TEST_F(MainFrameTest, TheMenusOfABarGoWhenTheBarChanges) {
    CMainFrame frame;
    frame.show();
    Shell().connectionMode = CONNECTION_OFFLINE;
    const std::string file = HexFile("a.hex");
    const auto menus = [&frame] {
        // Objects released with deleteLater stay children of the window until this event is
        // delivered; without it, discarded menus would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame.findChildren<QMenu*>().size();
    };
    // The baseline is taken with no document open, the state each round below returns to.
    const auto noDocumentMenus = menus();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(frame.Documents().OpenDocumentFile(file), nullptr);
        frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
        ASSERT_TRUE(MenuTitles(frame).contains("&Window"));
        frame.Documents().CloseAllDocuments(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(MenuTitles(frame).contains("&Window"));
    }
    EXPECT_EQ(menus(), noDocumentMenus);
}

TEST_F(MainFrameTest, ProgrammerBarSwapsItsButtonsByModel) {
    CMainFrame frame;
    // isVisible() is true only when the parents are shown as well, so the button checks below need
    // the window on show.
    frame.show();
    CProgBar& bar = frame.ProgrammerBar();
    bar.SetModel(MODEL_HALCYON20);
    EXPECT_EQ(Find<QWidget>(bar, "modelBox")->property("title").toString(), "Halcyon20");
    EXPECT_TRUE(bar.Button(ID_BAR_READ_BUFFER)->isVisible());
    EXPECT_FALSE(bar.Button(ID_BAR_READ)->isVisible());
    EXPECT_TRUE(bar.Button(ID_BAR_UPLOAD)->isVisible());
    GuiTest::Screenshot(bar, "programmer-bar-halcyon20");
    bar.SetModel(MODEL_NONE);
    EXPECT_EQ(Find<QWidget>(bar, "modelBox")->property("title").toString(), "None");
    EXPECT_TRUE(bar.Button(ID_BAR_READ_BUFFER)->isVisible()); // the Halcyon set stays
    bar.SetModel(MODEL_GARNET_B);
    EXPECT_TRUE(bar.Button(ID_BAR_READ)->isVisible());
    EXPECT_FALSE(bar.Button(ID_BAR_UPLOAD)->isVisible());
    GuiTest::Screenshot(bar, "programmer-bar-garnetb");
}

TEST_F(MainFrameTest, CancelledCloseKeepsTheDocumentsAndTheProgram) {
    Shell().connectionMode = CONNECTION_OFFLINE;
    CMainFrame frame;
    frame.show();
    ASSERT_NE(frame.Documents().OpenDocumentFile(HexFile("b.hex")), nullptr);
    CObjDoc* doc = frame.Documents().ObjectDocuments().front();
    // Byte 0 was 00 in the file, so 0x55 is a real change and closing has something to ask about.
    EXPECT_TRUE(doc->GetObjFile().SetByte(0, 0x55, 1));
    m_ui.answers = {IDCANCEL};
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.Documents().DocumentCount(), 1);
    // Fatal on a mismatch, because the next line indexes the first box.
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("b.hex"), std::string::npos);
    // No lets the close go ahead without saving, and the document goes with it.
    m_ui.answers = {IDNO};
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(frame.Documents().DocumentCount(), 0);
}

TEST_F(MainFrameTest, FilesDroppedFromTheDesktopOpen) {
    Shell().connectionMode = CONNECTION_OFFLINE;
    CMainFrame frame;
    frame.show();
    const std::string first = HexFile("c.hex");
    // Drops the 5 characters of "c.hex" and keeps the folder, so both files lie side by side.
    const std::string second = first.substr(0, first.size() - 5) + "d.hex";
    WriteFileText(second, ReadFileText(first));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    // Hands over the data directly, with both files in one drop, so no mouse drag is needed.
    frame.OpenDroppedFiles(data);
    EXPECT_EQ(frame.Documents().DocumentCount(), 2);
    EXPECT_TRUE(m_ui.Errors().empty());
}

} // namespace
