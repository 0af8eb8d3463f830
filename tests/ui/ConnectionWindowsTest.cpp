// The connection windows, run for real offscreen: the Mode Selection window shows the ports the
// link has and gives the mode of its buttons, the search box names its port while the search
// runs, the demo window gives its models, and the direct link test shows what came and sends
// every key to the programmer.

#include "link/ComPort.h"
#include "link/DemoModeDlg.h"
#include "link/DirectCommsDlg.h"
#include "link/ModeSelectDlg.h"
#include "link/ui/DirectCommsWindow.h"
#include "link/ui/QtConnectionWindows.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/link/FakeDriver.h"
#include "tests/link/FakeUsb.h"
#include "tests/link/ScriptedTransport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using GuiTest::Find;

namespace {

// Fixture that joins the real Qt windows to a port without hardware: the driver comes from
// CFakeDriver and the usb library from CFakeUsb. The Mode Selection tests call LoadLink before
// RunModeSelection, because the dialog is told what the port has found and does not look for
// itself.
class ConnectionWindows : public ::testing::Test {
protected:
    // The settings are reset first, so that a port or mode stored by an earlier test cannot change
    // what the windows preselect. The windows and the usb loader are global, which is why TearDown
    // takes them out again.
    void SetUp() override {
        ResetSettings();
        InstallConnectionWindows();
        SetUsbLinkLoader(nullptr);
        // The lambda reaches knobs through this at the time the port asks for a driver, so the
        // values are not fixed here in SetUp.
        port.SetDriverFactory([this] { return std::make_unique<CFakeDriver>(knobs); });
    }
    void TearDown() override {
        SetConnectionWindows(nullptr);
        SetUsbLinkLoader(nullptr);
    }

    // The link as the selection finds it: the driver (or none) and the usb library (or none).
    void LoadLink(bool driver, bool usbLibrary) {
        // The profile entry and the usb fake have to be in place before LoadDrivers runs, since
        // that is the call that brings the link up from them.
        WriteProfileInt("Communications", "GotParallelPort", driver ? 1 : 0);
        if (usbLibrary)
            CFakeUsb::Install(usb);
        port.LoadDrivers();
        port.QueryPortAddresses();
    }

    // Runs the Mode Selection window on the link; the action works the open window.
    int RunModeSelection(int portClass, std::function<void(QDialog&)> action) {
        // The dialog gets its picture of the link from three setters and a port class, as plain
        // values. DoModal blocks until the window closes, so the action must end by closing it
        // with a button or a key.
        CModeSelectDlg dialog;
        dialog.SetComPort(&port);
        dialog.SetUsbAvailable(port.IsUsbAvailable());
        dialog.SetDriverOpen(port.IsDriverOpen());
        dialog.SetPortClass(portClass);
        // Queued before DoModal, because nothing after DoModal runs while the window is open.
        GuiTest::OnNextModal(std::move(action));
        return dialog.DoModal();
    }

    // Members are destroyed in reverse order, so port goes first, while the knobs, usb state,
    // clock and ui that it may still use are alive. Keep port last.
    CRecordingUi ui;
    CScopedFakeClock clock;
    FakeUsbState usb;
    CFakeDriver::Knobs knobs;
    CComPort port;
};

// The caller asks for the parallel port, but no driver is open: the window must turn to USB by
// itself, and Connect must store PORT_USB in place of the class that was passed in.
TEST_F(ConnectionWindows, ModeSelectionWithUsbOnly) {
    LoadLink(false, true);
    const int mode = RunModeSelection(PORT_PARALLEL, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Mode Selection");
        for (const char* lpt : {"lpt1Radio", "lpt2Radio", "lpt3Radio", "lpt1Address", "forceCheck"})
            EXPECT_FALSE(Find<QWidget>(d, lpt)->isVisible()) << lpt;
        // Visibility is checked inside the action because a Qt widget counts as visible only while
        // its window is shown.
        EXPECT_TRUE(Find<QLabel>(d, "notAvailableText")->isVisible());
        auto* usbRadio = Find<QRadioButton>(d, "usbRadio");
        EXPECT_TRUE(usbRadio->isEnabled());
        EXPECT_TRUE(usbRadio->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, "printerCheck")->isChecked());
        EXPECT_TRUE(Find<QLabel>(d, "hintText")->text().startsWith("Select port"));
        GuiTest::Screenshot(d, "mode-selection-usb-only");
        Find<QPushButton>(d, "connectButton")->click();
    });
    EXPECT_EQ(mode, CONNECTION_ONLINE);
    // The default of -1 tells an entry that was never written from one that holds a real value.
    EXPECT_EQ(GetProfileInt("Communications", "PortClass", -1), PORT_USB);
}

// With fresh settings LPT3 is the port checked at first, although USB is there too. The second
// half shows that going off line still stores the port, printer and class chosen in the window.
TEST_F(ConnectionWindows, ModeSelectionWithThreeLptsAndUsb) {
    LoadLink(true, true);
    const int mode = RunModeSelection(PORT_PARALLEL, [](QDialog& d) {
        for (int n = 1; n <= 3; ++n) {
            auto* radio = Find<QRadioButton>(d, QString("lpt%1Radio").arg(n).toUtf8());
            EXPECT_TRUE(radio->isVisible());
            EXPECT_TRUE(radio->isEnabled());
            EXPECT_EQ(radio->isChecked(), n == 3) << n;
        }
        EXPECT_EQ(Find<QLineEdit>(d, "lpt1Address")->text(), "378");
        EXPECT_EQ(Find<QLineEdit>(d, "lpt2Address")->text(), "278");
        EXPECT_EQ(Find<QLineEdit>(d, "lpt3Address")->text(), "3BC");
        EXPECT_FALSE(Find<QLabel>(d, "notAvailableText")->isVisible());
        EXPECT_TRUE(Find<QRadioButton>(d, "usbRadio")->isEnabled());
        EXPECT_FALSE(Find<QRadioButton>(d, "usbRadio")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, "forceCheck")->isVisible());
        GuiTest::Screenshot(d, "mode-selection-three-lpts-and-usb");
        // The user takes LPT1, no printer, and goes off line.
        Find<QRadioButton>(d, "lpt1Radio")->click();
        // The printer box starts checked, so a single click clears it and PrinterAv is expected to
        // be 0.
        Find<QCheckBox>(d, "printerCheck")->click();
        Find<QPushButton>(d, "offLineButton")->click();
    });
    EXPECT_EQ(mode, CONNECTION_OFFLINE);
    EXPECT_EQ(GetProfileInt("Communications", "LPTNo", -1), 1);
    EXPECT_EQ(GetProfileInt("Communications", "PrinterAv", -1), 0);
    EXPECT_EQ(GetProfileInt("Communications", "PortClass", -1), PORT_PARALLEL);
}

TEST_F(ConnectionWindows, ModeSelectionButtonsGiveTheirModes) {
    LoadLink(true, false);
    const struct {
        const char* button; // null: Escape
        int mode;
    } cases[] = {{"connectButton", CONNECTION_ONLINE},
                 {"demoButton", CONNECTION_DEMO},
                 {"offLineButton", CONNECTION_OFFLINE},
                 {"abortButton", CONNECTION_ABORT},
                 // Escape leaves the dialog only: nothing is chosen.
                 {nullptr, CComPort::kModeNotChosen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        // Wipes the ComMode stored by the case before, which would otherwise hide a missing write.
        // The port was loaded ahead of the loop and keeps its driver, so Connect stays available.
        ResetSettings();
        const int mode = RunModeSelection(PORT_PARALLEL, [&c](QDialog& d) {
            if (c.button)
                Find<QPushButton>(d, c.button)->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(mode, c.mode);
        // Abort and Escape return different modes, but neither may leave a ComMode behind, so the
        // read falls back to -1 for both.
        const bool stored = c.mode != CONNECTION_ABORT && c.mode != CComPort::kModeNotChosen;
        EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), stored ? c.mode : -1);
    }
}

TEST_F(ConnectionWindows, ConnectIsOfferedOnlyWithAPortToConnectTo) {
    LoadLink(false, false);
    RunModeSelection(PORT_PARALLEL, [](QDialog& d) {
        EXPECT_FALSE(Find<QPushButton>(d, "connectButton")->isEnabled());
        EXPECT_FALSE(Find<QRadioButton>(d, "usbRadio")->isEnabled());
        // Demo needs no port, so it can still close the window here; the mode it returns is not of
        // interest.
        Find<QPushButton>(d, "demoButton")->click();
    });
}

TEST_F(ConnectionWindows, TheSearchBoxNamesItsPortWhileTheSearchRuns) {
    // The whole selection through the windows: the user connects to LPT3, the box shows while
    // the search waits for the programmer.
    LoadLink(true, false);
    // The reply to the reset is held back for 200 ms, so the search has to wait and pump, and the
    // box can be looked at meanwhile.
    knobs.resetReply = "\n";
    knobs.resetReplyAfterMs = 200;
    QString shown, portName;
    // Runs from inside the search whenever it pumps. The first call records the box; later calls
    // find shown filled and leave it alone, so one screenshot is taken.
    ui.onPump = [&] {
        if (shown.isEmpty()) {
            QWidget* box = QApplication::activeModalWidget();
            shown = box->objectName();
            portName = Find<QLabel>(*box, "portName")->text();
            EXPECT_TRUE(Find<QLabel>(*box, "lookingText")->isVisible());
            GuiTest::Screenshot(*box, "looking-for-programmer");
        }
        return false;
    };
    GuiTest::OnNextModal([](QDialog& d) { Find<QPushButton>(d, "connectButton")->click(); });
    // Starts at a value other than the expected 0, so the check below proves that SelectPort wrote
    // it.
    uint32_t probe = 1;
    EXPECT_EQ(port.SelectPort(probe), CONNECTION_ONLINE);
    EXPECT_EQ(shown, "findProgrammer");
    // Nobody picked a radio button: Port 3 is the window's own preselection when three LPTs are
    // found.
    EXPECT_EQ(portName, "Parallel Port 3");
    EXPECT_EQ(probe, 0u);
    EXPECT_TRUE(ui.boxes.empty());
}

// Enter is sent first in all four cases and must neither close the window nor choose a model.
// Abort gives no model, while Escape ends with the Vireo.
TEST_F(ConnectionWindows, DemoWindowGivesItsModels) {
    const struct {
        const char* button; // null: Escape, then Enter first
        int model;
        int family;
    } cases[] = {{"halcyon90Button", MODEL_HALCYON90, FAMILY_HALCYON},
                 {"vireoButton", MODEL_VIREO, FAMILY_VIREO},
                 {"abortButton", MODEL_NONE, FAMILY_NONE},
                 {nullptr, MODEL_VIREO, FAMILY_VIREO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        CDemoModeDlg dialog;
        GuiTest::OnNextModal([&c](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Demo Mode Selection");
            // The ampersand belongs to the text that Qt returns; on the button it marks the 2 as
            // the shortcut key.
            EXPECT_EQ(Find<QPushButton>(d, "halcyon20Button")->text(), "Halcyon20 (uses RK&2)");
            // Enter presses nothing.
            QTest::keyClick(&d, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            if (!c.button) {
                GuiTest::Screenshot(d, "demo-mode-selection");
                QTest::keyClick(&d, Qt::Key_Escape);
                return;
            }
            Find<QPushButton>(d, c.button)->click();
        });
        EXPECT_EQ(dialog.DoModal(), c.model);
        EXPECT_EQ(dialog.GetFamily(), c.family);
    }
}

TEST_F(ConnectionWindows, DirectTestShowsWhatCameAndSendsEveryKey) {
    auto transport = std::make_unique<CScriptedTransport>();
    // The reference is taken before the move, because the unique_ptr is empty afterwards and the
    // test still has to feed and read the transport that the port now owns.
    CScriptedTransport& programmer = *transport;
    port.AttachTransport(std::move(transport));
    // The dialog is given no port, so the main port has to be set before it opens. It is cleared
    // at the end because port dies with the fixture.
    SetMainComPort(&port);
    programmer.Feed("Y\r\n\x07" + std::string(70, 'x'));
    CDirectCommsDlg dialog;
    GuiTest::OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Direct Comms Access Test");
        auto* received = Find<QPlainTextEdit>(d, "receivedText");
        // The carriage return is dropped and the line feed starts a new line. Byte 07 shows as the
        // four characters [07], then 63 x fill the line to 67 characters, and the other 7 of the
        // 70 wrap.
        const QString expected = "Y\n[07]" + QString(63, 'x') + "\n" + QString(7, 'x');
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return received->toPlainText() == expected; }))
            << received->toPlainText().toStdString();

        QTest::keyClick(&d, Qt::Key_A);
        QTest::keyClick(&d, Qt::Key_A, Qt::ShiftModifier);
        QTest::keyClick(&d, Qt::Key_Exclam, Qt::ShiftModifier);
        QTest::keyClick(&d, Qt::Key_Tab);
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        // Shift is a key of its own; the letter goes out the same with it or without.
        EXPECT_EQ(programmer.sent, "A\x10"
                                   "A\x10"
                                   "1\t\x1b");
        for (const char* name :
             {"code0Button", "code255Button", "code254Button", "code252Button", "code1Button"})
            Find<QPushButton>(d, name)->click();
        // The first 1 is there before these buttons are pressed; the five clicks add 0, 255, 254,
        // 252 and 1 in their order.
        EXPECT_EQ(programmer.controls, (std::vector<int>{1, 0, 255, 254, 252, 1}));
        // The reset's line feed shows up on the next tick.
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return dialog.GetText().back() == '\n'; }));
        GuiTest::Screenshot(d, "direct-comms-test");
        Find<QPushButton>(d, "okButton")->click();
    });
    dialog.DoModal();
    SetMainComPort(nullptr);
}

// Shifted symbols go back to the key they sit on, so the ampersand gives 0x37 like the 7. The
// keypad modifier moves the same 7 to 0x67, and a key without a code gives -1. The events are
// built by hand, so no window is needed.
TEST(DirectCommsWindow, KeysGoOutAsTheirVirtualKeyCodes) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},         {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
        {Qt::Key_7, Qt::NoModifier, 0x37},         {Qt::Key_Ampersand, Qt::ShiftModifier, 0x37},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},     {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D}, {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x10},  {Qt::Key_Left, Qt::NoModifier, 0x25},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},     {Qt::Key_Underscore, Qt::ShiftModifier, 0xBD},
        {Qt::Key_Space, Qt::NoModifier, 0x20},     {Qt::Key_unknown, Qt::NoModifier, -1},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(CDirectCommsWindow::VirtualKeyOf(event), c.code) << std::hex << c.key;
    }
}

// Without a hook the request must not close the window inside the call: it is still visible right
// after it and goes once the event loop runs. With a hook, the hook has been called by the time
// PostCloseRequest returns.
TEST(QtConnectionWindows, TheCloseRequestClosesTheMainWindowLater) {
    QMainWindow main;
    main.show();
    CQtConnectionWindows windows;
    windows.PostCloseRequest();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return !main.isVisible(); }));

    int asked = 0;
    CQtConnectionWindows hooked([&] { ++asked; });
    hooked.PostCloseRequest();
    EXPECT_EQ(asked, 1);
}

} // namespace
