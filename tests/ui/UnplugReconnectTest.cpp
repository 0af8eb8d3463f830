// The main window when the USB adapter is pulled out and plugged back, through the real usb
// library and emulated programmers behind adapters of the emulator's server: the status bar
// shows the loss at once, a command after it says one thing, and the programmer coming back
// is offered for reconnection, which joins that adapter alone and restores the device type.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "app/RequestInput.h"
#include "buffer/ObjDoc.h"
#include "link/LinkMessages.h"
#include "link/UsbLibraryLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/Request.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedReportWindows.h"
#include "tests/support/TestEnvironment.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedAdapter.h"
#include "tools/qel-emulator/EmulatorConsole.h"
#include "tools/qel-emulator/EmulatorOptions.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>

namespace {

constexpr const char* kPath = "emu/vireo";
constexpr uint32_t kSerial = 4242;
constexpr uint16_t kFlash = 0x2010;

class UnplugReconnect : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        WriteProfileInt("Communications", "GotParallelPort", 0);
        WriteProfileInt("Communications", "ComMode", CONNECTION_ONLINE);
        WriteProfileInt("Communications", "PortClass", PORT_USB);
        const std::string socket = MakeTestFolder("bus") + "adapters.sock";
        m_server = std::make_unique<CAdapterServer>(socket);
        ASSERT_TRUE(m_server->Start());
        setenv("QEL_USB_EMULATOR", socket.c_str(), 1);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> {
            return CUsbLibraryLink::Load(QEL_USB_LIBRARY_DIR);
        });
        m_pattern = TestPattern(0x20000, 45);
        Plug(kSerial);
    }
    void TearDown() override {
        m_frame.reset();
        SetUsbLinkLoader(nullptr);
        m_server->Stop();
        unsetenv("QEL_USB_EMULATOR");
        Shell() = CShellState{};
    }

    // A fresh Vireo behind an adapter, its flash holding the pattern.
    void Plug(uint32_t serial) { m_adapter = PlugAt(kPath, serial, MODEL_VIREO); }

    // A fresh programmer of the model behind an adapter on the path, its chip holding the
    // pattern; null when the path is taken.
    std::shared_ptr<CEmulatedAdapter> PlugAt(const std::string& path, uint32_t serial, int model) {
        auto adapter = std::make_shared<CEmulatedAdapter>(model);
        adapter->With([&](CProgrammerEmulator& emulator) { emulator.Chip(0).Fill(0, m_pattern); });
        EXPECT_TRUE(m_server->Plug(path, serial, adapter)) << path;
        return adapter;
    }

    CUsbLibraryLink& Library() {
        return static_cast<CUsbLibraryLink&>(*m_frame->GetComPort().GetUsbLink());
    }

    // Waits for the library's hot-plug thread, which has to act first (it may be slow to run
    // on a loaded machine, never to act).
    static bool WaitFor(const std::function<bool()>& condition) { return WaitPatiently(condition); }

    // Connects to the one adapter plugged in, which holds a programmer of the family, and
    // selects the device.
    void Connect(int family = FAMILY_VIREO, uint16_t device = kFlash) {
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(m_frame->ConnectProgrammer(), CONNECTION_ONLINE);
        ASSERT_EQ(Shell().family, family);
        ASSERT_TRUE(m_frame->Controller()->DeviceTypeOwner().SelectDeviceByCode(device));
        m_frame->UpdateCommands();
        ASSERT_EQ(m_frame->StatusBar().ModeText(), "ON LINE");
    }

    uint16_t DeviceCode() { return m_frame->Controller()->GetDeviceTypeDlg().GetDeviceCode(); }

    void PullOut() {
        ASSERT_TRUE(m_server->Unplug(kPath));
        ASSERT_TRUE(WaitFor([this] { return Library().GetIndexOpenAdapter() < 0; }));
    }

    void PlugBack(uint32_t serial) {
        Plug(serial);
        ASSERT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 1; }));
    }

    // Reads the device into a new window; the window's byte at 0x1234, -1 without a window.
    int Read() {
        const size_t before = m_frame->Documents().ObjectDocuments().size();
        m_frame->RunCommand(ID_BAR_READ);
        const std::vector<CObjDoc*> documents = m_frame->Documents().ObjectDocuments();
        return documents.size() > before ? documents.back()->GetObjFile().GetByte(0x1234) : -1;
    }

    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const CRecordingUi::Box& box : m_ui.boxes)
            if (box.buttons == MsgButtons::YesNo)
                texts.push_back(box.text);
        return texts;
    }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    CScriptedConnectionWindows m_windows;
    std::unique_ptr<CAdapterServer> m_server;
    std::unique_ptr<CMainFrame> m_frame;
    std::shared_ptr<CEmulatedAdapter> m_adapter;
    std::vector<uint8_t> m_pattern;
};

TEST_F(UnplugReconnect, TheLossShowsAtOnceAndAReconnectReadsAgain) {
    Connect();
    ASSERT_EQ(Read(), m_pattern[0x1234]);
    m_ui.boxes.clear();

    PullOut();
    m_frame->WatchProgrammer();
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");
    EXPECT_TRUE(m_ui.boxes.empty());

    // Each command now says one thing: the programmer is unplugged, and what to do.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        m_ui.boxes.clear();
        EXPECT_EQ(Read(), -1);
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, LoadString(IDS_PROGRAMMER_UNPLUGGED));
    }
    m_ui.boxes.clear();
    m_windows.events.clear();

    // Back in: asked once, yes reconnects with the device type as it was.
    PlugBack(kSerial);
    m_ui.answers = {IDYES};
    m_frame->WatchProgrammer();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find("004242"), std::string::npos) << Questions()[0];
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "ON LINE");
    EXPECT_EQ(m_frame->Vireo().GetDeviceTypeDlg().GetDeviceCode(), kFlash);
    // Connected as at a start with these settings: nothing asked how.
    EXPECT_EQ(std::count(m_windows.events.begin(), m_windows.events.end(), "mode selection"), 0);
    m_ui.boxes.clear();
    EXPECT_EQ(Read(), m_pattern[0x1234]);
    EXPECT_TRUE(m_ui.Errors().empty());
    m_frame->WatchProgrammer();
    EXPECT_TRUE(Questions().empty());
}

// The emulator's console unplugs and plugs the adapter as a user tries the reconnection: the
// programmer comes back with the device its socket held, and Qel reads it as it was.
TEST_F(UnplugReconnect, TheConsolesUnplugAndPlugKeepTheDeviceInTheSocket) {
    // The console's own programmer, its chip holding the pattern, in place of the fixture's.
    ASSERT_TRUE(m_server->Unplug(kPath));
    const std::string image = MakeTestFolder("image") + "chip.bin";
    WriteFileText(image, std::string(m_pattern.begin(), m_pattern.end()));
    EmulatorOptions options;
    std::ostringstream said;
    ASSERT_TRUE(ParseEmulatorOptions({"--model", "Vireo", "--adapter", kPath, "--serial",
                                      std::to_string(kSerial), "--load", "0:" + image},
                                     options, said))
        << said.str();
    CEmulatorConsole console(*m_server, options, said);
    ASSERT_TRUE(console.Start()) << said.str();
    Connect();
    ASSERT_EQ(Read(), m_pattern[0x1234]);

    ASSERT_TRUE(console.Command("unplug " + std::string(kPath)));
    ASSERT_TRUE(WaitFor([this] { return Library().GetIndexOpenAdapter() < 0; }));
    m_frame->WatchProgrammer();
    ASSERT_TRUE(console.Command("plug " + std::string(kPath)));
    ASSERT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 1; }));
    m_ui.answers = {IDYES};
    m_frame->WatchProgrammer();
    ASSERT_EQ(m_frame->StatusBar().ModeText(), "ON LINE") << said.str();
    EXPECT_EQ(Read(), m_pattern[0x1234]);
    EXPECT_TRUE(m_ui.Errors().empty());
}

// A program that runs the script of its command line offers no reconnection: what a command
// says of the lost adapter is true of it, unplugged and plugged in again, and nothing is
// asked; the return is only noted in the event log.
TEST_F(UnplugReconnect, AProgramThatOffersNoReconnectionSaysSoAndAsksNothing) {
    Connect();
    m_frame->OfferNoReconnection();
    PullOut();
    m_frame->WatchProgrammer();
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");
    m_ui.boxes.clear();
    EXPECT_EQ(Read(), -1);
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_UNPLUGGED_NO_RECONNECTION)});

    PlugBack(kSerial);
    m_ui.boxes.clear();
    m_frame->WatchProgrammer();
    m_frame->WatchProgrammer();
    EXPECT_TRUE(Questions().empty());
    const std::string logged = ReadFileText(EventLog().GetPath());
    EXPECT_NE(logged.find("Programmer plugged in again (USB adapter, serial number 004242): not "
                          "reconnected"),
              std::string::npos)
        << logged;
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");
    EXPECT_EQ(Read(), -1);
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{Format(
                                 LoadString(IDS_PLUGGED_AGAIN_NO_RECONNECTION).c_str(), "004242")});
}

TEST_F(UnplugReconnect, OnlyTheProgrammersOwnAdapterIsOfferedAndANoIsKept) {
    Connect();
    PullOut();
    m_frame->WatchProgrammer();
    // Another adapter: not the programmer that was in use.
    PlugBack(kSerial + 1);
    m_frame->WatchProgrammer();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");

    // Its own, declined: asked once, left unplugged, not asked again while it stays.
    ASSERT_TRUE(m_server->Unplug(kPath));
    ASSERT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 0; }));
    m_frame->WatchProgrammer();
    PlugBack(kSerial);
    m_ui.answers = {IDNO};
    m_frame->WatchProgrammer();
    m_frame->WatchProgrammer();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");

    // Comms Mode still connects it as before.
    m_windows.modeSelect.push_back(CScriptedConnectionWindows::Press(CONNECTION_ONLINE));
    m_frame->RunCommand(ID_PROG_COMMS_MODE);
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "ON LINE");
    EXPECT_EQ(Read(), m_pattern[0x1234]);
}

// Yes joins the adapter the question named, found again by its serial number when it is
// answered: pulled out again while the question was up, it joins nothing, not even another
// programmer plugged in meanwhile, whether of another family or of the same; the loss goes on
// and that adapter is offered again when it comes back.
TEST_F(UnplugReconnect, YesJoinsOnlyTheAdapterTheQuestionNamed) {
    ASSERT_TRUE(m_server->Unplug(kPath));
    const struct {
        const char* name;
        int model, family;
        uint16_t device;
        uint32_t serial;
        int otherModel;
        uint32_t otherSerial;
    } cases[] = {
        {"a Halcyon40, then a Vireo", MODEL_HALCYON40, FAMILY_HALCYON, 0x1512, 1, MODEL_VIREO, 2},
        {"two Vireos", MODEL_VIREO, FAMILY_VIREO, kFlash, 1, MODEL_VIREO, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell() = CShellState{};
        m_ui.boxes.clear();
        ASSERT_TRUE(PlugAt("emu/gang", c.serial, c.model));
        Connect(c.family, c.device);
        ASSERT_TRUE(m_server->Unplug("emu/gang"));
        ASSERT_TRUE(WaitFor([this] { return Library().GetIndexOpenAdapter() < 0; }));
        m_frame->WatchProgrammer();
        const std::shared_ptr<CEmulatedAdapter> other =
            PlugAt("emu/other", c.otherSerial, c.otherModel);
        ASSERT_TRUE(PlugAt("emu/gang", c.serial, c.model));
        ASSERT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 2; }));

        // Pulled out again while the question is up; then Yes.
        m_ui.onBox = [this](const CRecordingUi::Box& box) {
            if (box.buttons != MsgButtons::YesNo)
                return;
            EXPECT_TRUE(m_server->Unplug("emu/gang"));
            EXPECT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 1; }));
        };
        m_ui.answers = {IDYES};
        m_frame->WatchProgrammer();
        m_ui.onBox = nullptr;
        const std::string number = Format("%06u", c.serial);
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_NE(Questions()[0].find(number), std::string::npos) << Questions()[0];
        EXPECT_EQ(m_ui.Errors(),
                  std::vector<std::string>{
                      Format(LoadString(IDS_RECONNECT_ADAPTER_GONE).c_str(), number.c_str())});
        EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");
        EXPECT_EQ(Shell().family, c.family);
        EXPECT_EQ(Library().GetIndexOpenAdapter(), -1);

        // A command still says that the programmer is unplugged, and reaches no other.
        m_ui.boxes.clear();
        m_frame->RunCommand(ID_BAR_BLANK);
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_PROGRAMMER_UNPLUGGED)});
        EXPECT_EQ(other->GetTraffic().fromHost, 0u);

        // Back once more: offered again, and yes joins it with the device as it was.
        m_ui.boxes.clear();
        ASSERT_TRUE(PlugAt("emu/gang", c.serial, c.model));
        ASSERT_TRUE(WaitFor([this] { return Library().GetQtyOfProgrammers() == 2; }));
        m_ui.answers = {IDYES};
        m_frame->WatchProgrammer();
        EXPECT_EQ(Questions().size(), 1u);
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
        EXPECT_EQ(m_frame->StatusBar().ModeText(), "ON LINE");
        EXPECT_EQ(Shell().model, c.model);
        EXPECT_EQ(DeviceCode(), c.device);
        EXPECT_EQ(Library().GetAdapterSerial(), static_cast<int>(c.serial));
        EXPECT_EQ(other->GetTraffic().fromHost, 0u);

        m_frame.reset();
        ASSERT_TRUE(m_server->Unplug("emu/gang"));
        ASSERT_TRUE(m_server->Unplug("emu/other"));
    }
}

// While the programmer's own adapter is plugged in again but not reconnected, a command says
// so, and what to do: wait for the offer, or, once it was declined or did not work, choose
// Comms Mode.
TEST_F(UnplugReconnect, ACommandSaysWhyTheAdapterPluggedInAgainIsNotConnected) {
    const struct {
        const char* name;
        std::deque<int> answers; // to the offer; none: a command comes before the offer
        bool silent;             // the programmer does not answer the reconnection
        uint32_t yesSays;        // the message after Yes; 0: none
        uint32_t commandSays;
    } cases[] = {
        {"before the offer", {}, false, 0, IDS_RECONNECT_WAITING},
        {"declined", {IDNO}, false, 0, IDS_RECONNECT_DECLINED},
        {"not answering", {IDYES}, true, IDS_RECONNECT_FAILED, IDS_RECONNECT_FAILED},
    };
    const std::string number = Format("%06u", kSerial);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell() = CShellState{};
        Connect();
        PullOut();
        m_frame->WatchProgrammer();
        PlugBack(kSerial);
        if (c.silent)
            m_adapter->With([](CProgrammerEmulator& emulator) { emulator.Faults().silent = true; });
        m_ui.boxes.clear();
        if (!c.answers.empty()) {
            m_ui.answers = c.answers;
            m_frame->WatchProgrammer();
            EXPECT_EQ(Questions().size(), 1u);
        }
        const std::vector<std::string> afterAnswer = m_ui.Errors();
        EXPECT_EQ(afterAnswer, c.yesSays ? std::vector<std::string>{Format(
                                               LoadString(c.yesSays).c_str(), number.c_str())}
                                         : std::vector<std::string>{});
        EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");

        m_ui.boxes.clear();
        EXPECT_EQ(Read(), -1);
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{
                                     Format(LoadString(c.commandSays).c_str(), number.c_str())});

        m_frame.reset();
        ASSERT_TRUE(m_server->Unplug(kPath));
        Plug(kSerial);
    }
}

// Plugged in again while an operation's report is open: closing the report says nothing of
// the loss, and the offer comes once it has closed.
TEST_F(UnplugReconnect, PluggedInAgainDuringAReportIsOfferedOnceItCloses) {
    Connect();
    m_ui.boxes.clear();
    {
        const CScopedReportWindows reports;
        GuiTest::OnNextModal([this](QDialog& dialog) {
            auto* ok = GuiTest::Find<QPushButton>(dialog, "okButton");
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            // The window's looks while the report is up: the loss shows, nothing is asked.
            PullOut();
            m_frame->WatchProgrammer();
            EXPECT_EQ(m_frame->StatusBar().ModeText(), "UNPLUGGED");
            PlugBack(kSerial);
            m_frame->WatchProgrammer();
            EXPECT_TRUE(m_ui.boxes.empty());
            ok->click();
        });
        m_frame->RunCommand(ID_BAR_READ);
    }
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes.front().text;

    m_ui.answers = {IDYES};
    m_frame->WatchProgrammer();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(m_ui.Errors().empty());
    EXPECT_EQ(m_frame->StatusBar().ModeText(), "ON LINE");
    m_ui.boxes.clear();
    EXPECT_EQ(Read(), m_pattern[0x1234]);
    EXPECT_TRUE(m_ui.Errors().empty());
}

// Pulled out in the middle of a read: one plain message, once, whatever the library had
// learned by the time the transfer broke; the window of what was read says it is incomplete.
TEST_F(UnplugReconnect, PulledOutDuringAReadSaysSoOnceAndTheWindowIsIncomplete) {
    Connect();
    m_adapter->With([](CProgrammerEmulator& emulator) { emulator.Faults().unplugAfterBlocks = 3; });
    m_ui.boxes.clear();
    Read();
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_PROGRAMMER_UNPLUGGED)});
    const std::vector<CObjDoc*> documents = m_frame->Documents().ObjectDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(documents[0]->IsIncomplete());
    auto* window = qobject_cast<CChildFrameObj*>(m_frame->Workspace().subWindowList().front());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().contains("(incomplete read)"))
        << window->windowTitle().toStdString();
}

// A command that goes on after the programmer was pulled out in its middle (Comms Mode connects
// again and then sends the settings one after the other) says so once, however many of its
// commands meet the loss; the next command says it again, once.
TEST_F(UnplugReconnect, ACommandThatGoesOnAfterTheLossSaysSoOnce) {
    Connect();
    m_adapter->With([](CProgrammerEmulator& emulator) { emulator.Faults().unplugPrefix = "HMB"; });
    const std::vector<std::string> unplugged{LoadString(IDS_PROGRAMMER_UNPLUGGED)};
    m_windows.modeSelect.push_back(CScriptedConnectionWindows::Press(CONNECTION_ONLINE));
    for (const int command : {ID_PROG_COMMS_MODE, ID_BAR_BLANK}) {
        SCOPED_TRACE(command);
        m_ui.boxes.clear();
        m_frame->RunCommand(command);
        EXPECT_EQ(m_ui.Errors(), unplugged);
    }
    // The loss came where the fault put it: after the device type, among the settings.
    std::vector<std::string> lines;
    m_adapter->With([&](CProgrammerEmulator& emulator) { lines = emulator.Lines(); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 3), "HMB");
    EXPECT_NE(std::find(lines.begin(), lines.end(), Format("HT%04X", kFlash)), lines.end());
}

// In a window that talks to the programmer, each click is asked anew: each says that the
// programmer is unplugged, and the check shows the setting, which the programmer never took.
TEST_F(UnplugReconnect, EachClickInTheSettingsWindowSaysSoAgain) {
    Connect();
    PullOut();
    m_frame->WatchProgrammer();
    CRequestInput requestInput;
    m_ui.boxes.clear();
    GuiTest::OnNextModal([this](QDialog& dialog) {
        auto* blank = GuiTest::Find<QCheckBox>(dialog, "blankCheck");
        ASSERT_NE(blank, nullptr);
        const bool was = blank->isChecked();
        for (size_t clicks = 1; clicks <= 2; ++clicks) {
            // On the box itself: a wide check takes clicks only there and on its label.
            QTest::mouseClick(blank, Qt::LeftButton, {}, QPoint(8, blank->height() / 2));
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>(clicks, LoadString(IDS_PROGRAMMER_UNPLUGGED)));
            EXPECT_EQ(blank->isChecked(), was);
        }
        GuiTest::Screenshot(dialog, "programmer-settings-unplugged");
        dialog.reject();
    });
    m_frame->RunCommand(ID_SETTINGS_PROGRAMMER);
}

// A press in a window begins a request; the answer to a message box goes on with the request
// the box interrupted, so that what comes after the box does not say the loss again.
TEST(RequestInput, TheAnswerToAMessageBoxBeginsNoRequest) {
    CRequestInput requestInput;
    QDialog dialog;
    auto* button = new QPushButton("Go", &dialog);
    dialog.show();
    const auto begins = [](const std::function<void()>& press) {
        const uint64_t before = CurrentRequest();
        press();
        return CurrentRequest() != before;
    };
    EXPECT_TRUE(begins([&] { QTest::mouseClick(button, Qt::LeftButton); }));
    EXPECT_TRUE(begins([&] { QTest::keyClick(button, Qt::Key_Space); }));
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "key");
        QMessageBox box(QMessageBox::Critical, "Error", "The programmer has been unplugged.",
                        QMessageBox::Ok);
        box.show();
        EXPECT_FALSE(begins([&] {
            if (mouse)
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            else
                QTest::keyClick(&box, Qt::Key_Return);
        }));
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
