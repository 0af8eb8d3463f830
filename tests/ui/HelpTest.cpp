// The manual and the ways into it: the table of help contexts and the pages it names, every
// link of the manual, every context the program asks for, F1 in dialogs and in the main
// window, "What's This?" on commands, Device Note and View Device Note, and the help window
// itself, which stays usable in front of a modal dialog.

#include "app/DocManager.h"
#include "app/HelpKeys.h"
#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/QtUiServices.h"
#include "app/TipDlg.h"
#include "app/TipWindow.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/ui/QtDeviceWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "link/ui/ModeSelectWindow.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "script/ScriptKeywords.h"
#include "specials/SpecialLaunch.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/SpecialWindowFixture.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"
#include "view/GotoAddrDlg.h"
#include "view/ui/GotoAddrWindow.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWhatsThis>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

using GuiTest::Find;
using Windows = CScriptedConnectionWindows;

namespace {

constexpr uint32_t Window(uint32_t resource) { return CHelpTopics::kWindowBase + resource; }
constexpr uint32_t Command(uint32_t id) { return CHelpTopics::kCommandBase + id; }
constexpr uint32_t Note(uint32_t number) { return CHelpTopics::kNoteBase + number; }

QString ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList ManualPages() { return QDir(":/help").entryList({"*.html"}, QDir::Files, QDir::Name); }

// Whether "file.html" or "file.html#anchor" is a page of the manual, and the anchor an id or
// a name in it.
bool Resolves(const QString& target) {
    const QString file = target.section('#', 0, 0);
    const QString anchor = target.section('#', 1);
    const QString html = ReadResource(":/help/" + file);
    if (html.isEmpty())
        return false;
    return anchor.isEmpty() || html.contains("id=\"" + anchor + "\"") ||
           html.contains("name=\"" + anchor + "\"");
}

std::string PageOf(uint32_t context) {
    const HelpTopic* topic = HelpTopics().Find(context);
    return topic ? topic->page : std::string("(none)");
}

// The object names the top-level windows of the program give themselves in their
// constructors: the first name a window class's source file sets on the window itself.
std::set<std::string> WindowNamesInTheSource() {
    namespace fs = std::filesystem;
    static const std::regex kWindowClass(
        R"re(class (C\w+) : public (QDialog|QMdiSubWindow|QMainWindow|QWidget)\b)re");
    static const std::regex kOwnName(R"re(\n    setObjectName\("(\w+)"\);)re");
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(QEL_SOURCE_DIR)) {
        const fs::path path = entry.path();
        const std::string folder = path.parent_path().string();
        if (path.extension() != ".h" || folder.find("/tests") != std::string::npos ||
            folder.find("/build") != std::string::npos)
            continue;
        const std::string header = ReadFileText(path.string());
        std::smatch window;
        if (!std::regex_search(header, window, kWindowClass))
            continue;
        // Widgets that are parts of windows name themselves too: only windows count.
        if (window[2] == "QWidget" && header.find("Qt::Window") == std::string::npos)
            continue;
        fs::path source = path;
        source.replace_extension(".cpp");
        std::smatch name;
        const std::string text = ReadFileText(source.string());
        if (std::regex_search(text, name, kOwnName))
            names.insert(name[1]);
    }
    return names;
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
    }
    void TearDown() override {
        delete CHelpWindow::Current();
        Shell() = CShellState{};
    }

    CRecordingUi m_ui;
    CHelpKeys m_keys;
};

// The Qt services over a test's recording ones, for what must reach the help window.
class ScopedQtHelp {
public:
    ScopedQtHelp() : m_previous(SetUiServices(&m_services)) {}
    ~ScopedQtHelp() { SetUiServices(m_previous); }

private:
    CQtUiServices m_services;
    IUiServices* m_previous;
};

} // namespace

// ---- The table ---------------------------------------------------------------------------------

TEST(HelpTopics, ReadsEachKindOfContextAndReportsWhatItCannotRead) {
    const struct {
        const char* name;
        const char* table;
        uint32_t context;
        const char* page;
        const char* window;
        size_t errors;
    } cases[] = {
        {"a device note", "note 7\tnote-7.html\n", 263, "note-7.html", "", 0},
        {"a command", "command 57601\tmain.html#file\n", 0x1E101, "main.html#file", "", 0},
        {"a window with its names", "window 143\tmode.html\tmodeSelection other\n", 0x2008F,
         "mode.html", "other", 0},
        {"a bare hexadecimal number", "0x2008F\tmode.html\n", 0x2008F, "mode.html", "", 0},
        {"blanks around the fields", "  note 1 \t note-1.html \n", 257, "note-1.html", "", 0},
        {"comments and blank lines", "# a comment\n\nnote 1\tn.html\n", 257, "n.html", "", 0},
        {"no page", "note 1\n", 0, "", "", 1},
        {"an unknown kind", "dialog 143\tmode.html\n", 0, "", "", 1},
        {"letters in the number", "window 14x\tmode.html\n", 0, "", "", 1},
        {"a note out of range", "note 70000\tn.html\n", 0, "", "", 1},
        {"a repeated context", "note 1\ta.html\nnote 1\tb.html\n", 257, "a.html", "", 1},
        {"a window named twice", "window 1\ta.html\tw\nwindow 2\tb.html\tw\n", 0x20001, "a.html",
         "w", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CHelpTopics topics(c.table);
        EXPECT_EQ(topics.Errors().size(), c.errors);
        const HelpTopic* topic = topics.Find(c.context);
        if (*c.page == '\0') {
            EXPECT_TRUE(topics.Topics().empty());
            continue;
        }
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(topic->page, c.page);
        if (*c.window) {
            EXPECT_EQ(topics.ContextOfWindow(c.window), c.context);
        }
    }
    EXPECT_EQ(CHelpTopics("window 1\ta.html\tw\n").ContextOfWindow("other"), std::nullopt);
}

// ---- The manual --------------------------------------------------------------------------------

TEST(Manual, EveryTopicNamesAPageOfTheManual) {
    const CHelpTopics& topics = HelpTopics();
    EXPECT_EQ(topics.Errors(), std::vector<std::string>{});
    ASSERT_FALSE(topics.Topics().empty()) << "no table compiled in";
    for (const HelpTopic& topic : topics.Topics())
        EXPECT_TRUE(Resolves(QString::fromStdString(topic.page)))
            << Format("context 0x%X: ", topic.context) << topic.page;
}

TEST(Manual, EveryLinkOfTheManualLeadsToAPageAndAnAnchorInIt) {
    static const QRegularExpression kLink("(?:href|src)=\"([^\"]*)\"");
    static const QRegularExpression kTitle("<title>[^<]+</title>");
    const QStringList pages = ManualPages();
    ASSERT_GT(pages.size(), 50);
    for (const QString& page : pages) {
        const QString html = ReadResource(":/help/" + page);
        EXPECT_TRUE(kTitle.match(html).hasMatch()) << page.toStdString() << " has no title";
        for (auto it = kLink.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.startsWith("http:") || target.startsWith("https:") ||
                target.startsWith("mailto:"))
                continue;
            const QString resolved = target.startsWith('#') ? page + target : target;
            EXPECT_TRUE(Resolves(resolved))
                << page.toStdString() << " links to " << target.toStdString();
        }
    }
}

// A menu path as the manual and the menus both read it: no access-key marks, no keys after a
// tab, no "..." at the end.
QString PlainPath(QString path) {
    path.replace("&gt;", ">").replace("&amp;", "&");
    QStringList parts;
    for (QString part : path.split('>')) {
        part = part.section('\t', 0, 0).remove('&').trimmed();
        while (part.endsWith('.'))
            part.chop(1);
        parts << part.trimmed();
    }
    return parts.join(" > ");
}

// Every item of the menu bar, with its keys, in the window's state now.
void CollectMenus(const QList<QAction*>& actions, const QString& prefix,
                  std::map<QString, QList<QKeySequence>>& items) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString path =
            PlainPath(prefix.isEmpty() ? action->text() : prefix + " > " + action->text());
        if (action->menu())
            CollectMenus(action->menu()->actions(), path, items);
        else
            items[path] = action->shortcuts();
    }
}

// The manual names menu items as "Menu > Item" and their keys after them: each is one the
// program's menus have (with no window, an object window or a report window active), with
// those keys.
TEST(Manual, EveryMenuItemItNamesIsInTheMenusWithItsKeys) {
    CRecordingUi ui;
    ResetSettings();
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_OFFLINE;
    const std::string folder = MakeTestFolder("manual-menus");
    WriteFileText(folder + "data.hex", ":0400000001020304F2\r\n:00000001FF\r\n");
    WriteFileText(folder + "report.txt", "text\r\n");
    std::map<QString, QList<QKeySequence>> items;
    {
        CMainFrame frame;
        frame.show();
        CollectMenus(frame.menuBar()->actions(), {}, items);
        for (const char* file : {"data.hex", "report.txt"}) {
            frame.Workspace().setActiveSubWindow(frame.Documents().OpenDocumentFile(folder + file));
            frame.UpdateCommands();
            CollectMenus(frame.menuBar()->actions(), {}, items);
        }
        frame.Documents().CloseAllDocuments(false);
    }
    Shell() = CShellState{};
    ASSERT_TRUE(items.count("Edit > Edit ASCII")) << "the object window's menus were not seen";

    static const QRegularExpression kItem(
        "<(b|a)\\b[^>]*>((?:File|Edit|View|Programmer|Window|Settings|Tools|Help) &gt; [^<]+)"
        "</\\1>(\\s*\\(<kbd>([^<]+)</kbd>\\))?");
    int named = 0;
    for (const QString& page : ManualPages()) {
        const QString html = ReadResource(":/help/" + page);
        for (auto it = kItem.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString path = PlainPath(match.captured(2).simplified());
            ++named;
            const auto item = items.find(path);
            if (item == items.end()) {
                ADD_FAILURE() << page.toStdString() << " names " << path.toStdString()
                              << ", which no menu has";
                continue;
            }
            if (match.captured(4).isEmpty())
                continue;
            const QKeySequence keys(match.captured(4));
            EXPECT_TRUE(item->second.contains(keys))
                << page.toStdString() << " gives " << match.captured(4).toStdString() << " for "
                << path.toStdString();
        }
    }
    EXPECT_GT(named, 40);
}

// Every script statement the manual names (a word in <code> that a programmer family's
// statement table holds, its underscores left out as a script's are) is one that a family's
// script runs: none that every family refuses as an invalid command.
TEST(Manual, EveryStatementItNamesIsOneAScriptRuns) {
    static const QRegularExpression kCode("<code>([A-Z_?]+)");
    const int families[] = {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET};
    std::set<std::string> named;
    for (const QString& page : ManualPages()) {
        const QString html = ReadResource(":/help/" + page);
        for (auto it = kCode.globalMatch(html); it.hasNext();) {
            const std::string word = it.next().captured(1).remove('_').toStdString();
            bool statement = false;
            bool runs = false;
            for (const int family : families) {
                const CScriptKeywordTable& table = *ScriptKeywordsOf(family);
                const int code = table.StatementCode(word);
                if (code == table.NotFoundCode())
                    continue;
                statement = true;
                runs = runs || !table.IsRefused(code);
            }
            if (!statement)
                continue;
            named.insert(word);
            EXPECT_TRUE(runs) << page.toStdString() << " names " << word
                              << ", which every script refuses";
        }
    }
    // The statements of the scripts' page and the JTAG page were seen.
    EXPECT_TRUE(named.count("PROGKEY") && named.count("PLAYJAM"))
        << ::testing::PrintToString(named);
}

TEST(Manual, EveryContextTheProgramAsksForHasATopic) {
    const CHelpTopics& topics = HelpTopics();
    // Every command: "What's This?" on its menu item or button.
    for (const CommandRow& row : CommandTable::Rows())
        EXPECT_NE(topics.Find(Command(row.id)), nullptr) << "command " << row.id;
    // Every special-function dialog any programmer family opens.
    for (int special = 1; special <= 255; ++special)
        for (int family : {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET})
            if (const int idd = SpecialDialogFor(family, special)) {
                EXPECT_EQ(topics.ContextOfWindow("special" + std::to_string(idd)), Window(idd))
                    << "special dialog " << idd;
            }
    // Every note of the sample database; note 0 (no note) and the sector-locking dialogs'
    // stand-in note 12.
    std::set<uint32_t> notes = {0, 12};
    CDeviceDatabase database;
    ASSERT_TRUE(database.OpenQuiet());
    DeviceRecord record;
    for (uint32_t r = 1; database.ReadRecord(r, record); ++r)
        notes.insert(record.NoteNumber);
    ASSERT_GT(notes.size(), 5u);
    for (uint32_t note : notes)
        EXPECT_NE(topics.Find(Note(note)), nullptr) << "note " << note;
    // Every window of the program.
    const std::set<std::string> windows = WindowNamesInTheSource();
    ASSERT_GT(windows.size(), 40u);
    for (const std::string& window : windows)
        EXPECT_TRUE(topics.ContextOfWindow(window).has_value()) << "window " << window;
    // The three ways into the manual that are not a window's or a command's.
    EXPECT_EQ(PageOf(CHelpTopics::kIndex), CHelpWindow::kContents);
}

// ---- F1 ----------------------------------------------------------------------------------------

TEST_F(HelpTest, F1OnADialogOpensItsPage) {
    CTipDlg tip;
    CGotoAddrDlg go(0xFFFF, 0, 0);
    CModeSelectDlg mode;
    const struct {
        const char* name;
        std::function<int()> run;
        const char* focus; // the control F1 is pressed in
        uint32_t context;
        const char* page;
    } cases[] = {
        {"Tip of the Day", [&] { return CTipWindow(tip).exec(); }, "closeButton", Window(117),
         "tip-of-the-day.html"},
        {"Go to", [&] { return CGotoAddrWindow(go).exec(); }, "addressEdit", Window(237),
         "goto-address.html"},
        {"Mode Selection", [&] { return CModeSelectWindow(mode).exec(); }, "demoButton",
         Window(143), "mode-selection.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.helpContexts.clear();
        GuiTest::OnNextModal([&](QDialog& dialog) {
            QWidget* control = dialog.findChild<QWidget*>(c.focus);
            EXPECT_NE(control, nullptr) << c.focus;
            QTest::keyClick(control ? control : &dialog, Qt::Key_F1);
            dialog.reject();
        });
        c.run();
        EXPECT_EQ(m_ui.helpContexts, std::vector<uint32_t>{c.context});
        EXPECT_EQ(PageOf(c.context), c.page);
    }
}

TEST_F(HelpTest, F1ShowsTheDialogsPageInTheHelpWindowInFrontOfTheDialog) {
    ScopedQtHelp qt;
    CGotoAddrDlg go(0xFFFF, 0, 0);
    CGotoAddrWindow window(go);
    QString page;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        // The checks stop at the first failed assertion; the dialog closes all the same.
        [&] {
            QTest::keyClick(Find<QWidget>(dialog, "addressEdit"), Qt::Key_F1);
            CHelpWindow* help = CHelpWindow::Current();
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            page = help->Page();
            // The dialog is modal: the help window works all the same.
            auto* bar = Find<QToolBar>(*help, "helpToolbar");
            QAction* contents = help->findChild<QAction*>("helpContents");
            ASSERT_NE(contents, nullptr);
            QTest::mouseClick(bar->widgetForAction(contents), Qt::LeftButton);
            EXPECT_EQ(help->Page(), CHelpWindow::kContents) << "a click in the help window counts";
            GuiTest::Screenshot(*help, "help-over-dialog");
        }();
        dialog.reject();
    });
    window.exec();
    EXPECT_EQ(page, "goto-address.html");
    ASSERT_NE(CHelpWindow::Current(), nullptr) << "closing the dialog keeps the manual open";
    EXPECT_TRUE(CHelpWindow::Current()->isVisible());
}

// F1 in a Go To dialog over the main window while the help window is open already: where the
// help window is while the dialog is up, and what it shows.
class HelpOverADialog : public HelpTest {
protected:
    struct Seen {
        bool visible = false;
        QString page;
        QWidget* owner = nullptr;
    };
    void SetUp() override {
        HelpTest::SetUp();
        Shell().connectionMode = CONNECTION_OFFLINE;
        m_frame.show();
    }
    // The dialog's parent is the given window.
    Seen PressF1InADialogOf(QWidget* parent) {
        CGotoAddrDlg go(0xFFFF, 0, 0);
        CGotoAddrWindow window(go, parent);
        m_dialog = &window;
        Seen seen;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            QTest::keyClick(dialog.findChild<QWidget*>("addressEdit"), Qt::Key_F1);
            if (CHelpWindow* current = CHelpWindow::Current())
                seen = {current->isVisible(), current->Page(), current->parentWidget()};
            dialog.reject();
        });
        window.exec();
        return seen;
    }

    ScopedQtHelp m_qt;
    CMainFrame m_frame;
    QWidget* m_dialog = nullptr;
};

TEST_F(HelpOverADialog, TheOpenHelpWindowComesToTheDialogAndGoesBackAfterIt) {
    CHelpWindow& help = CHelpWindow::Open(CHelpTopics::kIndex);
    ASSERT_TRUE(help.isVisible());
    const Seen seen = PressF1InADialogOf(nullptr);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.page, "goto-address.html");
    EXPECT_EQ(seen.owner, m_dialog) << "the dialog would block a help window outside it";
    ASSERT_NE(CHelpWindow::Current(), nullptr);
    EXPECT_TRUE(CHelpWindow::Current()->isVisible()) << "the dialog took the help window along";
    EXPECT_EQ(CHelpWindow::Current()->parentWidget(), &m_frame);
}

TEST_F(HelpOverADialog, ADialogThatTheHelpWindowOwnsDoesNotTakeItIn) {
    // A dialog takes the active window as its parent: with the help window active, the
    // dialog belongs to it, and the help window must not join the dialog in turn.
    CHelpWindow& help = CHelpWindow::Open(CHelpTopics::kIndex);
    const Seen seen = PressF1InADialogOf(&help);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.page, "goto-address.html");
    EXPECT_EQ(seen.owner, &m_frame);
}

class HelpInSpecialDialogs : public SpecialWindowFixture {
protected:
    CHelpKeys m_keys;
};

TEST_F(HelpInSpecialDialogs, F1OpensTheDeviceNoteWhereTheDialogOffersItElseTheDialogsPage) {
    const struct {
        const char* device;
        uint16_t code;
        uint32_t context;
    } cases[] = {
        // The configuration byte dialog offers the device's note (the HT48R10A-1's is 6).
        {"HT48R10A-1", 0x5481, Note(6)},
        // The PIC18 dialog has no F1 of its own: its page in the manual.
        {"PIC18F452", 0x6452, Window(207)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        UsePic(c.device, c.code);
        Ui().helpContexts.clear();
        GuiTest::OnNextModal([](QDialog& dialog) {
            QTest::keyClick(Find<QPushButton>(dialog, "1"), Qt::Key_F1);
            dialog.accept();
        });
        Special();
        EXPECT_EQ(Ui().helpContexts, std::vector<uint32_t>{c.context});
    }
    EXPECT_EQ(PageOf(Window(207)), "special-functions.html#pic18");
}

TEST_F(HelpTest, F1InTheMainWindowOpensTheActiveDocumentWindowsTopic) {
    Shell().connectionMode = CONNECTION_OFFLINE;
    CMainFrame frame;
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, kPatienceMs));
    QTest::keyClick(&frame, Qt::Key_F1);
    const std::string path = MakeTestFolder("files") + "a.hex";
    WriteFileText(path, ":0400000001020304F2\n:00000001FF\n");
    ASSERT_NE(frame.Documents().OpenDocumentFile(path), nullptr);
    frame.RunCommand(ID_HELP);
    EXPECT_EQ(m_ui.helpContexts, (std::vector<uint32_t>{Window(2), Window(3)}));
    EXPECT_EQ(PageOf(Window(3)), "object-window.html");
}

// ---- The Help menu and "What's This?" ----------------------------------------------------------

TEST_F(HelpTest, IndexAndWhatsThisAreThereAndLeadToTheirTopics) {
    Shell().connectionMode = CONNECTION_OFFLINE;
    CMainFrame frame;
    frame.show();
    frame.UpdateCommands();
    for (int id : {ID_HELP_INDEX, ID_HELP_CONTEXT, ID_HELP})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << "command " << id;

    frame.RunCommand(ID_HELP_INDEX);
    EXPECT_EQ(m_ui.helpContexts, std::vector<uint32_t>{CHelpTopics::kIndex});

    // "What's This?", then a click on a toolbar button and on a programmer-bar button: the
    // commands' topics, disabled or not.
    const struct {
        const char* what;
        std::function<QWidget*()> widget;
        uint32_t context;
    } cases[] = {
        {"the File Open button",
         [&] { return frame.StandardToolbar()->widgetForAction(frame.Action(ID_FILE_OPEN)); },
         Command(ID_FILE_OPEN)},
        {"the disabled Prog button", [&] { return frame.ProgrammerBar().Button(ID_BAR_PROGRAM); },
         Command(ID_BAR_PROGRAM)},
        {"the workspace", [&] { return frame.centralWidget(); }, Window(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.helpContexts.clear();
        frame.RunCommand(ID_HELP_CONTEXT);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QWidget* widget = c.widget();
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return !m_ui.helpContexts.empty(); }));
        EXPECT_EQ(m_ui.helpContexts, std::vector<uint32_t>{c.context});
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    }
    EXPECT_EQ(PageOf(Command(ID_BAR_PROGRAM)), "program.html#program");
}

// ---- Device notes ------------------------------------------------------------------------------

class DeviceNotes : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        WriteProfileInt("Communications", "GotParallelPort", 0);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
        InstallDeviceWindows();
        m_ui.onPump = [] {
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        };
    }
    void TearDown() override {
        SetDeviceWindows(nullptr);
        SetUsbLinkLoader(nullptr);
        HelpTest::TearDown();
    }
    std::unique_ptr<CMainFrame> ConnectedVireo() {
        auto frame = std::make_unique<CMainFrame>();
        frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(m_emulator));
        m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE));
        EXPECT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
        frame->UpdateCommands();
        return frame;
    }

    CProgrammerEmulator m_emulator{MODEL_VIREO};
    CScopedFakeClock m_clock;
    Windows m_windows;
};

TEST_F(DeviceNotes, DeviceNoteOpensTheNoteOfTheSelectedDevice) {
    auto frame = ConnectedVireo();
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(ID_HELP_DEVICE_NOTE)->isEnabled()) << "no device";
    const struct {
        const char* device;
        uint16_t code;
        const char* page;
    } cases[] = {
        {"INTEL 2716, a UV EPROM", 0x1016, "note-1.html"},
        {"ATMEL AT29C010A, a 5 V flash", 0x2110, "note-2.html"},
        {"MCHIP PIC18F452, a microcontroller", 0x6452, "note-6.html"},
    };
    ScopedQtHelp qt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(c.code, 0));
        frame->UpdateCommands();
        ASSERT_TRUE(frame->Action(ID_HELP_DEVICE_NOTE)->isEnabled());
        frame->RunCommand(ID_HELP_DEVICE_NOTE);
        ASSERT_NE(CHelpWindow::Current(), nullptr);
        EXPECT_EQ(CHelpWindow::Current()->Page(), c.page);
        EXPECT_TRUE(CHelpWindow::Current()->isVisible());
    }
}

TEST_F(DeviceNotes, ADroppedDeviceTakesItsNoteWithIt) {
    auto frame = ConnectedVireo();
    ScopedQtHelp qt;
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x1016, 0));
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*frame, "Help", "Device Note"));
    ASSERT_NE(CHelpWindow::Current(), nullptr);
    EXPECT_EQ(CHelpWindow::Current()->Page(), "note-1.html");
    CHelpWindow::Current()->close();
    // No device now: the note of the one before is not offered.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0, 0));
    ASSERT_FALSE(frame->Vireo().GetDeviceTypeDlg().IsTypeSet());
    EXPECT_FALSE(GuiTest::ChooseMenuItem(*frame, "Help", "Device Note"));
    EXPECT_FALSE(frame->Action(ID_HELP_DEVICE_NOTE)->isEnabled());
    EXPECT_TRUE(CHelpWindow::Current() == nullptr || !CHelpWindow::Current()->isVisible());
}

TEST_F(DeviceNotes, ViewDeviceNoteOpensTheHighlightedDevicesNoteOverTheSelection) {
    auto frame = ConnectedVireo();
    ScopedQtHelp qt;
    CDeviceTypeDlg& model = frame->Vireo().GetDeviceTypeDlg();
    QString page;
    GuiTest::OnNextModal([&](QDialog& window) {
        // The checks stop at the first failed assertion; the dialog closes all the same.
        [&] {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return model.IsScanComplete(); }));
            auto* name = Find<QLineEdit>(window, "nameFilter");
            QTest::keyClicks(name, "GAL22V10");
            ASSERT_TRUE(
                GuiTest::WaitUntil([&] { return model.IsScanComplete() && !model.IsScanning(); }));
            auto* list = Find<QTreeView>(window, "deviceList");
            ASSERT_EQ(list->model()->rowCount(), 1);
            list->setCurrentIndex(list->model()->index(0, 0));
            auto* note = Find<QPushButton>(window, "noteButton");
            ASSERT_TRUE(note->isEnabled());
            note->click();
            ASSERT_NE(CHelpWindow::Current(), nullptr);
            page = CHelpWindow::Current()->Page();
            GuiTest::Screenshot(*CHelpWindow::Current(), "help-device-note");
        }();
        window.reject();
    });
    frame->RunCommand(ID_BAR_TYPE);
    EXPECT_EQ(page, "note-7.html");
}

// ---- The help window ---------------------------------------------------------------------------

TEST_F(HelpTest, TheHelpWindowGoesBackAndForwardAndFindsPagesByItsIndex) {
    CHelpWindow& help = CHelpWindow::Open(Window(143));
    EXPECT_EQ(help.Page(), "mode-selection.html");
    EXPECT_NE(help.windowTitle().indexOf("Mode Selection"), -1) << help.windowTitle().toStdString();
    // The page wears the manual's style sheet: its heading has the manual's colour.
    const QTextDocument* document = help.Browser()->document();
    QTextBlock heading = document->begin();
    while (heading.isValid() && heading.text() != "Mode Selection")
        heading = heading.next();
    ASSERT_TRUE(heading.isValid());
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor("#1d3b59"));
    // A link of the page, then back and forward.
    QTextBrowser* browser = help.Browser();
    browser->setSource(QUrl("qrc:/help/connect.html"));
    EXPECT_EQ(help.Page(), "connect.html");
    help.findChild<QAction*>("helpBack")->trigger();
    EXPECT_EQ(help.Page(), "mode-selection.html");
    help.findChild<QAction*>("helpForward")->trigger();
    EXPECT_EQ(help.Page(), "connect.html");
    help.findChild<QAction*>("helpContents")->trigger();
    EXPECT_EQ(help.Page(), CHelpWindow::kContents);

    // The index: typing narrows it; Enter opens the first entry left.
    auto* filter = Find<QLineEdit>(help, "helpIndexFilter");
    QTest::keyClicks(filter, "serial numbers");
    int shown = 0;
    for (int row = 0; row < help.Index()->count(); ++row)
        if (!help.Index()->item(row)->isHidden()) {
            ++shown;
            EXPECT_NE(
                help.Index()->item(row)->text().indexOf("serial numbers", 0, Qt::CaseInsensitive),
                -1);
        }
    EXPECT_GT(shown, 0);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_NE(help.Page(), CHelpWindow::kContents);
    GuiTest::Screenshot(help, "help-window-index");

    // No two entries read alike: a word of several pages names the page in each entry.
    std::set<std::string> entries;
    for (int row = 0; row < help.Index()->count(); ++row) {
        const std::string text = help.Index()->item(row)->text().toLower().toStdString();
        EXPECT_TRUE(entries.insert(text).second) << "the index lists \"" << text << "\" twice";
    }
}

TEST_F(HelpTest, ATopicTheManualLacksSaysSo) {
    const struct {
        uint32_t context;
        const char* says;
    } cases[] = {
        {Note(99), "no note of that number"},
        {Window(999), "no topic"},
    };
    for (const auto& c : cases) {
        CHelpWindow& help = CHelpWindow::Open(c.context);
        EXPECT_EQ(help.Page(), "");
        EXPECT_NE(help.Browser()->toPlainText().indexOf(c.says), -1)
            << help.Browser()->toPlainText().toStdString();
    }
    // Note 0 is a device without a note: a page of its own says so.
    CHelpWindow& help = CHelpWindow::Open(Note(0));
    EXPECT_EQ(help.Page(), "note-0.html");
    EXPECT_NE(help.Browser()->toPlainText().indexOf("has no device note"), -1);
}
