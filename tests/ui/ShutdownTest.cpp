// The end of the program on SIGTERM, SIGINT and SIGHUP, raised for real in the test process:
// a question that is up is cancelled and nothing is asked any more, windows that come up
// later are cancelled too, and a script run is aborted with the settings from before it put
// back, while the main window refuses to close under the run. A standard error whose reader
// has gone loses the text and ends nothing.

#include "app/Shutdown.h"
#include "app/MainFrame.h"
#include "app/QtUiServices.h"
#include "app/TermSignal.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/ReportWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/LinkMessages.h"
#include "link/UsbLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

// Counts the message boxes that show.
class CShowCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            ++shown;
        return false;
    }
    int shown = 0;
};

// An operation that finishes and leaves its report open for the operator.
class CFinishingRunner : public IOperationRunner {
public:
    int RunOperation(int) override {
        ran = true;
        return body();
    }
    void OnReportClosing() override { ++closing; }
    std::function<int()> body;
    bool ran = false;
    int closing = 0;
};

class Shutdown : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        log.emplace();
        SetEventLog(&*log);
    }
    void TearDown() override {
        ResetTermination();
        SetEventLog(nullptr);
    }
    std::string LogText() const { return ReadFileText(log->GetPath()); }

    std::optional<CLog> log;
};

TEST_F(Shutdown, ASignalCancelsTheWindowsAndNothingIsAskedAnyMore) {
    CQtUiServices qt;
    IUiServices* previous = SetUiServices(&qt);
    CShutdown shutdown([] { return nullptr; });
    CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });

    // The parallel-port question of a first start is up when the signal comes: it gets the
    // answer of Cancel, here No.
    GuiTest::OnNextModal([](QDialog&) { ::raise(SIGTERM); });
    EXPECT_EQ(MessageBoxText("Prevent the program looking for a parallel port?", MsgButtons::YesNo,
                             MsgIcon::Question),
              IDNO);
    EXPECT_TRUE(TerminationRequested());
    EXPECT_EQ(TerminationSignal(), SIGTERM);

    // Later questions are not shown at all.
    CShowCount boxes;
    qApp->installEventFilter(&boxes);
    EXPECT_EQ(MessageBoxText("Save changes to JOB.HEX?", MsgButtons::YesNoCancel), IDCANCEL);
    qApp->removeEventFilter(&boxes);
    EXPECT_EQ(boxes.shown, 0);

    // A window of the program's own that comes up meanwhile is cancelled as it comes, and so is
    // a second one; a repeated signal does no harm.
    for (int i = 0; i < 2; ++i) {
        QDialog dialog;
        // Only should the end fail to cancel it.
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(42); });
        if (i == 1)
            QTimer::singleShot(0, [] { ::raise(SIGINT); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    const std::string text = LogText();
    EXPECT_NE(text.find("Ending on SIGTERM"), std::string::npos);
    EXPECT_EQ(text.find("Ending on SIGINT"), std::string::npos);
    EXPECT_NE(text.find("Not shown, the program ends: Save changes to JOB.HEX?"),
              std::string::npos);
    // No run was going on: the program's own status stands.
    EXPECT_EQ(shutdown.ExitStatus(0), 0);
    SetUiServices(previous);
}

TEST_F(Shutdown, AClosedErrorPipeLosesOnlyTheTextAndSighupEndsAsSigtermDoes) {
    CShutdown shutdown([] { return nullptr; });
    CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
    // Standard error goes to a pipe whose reader has gone (`qel JOB.SCR 2>&1 | head -n 1`):
    // the write fails, and the program goes on.
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const int saved = ::dup(2);
    ::dup2(fds[1], 2);
    ::close(fds[1]);
    std::cerr << "qel: JOB.SCR: the second line" << std::endl;
    const bool lost = std::cerr.fail();
    std::cerr.clear();
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_TRUE(lost);
    EXPECT_FALSE(TerminationRequested());

    // A closed terminal or a dropped connection ends the program as SIGTERM does.
    ::raise(SIGHUP);
    EXPECT_TRUE(GuiTest::WaitUntil([] { return TerminationRequested(); }));
    EXPECT_EQ(TerminationSignal(), SIGHUP);
    EXPECT_NE(LogText().find("Ending on SIGHUP"), std::string::npos);
}

TEST_F(Shutdown, ASignalDuringARunAbortsItAndTheSettingsComeBack) {
    Shell() = CShellState{};
    WriteProfileInt("Communications", "GotParallelPort", 0);
    SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
    CRecordingUi ui;
    // The run's waits dispatch the program's events, the signal's among them.
    ui.onPump = [] {
        return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    };
    CScopedFakeClock clock;
    CScriptedConnectionWindows connection;
    CQtScriptShell windows;
    CScriptLanguage scripts;
    IScriptShell* shell = SetScriptShell(&windows);
    IScriptLanguage* language = SetScriptLanguage(&scripts);

    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = std::make_unique<CMainFrame>();
    frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
    connection.modeSelect.push_back(CScriptedConnectionWindows::Press(CONNECTION_ONLINE));
    ASSERT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x2010, 0));
    frame->Vireo().GetDeviceTypeDlg().SaveTypeSettings(-1);
    frame->UpdateCommands();

    CShutdown shutdown([&frame] { return frame.get(); });
    CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
    const std::string folder = MakeTestFolder("shutdown");
    WriteFileText(folder + "JOB.SCR", "TYPE 1256\r\nWAIT 100000\r\nSTATUS ON\r\n");
    frame->Vireo().ScriptFileName() = folder + "JOB.SCR";

    // Once the run waits, with the script's device selected: the run dispatches the timer's
    // events while it waits.
    bool closedDuringRun = true;
    bool signalled = false;
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (frame->Vireo().GetDeviceTypeDlg().GetDeviceCode() != 0x1256 || signalled)
            return;
        signalled = true;
        closedDuringRun = frame->close();
        ::raise(SIGTERM);
    });
    during.start();
    frame->RunCommand(ID_PROG_RUN_SCRIPT);
    during.stop();

    EXPECT_TRUE(signalled);
    // Closing under the run would store the script's settings as the user's.
    EXPECT_FALSE(closedDuringRun);
    // The run the signal aborted is the program's status, however it was started.
    EXPECT_EQ(shutdown.ExitStatus(0), 3);
    EXPECT_EQ(frame->Vireo().GetDeviceTypeDlg().GetDeviceCode(), 0x2010);
    EXPECT_NE(LogText().find("Script End"), std::string::npos);
    // The run ended long before the wait's end on the program's clock.
    EXPECT_LT(clock.Slept(), 100000000u);

    SetScriptLanguage(language);
    SetScriptShell(shell);
    SetUsbLinkLoader(nullptr);
    Shell() = CShellState{};
}

// A report that waits for OK once its operation has finished ends with the program, the gang
// report as the single-site one: a signal closes it as OK would, whatever the signal.
TEST_F(Shutdown, AFinishedReportWaitingForOkEndsWithTheProgram) {
    CQtReportWindows windows;
    const struct {
        int family, model, signal;
    } cases[] = {
        {FAMILY_HALCYON, MODEL_HALCYON40, SIGTERM},
        {FAMILY_HALCYON, MODEL_HALCYON10, SIGINT},
        {FAMILY_VIREO, MODEL_VIREO, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModelName(c.model));
        CShutdown shutdown([] { return nullptr; });
        CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
        CFinishingRunner runner;
        CReportFacade report(windows);
        report.SetModel(c.model);
        report.SetFamily(c.family);
        report.SetOperation(&runner, 9);
        runner.body = [&] {
            // A device failed: the report waits for the operator.
            report.SetResultText(LoadString(IDS_CELL_PROGRAM_FAIL_AT), 3, 2);
            report.SetOverallResult(2);
            report.Finish();
            return 1;
        };
        GuiTest::OnNextModal([&](QDialog& dialog) {
            // Only should the end fail to close it.
            QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(42); });
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return runner.ran; }));
            ::raise(c.signal);
        });
        EXPECT_EQ(report.DoModal(), 1);
        EXPECT_EQ(runner.closing, 1);
        ResetTermination();
    }
}

} // namespace
