// The connection dialogs' models: what the Mode Selection dialog shows, enables and checks
// for the ports the link has, and what it stores; the demo models; the direct link test's
// output, keys and buttons.

#include "link/ComPort.h"
#include "link/DemoModeDlg.h"
#include "link/ModeSelectDlg.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/link/FakeDriver.h"
#include "tests/link/FakeUsb.h"
#include "tests/link/LinkFixture.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Radios = std::array<bool, 4>;
using Texts = std::array<std::string, 3>;

// A Mode Selection dialog opened as the link selection opens it, on a port that loaded a fake
// driver (or none) and a fake usb library (or none).
struct ModeDialog {
    // The order matters: settings are wiped and GotParallelPort written, the knobs and the USB
    // loader put in place, and only then are the drivers loaded and the addresses queried. The
    // dialog gets its state last, just before OnInitDialog, so a test finds it as it first opens.
    ModeDialog(bool driver, bool usbLibrary, const uint32_t ports[5], int force, int portClass) {
        ResetSettings();
        WriteProfileInt("Communications", "GotParallelPort", driver ? 1 : 0);
        std::copy(ports, ports + 5, knobs.ports);
        if (usbLibrary)
            CFakeUsb::Install(usb);
        else
            SetUsbLinkLoader(nullptr);
        // The factory captures this and reads knobs when the port calls it, not here. The ports
        // have to be copied before that, and a ModeDialog must stay where it was built.
        port.SetDriverFactory([this] { return std::make_unique<CFakeDriver>(knobs); });
        port.LoadDrivers();
        port.QueryPortAddresses();
        port.SetForced(force);
        dialog.SetComPort(&port);
        dialog.SetUsbAvailable(port.IsUsbAvailable());
        dialog.SetDriverOpen(port.IsDriverOpen());
        dialog.SetPortClass(portClass);
        dialog.OnInitDialog();
    }
    // The body runs before the members are destroyed, so the loader is taken out while usb still
    // exists, and the next test starts without one.
    ~ModeDialog() { SetUsbLinkLoader(nullptr); }

    // The dialog is given the address of port, and the port's factory reads knobs. Members are
    // destroyed from the last to the first, so this order lets each user go before what it uses.
    FakeUsbState usb;
    CFakeDriver::Knobs knobs;
    CComPort port;
    CModeSelectDlg dialog;
};

// With port class 0 the radio checked is the highest enabled LPT: two ports open on LPT2, one port
// on LPT1. Without a driver but with the library it is USB instead, although the class is 0. Class
// 1 checks USB even when the library is gone.
TEST(ModeSelectDlg, OpensWithThePortsTheLinkHas) {
    CRecordingUi ui;
    const struct {
        const char* name;
        bool driver, usb;
        // The count of ports comes first, then a flag for a driver that addresses them itself,
        // then the three LPT addresses, 0 for none. {2, 0, 0x378, 0x278, 0} is two ports, at 378
        // and 278.
        uint32_t ports[5];
        int force, portClass;
        // What it shows.
        bool parallelShown, addressesShown;
        Radios enabled;
        int checked;
        bool printer, forceBox, connect;
        // Addresses are hex without a prefix and take three characters; a port that is not there
        // shows a dash padded to the same width. Rows with hidden addresses leave this empty, and
        // the loop skips them.
        Texts addresses;
        std::array<bool, 3> addressEnabled;
    } cases[] = {
        {"driver missing, usb library present",
         false,
         true,
         {3, 0, 0x378, 0x278, 0x3BC},
         0,
         0,
         false,
         false,
         {false, false, false, true},
         CModeSelectDlg::RADIO_USB,
         true,
         false,
         true,
         {},
         {}},
        {"LPT1 and LPT2",
         true,
         false,
         {2, 0, 0x378, 0x278, 0},
         0,
         0,
         true,
         true,
         {true, true, false, false},
         CModeSelectDlg::RADIO_LPT2,
         true,
         false,
         true,
         {"378", "278", "  -"},
         {true, true, false}},
        {"three LPTs and USB, USB last time",
         true,
         true,
         {3, 0, 0x378, 0x278, 0x3BC},
         0,
         1,
         true,
         true,
         {true, true, true, true},
         CModeSelectDlg::RADIO_USB,
         true,
         false,
         true,
         {"378", "278", "3BC"},
         {true, true, true}},
        {"one LPT, forced",
         true,
         false,
         {1, 0, 0x3BC, 0, 0},
         1,
         0,
         true,
         true,
         {true, false, false, false},
         CModeSelectDlg::RADIO_LPT1,
         false,
         true,
         true,
         {"3BC", "  -", "  -"},
         {true, false, false}},
        {"the driver addresses two ports itself",
         true,
         false,
         {2, 1, 0, 0, 0},
         1,
         0,
         true,
         false,
         {true, true, false, false},
         CModeSelectDlg::RADIO_LPT2,
         true,
         false,
         true,
         {},
         {}},
        {"USB last time, library gone",
         true,
         false,
         {1, 0, 0x378, 0, 0},
         0,
         1,
         true,
         true,
         {true, false, false, false},
         CModeSelectDlg::RADIO_USB,
         false,
         false,
         true,
         {"378", "  -", "  -"},
         {true, false, false}},
        {"no driver, no library",
         false,
         false,
         {},
         0,
         0,
         false,
         false,
         {false, false, false, false},
         CModeSelectDlg::RADIO_NONE,
         false,
         false,
         false,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModeDialog m(c.driver, c.usb, c.ports, c.force, c.portClass);
        const CModeSelectDlg& d = m.dialog;
        EXPECT_EQ(d.GetHintText(), LoadString(CModeSelectDlg::kHintTextId));
        EXPECT_EQ(d.GetModesText(), LoadString(CModeSelectDlg::kModesTextId));
        EXPECT_EQ(d.IsParallelShown(), c.parallelShown);
        EXPECT_EQ(d.AreAddressesShown(), c.addressesShown);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(d.IsRadioEnabled(r), c.enabled[r]) << "radio " << r;
        EXPECT_EQ(d.GetCheckedRadio(), c.checked);
        EXPECT_EQ(d.IsPrinterChecked(), c.printer);
        EXPECT_EQ(d.IsForceChecked(), c.forceBox);
        EXPECT_EQ(d.IsConnectEnabled(), c.connect);
        if (!c.addressesShown)
            continue;
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(d.GetAddressText(n), c.addresses[n]) << "LPT" << n + 1;
            EXPECT_EQ(d.IsAddressEnabled(n), c.addressEnabled[n]) << "LPT" << n + 1;
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// Each block builds its own ModeDialog, whose constructor resets the settings. Reading with a
// default of -1 then tells a value that was never stored from a stored 0.
TEST(ModeSelectDlg, StoresTheCheckedPortOrKeepsTheGivenOne) {
    CRecordingUi ui;
    const uint32_t ports[5] = {2, 0, 0x378, 0x278, 0};
    {
        ModeDialog m(true, true, ports, 0, 0);
        // A radio that is not enabled cannot be checked.
        m.dialog.CheckRadio(CModeSelectDlg::RADIO_LPT3);
        EXPECT_EQ(m.dialog.GetCheckedRadio(), CModeSelectDlg::RADIO_LPT2);
        m.dialog.CheckRadio(CModeSelectDlg::RADIO_USB);
        m.dialog.Choose(CONNECTION_ONLINE);
        EXPECT_EQ(m.dialog.GetPortClass(), PORT_USB);
        // USB leaves the LPT index at 0, and LPTNo is still stored, one higher than the index: 0
        // becomes 1.
        EXPECT_EQ(m.dialog.GetLptIndex(), 0);
        EXPECT_EQ(GetProfileInt("Communications", "PortClass", -1), 1);
        EXPECT_EQ(GetProfileInt("Communications", "LPTNo", -1), 1);
        EXPECT_EQ(GetProfileInt("Communications", "PrinterAv", -1), 1);
        EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), 1);
    }
    {
        // Nothing checked: the port class given to the dialog stays.
        ModeDialog m(false, false, ports, 0, PORT_USB);
        m.dialog.CheckRadio(CModeSelectDlg::RADIO_NONE);
        m.dialog.Choose(CONNECTION_DEMO);
        EXPECT_EQ(m.dialog.GetPortClass(), PORT_USB);
        EXPECT_EQ(GetProfileInt("Communications", "PortClass", -1), 1);
        EXPECT_EQ(GetProfileInt("Communications", "PrinterAv", -1), 0);
        EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), 2);
    }
    {
        // Escape chooses nothing; Abort closes the program. Neither stores anything.
        ModeDialog m(true, false, ports, 0, 0);
        m.dialog.Cancel();
        EXPECT_EQ(m.dialog.GetMode(), CComPort::kModeNotChosen);
        m.dialog.Abort();
        EXPECT_EQ(m.dialog.GetMode(), CONNECTION_ABORT);
        // ComMode was 2 after the block before; -1 here shows both that the settings were reset
        // and that neither Cancel nor Abort wrote it.
        EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), -1);
    }
}

TEST(ModeSelectDlg, WithoutWindowsItIsLeftWithEscape) {
    ResetSettings();
    CModeSelectDlg dialog;
    EXPECT_EQ(dialog.DoModal(), CComPort::kModeNotChosen);
    EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), -1);
}

TEST(FindProgDlg, NamesThePortItLooksOn) {
    CFindProgDlg dialog;
    dialog.SetLptIndex(2);
    EXPECT_EQ(dialog.GetPortName(), "Parallel Port 3");
    // The index is still 2 from above, so this also shows that the USB class wins over the LPT
    // number. On a parallel port the name counts from one: index 2 is Parallel Port 3.
    dialog.SetPortClass(PORT_USB);
    EXPECT_EQ(dialog.GetPortName(), "USB");
}

TEST(DemoModeDlg, OpensOnVireoAndEachButtonTakesItsModel) {
    CScriptedConnectionWindows windows;
    CDemoModeDlg untouched;
    EXPECT_EQ(untouched.DoModal(), MODEL_VIREO);
    EXPECT_EQ(untouched.GetFamily(), FAMILY_VIREO);
    EXPECT_EQ(untouched.GetText(), LoadString(CDemoModeDlg::kTextId));

    const auto choices = CDemoModeDlg::Choices();
    ASSERT_EQ(choices.size(), 8u);
    for (size_t row = 0; row < choices.size(); ++row) {
        SCOPED_TRACE(choices[row].text);
        windows.demoMode = {[row](CDemoModeDlg& d) { d.Choose(row); }};
        CDemoModeDlg dialog;
        EXPECT_EQ(dialog.DoModal(), choices[row].model);
        EXPECT_EQ(dialog.GetFamily(), choices[row].family);
        // A Halcyon is simulated with its family; Abort is model and family 0.
        EXPECT_EQ(GetModelFamily(dialog.GetModel()), dialog.GetFamily());
    }
    // The loop compares the choices with themselves, so these two lines pin two rows by position:
    // a table with either of them moved would pass above and fail here.
    EXPECT_EQ(choices[6].model, MODEL_HALCYON90);
    EXPECT_EQ(choices[7].model, MODEL_NONE);
}

class DirectComms : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        dialog.SetComPort(&port);
        dialog.OnInitDialog();
    }
    // Runs one tick and returns the whole text so far, not just what these bytes added.
    std::string Show(const std::string& bytes) {
        script->Feed(bytes);
        dialog.OnTimer();
        return dialog.GetText();
    }

    CDirectCommsDlg dialog;
};

// The column counts bytes received, not characters shown, and the 64th ends the line and sets it
// back to 0. A bell shows as four characters but moves the column by 1. 60 bytes, a line feed and
// 4 more make 64, as the line feed neither counts nor resets, while a carriage return restarts at
// 0 and leaves 4.
TEST_F(DirectComms, ShowsWhatCameAsTheEditHoldsIt) {
    const std::string x63(63, 'x'), x64(64, 'x'), x60(60, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
        int column;
    } cases[] = {
        {"bell", "\x07", "[07]", 1},
        {"lines", "Y\r\nAB", "Y\r\nAB", 2},
        {"high bytes", "\x80\xff", "[80][ff]", 2},
        {"a full line", x64, x64 + "\r\n", 0},
        {"a bracketed byte ends the line", x63 + "\x01", x63 + "[01]\r\n", 0},
        {"a line feed alone does not start a line", x60 + "\nyyyy", x60 + "\nyyyy\r\n", 0},
        {"a carriage return does", x60 + "\ryyyy", x60 + "\ryyyy", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and column build up in a dialog, so each row needs a new one.
        CDirectCommsDlg fresh;
        fresh.SetComPort(&port);
        fresh.OnInitDialog();
        script->Feed(c.bytes);
        EXPECT_TRUE(fresh.OnTimer());
        EXPECT_EQ(fresh.GetText(), c.shown);
        EXPECT_EQ(fresh.GetColumn(), c.column);
        EXPECT_FALSE(fresh.OnTimer());
    }
}

// The first tick leaves the column at 40, so the second breaks after 24 of its 30 bytes, and the
// other 6 open the next line.
TEST_F(DirectComms, TheColumnRunsOnAcrossTicks) {
    Show(std::string(40, 'a'));
    EXPECT_EQ(Show(std::string(30, 'b')),
              std::string(40, 'a') + std::string(24, 'b') + "\r\n" + std::string(6, 'b'));
}

TEST_F(DirectComms, KeysAndButtonsGoOutAsTheyAre) {
    dialog.OnKeyDown('A');
    dialog.OnKeyDown(0x10); // Shift itself is a key like any other
    EXPECT_EQ(script->sent, "A\x10");
    dialog.OnKeyDown(CDirectCommsDlg::kVirtualKeyReturn);
    for (const auto& button : CDirectCommsDlg::Buttons())
        dialog.SendCode(button.code);
    EXPECT_EQ(script->controls, (std::vector<int>{1, 0, 255, 254, 252, 1}));
}

TEST_F(DirectComms, AProgrammerThatNeverStopsLeavesTheWindowAlive) {
    // The test patterns stream without end: a tick takes its share and returns.
    script->Feed(std::string(3 * CDirectCommsDlg::kMostBytesPerTick, 'Z'));
    EXPECT_TRUE(dialog.OnTimer());
    // Three shares were fed and one tick takes one of them, so input must be left over.
    EXPECT_TRUE(script->IsC());
    for (int tick = 0; tick < 20; ++tick) {
        script->Feed(std::string(CDirectCommsDlg::kMostBytesPerTick, 'Z'));
        dialog.OnTimer();
    }
    // The text keeps its newest part, whole lines from a line start.
    EXPECT_LE(dialog.GetText().size(), CDirectCommsDlg::kTextLimit);
    // A full line is 64 characters plus the line break, 66 in all. Cutting at a line start can
    // drop up to one line more than kTextKept asks for, which is the slack allowed here.
    EXPECT_GE(dialog.GetText().size(), CDirectCommsDlg::kTextKept - 66);
    EXPECT_EQ(dialog.GetText().substr(0, 66), std::string(64, 'Z') + "\r\n");
}

TEST(DirectCommsDlg, TakesTheMainFramesPort) {
    CComPort port;
    SetMainComPort(&port);
    CScriptedConnectionWindows windows;
    CComPort* used = nullptr;
    // This test never hands the dialog a port, so the one it holds while open must come from
    // SetMainComPort.
    windows.directComms = [&](CDirectCommsDlg& d) { used = d.GetComPort(); };
    CDirectCommsDlg dialog;
    dialog.DoModal();
    // port is local, so the main port is cleared before it goes out of scope; otherwise later
    // tests would find a dangling pointer.
    SetMainComPort(nullptr);
    EXPECT_EQ(used, &port);
}

} // namespace
