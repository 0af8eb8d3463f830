// The script language's windows, run for real offscreen: the job report with its panels and
// each prompt answered by keys and buttons, Abort during a run, a window the operator cannot
// close; the Select Active Script and Edit Script dialogs over their models.

#include "app/QtUiServices.h"
#include "controllers/SelectScriptDlg.h"
#include "platform/ShellState.h"
#include "script/EditScriptDlg.h"
#include "script/JobReportDlg.h"
#include "script/ui/EditScriptWindow.h"
#include "script/ui/HeadingPreview.h"
#include "script/ui/JobListBox.h"
#include "script/ui/JobReportWindow.h"
#include "script/ui/SelectScriptWindow.h"
#include "tests/script/FakeScriptController.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

using GuiTest::Find;

namespace {

// Drives the real windows offscreen and plays the operator. A window's exec() blocks, so each test
// first arranges what the operator will do (WhenPrompted for the job report, GuiTest::OnNextModal
// for the other dialogs) and only then opens the window. What the windows showed or did is checked
// from inside those actions. Results are checked after exec() has returned.
class ScriptWindows : public ::testing::Test {
protected:
    // Shell() is state shared by the whole process, so each test starts from a fresh one with a
    // Vireo set and TearDown clears it again.
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().model = MODEL_VIREO;
        Shell().family = FAMILY_VIREO;
        // Lets code that pumps through the UI services turn the real Qt loop. The dispatcher is
        // called directly because its processEvents returns whether it handled anything, while the
        // one of QApplication returns nothing.
        m_ui.onPump = [] {
            return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        };
        folder = MakeTestFolder("script-windows");
    }
    void TearDown() override { Shell() = CShellState{}; }

    // Runs the job report over the model with the run given; the action comes once the
    // window shows the prompt it waits for.
    void RunReport(CJobReportDlg& model, const std::function<void()>& run) {
        // The window calls the run from within exec(), which returns only once the window has
        // closed. That is why runs and actions may capture the test's locals by reference.
        CJobReportWindow window(model, run);
        window.exec();
    }
    // Calls the action once the report waits in a prompt. It looks from a timer, as the
    // prompt's own event loop runs inside the run, on top of whatever waits below it.
    void WhenPrompted(CJobReportDlg& model, std::function<void(QDialog&)> action) {
        // The function is shared because it must reach itself to be scheduled again. The closure
        // holds the pointer to its own function, a cycle that lasts until the function is cleared
        // after the action.
        auto look = std::make_shared<std::function<void()>>();
        *look = [&model, action, look] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A modal window alone is not enough: the report is already modal while its script
            // runs, and keys sent then would not meet the prompt.
            if (dialog && model.IsWaiting()) {
                // No new look is scheduled before the action returns, so an action that turns the
                // event loop itself is not entered a second time.
                action(*dialog);
                *look = nullptr;
                // Clearing the function has destroyed the closure this code belongs to. Nothing
                // captured may be used from here on; the function object itself is still held by
                // the timer's own copy of the pointer.
                return;
            }
            QTimer::singleShot(5, [look] {
                if (*look)
                    (*look)();
            });
        };
        // The first look waits for an event loop, so WhenPrompted returns at once and must be
        // called before RunReport, which blocks.
        QTimer::singleShot(0, [look] { (*look)(); });
    }

    // Answers and file names are queued here before the click that asks for them; boxes and beeps
    // collect what the operator would have seen and heard.
    CRecordingUi m_ui;
    std::string folder;
};

// A report as a production script fills it: heading, settings, panels and lamps.
void FillReport(CJobReportDlg& model) {
    model.SetHeadingLine(0, " ");
    model.SetHeadingLine(1, "                    ACME Production Line 3");
    model.SetHeadingLine(2, "                 Program and verify 27C256 EPROMs");
    model.SetHeadingLine(3, " ");
    model.ShowSettings(1);
    model.SetFormat(6);
    model.SetByteSelect(0);
    model.SetPolarity(0);
    model.SetFileAddress(0);
    model.SetDeviceName("27C256");
    model.ShowAdapter("-");
    model.SetVerifyVoltages(475, 525);
    model.SetVccVoltage(500);
    model.SetIdCheck(1);
    model.SetBlankCheck(1);
    model.SetMountCheck(0);
    model.SetRevCheck(1);
    model.SetVerifyCheck(1);
    model.SetFileName("/home/operator/jobs/27C256-FIRMWARE-V2.HEX");
    model.ShowFileName(1);
    model.SetPassCount(41);
    model.SetFailureCount(2);
    model.SetRequiredCount(57);
    model.ShowPasses(1);
    model.ShowFailures(1);
    model.ShowRequired(1);
}

// Nothing presses a button here: that RunReport returns at all shows that the window closes itself
// when the run ends.
TEST_F(ScriptWindows, JobReportRunsItsScriptAndClosesItself) {
    CJobReportDlg model;
    bool ran = false;
    bool modalDuringRun = false;
    RunReport(model, [&] {
        ran = true;
        modalDuringRun = QApplication::activeModalWidget() != nullptr;
        FillReport(model);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(modalDuringRun);
}

TEST_F(ScriptWindows, JobReportYesNoPromptByKeys) {
    CJobReportDlg model;
    // Mode 1 is the Yes/No prompt and mode 0 the OK prompt. The keys are sent in order to one
    // prompt, and the reply is what WaitForReply returns for them.
    struct Case {
        const char* name;
        int mode;
        std::vector<Qt::Key> keys;
        int reply;
        bool aborted;
    };
    // In the last case Y and N come before Return: if either key were taken, the reply would be
    // REPLY_YES or REPLY_NO and not REPLY_OK.
    const Case cases[] = {
        {"Y", 1, {Qt::Key_Y}, REPLY_YES, false},
        {"N", 1, {Qt::Key_N}, REPLY_NO, false},
        {"Enter answers OTHERREPLY", 1, {Qt::Key_Return}, REPLY_OK, false},
        {"Esc aborts", 1, {Qt::Key_Escape}, REPLY_ESC, true},
        {"Y and N do nothing in an OK prompt",
         0,
         {Qt::Key_Y, Qt::Key_N, Qt::Key_Return},
         REPLY_OK,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so that the abort left by the Esc case cannot reach the one
        // after it.
        CJobReportDlg prompt;
        int reply = -1;
        WhenPrompted(prompt, [&](QDialog& dialog) {
            auto* yes = Find<QPushButton>(dialog, "yesButton");
            auto* ok = Find<QPushButton>(dialog, "okButton");
            EXPECT_EQ(yes->isVisible(), c.mode == 1);
            EXPECT_EQ(ok->isVisible(), c.mode == 0);
            if (std::string(c.name) == "Y") {
                FillReport(prompt);
                GuiTest::Screenshot(dialog, "job-report-yes-no");
            }
            // The focus is looked up again for each key, as a real keyboard would have it, so the
            // test also covers where the prompt puts the focus.
            for (Qt::Key key : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key);
        });
        RunReport(prompt, [&] {
            prompt.AddMessageLine("");
            prompt.AddMessageLine("    Insert the next device and press Y to program it,");
            prompt.AddMessageLine("    N to skip it.");
            reply = prompt.WaitForReply(c.mode);
        });
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(prompt.IsAborted(), c.aborted);
    }
}

TEST_F(ScriptWindows, JobReportNumberPrompt) {
    CJobReportDlg model;
    int value = -1;
    int reply = -1;
    WhenPrompted(model, [&](QDialog& dialog) {
        auto* entry = Find<QLineEdit>(dialog, "numberEntry");
        ASSERT_TRUE(entry->isVisible());
        // The caller's value is -1 at this point, yet the entry starts at 0.
        EXPECT_EQ(entry->text(), "0");
        EXPECT_TRUE(entry->hasSelectedText());
        // The 0 is selected, so the 2 replaces it and the 5 follows; the x is refused. Without the
        // selection the digits would join the 0.
        QTest::keyClicks(entry, "25x");
        EXPECT_EQ(entry->text(), "25");
        GuiTest::Screenshot(dialog, "job-report-number");
        QTest::keyClick(entry, Qt::Key_Return);
    });
    RunReport(model, [&] {
        model.AddMessageLine("Enter number of devices required:");
        reply = model.WaitForNumber(value);
    });
    EXPECT_EQ(reply, REPLY_OK);
    EXPECT_EQ(value, 25);
    // A refused key is not silent: the x must have caused at least one beep.
    EXPECT_FALSE(m_ui.beeps.empty());
}

TEST_F(ScriptWindows, JobReportMenuSkipsLinesThatCannotBeChosen) {
    CJobReportDlg model;
    int index = 0;
    int reply = -1;
    WhenPrompted(model, [&](QDialog& dialog) {
        auto* list = Find<CJobListBox>(dialog, "menuList");
        ASSERT_TRUE(list->isVisible());
        // The first line is a title: the first choice is selected.
        EXPECT_EQ(list->currentRow(), 1);
        QTest::keyClick(list, Qt::Key_Down);
        // Lets work that the key press has queued finish before the row is read.
        QApplication::processEvents();
        EXPECT_EQ(list->currentRow(), 3); // past the separator
        // Qt keeps the current row and the selection apart, so a skip could move one and leave the
        // other on the separator. Both must be on row 3.
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->row(list->selectedItems().front()), 3);
        GuiTest::Screenshot(dialog, "job-report-menu");
        QTest::keyClick(list, Qt::Key_Return);
    });
    RunReport(model, [&] {
        FillReport(model);
        // The second argument says whether the line can be chosen. Rows 0 (the title) and 2 (the
        // separator) cannot; rows 1, 3 and 4 can.
        model.AddMenuItem("Choose the device to program", 0);
        model.AddMenuItem("AMD      27C010", 1);
        model.AddMenuItem("-------------------", 0);
        model.AddMenuItem("Intel    27C010", 1);
        model.AddMenuItem("Other", 1);
        index = 1;
        reply = model.WaitForMenuChoice(index);
    });
    EXPECT_EQ(reply, REPLY_OK);
    // The index counts every line of the menu, titles and separators included: the second choice,
    // Intel, is 3 and not 2.
    EXPECT_EQ(index, 3);
}

// What the Failures panel showed each time the job report was painted.
class CPaintWatch : public QObject {
public:
    explicit CPaintWatch(const CJobReportDlg& model) : m_model(model) {}
    // A filter sees the event before the window does, and returning false lets the window paint as
    // usual. It notes the model's text at that moment, not the pixels.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = m_model.FailuresText();
        return false;
    }
    // Stays empty until the first paint, which is what the test waits for.
    std::string painted;

private:
    const CJobReportDlg& m_model;
};

TEST_F(ScriptWindows, ACountIsPaintedBeforeTheNextBox) {
    CJobReportDlg model;
    std::string shownWhenBoxCame;
    RunReport(model, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        CPaintWatch watch(model);
        window->installEventFilter(&watch);
        // On the screen: painted once.
        window->update();
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !watch.painted.empty(); }));
        model.ShowFailures(1);
        // A device failed; the box of the next statement comes at once.
        model.SetFailureCount(1);
        m_ui.onBox = [&](const CRecordingUi::Box&) {
            // Read without turning the event loop, so the new count is here only if it was painted
            // before the box came. It is taken ahead of the screenshot, which may paint the window
            // again.
            shownWhenBoxCame = watch.painted;
            GuiTest::Screenshot(*window, "job-report-count-before-box");
        };
        MessageBoxText("Insert the next device");
        // The handler refers to locals of this run and must not outlive them.
        m_ui.onBox = nullptr;
        window->removeEventFilter(&watch);
    });
    EXPECT_EQ(shownWhenBoxCame, "Failures\r\n1");
}

// Abort, and Esc as the window's abort request, abort the run between prompts too; the window's
// close is no way out: it stays until the run has ended.
TEST_F(ScriptWindows, AbortOrEscDuringARunAbortsItAndNothingClosesTheWindowMeanwhile) {
    const struct {
        const char* name;
        std::function<void(QDialog&)> press;
    } roads[] = {
        {"Abort", [](QDialog& window) { Find<QPushButton>(window, "abortButton")->click(); }},
        {"Esc", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        CJobReportDlg model;
        // Both flags start at the failing value, so a run that leaves early cannot pass.
        bool stillOpen = false;
        bool abortedBefore = true;
        RunReport(model, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            window->close();
            stillOpen = window->isVisible();
            abortedBefore = model.IsAborted();
            GuiTest::Screenshot(*window, "job-report-running");
            // The timer fires only inside the wait below, so the press arrives while the run is
            // working and not in a prompt.
            QTimer::singleShot(20, [window, &road] { road.press(*window); });
            // The run pumps while a statement works, as the run driver does between lines.
            GuiTest::WaitUntil([&] { return model.IsAborted(); });
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_FALSE(abortedBefore);
        EXPECT_TRUE(model.IsAborted());
    }
}

TEST_F(ScriptWindows, SelectActiveScript) {
    WriteFileText(folder + "job.scr", "HEADING\r\n\"\t\tLine 3 production\"\r\n"
                                      "\"\t\tProgram and verify\"\r\nHEADING_END\r\n");
    CFakeScriptController controller;
    {
        std::string stored = folder + "job.scr";
        // Stores the path in the settings. The model built next is given no path and is expected
        // to show this one.
        CSelectScriptDlg(stored).SaveScriptSetting(-1);
    }
    CSelectScriptDlg model(controller);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* go = Find<QPushButton>(dialog, "goButton");
        auto* path = Find<QLabel>(dialog, "scriptPath");
        auto* preview = Find<CHeadingPreview>(dialog, "headingPreview");
        EXPECT_TRUE(go->isEnabled());
        EXPECT_EQ(path->toolTip().toStdString(), folder + "job.scr");
        EXPECT_TRUE(preview->IsShown());
        // The quote counts towards the tabs' columns, as the report's heading reader counts it.
        EXPECT_EQ(preview->Lines().value(0), QString(15, ' ') + "Line 3 production");
        GuiTest::Screenshot(dialog, "select-active-script");
        go->click();
        EXPECT_EQ(controller.runs.size(), 1u);
        // This button closes the script, not the dialog: what needs a script is disabled or
        // hidden, while New still works.
        Find<QPushButton>(dialog, "closeButton")->click();
        EXPECT_FALSE(go->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, "editButton")->isEnabled());
        EXPECT_FALSE(Find<QLabel>(dialog, "filenameLabel")->isEnabled());
        EXPECT_FALSE(preview->IsShown());
        GuiTest::Screenshot(dialog, "select-active-script-none");
        Find<QPushButton>(dialog, "newButton")->click();
        EXPECT_EQ(controller.edits.size(), 1u);
        Find<QPushButton>(dialog, "quitButton")->click();
    });
    CSelectScriptWindow window(model);
    window.exec();
    EXPECT_EQ(controller.name, "");
}

TEST_F(ScriptWindows, EditScriptNewScript) {
    CFakeScriptController controller;
    CEditScriptDlg model(controller);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Unsaved Script");
        auto* edit = Find<QPlainTextEdit>(dialog, "scriptEdit");
        // A new script counts as modified from the start, which is why Cancel asks further down
        // though little was typed.
        EXPECT_TRUE(edit->document()->isModified());
        EXPECT_TRUE(edit->toPlainText().startsWith("HEADING\n"));
        // Tab in the editor is a tab, not a move to the next control.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(edit->toPlainText().endsWith("HEADING_END\n\t"));
        auto* prototypes = Find<QComboBox>(dialog, "prototypes");
        EXPECT_EQ(prototypes->count(), 65);
        EXPECT_EQ(prototypes->itemText(0), "Access Time Setting");
        prototypes->setCurrentIndex(prototypes->findText("Label"));
        Find<QPushButton>(dialog, "insertButton")->click();
        EXPECT_TRUE(edit->toPlainText().endsWith("HEADING_END\n\t:LABEL\n"));
        EXPECT_EQ(Find<QLabel>(dialog, "lineCounter")->text(), "Line 8");
        GuiTest::Screenshot(dialog, "edit-script");
        // Cancel asks; Cancel in the question keeps the dialog with its text.
        m_ui.answers.push_back(IDCANCEL);
        Find<QPushButton>(dialog, "cancelButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        // OK saves through Save As.
        m_ui.files.push_back(folder + "new-job.txt");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    CEditScriptWindow window(model);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    // The extension chosen in Save As is replaced: new-job.txt is saved as new-job.SCR, and that
    // name becomes the controller's.
    EXPECT_EQ(controller.name, folder + "new-job.SCR");
    EXPECT_EQ(ReadFileText(folder + "new-job.SCR").substr(0, 8), "HEADING\n");
    // The one box is the question Cancel raised; saving with OK asked nothing more.
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Do you want to save script?");
}

TEST_F(ScriptWindows, EditScriptSaveKeepsTheFilesLineEnds) {
    CFakeScriptController controller;
    controller.name = folder + "job.scr";
    WriteFileText(controller.name, "; job\r\nEXIT\r\n");
    CEditScriptDlg model(controller);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), controller.name);
        auto* edit = Find<QPlainTextEdit>(dialog, "scriptEdit");
        EXPECT_FALSE(edit->document()->isModified());
        edit->moveCursor(QTextCursor::Start);
        QTest::keyClicks(edit, "NEW");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(edit->document()->isModified());
        Find<QPushButton>(dialog, "saveButton")->click();
        EXPECT_FALSE(edit->document()->isModified());
        // Nothing changed since: Cancel closes without asking.
        Find<QPushButton>(dialog, "cancelButton")->click();
    });
    CEditScriptWindow window(model);
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    // The editor works with bare line feeds, but the file had CR LF, so the typed line is saved
    // with CR LF like the old ones.
    EXPECT_EQ(ReadFileText(controller.name), "NEW\r\n; job\r\nEXIT\r\n");
    EXPECT_TRUE(m_ui.boxes.empty());
}

} // namespace
