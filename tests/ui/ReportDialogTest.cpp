// The operation report windows, run for real offscreen: they start the body from their
// timer, close or stay by its result, repeat, abort while the body pumps, and show each
// socket of a gang by its codes.

#include "app/QtUiServices.h"
#include "controllers/ControllerMessages.h"
#include "controllers/SerialSteps.h"
#include "controllers/ui/GangReportDlg.h"
#include "controllers/ui/OperationReportDlg.h"
#include "controllers/ui/ReportLamp.h"
#include "controllers/ui/ReportWindows.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "jtag/JamTypes.h"
#include "link/LinkMessages.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using GuiTest::Find;

namespace {

// Stands in for the programmer's controller: a report window calls back into it, it records the
// calls, and RunOperation hands over to a body that the test writes. Tests set the body, queue a
// handler for the window, then call DoModal, which returns only once the window has closed. The
// handler waits for codes to fill as its sign that the body was started, so codes has to be
// cleared between runs that share the fixture.
class CFakeController : public IOperationRunner {
public:
    // The code is recorded before the body runs. A body that doesn't pump still finishes before a
    // waiting handler can see the entry, as both share one thread. Without a body the run counts
    // as finished and returns 1.
    int RunOperation(int code) override {
        codes.push_back(code);
        return body ? body() : 1;
    }
    void OnReportClosing() override { ++closing; }
    // Set by the Repeat button and cleared when a report opens, so after DoModal the flag tells
    // how the latest showing ended, not an earlier one.
    void OnRepeatRequested() override { repeat = true; }
    void OnReportOpened() override { repeat = false; }

    // Bodies capture locals of the test by reference, often those of one loop pass, so each pass
    // assigns a new body before its DoModal.
    std::function<int()> body;
    std::vector<int> codes;
    int closing = 0;
    bool repeat = false;
};

// Holds what a report needs to run without a programmer. Report() builds the facade, the body
// fills it through its setters, and a handler queued before DoModal plays the user.
class ReportDialogTest : public ::testing::Test {
protected:
    // A report of a family whose body the test writes.
    CReportFacade& Report(int family, int model) {
        // Replaces the report of an earlier call and destroys it, so a reference returned before
        // is dead from here on. Loops fetch a new reference in each pass.
        m_report = std::make_unique<CReportFacade>(m_windows);
        m_report->SetModel(model);
        m_report->SetFamily(family);
        m_report->SetTitleId(family == FAMILY_HALCYON ? 1303 : 1300);
        // The 9 is the code that comes back through RunOperation, which is why a single run leaves
        // codes as {9}.
        m_report->SetOperation(&m_controller, 9);
        return *m_report;
    }
    // Presses the named button of the report once the body has run.
    void PressAfterBody(const char* button, const std::string& screenshot = {}) {
        // Queued before DoModal, since that call blocks. The captures are copies because the
        // handler runs after this method has returned and its parameters are gone.
        GuiTest::OnNextModal([this, button, screenshot](QDialog& dialog) {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
            if (!screenshot.empty())
                GuiTest::Screenshot(dialog, screenshot);
            if (auto* b = Find<QPushButton>(dialog, button)) {
                EXPECT_TRUE(b->isEnabled()) << button;
                b->click();
            }
        });
    }

    CRecordingUi m_ui;
    CQtReportWindows m_windows;
    CFakeController m_controller;
    // Declared last and so destroyed first, while the windows and the controller handed to it in
    // Report() still exist.
    std::unique_ptr<CReportFacade> m_report;
};

// The body reads the name of the active modal window, which can only be done while DoModal is
// running. It returns 0, so the window closes by itself and no handler is needed to press a
// button.
TEST_F(ReportDialogTest, FamilyOpensItsWindow) {
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET, FAMILY_PELICAN}) {
        SCOPED_TRACE(family);
        m_controller.codes.clear();
        CReportFacade& report = Report(family, family == FAMILY_HALCYON ? MODEL_HALCYON20 : 1);
        QString opened;
        m_controller.body = [&] {
            opened = QApplication::activeModalWidget()->objectName();
            return 0;
        };
        EXPECT_EQ(report.DoModal(), 0);
        // Only the Halcyon family gets the gang window; the other three share the single-site one.
        EXPECT_EQ(opened, family == FAMILY_HALCYON ? "gangReport" : "operationReport");
    }
}

// No handler is queued here: DoModal returns only if the window closes by itself on the 0. The
// status set by the body doesn't hold it open, no beep sounds, and the controller still hears of
// the closing once.
TEST_F(ReportDialogTest, BodyReturningZeroClosesAtOnce) {
    CReportFacade& report = Report(FAMILY_VIREO, 1);
    m_controller.body = [&] {
        report.SetStatus("Device failed");
        return 0;
    };
    EXPECT_EQ(report.DoModal(), 0);
    EXPECT_EQ(m_controller.codes, std::vector<int>{9});
    EXPECT_EQ(m_controller.closing, 1);
    EXPECT_TRUE(m_ui.beeps.empty());
}

// The body fills in a whole successful run and returns 1, which keeps the window up until OK is
// clicked. The handler reads the finished state in between, and DoModal then returns the body's 1.
TEST_F(ReportDialogTest, FinishedBodyLeavesTheReportOpenForTheUser) {
    CReportFacade& report = Report(FAMILY_VIREO, 1);
    m_controller.body = [&] {
        report.SetDeviceText("AMD Am27C512");
        report.SetSubStatus("/home/user/projects/board-rev-c/firmware/release/image-0042.hex");
        report.SetAddressRange(0, 0xFFFF, 0, 0xFFFF);
        report.SetStatus("Passed");
        // The arguments after the text are the socket, 0 on a single-site report, and the colour:
        // 1 for a pass, 2 for a failure. SetLampState takes its state first and the socket second.
        report.SetResultText("Device programmed and verified", 0, 1);
        report.SetLampState(1, 0);
        report.SetOverallResult(1);
        // The second argument is the number of hex digits shown, and the low ones are kept:
        // 1234ABCD with 4 digits reads "C/S = ABCD".
        report.SetChecksum(0x1234ABCD, 4, 0);
        report.SetCrc(0x4B37, 4);
        report.AddLogId(IDS_STEP_PROGRAMMING);
        report.Finish();
        return 1;
    };
    GuiTest::OnNextModal([&](QDialog& dialog) {
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
        EXPECT_TRUE(Find<QPushButton>(dialog, "okButton")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(dialog, "showReportButton")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, "abortButton")->isEnabled());
        EXPECT_EQ(Find<QLabel>(dialog, "checksumBox")->text(), "C/S = ABCD");
        EXPECT_EQ(Find<QLabel>(dialog, "crcBox")->text(), "CRC = 4B37");
        // The body never moves the progress itself; a finished run shows it full.
        EXPECT_EQ(Find<QProgressBar>(dialog, "progress")->value(), 100);
        EXPECT_EQ(Find<QLabel>(dialog, "stepLine")->text(), "Operation Complete");
        EXPECT_TRUE(Find<CReportLamp>(dialog, "resultLamp")->IsLit());
        EXPECT_FALSE(Find<CReportLamp>(dialog, "busyLamp")->IsLit());
        GuiTest::Screenshot(dialog, "operation-report-pass");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(report.DoModal(), 1);
    // The beep follows the overall result: 1 gives one plain beep, while the failing test below
    // sets 2 and gets the exclamation.
    EXPECT_EQ(m_ui.beeps, std::vector<BeepKind>{BeepKind::Plain});
    EXPECT_EQ(m_controller.closing, 1);
}

// A failure also returns 1, so the window stays up and the user can read the result and open the
// log. The 0 of the earlier tests is for closing at once, not for reporting an error.
TEST_F(ReportDialogTest, FailedBodyShowsItsFailureAndTheLog) {
    CReportFacade& report = Report(FAMILY_GARNET, MODEL_GARNET);
    report.EnableRepeat();
    m_controller.body = [&] {
        report.SetDeviceText("Atmel AT27C256R");
        report.SetSubStatus("Unsaved File");
        report.SetStatus("Device failed to verify");
        report.SetResultText("Verify failed at 00001F40", 0, 2);
        report.SetLampState(3, 0);
        report.SetOverallResult(2);
        report.AddLog("Verify error at 00001F40: read 00, expected FF");
        // The arguments are good and bad devices, in that order, so this run shows "Bad: 1".
        report.AddCounts(0, 1);
        report.Finish();
        return 1;
    };
    GuiTest::OnNextModal([&](QDialog& dialog) {
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
        EXPECT_EQ(Find<QLabel>(dialog, "badCount")->text(), "Bad: 1");
        EXPECT_TRUE(Find<QPushButton>(dialog, "repeatButton")->isVisible());
        GuiTest::Screenshot(dialog, "operation-report-fail");
        // Show Report lists the lines of the run.
        GuiTest::OnNextModal([](QDialog& log) {
            // This handler has to be queued before Show Report is clicked: the log opens as a
            // modal window of its own, and the click doesn't return until the log is accepted.
            // Only then is OK of the report reached.
            EXPECT_EQ(log.objectName(), "operationLog");
            GuiTest::Screenshot(log, "operation-log");
            log.accept();
        });
        Find<QPushButton>(dialog, "showReportButton")->click();
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_EQ(m_ui.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    // The log belongs to the report's site, not to the window, so it can still be read after the
    // window has closed.
    EXPECT_NE(report.Site().GetLog().find("Verify error at 00001F40"), std::string::npos);
}

// What a report says once its body has ended shows whole and true: a serial number's result of
// several lines starts at its first line, below the step line, with room for every line (not
// centred into less room, its "OK" half hidden under "Operation Complete"); a body broken off
// (a refused step, a stop) says so on its step line, never the step it was in ("Programming..."
// beside STOPPED).
TEST_F(ReportDialogTest, TheEndOfABodyShowsWholeAndTrue) {
    // The blank second line and the closing line break count towards the height, which makes this
    // text taller than the few words it shows.
    const std::string serial = "OK\n\nSerial No:\n00001234\n";
    for (const bool brokenOff : {false, true}) {
        SCOPED_TRACE(brokenOff ? "broken off" : "finished");
        CReportFacade& report = Report(FAMILY_VIREO, MODEL_VIREO);
        m_controller.codes.clear();
        m_controller.body = [&] {
            report.SetStatus(brokenOff ? "Operation refused by the programmer"
                                       : "Apply Serial No. Label");
            report.SetSubStatus("/tmp/jobs/DATA.BIN");
            report.AddLogId(IDS_STEP_PROGRAMMING);
            report.SetResultText(brokenOff ? LoadString(IDS_CTRL_SOCKET_STOPPED) : serial, 0,
                                 brokenOff ? 2 : 1);
            report.SetChecksum(0x875A, 4, 0);
            if (brokenOff)
                report.FinishBrokenOff();
            else
                report.Finish();
            return 1;
        };
        GuiTest::OnNextModal([&](QDialog& dialog) {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
            auto* step = Find<QLabel>(dialog, "stepLine");
            auto* result = Find<QLabel>(dialog, "resultText");
            EXPECT_EQ(step->text(), brokenOff ? "Operation Stopped" : "Operation Complete");
            EXPECT_TRUE(result->alignment() & Qt::AlignTop);
            // Both corners are mapped into the dialog's coordinates, since positions of two labels
            // compare only within one common frame.
            const QPoint resultTop = result->mapTo(&dialog, result->contentsRect().topLeft());
            const QPoint stepBottom = step->mapTo(&dialog, step->rect().bottomLeft());
            EXPECT_GT(resultTop.y(), stepBottom.y());
            // Measures the wrapped text at the label's real width, with a height of 10000 so that
            // the rectangle doesn't limit it. The serial text is measured in the broken-off pass
            // too, so the room must be there whatever the label shows.
            const QRect needed = result->fontMetrics().boundingRect(
                QRect(0, 0, result->contentsRect().width(), 10000), Qt::TextWordWrap,
                QString::fromStdString(serial));
            EXPECT_GE(result->contentsRect().height(), needed.height());
            GuiTest::Screenshot(dialog,
                                brokenOff ? "operation-report-stopped" : "operation-report-serial");
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
    }
}

// Repeat doesn't loop inside the window: it closes the window, DoModal returns 1 and the
// controller is told, and the caller then runs DoModal again. The same report serves both runs, so
// its counts add up: 1 good and 0 bad, then 0 good and 1 bad, give "Good: 1" and "Bad: 1".
TEST_F(ReportDialogTest, RepeatRunsAgainAndTheCountersAddUp) {
    CLog log;
    SetEventLog(&log);
    CReportFacade& report = Report(FAMILY_VIREO, 1);
    report.EnableRepeat();
    int runs = 0;
    m_controller.body = [&] {
        ++runs;
        report.AddCounts(runs == 1 ? 1 : 0, runs == 1 ? 0 : 1);
        report.Finish();
        return 1;
    };
    PressAfterBody("repeatButton");
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_TRUE(m_controller.repeat);
    // Without this the entry of the first run would satisfy the second handler's wait, and it
    // could press OK before the second body had run.
    m_controller.codes.clear();
    PressAfterBody("okButton");
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_FALSE(m_controller.repeat);
    EXPECT_EQ(report.Site().GoodText(), "Good: 1");
    EXPECT_EQ(report.Site().BadText(), "Bad: 1");
    // The log is a local of this test, so the global pointer to it is taken back before it goes
    // out of scope.
    SetEventLog(nullptr);
}

// The abort click arrives from a timer while the body is still running, so it gets through only if
// pumping serves events under the report window. Both kinds of window are tried.
TEST_F(ReportDialogTest, AbortDuringAPumpingBodyStopsIt) {
    CQtUiServices qt;
    // The real Qt services replace the current ones for this test, as the pump has to reach the Qt
    // event loop. The previous ones are put back at the end, before the local object is destroyed.
    IUiServices* previous = SetUiServices(&qt);
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON}) {
        SCOPED_TRACE(family);
        CReportFacade& report = Report(family, family == FAMILY_HALCYON ? MODEL_HALCYON40 : 1);
        bool sawAbort = false;
        m_controller.body = [&] {
            auto* dialog = QApplication::activeModalWidget();
            auto* abort = dialog->findChild<QPushButton*>("abortButton");
            EXPECT_TRUE(abort && abort->isEnabled());
            // The button is the timer's context object, so a click still pending when the button
            // is destroyed is dropped.
            QTimer::singleShot(20, abort, &QPushButton::click);
            // A transfer: blocks, pumping between them, until the user aborts.
            for (int block = 0; block < 100000 && !sawAbort; ++block) {
                ::PumpMessages();
                // The body learns of the abort only by asking the report after each pump. The
                // limit on blocks ends the loop with a failed check, not a hang, if the click is
                // never served.
                sawAbort = report.IsAborted() != 0;
            }
            return 0;
        };
        EXPECT_EQ(report.DoModal(), 0);
        EXPECT_TRUE(sawAbort);
    }
    SetUiServices(previous);
}

// JamExecute gets no chance to end by itself soon, so the body returns only if the player notices
// the abort. The path runs from the button to the report, from there through the host, which was
// given the report, to the player.
TEST_F(ReportDialogTest, AbortStopsAJamProgramThatLoopsForEver) {
    // The pass-through of a programmer that takes every pin byte.
    struct COpenLink : IJtagPinLink {
        int JamStart() override { return 0; }
        int JamEnd() override { return 0; }
        int SendPinByte(uint8_t, int& tdo) override {
            tdo = 0;
            return 0;
        }
        int Flush() override { return 0; }
    } link;
    CQtUiServices qt;
    IUiServices* previous = SetUiServices(&qt);
    // Three ways to be stuck: a bare jump, a loop that prints, and one single wait. 2147483647
    // microseconds are about 36 minutes, so the abort must be noticed inside the wait and not just
    // between statements.
    const std::string programs[] = {"L: GOTO L;\n", "L: PRINT \"pass\";\nGOTO L;\n",
                                    "WAIT 2147483647 USEC;\nEXIT 0;\n"};
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        CReportFacade& report = Report(FAMILY_VIREO, 1);
        CJamPortHost host(link, &report);
        CJamPlayer player(host);
        int status = -1;
        m_controller.body = [&] {
            auto* abort = QApplication::activeModalWidget()->findChild<QPushButton*>("abortButton");
            EXPECT_TRUE(abort && abort->isEnabled());
            QTimer::singleShot(20, abort, &QPushButton::click);
            status = player.JamExecute(program.data(), static_cast<int32_t>(program.size()),
                                       nullptr, nullptr, 1, nullptr, nullptr, nullptr);
            return 0;
        };
        EXPECT_EQ(report.DoModal(), 0);
        EXPECT_EQ(status, JAMC_ABORTED);
    }
    SetUiServices(previous);
}

// Long status texts wrap onto several lines and must push the file name down, not run into it. The
// file path is long as well, so both lines are under pressure.
TEST_F(ReportDialogTest, ALongStatusIsShownWholeAboveTheFileName) {
    struct Case {
        const char* status;
        const char* result;
        int colour;
    } cases[] = {
        {"Unknown JAM/STAPL exit result (300)", "", 0},
        {"Ln 1234:Unexpected statement type  in JAM/STAPL file (phase error)", "JAM\nFILE\nERR", 0},
        {"Ln 12:Syntax Error in JAM/STAPL file", "JAM\nFILE\nERR", 0},
        {"Ln 5:Aborted by user", "Aborted by user", 2},
    };
    for (const Case& c : cases) {
        const char* status = c.status;
        SCOPED_TRACE(status);
        CReportFacade& report = Report(FAMILY_VIREO, 1);
        m_controller.codes.clear();
        m_controller.body = [&] {
            // Set from inside the body, so it replaces the title that Report() chose while the
            // window is already up.
            report.SetTitleId(IDS_TITLE_PLAY_JAM);
            report.SetSubStatus("/home/user/projects/board-rev-c/cpld/release/cpld-0042.jam");
            report.SetStatus(status);
            report.SetResultText(c.result, 0, c.colour);
            report.SetLampState(3, 0);
            report.SetOverallResult(2);
            report.Finish();
            return 1;
        };
        GuiTest::OnNextModal([&](QDialog& dialog) {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
            auto* line = Find<QLabel>(dialog, "statusLine");
            auto* file = Find<QLabel>(dialog, "subStatusLine");
            ASSERT_TRUE(line && file);
            EXPECT_EQ(line->text().toStdString(), status);
            // Every line of the wrapped text has its room, and the file name its own, once
            // the window has laid itself out again.
            EXPECT_TRUE(GuiTest::WaitUntil([&] {
                // The height is compared with what the label needs at its present width. It is
                // polled because the new layout comes with later events, not with the change of
                // text.
                return line->height() >= line->heightForWidth(line->width()) &&
                       line->geometry().bottom() < file->geometry().top();
            })) << line->height()
                << " " << line->geometry().bottom() << " " << file->y();
            // The length of the status keeps the pictures apart: the first text has 35 characters
            // and gives "jam-report-35", the third has 36.
            GuiTest::Screenshot(dialog, "jam-report-" + std::to_string(line->text().size()));
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
    }
}

// Sixteen sockets get mixed results, so one wrong index between text, lamp and box would show. The
// handler works out the expected result with the same rule as the body.
TEST_F(ReportDialogTest, GangShowsEverySocketByItsCode) {
    CReportFacade& report = Report(FAMILY_HALCYON, MODEL_HALCYON40);
    report.SetMasterSplit(7);
    m_controller.body = [&] {
        report.SetDeviceText("Microchip 27C512A");
        for (int socket = 0; socket < 16; ++socket) {
            // Sockets 3, 8 and 13 fail, the other thirteen pass.
            const bool pass = socket % 5 != 3;
            report.SetResultText(pass ? "Pass" : "Verify\nfailed", socket, pass ? 1 : 2);
            report.SetLampState(pass ? 1 : 3, socket);
        }
        // Gives each of the eight boxes its own value. For i = 2 it is 0x1000 * 3 + 0xAB = 0x30AB,
        // the "30AB" expected in masterBox2.
        for (int i = 0; i < 8; ++i)
            report.SetChecksum(0x1000u * (i + 1) + 0xAB, 4, i);
        report.ShowMasterChecksums(1);
        report.SetOverallResult(2);
        report.Finish();
        return 1;
    };
    GuiTest::OnNextModal([&](QDialog& dialog) {
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
        for (int socket = 0; socket < 16; ++socket) {
            const std::string n = std::to_string(socket);
            auto* box = Find<QLabel>(dialog, ("socketBox" + n).c_str());
            auto* lamp = Find<CReportLamp>(dialog, ("socketLamp" + n).c_str());
            ASSERT_TRUE(box && lamp);
            EXPECT_TRUE(box->isVisible());
            const bool pass = socket % 5 != 3;
            EXPECT_EQ(box->text(), pass ? "Pass" : "Verify\nfailed");
            EXPECT_NE(box->styleSheet().indexOf(pass ? "#00ff00" : "#ff0000"), -1);
            if (pass) { // a failure blinks: its phase decides whether it is lit now
                EXPECT_TRUE(lamp->IsLit());
            }
        }
        EXPECT_EQ(Find<QLabel>(dialog, "masterBox2")->text(), "Master C/S:\n30AB");
        EXPECT_TRUE(Find<QLabel>(dialog, "masterBox7")->isVisible());
        EXPECT_EQ(Find<QLabel>(dialog, "modelName")->text(), "Halcyon40");
        GuiTest::Screenshot(dialog, "gang-report-16-fail");
        Find<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_EQ(m_controller.closing, 1);
}

// The window has all sixteen socket boxes whatever the model, and those beyond the model's count
// are hidden. That is why the check runs to 16 and not to the number of sockets.
TEST_F(ReportDialogTest, GangModelsShowOnlyTheirSockets) {
    const struct {
        int model;
        int sockets;
        const char* shot;
    } cases[] = {{MODEL_HALCYON10, 1, "gang-report-1-pass"},
                 {MODEL_HALCYON20, 8, "gang-report-8-row-pass"},
                 {MODEL_HALCYON50, 8, "gang-report-8-rows-pass"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        m_controller.codes.clear();
        CReportFacade& report = Report(FAMILY_HALCYON, c.model);
        report.SetMasterSplit(1);
        m_controller.body = [&] {
            for (int socket = 0; socket < c.sockets; ++socket) {
                report.SetResultText("Pass", socket, 1);
                report.SetLampState(1, socket);
            }
            // Eight digits keep the leading zeros: 00C0FFEE, not C0FFEE.
            report.SetChecksum(0x00C0FFEE, 8, 0);
            report.SetOverallResult(1);
            report.Finish();
            return 1;
        };
        GuiTest::OnNextModal([&](QDialog& dialog) {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
            for (int socket = 0; socket < 16; ++socket) {
                auto* box = Find<QLabel>(dialog, ("socketBox" + std::to_string(socket)).c_str());
                ASSERT_TRUE(box);
                EXPECT_EQ(box->isVisible(), socket < c.sockets) << socket;
            }
            EXPECT_EQ(Find<QLabel>(dialog, "checksumArea")->text(), "C/S = 00C0FFEE");
            GuiTest::Screenshot(dialog, c.shot);
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
    }
}

// Enter takes the button the user sees next: OK of a finished report; Repeat only where the
// single-site report gives it the focus after a run that completed. The gang report leaves the
// focus on OK, and no report repeats a run that was aborted or broken off.
TEST_F(ReportDialogTest, EnterClosesAFinishedReportOrRepeatsWhereOffered) {
    // An ABORTED case still ends with Finish(), so the report must itself remember the abort and
    // not offer Repeat for Enter. Only BROKEN_OFF ends through FinishBrokenOff().
    enum class End { COMPLETED, ABORTED, BROKEN_OFF };
    const struct {
        int family;
        int model;
        bool repeatMode;
        End end;
        bool repeats;
    } cases[] = {
        {FAMILY_HALCYON, MODEL_HALCYON20, false, End::COMPLETED, false},
        {FAMILY_HALCYON, MODEL_HALCYON20, true, End::COMPLETED, false},
        {FAMILY_HALCYON, MODEL_HALCYON40, true, End::ABORTED, false},
        {FAMILY_VIREO, MODEL_VIREO, false, End::COMPLETED, false},
        {FAMILY_VIREO, MODEL_VIREO, true, End::COMPLETED, true},
        {FAMILY_VIREO, MODEL_VIREO, true, End::ABORTED, false},
        {FAMILY_GARNET, MODEL_GARNET_C, true, End::BROKEN_OFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << GetModelName(c.model) << (c.repeatMode ? " repeat" : "")
                                        << " end " << static_cast<int>(c.end));
        m_controller.codes.clear();
        m_controller.repeat = false;
        CReportFacade& report = Report(c.family, c.model);
        if (c.repeatMode)
            report.EnableRepeat();
        // Filled by the handler and read by the body, which works only because the handler gets
        // its turn before the report starts the body.
        QDialog* shown = nullptr;
        m_controller.body = [&] {
            if (c.end == End::ABORTED && shown) {
                // click() runs the button's command before it returns, so the abort can be checked
                // on the next line without pumping.
                Find<QPushButton>(*shown, "abortButton")->click();
                EXPECT_TRUE(report.IsAborted());
            }
            const bool passed = c.end == End::COMPLETED;
            report.SetResultText(LoadString(passed ? IDS_CELL_OK : IDS_CELL_ABORTED), 0,
                                 passed ? 1 : 2);
            report.SetOverallResult(passed ? 1 : 2);
            if (c.end == End::BROKEN_OFF)
                report.FinishBrokenOff();
            else
                report.Finish();
            return 1;
        };
        bool closedByEnter = false;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            shown = &dialog;
            auto* ok = Find<QPushButton>(dialog, "okButton");
            // Waits for OK to be enabled and not for codes, because the focus that decides what
            // Enter does is settled at the end of the run.
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            // A test key goes straight to the widget named, so it is sent to the one with the
            // focus, as a real key would be. The dialog itself takes it when nothing has the
            // focus.
            QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(target, Qt::Key_Return);
            closedByEnter = GuiTest::WaitUntil([&] { return !dialog.isVisible(); });
            // Closes the window by hand if Enter didn't, so that DoModal returns and the test
            // reports a failure where it would otherwise hang.
            if (!closedByEnter)
                ok->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
        EXPECT_TRUE(closedByEnter);
        EXPECT_EQ(m_controller.repeat, c.repeats);
    }
}

// Esc closes a finished report as OK does, the gang report too. While the body runs it closes
// nothing: in the gang report it is the Abort button's command, in the single-site report of a
// Vireo or a Garnet it does nothing at all (Abort is the button that stops an operation).
TEST_F(ReportDialogTest, EscClosesAFinishedReportOfEitherKind) {
    const struct {
        int family;
        int model;
        bool escAborts;
    } cases[] = {{FAMILY_HALCYON, MODEL_HALCYON40, true},
                 {FAMILY_HALCYON, MODEL_HALCYON10, true},
                 {FAMILY_VIREO, MODEL_VIREO, false},
                 {FAMILY_GARNET, MODEL_GARNET_C, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModelName(c.model));
        m_controller.codes.clear();
        // All cases share one controller, so the count starts again here for the check that each
        // report closes once.
        m_controller.closing = 0;
        CReportFacade& report = Report(c.family, c.model);
        bool abortedByEsc = false;
        QDialog* shown = nullptr;
        m_controller.body = [&] {
            if (shown) {
                QTest::keyClick(shown, Qt::Key_Escape);
                abortedByEsc = report.IsAborted() != 0;
                EXPECT_TRUE(shown->isVisible());
            }
            // An abort in a gang's serial step: the sockets before it have their labels.
            const bool gang = c.family == FAMILY_HALCYON;
            // The first three sockets get a label in the neutral colour 0, the rest the aborted
            // text in colour 2. A model with one socket gets only the label, and the condition on
            // gang skips the loop for single-site reports.
            for (int socket = 0; gang && socket < GetSocketCount(c.model); ++socket)
                report.SetResultText(socket < 3 ? CSerialSteps::LabelText(Format("%04d", socket))
                                                : LoadString(IDS_CELL_ABORTED),
                                     socket, socket < 3 ? 0 : 2);
            if (!gang)
                report.SetResultText(LoadString(IDS_CTRL_ABORTED), 0, 2);
            report.SetStatusId(gang ? 1187 : 110);
            report.SetOverallResult(2);
            // An aborted body ends without completing, as the controllers end one.
            report.FinishBrokenOff();
            return 1;
        };
        bool closedByEsc = false;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            shown = &dialog;
            auto* ok = Find<QPushButton>(dialog, "okButton");
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            GuiTest::Screenshot(dialog, std::string("aborted-report-") + GetModelName(c.model));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            closedByEsc = GuiTest::WaitUntil([&] { return !dialog.isVisible(); });
            if (!closedByEsc)
                ok->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
        EXPECT_EQ(abortedByEsc, c.escAborts);
        EXPECT_TRUE(closedByEsc);
        EXPECT_EQ(m_controller.closing, 1); // as OK: the programmer back to idle
    }
}

// Every socket box of every gang model holds its longest texts whole: the five lines of a
// serial label, a long serial number on two lines, a continuity error.
TEST_F(ReportDialogTest, GangSocketBoxesHoldTheirWholeTexts) {
    const std::string texts[] = {
        CSerialSteps::LabelText("00001234"),
        CSerialSteps::LabelText("123456789ABC"),
        "Continuity Error\non pin number 12",
        "B/C\nFAIL\nAT\n0001FFFF",
    };
    // Walks the model numbers one by one, so each number between the two ends is taken to be a
    // gang model.
    for (int model = MODEL_HALCYON10; model <= MODEL_HALCYON90; ++model) {
        SCOPED_TRACE(GetModelName(model));
        m_controller.codes.clear();
        CReportFacade& report = Report(FAMILY_HALCYON, model);
        report.SetMasterSplit(1);
        const int sockets = GetSocketCount(model);
        m_controller.body = [&] {
            for (int socket = 0; socket < sockets; ++socket)
                report.SetResultText(texts[socket % 4], socket, socket % 4 == 2 ? 2 : 0);
            report.SetStatusId(IDS_STATUS_APPLY_SERIAL_LABELS);
            report.SetOverallResult(1);
            report.Finish();
            return 1;
        };
        GuiTest::OnNextModal([&](QDialog& dialog) {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_controller.codes.empty(); }));
            for (int socket = 0; socket < sockets; ++socket) {
                auto* box = Find<QLabel>(dialog, ("socketBox" + std::to_string(socket)).c_str());
                ASSERT_TRUE(box && box->isVisible());
                // Every line that shows anything is there.
                QString label = QString::fromStdString(texts[socket % 4]);
                // The box drops line breaks at the end of a text, so the expected text loses them
                // too. Blank lines inside it must stay.
                while (label.endsWith('\n'))
                    label.chop(1);
                EXPECT_EQ(box->text(), label) << socket;
                const QRect room = box->contentsRect();
                // Measures the text as the box draws it, wrapped and with its own alignment.
                // Wrapping alone doesn't ensure the width, since a single word longer than the
                // line sticks out, so width and height are both checked.
                const QRect needed = box->fontMetrics().boundingRect(
                    room, static_cast<int>(box->alignment()) | Qt::TextWordWrap, box->text());
                EXPECT_LE(needed.height(), room.height()) << socket;
                EXPECT_LE(needed.width(), room.width()) << socket;
            }
            GuiTest::Screenshot(dialog, std::string("gang-report-labels-") + GetModelName(model));
            Find<QPushButton>(dialog, "okButton")->click();
        });
        EXPECT_EQ(report.DoModal(), 1);
    }
}

} // namespace
