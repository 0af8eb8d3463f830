// The windows of the workspace as the Window menu and its keys reach them: the open windows
// listed and numbered with a check on the active one, More Windows... past nine, Ctrl+F6 to the
// next and Ctrl+Shift+F6 to the previous, Cascade and Tile leaving every window a whole row of
// its view; and the first start of the program fitting the screen.

#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/RprtView.h"
#include "app/WindowMenu.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "view/ObjView.h"
#include "view/ViewLayout.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using GuiTest::Find;
using namespace MenuDriving;

namespace {

class WindowArrangement : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        m_folder = MakeTestFolder("arranged");
    }
    void TearDown() override {
        if (m_frame)
            m_frame->Documents().CloseAllDocuments(false);
        m_frame.reset();
        Shell() = CShellState{};
    }

    void Start(QSize size = QSize(1000, 700)) {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(size);
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
    }
    // n windows, object files and every third a report.
    void Open(int n) {
        for (int i = 0; i < n; ++i) {
            const std::string name = Format("w%02d", i + 1);
            const bool report = i % 3 == 2;
            const std::string path = m_folder + name + (report ? ".txt" : ".hex");
            WriteFileText(path, report ? "A report\r\n" : ":0100000055AA\n:00000001FF\n");
            ASSERT_NE(m_frame->Documents().OpenDocumentFile(path), nullptr);
        }
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QList<QMdiSubWindow*> Windows() {
        return m_frame->Workspace().subWindowList(QMdiArea::CreationOrder);
    }
    QMdiSubWindow* Active() { return m_frame->Workspace().currentSubWindow(); }
    void Activate(QMdiSubWindow* window) {
        m_frame->Workspace().setActiveSubWindow(window);
        Settle();
    }
    // The Window menu's list of windows as it shows when opened: the entries' texts, "*"
    // before the checked one.
    QStringList Listed() {
        QMenu* menu = MenuTitled(*m_frame, "Window");
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return {};
        emit menu->aboutToShow();
        QStringList texts;
        bool listing = false;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                listing = true;
                continue;
            }
            if (listing && action->isVisible() && action != m_frame->WindowMenu().MoreWindows())
                texts << (action->isChecked() ? "*" : "") + action->text();
        }
        return texts;
    }
    // Every window shows whole rows of its view, as its user sees them: an object window its
    // column header and a line of data, full width; a report window a printed line.
    void ExpectWholeRows() {
        for (QMdiSubWindow* window : Windows()) {
            SCOPED_TRACE(window->windowTitle().toStdString());
            if (auto* view = window->findChild<CObjView*>()) {
                EXPECT_GE(view->viewport()->height(), 2 * view->LineHeight());
                EXPECT_GE(view->viewport()->width(),
                          ViewGeometry::kLeftMargin +
                              ViewGeometry::kTextPageWidth * view->CharWidth());
            } else {
                auto* report = window->findChild<CRprtView*>();
                ASSERT_NE(report, nullptr);
                const QFontMetrics metrics(report->font());
                EXPECT_GE(report->viewport()->height(), metrics.lineSpacing());
                EXPECT_GE(report->viewport()->width(),
                          CRprtView::kPrintColumns * metrics.horizontalAdvance('0'));
            }
        }
    }
    // The windows above the given one in the stack.
    QList<QMdiSubWindow*> Above(QMdiSubWindow* window) {
        const QList<QMdiSubWindow*> stacked =
            m_frame->Workspace().subWindowList(QMdiArea::StackingOrder);
        return stacked.mid(stacked.indexOf(window) + 1);
    }

    CRecordingUi m_ui;
    std::string m_folder;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(WindowArrangement, TheWindowMenuListsTheOpenWindowsWithTheActiveOneChecked) {
    Start();
    Open(3);
    EXPECT_EQ(Listed(), (QStringList{"&1 w01.hex", "&2 w02.hex", "*&3 w03.txt"}));
    // An entry brings its window to the front, from the menu, by the mouse and the keyboard.
    const QList<QMdiSubWindow*> windows = Windows();
    ASSERT_TRUE(ChoosePath(*m_frame, "Window", {m_frame->findChild<QAction*>("windowEntry1")},
                           Road::Mouse));
    EXPECT_EQ(Active(), windows[0]);
    EXPECT_EQ(Listed(), (QStringList{"*&1 w01.hex", "&2 w02.hex", "&3 w03.txt"}));
    ASSERT_TRUE(ChoosePath(*m_frame, "Window", {m_frame->findChild<QAction*>("windowEntry3")},
                           Road::Keyboard));
    EXPECT_EQ(Active(), windows[2]);
    // More Windows... only past nine.
    EXPECT_FALSE(m_frame->WindowMenu().MoreWindows()->isVisible());
    QMenu* menu = MenuTitled(*m_frame, "Window");
    m_frame->menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(GuiTest::WaitUntil([menu] { return menu->isVisible(); }));
    GuiTest::Screenshot(*menu, "window-menu-three");
    menu->close();
}

TEST_F(WindowArrangement, PastNineWindowsMoreWindowsListsThemAll) {
    Start();
    Open(11);
    const QStringList listed = Listed();
    ASSERT_EQ(listed.size(), 9);
    EXPECT_EQ(listed.front(), "&1 w01.hex");
    EXPECT_EQ(listed.back(), "&9 w09.txt");
    ASSERT_TRUE(m_frame->WindowMenu().MoreWindows()->isVisible());
    const QList<QMdiSubWindow*> windows = Windows();
    Activate(windows[0]);
    GuiTest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Window");
        auto* list = Find<QListWidget>(dialog, "windowList");
        ASSERT_EQ(list->count(), 11);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(10)->text(), "w11.hex");
        GuiTest::Screenshot(dialog, "select-window");
        list->setCurrentRow(10);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    ASSERT_TRUE(
        ChoosePath(*m_frame, "Window", {m_frame->WindowMenu().MoreWindows()}, Road::Keyboard));
    EXPECT_EQ(Active(), windows[10]);
}

TEST_F(WindowArrangement, CtrlF6MovesToTheNextWindowAndBack) {
    Start();
    Open(3);
    const QList<QMdiSubWindow*> windows = Windows();
    Activate(windows[0]);
    // The keys as the user presses them: in the view that has the focus.
    auto press = [](Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_F6, modifiers);
        Settle();
    };
    press(Qt::ControlModifier);
    QMdiSubWindow* next = Active();
    EXPECT_NE(next, windows[0]);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Active(), windows[0]);
    // Every window is reached in turn.
    QList<QMdiSubWindow*> seen{Active()};
    for (int i = 0; i < 2; ++i) {
        press(Qt::ControlModifier);
        seen << Active();
    }
    for (QMdiSubWindow* window : windows)
        EXPECT_TRUE(seen.contains(window));
}

// A screen like the first start's, and one a size larger.
class WindowArrangementBySize : public WindowArrangement,
                                public ::testing::WithParamInterface<QSize> {};

TEST_P(WindowArrangementBySize, TileLeavesEveryWindowWholeRowsWithoutOverlap) {
    Start(GetParam());
    Open(12);
    // One window maximised: it comes back to its normal state to take its place.
    Windows()[4]->showMaximized();
    ASSERT_TRUE(Choose(*m_frame, "Window", ID_WINDOW_TILE, Road::Mouse));
    Settle();
    ExpectWholeRows();
    const QList<QMdiSubWindow*> windows = Windows();
    for (QMdiSubWindow* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_FALSE(window->isMaximized());
        for (QMdiSubWindow* other : windows)
            EXPECT_TRUE(other == window || !other->geometry().intersects(window->geometry()));
    }
    // In the order they were opened, from the top left.
    EXPECT_EQ(windows.front()->pos(), QPoint(0, 0));
    GuiTest::Screenshot(*m_frame, Format("tiled-%d", GetParam().width()));
    // Tile again, scrolled to the end: the same arrangement.
    QList<QRect> first;
    for (QMdiSubWindow* window : windows)
        first << window->geometry();
    QScrollBar* bar = m_frame->Workspace().verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(Choose(*m_frame, "Window", ID_WINDOW_TILE, Road::Keyboard));
    Settle();
    for (int i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows[i]->geometry(), first[i]) << i;
}

TEST_P(WindowArrangementBySize, CascadeLeavesEveryWindowWholeRowsAndItsTitleInView) {
    Start(GetParam());
    Open(12);
    QMdiSubWindow* active = Windows()[3];
    Activate(active);
    ASSERT_TRUE(Choose(*m_frame, "Window", ID_WINDOW_CASCADE, Road::Keyboard));
    Settle();
    ExpectWholeRows();
    EXPECT_EQ(Active(), active);
    EXPECT_TRUE(Above(active).isEmpty()) << "the active window is not on top";
    const QRect visible = m_frame->Workspace().viewport()->rect();
    const int title = m_frame->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (QMdiSubWindow* window : Windows()) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // Whole within the workspace: its title bar's buttons too.
        EXPECT_TRUE(visible.contains(window->geometry()));
        // Its title shows: no window above it covers the middle of its title bar.
        const QPoint titleMiddle(window->geometry().center().x(), window->y() + title / 2);
        for (QMdiSubWindow* above : Above(window))
            EXPECT_FALSE(above->geometry().contains(titleMiddle))
                << above->windowTitle().toStdString();
    }
    GuiTest::Screenshot(*m_frame, Format("cascaded-%d", GetParam().width()));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowArrangementBySize,
                         ::testing::Values(QSize(800, 600), QSize(1000, 700)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return Format("%dx%d", info.param.width(), info.param.height());
                         });

// The program starts whole on the screen, its status bar in view: at its first start and
// whatever placement it kept from a larger screen; a placement that fits is kept as it is.
TEST_F(WindowArrangement, TheStartFitsTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        const char* kept; // "Settings"/"WindowPos"; empty: none
        QRect expected;   // empty: anywhere on the screen
    };
    const QRect fits = screen.adjusted(40, 50, -20, -10);
    const std::string fitting = Format("0:1:-1:-1:-1:-1:%d:%d:%d:%d", fits.left(), fits.top(),
                                       fits.right() + 1, fits.bottom() + 1);
    const Case cases[] = {
        {"first start", "", {}},
        {"larger screen", "0:1:-1:-1:-1:-1:40:30:1640:1230", {}},
        {"beyond the right and the foot", "0:1:-1:-1:-1:-1:700:500:1300:900", {}},
        {"left and above the screen", "0:1:-1:-1:-1:-1:-300:-200:300:200", {}},
        {"no size", "0:1:-1:-1:-1:-1:300:200:100:100", {}},
        {"fits", fitting.c_str(), fits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        if (*c.kept) {
            WriteProfileString("Settings", "WindowPos", c.kept);
        }
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        Settle();
        EXPECT_TRUE(screen.contains(m_frame->frameGeometry()))
            << screen.width() << "x" << screen.height() << " holds " << m_frame->frameGeometry().x()
            << "," << m_frame->frameGeometry().y() << " " << m_frame->frameGeometry().width() << "x"
            << m_frame->frameGeometry().height();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(m_frame->geometry(), c.expected);
        }
        const QRect status(m_frame->StatusBar().mapToGlobal(QPoint(0, 0)),
                           m_frame->StatusBar().size());
        EXPECT_TRUE(m_frame->StatusBar().isVisible());
        EXPECT_TRUE(screen.contains(status));
        if (!*c.kept) {
            GuiTest::Screenshot(*m_frame, "first-start");
        }
        m_frame.reset();
    }
}

} // namespace
