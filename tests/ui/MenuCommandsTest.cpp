// Commands given the way a user gives them: through the real menus of the main window, by
// the mouse and by the keyboard, and through the buttons and keys that share their actions,
// twice in a row with another window made active between. A command that opens or activates
// a window of another kind changes the menu bar under the menu that gave it, and the work
// that follows dispatches events while that menu is still on the call stack.

#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/WindowMenu.h"
#include "buffer/ObjDoc.h"
#include "controllers/HalcyonWindows.h"
#include "controllers/OperationDialogs.h"
#include "controllers/OperationReport.h"
#include "controllers/ScriptController.h"
#include "controllers/SerialNumDlg.h"
#include "controllers/ui/QtHalcyonWindows.h"
#include "controllers/ui/QtSerialWindows.h"
#include "controllers/ui/ReportWindows.h"
#include "devices/DeviceWindows.h"
#include "devices/ui/QtDeviceWindows.h"
#include "emulator/ProgrammerEmulator.h"
#include "jtag/PlayJamWindows.h"
#include "jtag/ui/QtPlayJamWindows.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "script/ScriptShell.h"
#include "script/ui/QtScriptShell.h"
#include "specials/SpecialWindows.h"
#include "specials/ui/QtSpecialWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "ui/RecentFiles.h"
#include "view/ObjView.h"
#include "view/ui/ProgressWindow.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

using GuiTest::Find;
using namespace MenuDriving;

namespace {

// Presses the modal dialog's button of that name once it is up.
void PressWhenUp(const char* button) {
    GuiTest::OnNextModal([button](QDialog& dialog) {
        if (auto* ok = Find<QPushButton>(dialog, button))
            ok->click();
    });
}

// Chooses the first two files listed in the next Compare Files dialog, then OK.
void CompareFirstTwoWhenUp() {
    GuiTest::OnNextModal([](QDialog& dialog) {
        auto* list = Find<QListWidget>(dialog, "fileList");
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(row < 2);
        Find<QPushButton>(dialog, "okButton")->click();
    });
}

// Closes the next modal window once it is up, as a user who has seen it does: an operation
// report once its operation has ended, with OK; any other window with Escape. Its name goes
// to the list.
void CloseWhenUp(std::vector<std::string>& shown) {
    GuiTest::OnNextModal([&shown](QDialog& dialog) {
        shown.push_back(dialog.objectName().toStdString());
        auto* ok = dialog.findChild<QPushButton*>("okButton");
        if (!ok || dialog.findChild<QPushButton*>("abortButton") == nullptr) {
            dialog.reject();
            return;
        }
        QPointer<QPushButton> button = ok;
        GuiTest::WaitUntil([button] { return !button || button->isEnabled(); });
        if (button)
            button->click();
    });
}

class MenuCommands : public ConnectedFrameTest {
protected:
    void SetUp() override {
        ConnectedFrameTest::SetUp();
        // Work that takes a while dispatches the program's events as it goes, as it does in
        // the program, and long work shows its progress window.
        m_ui.onPump = [] {
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        };
        m_ui.progress = &m_progress;
        // The program's own windows for every dialog core code opens.
        m_dialogs = SetOperationDialogs(nullptr);
        InstallReportWindows();
        m_halcyonWindows = SetHalcyonWindows(nullptr);
        InstallHalcyonWindows();
        m_serialWindows = SetSerialWindows(nullptr);
        InstallSerialWindows();
        m_deviceWindows = SetDeviceWindows(nullptr);
        InstallDeviceWindows();
        m_playJamWindows = SetPlayJamWindows(nullptr);
        InstallPlayJamWindows();
        m_scriptShell = SetScriptShell(nullptr);
        m_scriptLanguage = SetScriptLanguage(nullptr);
        InstallScriptWindows(MainFrameRecentFiles);
        m_specialWindows = SetSpecialWindows(nullptr);
        InstallSpecialWindows({});
    }
    void TearDown() override {
        m_frame.reset();
        SetSpecialWindows(m_specialWindows);
        SetScriptLanguage(m_scriptLanguage);
        SetScriptShell(m_scriptShell);
        SetPlayJamWindows(m_playJamWindows);
        SetDeviceWindows(m_deviceWindows);
        SetSerialWindows(m_serialWindows);
        SetHalcyonWindows(m_halcyonWindows);
        SetOperationReportFactory(nullptr);
        SetOperationDialogs(m_dialogs);
        ConnectedFrameTest::TearDown();
    }

    // A main window on line to an emulated Vireo with a flash holding a pattern, shown and
    // active.
    void Start() {
        m_folder = MakeTestFolder("menu-files");
        m_frame = Connect(m_emulator);
        ASSERT_TRUE(m_frame->Vireo().SetDeviceTypeByCode(kFlash, 0));
        m_pattern = TestPattern(0x20000, 31);
        m_emulator.Chip(0).Fill(0, m_pattern);
        m_frame->show();
        m_frame->activateWindow();
        QApplication::processEvents();
        m_frame->UpdateCommands();
    }

    // A small Intel hex file opened in its window.
    QMdiSubWindow* OpenHex(const std::string& name, int fill) {
        QMdiSubWindow* window = m_frame->Documents().OpenDocumentFile(HexFile(name, fill));
        EXPECT_NE(window, nullptr);
        return window;
    }
    std::string HexFile(const std::string& name, int fill) {
        std::string text;
        for (int line = 0; line < 4; ++line) {
            std::string record = Format(":10%04X00", line * 16);
            int sum = 0x10 + (line * 16 >> 8) + (line * 16 & 0xFF);
            for (int i = 0; i < 16; ++i) {
                const int byte = (fill + line * 16 + i) & 0xFF;
                record += Format("%02X", byte);
                sum += byte;
            }
            text += record + Format("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        }
        const std::string path = m_folder + name;
        WriteFileText(path, text + ":00000001FF\n");
        return path;
    }
    std::string ReportFile(const std::string& name) {
        const std::string path = m_folder + name;
        WriteFileText(path, "A report kept as text.\r\n");
        return path;
    }

    void Activate(QMdiSubWindow* window) {
        m_frame->Workspace().setActiveSubWindow(window);
        QApplication::processEvents();
    }
    // Another window than the active one becomes active: one of the other kind when there is
    // one, so that the menu bar changes.
    void ActivateAnother() {
        QMdiSubWindow* active = m_frame->Workspace().currentSubWindow();
        QMdiSubWindow* other = nullptr;
        for (QMdiSubWindow* window : m_frame->Workspace().subWindowList()) {
            if (window == active)
                continue;
            if (!other || !active || window->metaObject() != active->metaObject())
                other = window;
        }
        if (other)
            Activate(other);
    }
    int ObjectWindows() { return WindowsOf<CChildFrameObj>(); }
    int ReportWindows() { return WindowsOf<CChildFrameRprt>(); }
    template <class Frame> int WindowsOf() {
        int n = 0;
        for (QMdiSubWindow* window : m_frame->Workspace().subWindowList())
            n += qobject_cast<Frame*>(window) != nullptr;
        return n;
    }
    template <class Frame> Frame* Active() {
        return qobject_cast<Frame*>(m_frame->Workspace().currentSubWindow());
    }
    QMdiSubWindow* FirstOf(const QMetaObject& kind) {
        for (QMdiSubWindow* window : m_frame->Workspace().subWindowList())
            if (window->metaObject() == &kind)
                return window;
        return nullptr;
    }

    static constexpr uint16_t kFlash = 0x2010;
    CProgrammerEmulator m_emulator{MODEL_VIREO};
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<uint8_t> m_pattern;
    std::string m_folder;
    CProgressWindow m_progress{nullptr};
    IOperationDialogs* m_dialogs = nullptr;
    IHalcyonWindows* m_halcyonWindows = nullptr;
    ISerialWindows* m_serialWindows = nullptr;
    IDeviceWindows* m_deviceWindows = nullptr;
    IPlayJamWindows* m_playJamWindows = nullptr;
    IScriptShell* m_scriptShell = nullptr;
    IScriptLanguage* m_scriptLanguage = nullptr;
    ISpecialWindows* m_specialWindows = nullptr;
};

// Each command that opens a window, or makes another one active, from its menu by the
// mouse and then by the keyboard, with another window made active before each: it works
// every time, and nothing it leaves behind is used after it is gone.
TEST_F(MenuCommands, EveryWindowOpeningCommandWorksTwiceFromItsMenu) {
    Start();
    OpenHex("first.hex", 0);
    OpenHex("second.hex", 1);
    struct Case {
        const char* name;
        const char* menu;
        // The command, or the entry of the menu or of its submenu.
        int id;
        std::function<QList<QAction*>()> entry;
        // Makes the state the command starts from and arms its dialogs.
        std::function<void()> before;
        // What the command did.
        std::function<void()> check;
    };
    int objects = 0, reports = 0, helps = 0;
    std::vector<std::string> shown;
    const auto count = [&] {
        objects = ObjectWindows();
        reports = ReportWindows();
    };
    int opened = 0;
    std::string recent;
    const Case cases[] = {
        {"Compare Files",
         "Edit",
         ID_EDIT_COMPARE_FILES,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             count();
             CompareFirstTwoWhenUp();
         },
         [&] {
             EXPECT_EQ(ReportWindows(), reports + 1);
             EXPECT_NE(Active<CChildFrameRprt>(), nullptr);
         }},
        {"Merge Files",
         "Edit",
         ID_EDIT_MERGE_FILES,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             count();
             GuiTest::OnNextModal([](QDialog& dialog) {
                 auto* list = Find<QTreeWidget>(dialog, "fileList");
                 list->topLevelItem(0)->setSelected(true);
                 list->topLevelItem(1)->setSelected(true);
                 Find<QPushButton>(dialog, "okButton")->click();
             });
         },
         [&] {
             EXPECT_EQ(ObjectWindows(), objects + 1);
             EXPECT_NE(Active<CChildFrameObj>(), nullptr);
         }},
        {"Block To New File",
         "Edit",
         ID_EDIT_BLOCK_TO_NEW_FILE,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             m_frame->RunCommand(ID_EDIT_SELECT_ALL);
             count();
         },
         [&] { EXPECT_EQ(ObjectWindows(), objects + 1); }},
        {"New",
         "File",
         ID_FILE_NEW,
         {},
         [&] {
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             count();
             PressWhenUp("okButton");
         },
         [&] {
             EXPECT_EQ(ObjectWindows(), objects + 1);
             EXPECT_NE(Active<CChildFrameObj>(), nullptr);
         }},
        {"Open a report",
         "File",
         ID_FILE_OPEN,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             count();
             m_ui.files = {ReportFile(Format("opened%d.txt", ++opened))};
         },
         [&] {
             EXPECT_EQ(ReportWindows(), reports + 1);
             EXPECT_NE(Active<CChildFrameRprt>(), nullptr);
         }},
        {"Open an object file",
         "File",
         ID_FILE_OPEN,
         {},
         [&] {
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             count();
             ++opened;
             m_ui.files = {HexFile(Format("opened%d.hex", opened), opened)};
         },
         [&] {
             EXPECT_EQ(ObjectWindows(), objects + 1);
             EXPECT_NE(Active<CChildFrameObj>(), nullptr);
         }},
        {"New Window",
         "Window",
         ID_WINDOW_NEW,
         {},
         [&] {
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             count();
         },
         [&] {
             EXPECT_EQ(ReportWindows(), reports + 1);
             EXPECT_NE(Active<CChildFrameRprt>(), nullptr);
         }},
        {"Close",
         "File",
         ID_FILE_CLOSE,
         {},
         [&] {
             // The window opened last, a report window that another one shows too.
             Activate(m_frame->Workspace().subWindowList(QMdiArea::CreationOrder).back());
             count();
         },
         [&] { EXPECT_EQ(ObjectWindows() + ReportWindows(), objects + reports - 1); }},
        {"Read",
         "Programmer",
         ID_PROG_READ,
         {},
         [&] {
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             count();
             CloseWhenUp(shown);
         },
         [&] {
             ASSERT_EQ(ObjectWindows(), objects + 1);
             CChildFrameObj* read = Active<CChildFrameObj>();
             ASSERT_NE(read, nullptr);
             EXPECT_EQ(read->GetDocument().GetObjFile().GetByte(0x1234), m_pattern[0x1234]);
         }},
        {"Compare",
         "Programmer",
         ID_PROG_COMPARE,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             count();
             CloseWhenUp(shown);
         },
         [&] {
             EXPECT_EQ(ReportWindows(), reports + 1);
             EXPECT_NE(Active<CChildFrameRprt>(), nullptr);
         }},
        {"Index",
         "Help",
         ID_HELP_INDEX,
         {},
         [&] { helps = static_cast<int>(m_ui.helpContexts.size()); },
         [&] { EXPECT_EQ(m_ui.helpContexts.size(), static_cast<size_t>(helps + 1)); }},
        {"Device Note",
         "Help",
         ID_HELP_DEVICE_NOTE,
         {},
         [&] { helps = static_cast<int>(m_ui.helpContexts.size()); },
         [&] { EXPECT_EQ(m_ui.helpContexts.size(), static_cast<size_t>(helps + 1)); }},
        {"Recent File", "File", 0,
         [&] {
             return QList<QAction*>{m_frame->findChild<QMenu*>("recentFiles")->menuAction(),
                                    m_frame->findChild<QAction*>("recentFile1")};
         },
         [&] {
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             recent = m_frame->RecentFiles().Files().front();
         },
         [&] {
             CChildFrameObj* active = Active<CChildFrameObj>();
             ASSERT_NE(active, nullptr);
             EXPECT_EQ(active->GetDocument().GetPathName(), recent);
         }},
        {"Window in the list", "Window", 0,
         [&] { return QList<QAction*>{m_frame->findChild<QAction*>("windowEntry1")}; },
         [&] {
             // The list's first window is an object window: from a report window.
             ASSERT_NE(qobject_cast<CChildFrameObj*>(
                           m_frame->Workspace().subWindowList(QMdiArea::CreationOrder).front()),
                       nullptr);
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
         },
         [&] {
             EXPECT_EQ(m_frame->Workspace().currentSubWindow(),
                       m_frame->Workspace().subWindowList(QMdiArea::CreationOrder).front());
         }},
        {"More Windows", "Window", 0,
         [&] { return QList<QAction*>{m_frame->WindowMenu().MoreWindows()}; },
         [&] {
             // Past nine windows, from a report window: the first one chosen from them all.
             for (int i = 0; m_frame->Workspace().subWindowList().size() <= CWindowMenu::kListed;
                  ++i)
                 OpenHex(Format("more%d.hex", i), i);
             Activate(FirstOf(CChildFrameRprt::staticMetaObject));
             GuiTest::OnNextModal([](QDialog& dialog) {
                 Find<QListWidget>(dialog, "windowList")->setCurrentRow(0);
                 Find<QPushButton>(dialog, "okButton")->click();
             });
         },
         [&] {
             EXPECT_EQ(m_frame->Workspace().currentSubWindow(),
                       m_frame->Workspace().subWindowList(QMdiArea::CreationOrder).front());
         }},
        {"Close All",
         "Window",
         ID_WINDOW_CLOSE_ALL,
         {},
         [&] {
             // Nothing made here is kept.
             m_ui.answers.assign(64, IDNO);
         },
         [&] {
             m_ui.answers.clear();
             EXPECT_EQ(ObjectWindows() + ReportWindows(), 0);
             // The next round starts with windows of both kinds again.
             OpenHex("first.hex", 0);
             OpenHex("second.hex", 1);
             m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
         }},
        {"Close All (Don't Save)",
         "Window",
         ID_WINDOW_CLOSE_ALL_NO_SAVE,
         {},
         [&] {
             Activate(FirstOf(CChildFrameObj::staticMetaObject));
             EXPECT_TRUE(Active<CChildFrameObj>()->GetDocument().GetObjFile().SetByte(0, 0x55, 1));
         },
         [&] {
             EXPECT_EQ(ObjectWindows() + ReportWindows(), 0);
             OpenHex("first.hex", 0);
             OpenHex("second.hex", 1);
             m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
         }},
    };
    m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
    for (const Case& c : cases) {
        for (Road road : {Road::Mouse, Road::Keyboard}) {
            SCOPED_TRACE(std::string(c.name) + " by the " + RoadName(road));
            c.before();
            const QList<QAction*> path =
                c.entry ? c.entry() : QList<QAction*>{m_frame->Action(c.id)};
            ASSERT_TRUE(ChoosePath(*m_frame, c.menu, path, road)) << "disabled";
            c.check();
            // Another window is made active before the next time.
            ActivateAnother();
        }
    }
    // Every report came up and was closed by its OK.
    EXPECT_EQ(shown, std::vector<std::string>(4, "operationReport"));
}

// Every command that opens a dialog, from its menu by the mouse and then by the keyboard, with
// the menu bar changed twice between: its window comes up each time.
TEST_F(MenuCommands, EveryDialogCommandOpensItsWindowTwiceFromItsMenu) {
    Start();
    OpenHex("first.hex", 0);
    OpenHex("second.hex", 1);
    m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
    const struct {
        const char* menu;
        int id;
        // The submenu of the menu the command is in, if any.
        const char* submenu = nullptr;
        // Given in an object window with a block (else in one without, both editing).
        bool block = true;
        // The device in use.
        uint16_t device = kFlash;
    } commands[] = {
        {"File", ID_FILE_NEW},
        {"File", ID_FILE_PRINT},
        {"File", ID_FILE_PRINT_PREVIEW},
        {"File", ID_FILE_PRINT_SETUP},
        {"Edit", ID_EDIT_GOTO},
        {"Edit", ID_EDIT_FIND},
        {"Edit", ID_EDIT_DEFINE_BLOCK},
        {"Edit", ID_EDIT_FILL_BLOCK},
        {"Edit", ID_EDIT_ARRANGE_BITS},
        {"Edit", ID_EDIT_COMPARE_FILES},
        {"Edit", ID_EDIT_MERGE_FILES},
        {"Edit", ID_EDIT_PASTE_SPECIAL, nullptr, false},
        {"Programmer", ID_PROG_TYPE_MENU, "Type"},
        {"Programmer", ID_PROG_TYPE_AUTO, "Type"},
        {"Programmer", ID_PROG_FAVOURITES},
        {"Programmer", ID_PROG_READ},
        {"Programmer", ID_PROG_BLANK},
        {"Programmer", ID_PROG_CHECKSUM},
        {"Programmer", ID_PROG_VERIFY},
        {"Programmer", ID_PROG_ERASE},
        {"Programmer", ID_PROG_PROGRAM},
        // A microcontroller with lock bits.
        {"Programmer", ID_PROG_SPECIAL, nullptr, true, 0x5951},
        {"Programmer", ID_PROG_LAST_REPORT},
        {"Programmer", ID_PROG_MANUAL},
        {"Programmer", ID_PROG_APPEND},
        {"Programmer", ID_PROG_SERIAL},
        {"Programmer", ID_PROG_SELECT_SCRIPT},
        {"Settings", ID_SETTINGS_PROGRAMMER},
        {"Settings", ID_SETTINGS_FILE_DEFAULTS},
        {"Settings", ID_SETTINGS_CURRENT_FILE},
        {"Settings", ID_SETTINGS_EXTENSIONS},
        {"Settings", ID_SETTINGS_FILE_FORMATS},
        {"Settings", ID_SETTINGS_COLOURS},
        {"Settings", ID_SETTINGS_LOGGING},
        {"Help", ID_APP_TIP},
        {"Help", ID_APP_ABOUT},
    };
    QMdiSubWindow* first = FirstOf(CChildFrameObj::staticMetaObject);
    QMdiSubWindow* second = m_frame->Workspace().subWindowList(QMdiArea::CreationOrder)[1];
    QMdiSubWindow* report = FirstOf(CChildFrameRprt::staticMetaObject);
    const QList<QMdiSubWindow*> kept = m_frame->Workspace().subWindowList();
    // The block commands edit.
    for (QMdiSubWindow* window : {first, second})
        qobject_cast<CChildFrameObj*>(window)->GetView()->OnEditButton(true);
    for (const auto& command : commands) {
        for (Road road : {Road::Mouse, Road::Keyboard}) {
            SCOPED_TRACE(Format("%s %d by the ", command.menu, command.id) + RoadName(road));
            // From an object window with a block, or one without, after a report window was
            // active.
            if (m_frame->Vireo().GetDeviceTypeDlg().GetDeviceCode() != command.device) {
                ASSERT_TRUE(m_frame->Vireo().SetDeviceTypeByCode(command.device, 0));
            }
            if (!command.block) {
                // Something to paste: the first window's data, copied.
                Activate(first);
                m_frame->RunCommand(ID_EDIT_SELECT_ALL);
                m_frame->RunCommand(ID_EDIT_COPY);
            }
            Activate(report);
            Activate(command.block ? first : second);
            if (command.block)
                m_frame->RunCommand(ID_EDIT_SELECT_ALL);
            std::vector<std::string> shown;
            CloseWhenUp(shown);
            const QList<QAction*> path =
                command.submenu ? SubmenuPath(*m_frame, command.menu, command.submenu, command.id)
                                : QList<QAction*>{m_frame->Action(command.id)};
            ASSERT_TRUE(ChoosePath(*m_frame, command.menu, path, road)) << "disabled";
            EXPECT_TRUE(GuiTest::WaitUntil([&] { return !shown.empty(); }));
            // Whatever the dialog opened is closed again.
            for (QMdiSubWindow* window : m_frame->Workspace().subWindowList())
                if (!kept.contains(window))
                    delete window;
        }
    }
}

// Compare Files of two 256 MiB files, ten times: from the Edit menu by the mouse and from the
// keyboard by the entry's access key, with a report window and then an object window active.
// It takes minutes under the sanitizer build and is run by hand, with
// --gtest_also_run_disabled_tests; each comparison's time goes to the output.
TEST_F(MenuCommands, DISABLED_CompareFilesOfTwoLargeFilesTenTimes) {
    Start();
    constexpr size_t kSize = size_t{256} << 20;
    constexpr int kDiffering = 16;
    std::vector<uint8_t> data(kSize);
    for (size_t i = 0; i < kSize; ++i)
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    auto write = [&](const std::string& name) {
        std::ofstream out(m_folder + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(kSize));
        ASSERT_TRUE(out.good());
    };
    write("large-a.bin");
    for (int k = 0; k < kDiffering; ++k)
        data[kSize / kDiffering * static_cast<size_t>(k) + 7] ^= 0x5A;
    write("large-b.bin");
    data = {};
    QElapsedTimer timer;
    timer.start();
    QMdiSubWindow* object = m_frame->Documents().OpenDocumentFile(m_folder + "large-a.bin");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(m_frame->Documents().OpenDocumentFile(m_folder + "large-b.bin"), nullptr);
    std::printf("opening both: %lld ms\n", static_cast<long long>(timer.elapsed()));
    QMdiSubWindow* report = m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
    ASSERT_NE(report, nullptr);
    for (int run = 0; run < 10; ++run) {
        const bool fromObject = run >= 5;
        const bool byAccessKey = run % 2 == 1;
        SCOPED_TRACE(Format("run %d", run + 1));
        Activate(fromObject ? object : report);
        CompareFirstTwoWhenUp();
        timer.restart();
        if (byAccessKey) {
            // The menu opened from the bar, then the access key of "Co&mpare Files...".
            QMenu* edit = MenuTitled(*m_frame, "Edit");
            m_frame->menuBar()->setActiveAction(edit->menuAction());
            ASSERT_TRUE(GuiTest::WaitUntil([edit] { return edit->isVisible(); }));
            QTest::keyClick(edit, Qt::Key_M);
        } else {
            ASSERT_TRUE(Choose(*m_frame, "Edit", ID_EDIT_COMPARE_FILES, Road::Mouse));
        }
        CChildFrameRprt* result = Active<CChildFrameRprt>();
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result, report);
        std::printf("run %d (%s, from %s window): %lld ms\n", run + 1,
                    byAccessKey ? "access key" : "mouse", fromObject ? "an object" : "a report",
                    static_cast<long long>(timer.elapsed()));
        // The header, the rule and a line for each byte that differs.
        const std::vector<std::string> lines = result->GetDocument().GetLines(0, 64);
        ASSERT_GE(lines.size(), static_cast<size_t>(3 + kDiffering));
        EXPECT_NE(lines[0].find("Compare large-a.bin and large-b.bin"), std::string::npos);
        const int first = static_cast<uint8_t>(7 * 131);
        EXPECT_NE(lines[3].find(Format("00000007: %02X %02X", first, first ^ 0x5A)),
                  std::string::npos)
            << lines[3];
        result->close();
        QApplication::processEvents();
    }
}

// While a command works, the program counts as busy: a programmer plugged back in, or a file
// handed over by a second start, waits until the command ended rather than changing the windows
// under it. A command chosen meanwhile (its key pressed while the compare paints its report)
// starts only once the compare has ended, and finds its report whole.
TEST_F(MenuCommands, ACommandThatWorksHoldsOtherWorkBack) {
    Start();
    OpenHex("first.hex", 0);
    OpenHex("second.hex", 1);
    std::vector<bool> busy;
    const std::string saved = m_folder + "early.txt";
    m_ui.files = {saved};
    m_ui.onPaint = [&] {
        busy.push_back(ProgramBusy());
        // File > Save As on the report, chosen while the compare has only begun it.
        m_frame->Action(ID_FILE_SAVE_AS)->trigger();
        EXPECT_FALSE(std::filesystem::exists(saved)) << "saved inside the compare";
    };
    CompareFirstTwoWhenUp();
    ASSERT_TRUE(Choose(*m_frame, "Edit", ID_EDIT_COMPARE_FILES, Road::Keyboard));
    m_ui.onPaint = nullptr;
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(std::count(busy.begin(), busy.end(), false), 0);
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return std::filesystem::exists(saved); }));
    // The whole report: what its window holds.
    CRprtDoc* report = m_frame->Documents().ActiveReportDocument();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(ReadFileText(saved), ReadFileText(report->GetTempPath()));
    EXPECT_GT(ReadFileText(saved).size(), 200u);
    EXPECT_FALSE(ProgramBusy());
}

// The buttons and keys that share a command with its menu item go on working after the
// command changed the menu bar: the toolbars' buttons, the programmer bar's and the keys.
TEST_F(MenuCommands, ButtonsAndKeysSharingTheCommandsWorkAfterTheMenusChanged) {
    Start();
    OpenHex("first.hex", 0);
    OpenHex("second.hex", 1);
    m_frame->Documents().OpenDocumentFile(ReportFile("kept.txt"));
    std::vector<std::string> shown;
    const auto button = [this](QToolBar* bar, int id) {
        return qobject_cast<QAbstractButton*>(bar->widgetForAction(m_frame->Action(id)));
    };
    const auto key = [this](int keyCode, Qt::KeyboardModifiers modifiers) {
        // Keys go to the window the user looks at: the main window, back from any dialog.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_frame.get(), static_cast<Qt::Key>(keyCode), modifiers);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Compare Files from the edit toolbar: a report window from an object window.
        Activate(FirstOf(CChildFrameObj::staticMetaObject));
        int reports = ReportWindows();
        CompareFirstTwoWhenUp();
        QAbstractButton* compare = button(m_frame->EditToolbar(), ID_EDIT_COMPARE_FILES);
        ASSERT_NE(compare, nullptr);
        QTest::mouseClick(compare, Qt::LeftButton);
        EXPECT_EQ(ReportWindows(), reports + 1);

        // Read by its key, Alt+R, from an object window: an object window.
        Activate(FirstOf(CChildFrameObj::staticMetaObject));
        int objects = ObjectWindows();
        CloseWhenUp(shown);
        key(Qt::Key_R, Qt::AltModifier);
        // The key presses the button, which clicks when its press has been seen.
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return ObjectWindows() == objects + 1; }));

        // Read by the programmer bar's button, from a report window.
        Activate(FirstOf(CChildFrameRprt::staticMetaObject));
        objects = ObjectWindows();
        CloseWhenUp(shown);
        QTest::mouseClick(m_frame->ProgrammerBar().Button(ID_BAR_READ), Qt::LeftButton);
        EXPECT_EQ(ObjectWindows(), objects + 1);

        // Block To New File by Ctrl+K.
        Activate(FirstOf(CChildFrameObj::staticMetaObject));
        m_frame->RunCommand(ID_EDIT_SELECT_ALL);
        objects = ObjectWindows();
        key(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(ObjectWindows(), objects + 1);

        // File New from the standard toolbar, from a report window.
        Activate(FirstOf(CChildFrameRprt::staticMetaObject));
        objects = ObjectWindows();
        PressWhenUp("okButton");
        QAbstractButton* newFile = button(m_frame->StandardToolbar(), ID_FILE_NEW);
        ASSERT_NE(newFile, nullptr);
        QTest::mouseClick(newFile, Qt::LeftButton);
        EXPECT_EQ(ObjectWindows(), objects + 1);
    }
    EXPECT_EQ(shown, std::vector<std::string>(4, "operationReport"));
}

} // namespace
