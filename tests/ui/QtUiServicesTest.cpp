// The Qt services of the program: boxes answer by the button pressed, filters of the format
// table become Qt's, pumping does what is due only under a window made for the wait, help
// requests are kept.

#include "app/QtUiServices.h"
#include "platform/Log.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/WorkWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

TEST(QtUiServices, BoxAnswersWithTheButtonPressed) {
    const struct {
        MsgButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {{MsgButtons::Ok, QMessageBox::Ok, IDOK},
                 {MsgButtons::YesNo, QMessageBox::No, IDNO},
                 {MsgButtons::YesNoCancel, QMessageBox::Cancel, IDCANCEL},
                 {MsgButtons::OkCancel, QMessageBox::Ok, IDOK},
                 {MsgButtons::RetryCancel, QMessageBox::Retry, IDRETRY},
                 {MsgButtons::RetryCancel, QMessageBox::Cancel, IDCANCEL},
                 {MsgButtons::AbortRetryIgnore, QMessageBox::Abort, IDABORT},
                 {MsgButtons::AbortRetryIgnore, QMessageBox::Retry, IDRETRY},
                 {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, IDIGNORE}};
    CQtUiServices ui;
    for (const auto& c : cases) {
        QString shownText;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            shownText = box.text();
            box.button(c.press)->click();
        });
        EXPECT_EQ(ui.MessageBox("File is too big", "Error", c.buttons, MsgIcon::Exclamation),
                  c.answer);
        EXPECT_EQ(shownText, "File is too big");
    }
}

// Escape answers as closing the box would: Abort on a box that offers it (a not-blank device's
// Retry / Ignore / Abort), No or Cancel on a question, OK on a message.
TEST(QtUiServices, EscapeOnABoxPressesItsSafeButton) {
    const struct {
        MsgButtons buttons;
        int answer;
    } cases[] = {{MsgButtons::Ok, IDOK},
                 {MsgButtons::OkCancel, IDCANCEL},
                 {MsgButtons::YesNo, IDNO},
                 {MsgButtons::YesNoDefaultNo, IDNO},
                 {MsgButtons::YesNoCancel, IDCANCEL},
                 {MsgButtons::RetryCancel, IDCANCEL},
                 {MsgButtons::AbortRetryIgnore, IDABORT}};
    CQtUiServices ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        GuiTest::OnNextModal([&](QDialog& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // A box still up a moment later was not closed by Escape.
            QTimer::singleShot(1000, &dialog, [&dialog] {
                ADD_FAILURE() << "Escape left the box up";
                dialog.reject();
            });
        });
        EXPECT_EQ(
            ui.MessageBox("The device is not blank.", "Warning", c.buttons, MsgIcon::Exclamation),
            c.answer);
    }
}

TEST(QtUiServices, FormatTableFiltersBecomeNameFilters) {
    EXPECT_EQ(CQtUiServices::NameFilters("Intel Hexadecimal (*.hex;*.ihx)|*.hex;*.ihx|"
                                         "Binary (*.bin)|*.bin||"),
              (QStringList{"Intel Hexadecimal (*.hex *.ihx)", "Binary (*.bin)"}));
    EXPECT_TRUE(CQtUiServices::NameFilters("").isEmpty());
    EXPECT_TRUE(CQtUiServices::NameFilters("Odd|").isEmpty());
}

// A widget that counts its paints.
class CPaintCount : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The pump of every wait: until a window made for the wait is in front and holds input off
// the rest, the windows paint and nothing else is done (no timer is served, so nothing starts
// under the command that waits); under such a window whatever is due is done. A modal window
// of another kind in front (a settings window whose own command waits) counts for nothing.
TEST(QtUiServices, PumpingDoesWhatIsDueOnlyUnderTheWindowOfTheWait) {
    CQtUiServices ui;
    int fired = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    CPaintCount window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return window.paints > 0; }));
    QDialog settings;
    settings.setWindowModality(Qt::ApplicationModal);
    for (const bool settingsInFront : {false, true}) {
        SCOPED_TRACE(settingsInFront ? "a settings window in front" : "no window in front");
        if (settingsInFront)
            settings.show();
        timer.start();
        window.paints = 0;
        window.update();
        for (int i = 0; i < 50; ++i)
            EXPECT_FALSE(ui.PumpMessages());
        EXPECT_EQ(fired, 0);
        EXPECT_GT(window.paints, 0);
        timer.stop();
    }
    QDialog report;
    MarkWorkWindow(report);
    report.setWindowModality(Qt::ApplicationModal);
    report.show();
    timer.start();
    bool pumped = false;
    for (int i = 0; i < 1000 && fired == 0; ++i)
        pumped = ui.PumpMessages() || pumped;
    EXPECT_GT(fired, 0);
    EXPECT_TRUE(pumped);
    timer.stop();
}

TEST(QtUiServices, WaitCursorNestsWithTheOverride) {
    CQtUiServices ui;
    IUiServices* previous = SetUiServices(&ui);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetUiServices(previous);
}

TEST(QtUiServices, HelpRequestIsKeptAndLogged) {
    CLog log;
    SetEventLog(&log);
    CQtUiServices ui;
    ui.ShowContextHelp(256 + 12);
    EXPECT_EQ(ui.HelpRequests(), std::vector<uint32_t>{268});
    EXPECT_NE(ReadFileText(log.GetPath()).find("topic 268"), std::string::npos);
    SetEventLog(nullptr);
}

} // namespace
