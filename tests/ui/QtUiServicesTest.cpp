// The Qt services of the program: boxes answer by the button pressed, filters of the format
// table become Qt's, pumping dispatches what waits, help requests are kept.

#include "app/QtUiServices.h"
#include "platform/Log.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

TEST(QtUiServices, FormatTableFiltersBecomeNameFilters) {
    EXPECT_EQ(CQtUiServices::NameFilters("Intel Hexadecimal (*.hex;*.ihx)|*.hex;*.ihx|"
                                         "Binary (*.bin)|*.bin||"),
              (QStringList{"Intel Hexadecimal (*.hex *.ihx)", "Binary (*.bin)"}));
    EXPECT_TRUE(CQtUiServices::NameFilters("").isEmpty());
    EXPECT_TRUE(CQtUiServices::NameFilters("Odd|").isEmpty());
}

TEST(QtUiServices, PumpingDispatchesWhatWaits) {
    CQtUiServices ui;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return ui.PumpMessages() && ran; }));
    EXPECT_TRUE(ran);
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
