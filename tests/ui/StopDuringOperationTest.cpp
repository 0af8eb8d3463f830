// A signal (SIGTERM, SIGHUP, raised for real) or a press of the operation report's Abort
// while a script's device operation waits for a slow programmer: a download, a blank check, a
// read. The run ends within two seconds of the program's clock (a signal aborts it; Abort ends
// the operation as aborted, never as passed, and the script goes on), a read cut short writes
// nothing, and the programmer answers the next command.

#include "app/MainFrame.h"
#include "app/Shutdown.h"
#include "app/TermSignal.h"
#include "controllers/OperationDialogs.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/ReportWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/UsbLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/Termination.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

// How the operation is stopped.
enum class Stop { TERM, HUP, ABORT };

struct Operation {
    const char* name;
    const char* line;
    // The operation is under way: the programmer works through the device.
    bool (*underWay)(CProgrammerEmulator&, size_t linesBefore);
};

bool LongOperationRuns(CProgrammerEmulator& emulator, size_t) { return emulator.IsBusy(); }
// The download's data is on its way: the header of the 27C010's 128 KiB went out (not those
// of the device-data records the type selection sends).
bool Downloading(CProgrammerEmulator& emulator, size_t before) {
    const auto& lines = emulator.Lines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind("FXP000400020000", 0) == 0)
            return true;
    return false;
}
// The device's bytes are coming: the upload was asked for.
bool Reading(CProgrammerEmulator& emulator, size_t before) {
    const auto& lines = emulator.Lines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind("FXR", 0) == 0)
            return true;
    return false;
}

const Operation kOperations[] = {
    {"a download", "PROGKEY NOSTOP IMAGE.BIN", &Downloading},
    {"a blank check", "BLANKKEY NOSTOP", &LongOperationRuns},
    {"a read", "READKEY NOSTOP OUT.BIN", &Reading},
};

class StopDuringOperation : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetTermination();
        log.emplace();
        SetEventLog(&*log);
        Shell() = CShellState{};
        WriteProfileInt("Communications", "GotParallelPort", 0);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
        m_dialogs = SetOperationDialogs(nullptr);
        InstallReportWindows();
        // The run's waits dispatch the program's events, the signal's among them.
        ui.onPump = [] {
            return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        };
        m_shell = SetScriptShell(&windows);
        m_language = SetScriptLanguage(&scripts);
        folder = MakeTestFolder("stop-during-operation");
    }
    void TearDown() override {
        SetScriptLanguage(m_language);
        SetScriptShell(m_shell);
        SetOperationReportFactory(nullptr);
        SetOperationDialogs(m_dialogs);
        SetUsbLinkLoader(nullptr);
        Shell() = CShellState{};
        ResetTermination();
        SetEventLog(nullptr);
    }
    std::string LogText() const { return ReadFileText(log->GetPath()); }

    std::optional<CLog> log;
    CRecordingUi ui;
    CScopedFakeClock clock;
    CScriptedConnectionWindows connection;
    CQtScriptShell windows;
    CScriptLanguage scripts;
    std::string folder;

private:
    IOperationDialogs* m_dialogs = nullptr;
    IScriptShell* m_shell = nullptr;
    IScriptLanguage* m_language = nullptr;
};

TEST_F(StopDuringOperation, TheRunEndsPromptlyAndTheOperationNeverPasses) {
    const std::vector<uint8_t> image(0x20000, 0x55);
    for (const Operation& op : kOperations)
        for (const Stop stop : {Stop::TERM, Stop::HUP, Stop::ABORT}) {
            const char* how = stop == Stop::TERM  ? "SIGTERM"
                              : stop == Stop::HUP ? "SIGHUP"
                                                  : "Abort";
            SCOPED_TRACE(std::string(op.name) + ", " + how);
            ResetTermination();
            std::filesystem::remove(folder + "OUT.BIN");
            std::ofstream(folder + "IMAGE.BIN", std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()),
                       static_cast<std::streamsize>(image.size()));
            // A programmer fifty times slower than a real one: every operation takes
            // minutes.
            CProgrammerEmulator emulator(MODEL_VIREO);
            CEmulatorSpeed slow = CEmulatorSpeed::Realistic();
            ASSERT_TRUE(CEmulatorSpeed::Parse("50", slow));
            emulator.SetSpeed(slow);
            auto frame = std::make_unique<CMainFrame>();
            frame->GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
            connection.modeSelect.push_back(CScriptedConnectionWindows::Press(CONNECTION_ONLINE));
            ASSERT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
            frame->UpdateCommands();
            CShutdown shutdown([&frame] { return frame.get(); });
            CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
            WriteFileText(folder + "JOB.SCR", std::string("TYPE 2010\r\n") + op.line + "\r\n");
            frame->Vireo().ScriptFileName() = folder + "JOB.SCR";

            const size_t before = emulator.Lines().size();
            uint64_t stoppedAt = 0;
            QTimer during;
            during.setInterval(1);
            QObject::connect(&during, &QTimer::timeout, [&] {
                if (stoppedAt || !op.underWay(emulator, before))
                    return;
                stoppedAt = clock.NowMs();
                if (stop == Stop::ABORT) {
                    QWidget* report = QApplication::activeModalWidget();
                    auto* abort = report ? report->findChild<QPushButton*>("abortButton") : nullptr;
                    ASSERT_TRUE(abort && abort->isEnabled());
                    abort->click();
                } else {
                    ::raise(stop == Stop::TERM ? SIGTERM : SIGHUP);
                }
            });
            // A report that stays open for the operator after Abort is closed by its OK.
            QTimer closer;
            closer.setInterval(1);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (!stoppedAt)
                    return;
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* ok = modal ? modal->findChild<QPushButton*>("okButton") : nullptr;
                    ok && ok->isEnabled() && ok->isVisible())
                    ok->click();
            });
            during.start();
            closer.start();
            const ScriptRunResult result = scripts.Run(frame->Vireo());
            const uint64_t took = clock.NowMs() - stoppedAt;
            during.stop();
            closer.stop();

            ASSERT_NE(stoppedAt, 0u) << "the operation never got under way";
            // Seconds on the program's clock from the stop to the end of the run.
            std::cout << "[ timing ] " << how << " during " << op.name << ": "
                      << static_cast<double>(took) / 1000 << " s\n";
            // A signal ends the run within two seconds; Abort ends the operation as the host
            // protocol has it (a read drains what the programmer still sends for 2 s).
            EXPECT_LT(took, stop == Stop::ABORT ? 3000u : 2000u);
            if (stop == Stop::ABORT) {
                // The operation ended as aborted; the script goes on and is told so.
                EXPECT_EQ(result.end, ScriptEnd::Completed);
                EXPECT_EQ(result.errorLevel, 1);
            } else {
                EXPECT_EQ(result.end, ScriptEnd::Aborted);
                EXPECT_NE(LogText().find(std::string("Ending on ") + how), std::string::npos);
            }
            EXPECT_FALSE(frame->Vireo().GetFrame().LastOperationPassed());
            EXPECT_FALSE(std::filesystem::exists(folder + "OUT.BIN"));

            // The programmer takes the next command.
            ResetTermination();
            emulator.SetSpeed(CEmulatorSpeed::Instant());
            EXPECT_EQ(frame->Vireo().GetProtocol().ReturnToIdle(), 1);
            EXPECT_FALSE(emulator.IsBusy());
            ui.boxes.clear();
        }
}

} // namespace
