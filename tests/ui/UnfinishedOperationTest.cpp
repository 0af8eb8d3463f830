// A script's operation that did not finish, run in the real main window against the emulated
// programmer: a Halcyon's download into its RAM that was corrupted on the way, broken off by
// the programmer or aborted by the operator ends the run (failed, or aborted for Abort), and
// the PROGKEY after it never programs the sockets from what reached the RAM. The same holds
// for the other RAM statements (UPLOAD, CLEAR_RAM); a single-socket APPEND that did not
// finish says so in ERRORLEVEL, as every failed device operation does.

#include "app/MainFrame.h"
#include "app/Shutdown.h"
#include "app/TermSignal.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/OperationDialogs.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/ReportWindows.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/LinkTimeout.h"
#include "link/UsbLink.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/Termination.h"
#include "script/ScriptLanguage.h"
#include "script/ui/QtScriptShell.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

namespace {

constexpr uint32_t kImageSize = 0x10000;

// What goes wrong while the statement's operation runs.
enum class Trouble {
    None,       // nothing: the operation finishes
    Corrupt,    // the data of the transfer changes on the way (its checksum fails)
    Break,      // the programmer breaks the transfer off after eight blocks
    Silent,     // the programmer says nothing any more
    RefuseFill, // the programmer refuses the RAM fill
    Abort,      // the operator presses Abort in the operation's report
    Signal,     // SIGTERM comes (a service stop)
};

struct Case {
    const char* name;
    int model;
    // The script after its TYPE line.
    const char* lines;
    Trouble trouble;
    // The command of the statement's operation that the trouble comes with (a regular
    // expression); for Abort, the operation is under way once the programmer has it.
    const char* troubleAt;
    ScriptEnd end;
    int errorLevel;
    // A box that says why (nullptr: not looked at).
    const char* box;
};

// The headers of the transfers of the image (all of it, or the append's 4 KiB; an upload's
// first), and the RAM fill.
constexpr const char* kImageDownload = "^FXP.{4}00010000";
constexpr const char* kImageUpload = "^FX?R";
constexpr const char* kAppendDownload = "^FXP.{4}00001000";
constexpr const char* kRamFill = "^HXK";

const Case kCases[] = {
    // The download finishes: the sockets are programmed from it.
    {"a download", MODEL_HALCYON40, "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n",
     Trouble::None, kImageDownload, ScriptEnd::Completed, 0, nullptr},
    {"a corrupted download", MODEL_HALCYON40,
     "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n", Trouble::Corrupt, kImageDownload,
     ScriptEnd::Failed, 0, "WARNING: File checksum error"},
    {"a download broken off", MODEL_HALCYON40,
     "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n", Trouble::Break, kImageDownload,
     ScriptEnd::Failed, 0, nullptr},
    {"an aborted download", MODEL_HALCYON40,
     "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n", Trouble::Abort, kImageDownload,
     ScriptEnd::Aborted, 0, "Aborted by user"},
    // No user aborted: the box says which signal ended the program.
    {"a download ended by a signal", MODEL_HALCYON40,
     "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n", Trouble::Signal, kImageDownload,
     ScriptEnd::Aborted, 0, "Stopped: the program was told to end by SIGTERM"},
    // The RAM's clear before the download was aborted: no data goes.
    {"an aborted clear before a download", MODEL_HALCYON40,
     "DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n", Trouble::Abort, kRamFill,
     ScriptEnd::Aborted, 0, nullptr},
    {"a corrupted upload", MODEL_HALCYON40, "UPLOAD NOSTOP OUT.BIN\r\nPROGKEY NOSTOP\r\n",
     Trouble::Corrupt, kImageUpload, ScriptEnd::Failed, 0, nullptr},
    {"an aborted upload", MODEL_HALCYON40, "UPLOAD NOSTOP OUT.BIN\r\nPROGKEY NOSTOP\r\n",
     Trouble::Abort, kImageUpload, ScriptEnd::Aborted, 0, nullptr},
    {"a refused RAM clear", MODEL_HALCYON40, "CLEAR_RAM\r\nPROGKEY NOSTOP\r\n", Trouble::RefuseFill,
     kRamFill, ScriptEnd::Failed, 0, nullptr},
    {"an aborted RAM clear", MODEL_HALCYON40, "CLEAR_RAM\r\nPROGKEY NOSTOP\r\n", Trouble::Abort,
     kRamFill, ScriptEnd::Aborted, 0, nullptr},
    // A device operation whose link failed (its bytes arrived other than sent, the link broke,
    // the programmer fell silent): the run ends there with its reason, as the device's state is
    // unknown; the operation's failure stays in ERRORLEVEL.
    {"a corrupted append", MODEL_VIREO, "APPEND NOSTOP 0 FFF DATA.BIN 0\r\nSTATUS ON\r\n",
     Trouble::Corrupt, kAppendDownload, ScriptEnd::Failed, 1, "WARNING: File checksum error"},
    {"an append broken off", MODEL_VIREO, "APPEND NOSTOP 0 FFF DATA.BIN 0\r\nSTATUS ON\r\n",
     Trouble::Break, kAppendDownload, ScriptEnd::Failed, 1, nullptr},
    {"a program broken off", MODEL_VIREO, "PROGKEY NOSTOP DATA.BIN\r\nSTATUS ON\r\n",
     Trouble::Break, "^FXP.{4}00020000", ScriptEnd::Failed, 1, "Fatal communications error"},
    {"a verify broken off", MODEL_VIREO, "VERIFYKEY NOSTOP DATA.BIN\r\nSTATUS ON\r\n",
     Trouble::Break, kImageUpload, ScriptEnd::Failed, 1, "Fatal communications error"},
    {"a read broken off", MODEL_VIREO, "READKEY NOSTOP OUT.BIN\r\nSTATUS ON\r\n", Trouble::Break,
     kImageUpload, ScriptEnd::Failed, 1, "Fatal communications error"},
    // The gang falls silent during its read: the next statement is never tried on the link.
    {"a gang silent in its read", MODEL_HALCYON40, "READKEY\r\nPROGKEY NOSTOP\r\n", Trouble::Silent,
     "^HR", ScriptEnd::Failed, 1, "Fatal communications error"},
};

// The emulator's transport, which lets the test act on each command as it goes out.
class CWatchedTransport : public CEmulatorTransport {
public:
    using CEmulatorTransport::CEmulatorTransport;
    int PutS(const char* text) override {
        if (onSend)
            onSend(text);
        return CEmulatorTransport::PutS(text);
    }
    std::function<void(const std::string&)> onSend;
};

class UnfinishedOperation : public ScriptFrameTest {
protected:
    void SetUp() override {
        ScriptFrameTest::SetUp();
        UseReportWindows();
        // A programmer that falls silent is given up after seconds, not a minute, of the
        // program's clock (each of its milliseconds is a look at the window's events).
        SetLinkTimeoutMs(5000);
        std::mt19937 random(63);
        image.resize(kImageSize);
        for (uint8_t& byte : image)
            byte = static_cast<uint8_t>(random());
        std::ofstream(folder + "DATA.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    void TearDown() override {
        SetLinkTimeoutMs(kDefaultLinkTimeoutMs);
        ResetTermination();
        ScriptFrameTest::TearDown();
    }

    std::vector<uint8_t> image;
};

bool SentSince(const CProgrammerEmulator& emulator, size_t before, const std::string& prefix) {
    const auto& lines = emulator.Lines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST_F(UnfinishedOperation, EndsTheRunAndNothingIsProgrammedFromIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder + "OUT.BIN");
        CProgrammerEmulator emulator(c.model);
        emulator.SetDeviceSize(kImageSize);
        if (c.trouble == Trouble::Abort || c.trouble == Trouble::Signal) {
            // Ten times slower than a real programmer: the stop comes while it works.
            CEmulatorSpeed slow = CEmulatorSpeed::Realistic();
            ASSERT_TRUE(CEmulatorSpeed::Parse("10", slow));
            emulator.SetSpeed(slow);
        }
        auto transport = std::make_unique<CWatchedTransport>(emulator);
        CWatchedTransport& watched = *transport;
        auto frame = Connect(std::move(transport));
        CShutdown shutdown([&frame] { return frame.get(); });
        CTermSignal term([&](int signal) { shutdown.OnSignal(signal); });
        const bool gang = c.model != MODEL_VIREO;
        CHostProgrammerCtrl& controller =
            gang ? static_cast<CHostProgrammerCtrl&>(frame->Halcyon()) : frame->Vireo();
        WriteFileText(folder + "JOB.SCR",
                      std::string(gang ? "TYPE 1512\r\n" : "TYPE 2010\r\n") + c.lines);
        controller.ScriptFileName() = folder + "JOB.SCR";

        // The trouble comes with the statement's operation.
        const size_t before = emulator.Lines().size();
        const std::regex troubleAt(c.troubleAt);
        bool underWay = false;
        watched.onSend = [&](const std::string& text) {
            if (underWay || !std::regex_search(text, troubleAt))
                return;
            underWay = true;
            EmulatorFaults& faults = emulator.Faults();
            if (c.trouble == Trouble::Corrupt)
                faults.corruptDownload = faults.badUploadChecksum = true;
            else if (c.trouble == Trouble::Break)
                faults.abortAfterBlocks = 8;
            else if (c.trouble == Trouble::Silent)
                faults.silent = true;
            else if (c.trouble == Trouble::RefuseFill) {
                faults.refusePrefix = "HXK";
                faults.refuseLetter = 'X';
            } else if (c.trouble == Trouble::Signal) {
                ::raise(SIGTERM);
            }
        };
        bool aborted = false;
        // The timers look now and then: a wait that finds an event to dispatch lets no time of
        // the program's clock pass.
        QTimer during;
        during.setInterval(10);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (c.trouble != Trouble::Abort || aborted || !underWay)
                return;
            QWidget* report = QApplication::activeModalWidget();
            auto* abort = report ? report->findChild<QPushButton*>("abortButton") : nullptr;
            if (!abort || !abort->isEnabled())
                return;
            aborted = true;
            abort->click();
        });
        // A report that waits for the operator after its trouble is closed by its OK.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, &PressOkOfWaitingReport);
        during.start();
        closer.start();
        const ScriptRunResult result = m_scripts.Run(controller);
        during.stop();
        closer.stop();

        EXPECT_TRUE(underWay) << "the operation never got under way";
        EXPECT_EQ(aborted, c.trouble == Trouble::Abort) << "Abort was never pressed";
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.errorLevel, c.errorLevel);
        std::vector<std::string> said;
        for (const CRecordingUi::Box& box : m_ui.boxes)
            said.push_back(box.text);
        const auto saidOnce = [&](const char* text) {
            return std::find(said.begin(), said.end(), text) != said.end();
        };
        if (c.box) {
            EXPECT_TRUE(saidOnce(c.box)) << testing::PrintToString(said);
        }
        if (c.trouble == Trouble::Signal) {
            EXPECT_FALSE(saidOnce("Aborted by user"));
        }
        if (gang) {
            // The sockets are programmed only from a download that finished.
            const bool programmed = c.trouble == Trouble::None;
            EXPECT_EQ(SentSince(emulator, before, "HXP"), programmed);
            for (int socket = 0; socket < emulator.GetSocketCount(); ++socket) {
                const std::vector<uint8_t>& device = emulator.Chip(socket).Data();
                const std::vector<uint8_t> expected =
                    programmed ? image : std::vector<uint8_t>(kImageSize, 0xFF);
                EXPECT_TRUE(device == expected) << "socket " << socket;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(folder + "OUT.BIN"));
        m_ui.boxes.clear();
        ResetTermination();
    }
}

} // namespace
