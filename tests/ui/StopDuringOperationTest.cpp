// A signal (SIGTERM, SIGHUP, raised for real) or a press of the operation report's Abort
// while a script's device operation waits for a slow programmer: a download, a blank check, a
// read. The run ends within two seconds of the program's clock, as aborted (status 3), the
// operation never passes, a read cut short writes nothing, and the programmer answers the next
// command. Abort in every phase of every family's operations says so and counts the devices
// bad; Esc does not abort a single-site operation; a signal while a question is up lets
// nothing start.

#include "app/MainFrame.h"
#include "app/Shutdown.h"
#include "app/TermSignal.h"
#include "controllers/ControllerMessages.h"
#include "controllers/NeedBlankDlg.h"
#include "controllers/OperationDialogs.h"
#include "controllers/ScriptController.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/ReportWindows.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Log.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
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

class StopDuringOperation : public ScriptFrameTest {
protected:
    void SetUp() override {
        ScriptFrameTest::SetUp();
        ResetTermination();
        log.emplace();
        SetEventLog(&*log);
        // The run's waits dispatch the program's events, the signal's among them.
        UseReportWindows();
    }
    void TearDown() override {
        ResetTermination();
        SetEventLog(nullptr);
        ScriptFrameTest::TearDown();
    }
    std::string LogText() const { return ReadFileText(log->GetPath()); }

    std::optional<CLog> log;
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
            auto frame = Connect(emulator);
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
                stoppedAt = m_clock.NowMs();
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
                if (stoppedAt)
                    PressOkOfWaitingReport();
            });
            during.start();
            closer.start();
            const ScriptRunResult result = m_scripts.Run(frame->Vireo());
            const uint64_t took = m_clock.NowMs() - stoppedAt;
            during.stop();
            closer.stop();

            ASSERT_NE(stoppedAt, 0u) << "the operation never got under way";
            // Seconds on the program's clock from the stop to the end of the run.
            std::cout << "[ timing ] " << how << " during " << op.name << ": "
                      << static_cast<double>(took) / 1000 << " s\n";
            // A signal ends the run within two seconds; Abort ends the operation as the host
            // protocol has it (a read drains what the programmer still sends for 2 s).
            EXPECT_LT(took, stop == Stop::ABORT ? 3000u : 2000u);
            // The operation ended as aborted, and so did the run.
            EXPECT_EQ(result.end, ScriptEnd::Aborted);
            if (stop != Stop::ABORT) {
                EXPECT_NE(LogText().find(std::string("Ending on ") + how), std::string::npos);
            }
            EXPECT_FALSE(frame->Vireo().GetFrame().LastOperationPassed());
            EXPECT_FALSE(std::filesystem::exists(folder + "OUT.BIN"));

            // The programmer takes the next command.
            ResetTermination();
            emulator.SetSpeed(CEmulatorSpeed::Instant());
            EXPECT_EQ(frame->Vireo().GetProtocol().ReturnToIdle(), 1);
            EXPECT_FALSE(emulator.IsBusy());
            m_ui.boxes.clear();
        }
}

// ---- Abort and Esc in every phase ----------------------------------------------------------

// What the operator presses while the phase is under way.
enum class Press { ABORT_BUTTON, ESCAPE };

struct PhaseCase {
    const char* name;
    int model;
    // The statement between TYPE 2010 (a 128 KiB flash every family takes) and the statement
    // after it.
    const char* statement;
    // The phase is under way: the programmer's last line begins so (a long operation: and the
    // programmer is busy with it).
    const char* line;
    bool longOperation;
    // The operation works on the devices (not on the programmer's RAM): an abort makes them
    // rejects.
    bool onDevices;
    Press press = Press::ABORT_BUTTON;
};

const PhaseCase kPhaseCases[] = {
    {"Vireo program, erase", MODEL_VIREO, "PROGKEY NOSTOP IMAGE.BIN", "HXE", true, true},
    {"Vireo program, blank check", MODEL_VIREO, "PROGKEY NOSTOP IMAGE.BIN", "HXB", true, true},
    {"Vireo program, download", MODEL_VIREO, "PROGKEY NOSTOP IMAGE.BIN", "FXP000400020000", false,
     true},
    {"Vireo program, verify", MODEL_VIREO, "PROGKEY NOSTOP IMAGE.BIN", "FXR", false, true},
    {"Vireo blank check", MODEL_VIREO, "BLANKKEY NOSTOP", "HXB", true, true},
    {"Vireo erase", MODEL_VIREO, "ERASEKEY NOSTOP", "HXE", true, true},
    {"Vireo verify", MODEL_VIREO, "VERIFYKEY NOSTOP IMAGE.BIN", "FXR", false, true},
    {"Vireo read", MODEL_VIREO, "READKEY NOSTOP OUT.BIN", "FXR", false, true},
    {"Garnet program, blank check", MODEL_GARNET_C, "PROGKEY NOSTOP IMAGE.BIN", "FB", false, true},
    {"Garnet program, download", MODEL_GARNET_C, "PROGKEY NOSTOP IMAGE.BIN", "FP", false, true},
    {"Garnet program, read-back", MODEL_GARNET_C, "PROGKEY NOSTOP IMAGE.BIN", "FC", false, true},
    {"Garnet blank check", MODEL_GARNET_C, "BLANKKEY NOSTOP", "FB", false, true},
    {"Garnet erase", MODEL_GARNET_C, "ERASEKEY NOSTOP", "S01", false, true},
    {"Garnet verify", MODEL_GARNET_C, "VERIFYKEY NOSTOP IMAGE.BIN", "FR", false, true},
    {"Garnet read", MODEL_GARNET_C, "READKEY NOSTOP OUT.BIN", "FR", false, true},
    {"Halcyon program", MODEL_HALCYON40, "PROGKEY NOSTOP", "HXP", true, true},
    {"Halcyon blank check", MODEL_HALCYON40, "BLANKKEY NOSTOP", "HB", true, true},
    {"Halcyon erase", MODEL_HALCYON40, "ERASEKEY NOSTOP", "HE", true, true},
    {"Halcyon verify", MODEL_HALCYON40, "VERIFYKEY NOSTOP", "HV", true, true},
    {"Halcyon read", MODEL_HALCYON40, "READKEY", "HR", true, true},
    {"Halcyon blank check, Esc", MODEL_HALCYON40, "BLANKKEY NOSTOP", "HB", true, true,
     Press::ESCAPE},
    {"Halcyon download", MODEL_HALCYON40, "DOWNLOAD NOSTOP 0 1FFFF IMAGE.BIN 0", "FXP", false,
     false},
    {"Halcyon upload", MODEL_HALCYON40, "UPLOAD NOSTOP OUT.BIN", "FR", false, false},
};

// The lines that start work on a device or the programmer's RAM; questions, the status and
// the return to idle are not among them.
bool StartsWork(const std::string& line) {
    static const char* const kWork[] = {"HX", "HB", "HE",  "HV",  "HR", "HC", "HY", "HZ", "HA",
                                        "HS", "HJ", "FXP", "FXR", "FP", "FR", "FB", "FC", "S"};
    for (const char* work : kWork)
        if (line.rfind(work, 0) == 0)
            return true;
    return false;
}

// What came of one press.
struct PhaseOutcome {
    bool pressed = false;
    // The report stayed open for the operator after the press, with these lines.
    bool leftOpen = false;
    std::string status;
    std::string bad;
    std::string step;
    // The lines the programmer received from the press to the report's close.
    std::vector<std::string> linesAfter;
    std::vector<std::string> boxes;
    int exitStatus = -1;
    bool nextStatementRan = false;
};

class StopInEveryPhase : public StopDuringOperation {
protected:
    PhaseOutcome Run(const PhaseCase& c) {
        PhaseOutcome outcome;
        CProgrammerEmulator emulator(c.model);
        auto frame = Connect(emulator);
        IScriptController* controller =
            frame->Controller() ? frame->Controller()->Scripts() : nullptr;
        if (!controller)
            return outcome;
        // Devices that hold the image: an erase and a verify have their work, a blank check
        // its not blank device; a program starts from blank devices.
        const std::vector<uint8_t> image(0x20000, 0x55);
        WriteFileText(folder + "IMAGE.BIN", std::string(image.begin(), image.end()));
        emulator.SetDeviceSize(0x20000);
        const bool programs = std::string(c.statement).rfind("PROGKEY", 0) == 0;
        for (int s = 0; s < emulator.GetSocketCount() && !programs; ++s)
            emulator.Chip(s).Fill(0, image);
        std::filesystem::remove(folder + "OUT.BIN");
        WriteFileText(folder + "KEEP.TXT", "kept");
        WriteFileText(folder + "JOB.SCR",
                      std::string("TYPE 2010\r\n") + c.statement + "\r\nDELETE KEEP.TXT\r\n");
        controller->ScriptFileName() = folder + "JOB.SCR";
        // Fifty times slower than a real programmer: each phase takes seconds.
        CEmulatorSpeed slow = CEmulatorSpeed::Realistic();
        EXPECT_TRUE(CEmulatorSpeed::Parse("50", slow));
        emulator.SetSpeed(slow);
        m_ui.boxes.clear();

        size_t pressedAt = 0;
        const size_t before = emulator.Lines().size();
        QTimer during;
        during.setInterval(1);
        QObject::connect(&during, &QTimer::timeout, [&] {
            QWidget* report = QApplication::activeModalWidget();
            auto* abort = report ? report->findChild<QPushButton*>("abortButton") : nullptr;
            if (!abort)
                return;
            const auto& lines = emulator.Lines();
            if (!outcome.pressed) {
                const bool underWay = lines.size() > before + 1 &&
                                      lines.back().rfind(c.line, 0) == 0 &&
                                      (!c.longOperation || emulator.IsBusy());
                if (!underWay || !abort->isEnabled())
                    return;
                outcome.pressed = true;
                pressedAt = lines.size();
                if (c.press == Press::ABORT_BUTTON)
                    abort->click();
                else
                    QTest::keyClick(report, Qt::Key_Escape);
                return;
            }
            auto* ok = report->findChild<QPushButton*>("okButton");
            if (!ok || !ok->isEnabled() || !ok->isVisible())
                return;
            outcome.leftOpen = true;
            std::string shot = std::string("aborted-") + c.name;
            std::replace_if(
                shot.begin(), shot.end(), [](char ch) { return !std::isalnum(ch); }, '-');
            GuiTest::Screenshot(*report, shot);
            outcome.status = report->findChild<QLabel*>("statusLine")->text().toStdString();
            outcome.bad = report->findChild<QLabel*>("badCount")->text().toStdString();
            outcome.step = report->findChild<QLabel*>("stepLine")->text().toStdString();
            outcome.linesAfter.assign(lines.begin() + static_cast<std::ptrdiff_t>(pressedAt),
                                      lines.end());
            ok->click();
        });
        during.start();
        const ScriptRunResult result = m_scripts.Run(*controller);
        during.stop();
        for (const CRecordingUi::Box& box : m_ui.boxes)
            outcome.boxes.push_back(box.text);
        outcome.exitStatus = ScriptExitStatus(result);
        outcome.nextStatementRan = !std::filesystem::exists(folder + "KEEP.TXT");
        // The programmer takes the next command.
        emulator.SetSpeed(CEmulatorSpeed::Instant());
        EXPECT_EQ(controller->ScriptDevice()->GetProtocol().GetStatus(), 1);
        return outcome;
    }
};

// Abort in any phase of any family's operation: the report stays open and says "Aborted by
// user", not that the operation completed, the devices count as rejects, no question is asked and
// no further work starts; the run ends as aborted (status 3) without the statement after it. The
// gang report's Esc is its Abort, and the RAM's transfers end the run alike.
TEST_F(StopInEveryPhase, AbortSaysSoCountsTheDevicesAndEndsTheRun) {
    for (const PhaseCase& c : kPhaseCases) {
        SCOPED_TRACE(c.name);
        const PhaseOutcome outcome = Run(c);
        ASSERT_TRUE(outcome.pressed) << "the phase never got under way";
        EXPECT_EQ(outcome.exitStatus, 3);
        EXPECT_FALSE(outcome.nextStatementRan);
        EXPECT_FALSE(std::filesystem::exists(folder + "OUT.BIN"));
        for (const std::string& line : outcome.linesAfter)
            EXPECT_FALSE(StartsWork(line)) << line;
        // The operation did not complete, and its report does not say that it did.
        if (outcome.leftOpen) {
            EXPECT_NE(outcome.step, LoadString(IDS_STEP_COMPLETE));
        }
        if (!c.onDevices)
            continue;
        EXPECT_TRUE(outcome.boxes.empty()) << ::testing::PrintToString(outcome.boxes);
        EXPECT_TRUE(outcome.leftOpen);
        EXPECT_EQ(outcome.status, LoadString(IDS_CTRL_ABORTED));
        const int sockets = c.model == MODEL_HALCYON40 ? 16 : 1;
        EXPECT_EQ(outcome.bad, Format("Bad: %d", sockets));
    }
}

// Esc while a single-site operation runs is no Abort: the device is programmed to its end and
// the run goes on.
TEST_F(StopInEveryPhase, EscDoesNotStopASingleSiteOperation) {
    const PhaseCase cases[] = {
        {"Vireo program, download", MODEL_VIREO, "PROGKEY NOSTOP IMAGE.BIN", "FXP000400020000",
         false, true, Press::ESCAPE},
        {"Garnet program, download", MODEL_GARNET_C, "PROGKEY NOSTOP IMAGE.BIN", "FP", false, true,
         Press::ESCAPE},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PhaseOutcome outcome = Run(c);
        ASSERT_TRUE(outcome.pressed);
        // The device passed: its report closed by itself.
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_TRUE(outcome.nextStatementRan);
        EXPECT_TRUE(outcome.boxes.empty()) << ::testing::PrintToString(outcome.boxes);
    }
}

} // namespace

namespace {

// ---- A signal while a question is up -------------------------------------------------------

struct QuestionCase {
    const char* name;
    int model;
    // What the device holds before the run, every byte; 0xFF: blank.
    uint8_t held;
    // The file: IMAGE.BIN fits the 2716, BIG.BIN is two of them (a set of devices?).
    const char* file;
    // The signal comes while this question is up: a box whose text begins so, or (none) the
    // Need Blank Device dialog.
    const char* question;
    // The answers that let the programming go on, the last given after the signal: of the
    // boxes, or of the Need Blank Device dialog.
    std::vector<int> answers;
    // What the device holds at the end, every byte: what it held, or the first device's part
    // of the file programmed before the question.
    uint8_t kept;
};

const QuestionCase kQuestionCases[] = {
    {"Vireo, a file larger than the device",
     MODEL_VIREO,
     0xFF,
     "BIG.BIN",
     "File is larger",
     {IDYES},
     0xFF},
    {"Garnet, a file larger than the device",
     MODEL_GARNET_C,
     0xFF,
     "BIG.BIN",
     "File is larger",
     {IDYES},
     0xFF},
    {"Vireo, a device not blank",
     MODEL_VIREO,
     0x3C,
     "IMAGE.BIN",
     "The device is not blank",
     {IDIGNORE},
     0x3C},
    {"Garnet, a device not blank",
     MODEL_GARNET_C,
     0x3C,
     "IMAGE.BIN",
     nullptr,
     {CNeedBlankDlg::RESULT_IGNORE},
     0x3C},
    {"Vireo, the next device of a set",
     MODEL_VIREO,
     0xFF,
     "BIG.BIN",
     "Insert next device",
     {IDYES, IDOK},
     0x5A},
    {"Garnet, the next device of a set",
     MODEL_GARNET_C,
     0xFF,
     "BIG.BIN",
     "Insert next device",
     {IDYES, IDOK},
     0x5A},
};

// SIGTERM, raised for real while a question of a script's PROGKEY is up, and the question
// then answered so that programming would go on: nothing is sent that works on a device, the
// device keeps what it held, and the run ends as aborted (status 3).
TEST_F(StopDuringOperation, ASignalWhileAQuestionIsUpStartsNothing) {
    const std::vector<uint8_t> image = TestPattern(0x800, 7);
    WriteFileText(folder + "IMAGE.BIN", std::string(image.begin(), image.end()));
    WriteFileText(folder + "BIG.BIN", std::string(0x1000, '\x5A'));
    for (const QuestionCase& c : kQuestionCases) {
        SCOPED_TRACE(c.name);
        ResetTermination();
        CProgrammerEmulator emulator(c.model);
        auto frame = Connect(emulator);
        ASSERT_TRUE(frame->Controller());
        IScriptController* controller = frame->Controller()->Scripts();
        emulator.SetDeviceSize(0x800);
        emulator.Chip(0).Fill(0, std::vector<uint8_t>(0x800, c.held));
        CShutdown shutdown([&frame] { return frame.get(); });
        CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
        WriteFileText(folder + "JOB.SCR", std::string("TYPE 1016\r\nPROGKEY ") + c.file + "\r\n");
        controller->ScriptFileName() = folder + "JOB.SCR";

        size_t asked = 0;
        auto signalNow = [&] {
            asked = emulator.Lines().size();
            ::raise(SIGTERM);
            for (int i = 0; i < 1000 && !TerminationRequested(); ++i)
                QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        };
        m_ui.boxes.clear();
        m_ui.answers.assign(c.answers.begin(), c.answers.end());
        CScriptedDialogs dialogs;
        if (c.question) {
            m_ui.onBox = [&](const CRecordingUi::Box& box) {
                if (box.text.rfind(c.question, 0) == 0)
                    signalNow();
            };
        } else {
            dialogs.onNeedBlank = [&](CNeedBlankDlg&) {
                signalNow();
                return c.answers.back();
            };
        }
        const ScriptRunResult result = m_scripts.Run(*controller);
        m_ui.onBox = nullptr;

        ASSERT_NE(asked, 0u) << "the question never came";
        EXPECT_TRUE(TerminationRequested());
        EXPECT_EQ(ScriptExitStatus(result), 3);
        const auto& lines = emulator.Lines();
        for (size_t i = asked; i < lines.size(); ++i)
            EXPECT_FALSE(StartsWork(lines[i])) << lines[i];
        for (uint32_t a = 0; a < 0x800; ++a)
            if (emulator.Chip(0).Get(a) != c.kept) {
                ADD_FAILURE() << "the device holds " << int(emulator.Chip(0).Get(a)) << " at " << a;
                break;
            }
        EXPECT_NE(LogText().find("Ending on SIGTERM"), std::string::npos);
    }
}

} // namespace
