// The link selection and the programmer search: stored settings that connect at once or ask
// first, the Mode Selection dialog's choices, the search on each port with its messages, the
// loop back to the dialog after a failed search, and the link released again off line.

#include "emulator/EmulatorParport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "link/PpdevDriver.h"
#include "link/UsbLibraryLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/link/FakeDriver.h"
#include "tests/link/FakeUsb.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;
using Windows = CScriptedConnectionWindows;

// The defaults describe an on-line start on LPT1 with the printer flag set and no force. The tests
// fill the struct by position, so {1, 0, 3} means mode 1, parallel, LPT3, with printer 1 and force
// 0 left from here. A field inserted in the middle would shift the meaning of those lists.
struct Stored {
    int comMode = 1;
    int portClass = PORT_PARALLEL;
    // Counts from one, while GetLptIndex counts from zero: a stored 3 is expected back as index 2.
    int lptNo = 1;
    int printer = 1;
    int force = 0;
};

// Call it after a Rig has been built, since the Rig's constructor calls ResetSettings, and before
// Select, which works from what is stored.
void Store(const Stored& s) {
    WriteProfileInt("Communications", "ComMode", s.comMode);
    WriteProfileInt("Communications", "PortClass", s.portClass);
    WriteProfileInt("Communications", "LPTNo", s.lptNo);
    WriteProfileInt("Communications", "PrinterAv", s.printer);
    WriteProfileInt("Communications", "ForceLpt", s.force);
}

// The default -99 is no mode or flag that these tests store, so getting it back means that the key
// was not written.
int StoredValue(const char* name, int def = -99) {
    return GetProfileInt("Communications", name, def);
}

std::string Msg(uint32_t id) { return LoadString(id); }

// One start of the link selection: fresh settings, the scripted dialogs, a port over a fake
// driver and, when asked, a fake usb library.
struct Rig {
    // The usb loader is set on both branches because it is shared by the whole process: a Rig
    // without the library must not depend on what ran before it. GotParallelPort is written after
    // ResetSettings, so the reset cannot undo it.
    explicit Rig(bool usbLibrary = false, bool parallelDriver = true) {
        ResetSettings();
        WriteProfileInt("Communications", "GotParallelPort", parallelDriver ? 1 : 0);
        if (usbLibrary)
            CFakeUsb::Install(usb);
        else
            SetUsbLinkLoader(nullptr);
        // Ownership of the fake goes to the caller and `driver` keeps a bare pointer, so read
        // `driver` after a Select that made one and while the port still holds it. The lambda
        // captures this, so a Rig has to stay at the address where it was built.
        port.SetDriverFactory([this] {
            auto d = std::make_unique<CFakeDriver>(knobs);
            driver = d.get();
            return d;
        });
    }
    // The body of a destructor runs before the members are destroyed, so the loader is unhooked
    // while `usb`, the state the fake was installed with, still exists.
    ~Rig() { SetUsbLinkLoader(nullptr); }

    int Select() { return port.SelectPort(probe); }

    Windows windows;
    FakeUsbState usb;
    CFakeDriver::Knobs knobs;
    CFakeDriver* driver = nullptr;
    // Declared after the windows, the usb state and the knobs, so it is destroyed before them and
    // its teardown can still reach the fakes.
    CComPort port;
    // Starts as junk, so that a zero after Select proves that SelectPort wrote the word itself and
    // that no probe answer was found.
    uint32_t probe = 0xDEADBEEF;
};

// Both members live for a whole test, also across the cases of a table. A loop that checks message
// boxes therefore clears ui.boxes itself, and times are measured as differences on the clock.
class SelectPort : public ::testing::Test {
protected:
    CRecordingUi ui;
    CScopedFakeClock clock;
};

// Settings that can be used lead straight to one search: a single "looking on" event, no dialog
// and no message box.
TEST_F(SelectPort, StoredOnLineSettingsConnectWithoutAsking) {
    const struct {
        const char* name;
        Stored stored;
        // The bases start at index 2, so LPT n has ports[1 + n]: with LPTNo 2 the second row of
        // bases entry, ports[3], gives 0x278. In the LPT3 case ports[1] is 1 and ports[4] is 0,
        // and the port connects although its base is 0.
        uint32_t ports[5];
        const char* portName;
    } cases[] = {
        {"LPT2 at 0x278", {1, 0, 2, 1, 0}, {2, 0, 0x378, 0x278, 0}, "Parallel Port 2"},
        {"LPT1 at 0x3BC", {1, 0, 1, 0, 1}, {1, 0, 0x3BC, 0, 0}, "Parallel Port 1"},
        {"LPT3 where the driver addresses the ports",
         {1, 0, 3, 1, 0},
         {3, 1, 0x2BC, 0, 0},
         "Parallel Port 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Store(c.stored);
        std::copy(c.ports, c.ports + 5, rig.knobs.ports);
        // The line feed is what ends the search with success; without it the wait after the reset
        // would run out and the dialog would open.
        rig.knobs.resetReply = "\n";
        EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
        EXPECT_EQ(rig.windows.events, Events{std::string("looking on ") + c.portName});
        EXPECT_EQ(rig.driver->claimedLpt, static_cast<uint32_t>(c.stored.lptNo));
        EXPECT_EQ(rig.port.IsClaimed(), 1);
        // Zero tells that the programmer was found by the reset and not by the four bytes of the
        // raw probe.
        EXPECT_EQ(rig.probe, 0u);
        EXPECT_EQ(rig.port.GetConnectionMode(), CONNECTION_ONLINE);
        EXPECT_EQ(rig.port.GetLptIndex(), c.stored.lptNo - 1);
        EXPECT_EQ(rig.port.GetLptBase(), c.ports[1 + c.stored.lptNo]);
        EXPECT_EQ(rig.port.GetPrinterFlag(), c.stored.printer);
        EXPECT_EQ(rig.port.IsForced(), c.stored.force);
        EXPECT_TRUE(ui.boxes.empty());
    }
}

// One unusable value is enough to open the dialog before any port is touched. The dialog has no
// scripted answer here, which ends the selection as CONNECTION_ABORT and asks for the program to
// be closed.
TEST_F(SelectPort, StoredSettingsThatCannotBeUsedAskFirst) {
    const struct {
        const char* name;
        // False leaves the settings as the Rig's reset made them, which is the state of a first
        // start. The `stored` value of such a case is ignored.
        bool store;
        Stored stored;
        uint32_t ports[5];
    } cases[] = {
        {"first start", false, {}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"LPTNo 4", true, {1, 0, 4}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"LPTNo 0", true, {1, 0, 0}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"LPTNo -1", true, {1, 0, -1}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"demo last time", true, {2, 0, 1}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"off line last time", true, {3, 0, 1}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"aborted last time", true, {4, 0, 1}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"LPT1 at 0x2BC", true, {1, 0, 1}, {1, 0, 0x2BC, 0, 0}},
        {"no LPT3", true, {1, 0, 3}, {2, 0, 0x378, 0x278, 0}},
        {"PrinterAv 2", true, {1, 0, 1, 2, 0}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"ForceLpt 7", true, {1, 0, 1, 1, 7}, {3, 0, 0x378, 0x278, 0x3BC}},
        // The LPT settings count for a USB connection as well.
        {"USB with LPTNo 4", true, {1, 1, 4}, {3, 0, 0x378, 0x278, 0x3BC}},
        {"USB with LPT1 at 0x2BC", true, {1, 1, 1}, {1, 0, 0x2BC, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The usb library is present, so that the USB rows reach the dialog because of their LPT
        // settings and not because the library is missing.
        Rig rig(true);
        if (c.store)
            Store(c.stored);
        std::copy(c.ports, c.ports + 5, rig.knobs.ports);
        // A programmer would answer if it were searched for. A check of the settings that let a
        // bad value through would thus show as a connection instead of passing unnoticed.
        rig.knobs.resetReply = "\n";
        EXPECT_EQ(rig.Select(), CONNECTION_ABORT);
        EXPECT_EQ(rig.windows.events, Events{"mode selection"});
        EXPECT_EQ(rig.windows.closeRequests, 1);
        EXPECT_EQ(rig.usb.opens, 0);
        EXPECT_EQ(rig.driver->claims, 0);
        // Abort stores nothing.
        EXPECT_EQ(StoredValue("ComMode"), c.store ? c.stored.comMode : -99);
    }
}

TEST_F(SelectPort, StoredUsbConnectsWithoutAParallelPort) {
    Rig rig(true, false);
    Store({1, PORT_USB, 1});
    CLog log;
    // The log is registered by its address, so it has to be unhooked again before `log` goes out
    // of scope.
    SetEventLog(&log);
    EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
    SetEventLog(nullptr);
    EXPECT_EQ(rig.windows.events, Events{"looking on USB"});
    EXPECT_EQ(rig.usb.opens, 1);
    EXPECT_EQ(rig.probe, 0u);
    EXPECT_EQ(rig.port.GetPortClass(), PORT_USB);
    EXPECT_NE(ReadFileText(log.GetPath()).find("Prog on USB\r\n"), std::string::npos);
    EXPECT_TRUE(ui.boxes.empty());
}

// The adapters are counted before one is opened, hence no opens at 0, 2 or 3. Both kinds of
// failure lead on to the dialog.
TEST_F(SelectPort, UsbSearchWantsExactlyOneAdapter) {
    const struct {
        int adapters;
        uint32_t message;
    } cases[] = {
        {0, IDS_NO_USB_PROGRAMMER}, {2, IDS_MANY_USB_PROGRAMMERS}, {3, IDS_MANY_USB_PROGRAMMERS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adapters);
        ui.boxes.clear();
        Rig rig(true, false);
        Store({1, PORT_USB, 1});
        rig.usb.programmers = c.adapters;
        // The scripted press ends the loop of search and dialog. It also changes the stored mode
        // from 1 to off line, which the last check of the case reads.
        rig.windows.modeSelect = {Windows::Press(CONNECTION_OFFLINE)};
        EXPECT_EQ(rig.Select(), CONNECTION_OFFLINE);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(c.message)});
        EXPECT_EQ(rig.windows.events, (Events{"looking on USB", "mode selection"}));
        EXPECT_EQ(rig.usb.opens, 0);
        EXPECT_EQ(StoredValue("ComMode"), CONNECTION_OFFLINE);
    }
}

// A wrong version is not a failed search: one message is shown, the program is asked to close, and
// neither a search nor the dialog appears. Each half has its own scope, so the first Rig has
// cleared the usb loader before the second is built.
TEST_F(SelectPort, WrongVersionsCloseTheProgram) {
    {
        Rig rig(true);
        Store({1, PORT_USB, 1});
        rig.usb.version = 0x100;
        EXPECT_EQ(rig.Select(), CONNECTION_ABORT);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_USB_WRONG_VERSION)});
        EXPECT_EQ(rig.windows.closeRequests, 1);
        EXPECT_TRUE(rig.windows.events.empty());
    }
    ui.boxes.clear();
    {
        Rig rig;
        Store({1, PORT_PARALLEL, 1});
        rig.knobs.version = 0x103;
        EXPECT_EQ(rig.Select(), CONNECTION_ABORT);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_WRONG_DRIVER_NT)});
        EXPECT_EQ(rig.windows.closeRequests, 1);
        EXPECT_TRUE(rig.windows.events.empty());
        // The version is looked at before the port is claimed, so there is nothing to release.
        EXPECT_EQ(rig.driver->claims, 0);
    }
}

TEST_F(SelectPort, FourBytesToTheRawProbeAreTheProbeWord) {
    Rig rig;
    Store({1, PORT_PARALLEL, 1});
    // The first byte received is the lowest of the word: 01, 02, 03, A4 become 0xA4030201. No
    // resetReply is set, so this connection can come from the probe alone.
    rig.knobs.waiting = std::string("\x01\x02\x03\xA4", 4);
    EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
    EXPECT_EQ(rig.probe, 0xA4030201u);
    EXPECT_TRUE(rig.port.IsFoundByProbe());
    EXPECT_EQ(rig.port.IsClaimed(), 1);
    // No reset: the programmer that answered the probe speaks no host protocol.
    EXPECT_EQ(rig.driver->sent, "");
}

TEST_F(SelectPort, OtherThanFourBytesLeaveTheSearchToTheReset) {
    // None, one too few and one too many: the probe word needs exactly four bytes, and a longer
    // answer is not cut down to its first four.
    for (const std::string waiting : {"", "abc", "abcde"}) {
        SCOPED_TRACE(waiting);
        Rig rig;
        Store({1, PORT_PARALLEL, 1});
        rig.knobs.waiting = waiting;
        rig.knobs.resetReply = "\n";
        EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
        EXPECT_EQ(rig.probe, 0u);
        EXPECT_FALSE(rig.port.IsFoundByProbe());
        EXPECT_EQ(rig.driver->rawProbes, 1);
        // The fake records the reset as "<0>". It being the whole text shows that nothing else was
        // sent, neither before the reset nor after the answer.
        EXPECT_EQ(rig.driver->sent, "<0>");
    }
}

// What counts is a line feed inside the three seconds, not the text before it. So "OK no end"
// fails although it arrives at once, and 2900 and 3100 ms lie on either side of the limit. 0x8A
// passes because it is 0x0A once the top bit is taken off.
TEST_F(SelectPort, TheResetMustBeAnsweredWithinThreeSeconds) {
    const struct {
        const char* reply;
        uint64_t afterMs;
        bool found;
    } cases[] = {
        {"\n", 0, true},
        {"OK\r\n", 2900, true},
        // A line feed with the top bit set counts as well.
        {"\x8A", 100, true},
        {"\n", 3100, false},
        {"OK no end", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterMs);
        ui.boxes.clear();
        Rig rig;
        Store({1, PORT_PARALLEL, 1});
        rig.knobs.resetReply = c.reply;
        rig.knobs.resetReplyAfterMs = c.afterMs;
        // Taken for each case, since the fake clock runs on through the whole table.
        const uint64_t start = clock.NowMs();
        // With no scripted answer the dialog that follows a failed search aborts, so
        // CONNECTION_ABORT stands for "not found" here.
        EXPECT_EQ(rig.Select(), c.found ? CONNECTION_ONLINE : CONNECTION_ABORT);
        if (c.found) {
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(rig.port.IsClaimed(), 1);
            EXPECT_EQ(rig.windows.events, Events{"looking on Parallel Port 1"});
            continue;
        }
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_NO_PROGRAMMER_ON_PORT)});
        EXPECT_EQ(rig.port.IsClaimed(), 0);
        // A failed search gives the port back before the dialog opens; otherwise the port would
        // stay claimed while the user chooses another.
        EXPECT_EQ(rig.driver->releases, 1);
        EXPECT_EQ(rig.windows.events, (Events{"looking on Parallel Port 1", "mode selection"}));
        // A second of draining, three of waiting, on the program's clock.
        EXPECT_GE(clock.NowMs() - start, 4000u);
        // Leaves 100 ms for the steps around the two waits, so a further wait of a second would be
        // noticed.
        EXPECT_LT(clock.NowMs() - start, 4100u);
    }
}

TEST_F(SelectPort, TheSearchPumpsMessagesWhileItWaits) {
    Rig rig;
    Store({1, PORT_PARALLEL, 1});
    rig.knobs.resetReply = "\n";
    rig.knobs.resetReplyAfterMs = 500;
    EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
    // A second of draining and 500 ms until the answer make 1500 ms on the fake clock, so this
    // asks for about one pump for each millisecond waited.
    EXPECT_GE(ui.pumps, 1500);
}

TEST_F(SelectPort, WhatTheProgrammerSaidGoesToTheLog) {
    Rig rig;
    Store({1, PORT_PARALLEL, 3});
    rig.knobs.resetReply = "OK\r\n";
    CLog log;
    SetEventLog(&log);
    EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
    SetEventLog(nullptr);
    // The answer stands directly before the line that names the port, and that line uses the
    // stored number 3, not the index 2.
    EXPECT_NE(ReadFileText(log.GetPath()).find(" OK\r\nProg on LPT 3\r\n"), std::string::npos)
        << ReadFileText(log.GetPath());
}

TEST_F(SelectPort, AFailedSearchAsksAgainAndAnotherPortConnects) {
    Rig rig;
    Store({1, PORT_PARALLEL, 1});
    rig.knobs.resetReply = "\n";
    // LPT1 stays silent and LPT2 answers, so the first search has to fail and the port picked in
    // the dialog has to be the one searched next.
    rig.knobs.answeringLpt = 2;
    rig.windows.modeSelect = {Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_LPT2)};
    CLog log;
    SetEventLog(&log);
    EXPECT_EQ(rig.Select(), CONNECTION_ONLINE);
    SetEventLog(nullptr);
    EXPECT_EQ(rig.windows.events, (Events{"looking on Parallel Port 1", "mode selection",
                                          "looking on Parallel Port 2"}));
    // One error for the first port and none for the second.
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_NO_PROGRAMMER_ON_PORT)});
    EXPECT_EQ(rig.driver->claimedLpt, 2u);
    EXPECT_EQ(rig.port.GetLptIndex(), 1);
    EXPECT_EQ(rig.port.GetLptBase(), 0x278u);
    EXPECT_EQ(StoredValue("ComMode"), CONNECTION_ONLINE);
    EXPECT_EQ(StoredValue("LPTNo"), 2);
    EXPECT_NE(ReadFileText(log.GetPath()).find("Prog on LPT 2\r\n"), std::string::npos);
}

TEST_F(SelectPort, DialogChoicesAreStoredAndReturned) {
    const struct {
        int mode;
        int radio;
        bool stored;
    } cases[] = {
        {CONNECTION_DEMO, CModeSelectDlg::RADIO_LPT3, true},
        {CONNECTION_OFFLINE, CModeSelectDlg::RADIO_USB, true},
        {CONNECTION_ABORT, CModeSelectDlg::RADIO_LPT1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Rig rig(true);
        // The controls are set before the press, because the press is what ends the dialog with
        // the given mode. Capturing `c` by reference is fine as the script runs within this round
        // of the loop.
        rig.windows.modeSelect = {[&c](CModeSelectDlg& d) {
            d.CheckRadio(c.radio);
            d.SetPrinterChecked(false);
            d.SetForceChecked(true);
            Windows::Press(c.mode)(d);
        }};
        EXPECT_EQ(rig.Select(), c.mode);
        EXPECT_EQ(rig.windows.events, Events{"mode selection"});
        EXPECT_EQ(rig.port.GetConnectionMode(), c.mode);
        EXPECT_EQ(rig.windows.closeRequests, c.mode == CONNECTION_ABORT ? 1 : 0);
        if (!c.stored) {
            // Abort leaves the settings untouched, so after the Rig's reset the key is still
            // missing.
            EXPECT_EQ(StoredValue("ComMode"), -99);
            continue;
        }
        const bool usb = c.radio == CModeSelectDlg::RADIO_USB;
        EXPECT_EQ(StoredValue("ComMode"), c.mode);
        EXPECT_EQ(StoredValue("PortClass"), usb ? 1 : 0);
        // The LPT radios count from zero, so RADIO_LPT3 is stored as 3. With the USB radio an
        // LPTNo of 1 is still written, which keeps the stored LPT settings usable for the next
        // start.
        EXPECT_EQ(StoredValue("LPTNo"), usb ? 1 : c.radio + 1);
        EXPECT_EQ(StoredValue("PrinterAv"), 0);
        EXPECT_EQ(StoredValue("ForceLpt"), 1);
        EXPECT_EQ(rig.port.GetPortClass(), usb ? PORT_USB : PORT_PARALLEL);
        EXPECT_EQ(rig.port.IsForced(), 1);
        EXPECT_EQ(rig.port.GetPrinterFlag(), 0);
    }
}

TEST_F(SelectPort, UsbWithoutTheLibraryFindsNoProgrammer) {
    // The port class says USB, but the library is gone: the search finds nothing instead of
    // calling a library that is not there.
    Rig rig;
    Store({1, PORT_USB, 1});
    EXPECT_EQ(rig.Select(), CONNECTION_ABORT);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_NO_USB_PROGRAMMER)});
    EXPECT_EQ(rig.windows.events, (Events{"looking on USB", "mode selection"}));
    // ASSERT and not EXPECT, because the next line reads element 0.
    ASSERT_EQ(rig.windows.modeSelectShown.size(), 1u);
    EXPECT_FALSE(rig.windows.modeSelectShown[0].IsRadioEnabled(CModeSelectDlg::RADIO_USB));
}

TEST_F(SelectPort, GoingOffLineReleasesWhatTheSearchTook) {
    {
        Rig rig(true, false);
        Store({1, PORT_USB, 1});
        ASSERT_EQ(rig.Select(), CONNECTION_ONLINE);
        // Off line is stored as well as returned. That is why the second Select below goes to the
        // dialog although the adapter could be found again.
        EXPECT_EQ(rig.port.GoOffLine(), CONNECTION_OFFLINE);
        EXPECT_EQ(rig.usb.closes, 1);
        EXPECT_EQ(StoredValue("ComMode"), CONNECTION_OFFLINE);
        // The next start asks.
        EXPECT_EQ(rig.Select(), CONNECTION_ABORT);
        // The events of both Select calls are in one list: the search belongs to the first, the
        // dialog to the second.
        EXPECT_EQ(rig.windows.events, (Events{"looking on USB", "mode selection"}));
    }
    {
        Rig rig;
        Store({1, PORT_PARALLEL, 2});
        rig.knobs.resetReply = "\n";
        ASSERT_EQ(rig.Select(), CONNECTION_ONLINE);
        EXPECT_EQ(rig.port.GoOffLine(), CONNECTION_OFFLINE);
        EXPECT_EQ(rig.port.IsClaimed(), 0);
        EXPECT_EQ(rig.driver->releases, 1);
        EXPECT_EQ(StoredValue("ComMode"), CONNECTION_OFFLINE);
    }
}

// Closing follows what the search opened and not the current port class. If GoOffLine went by the
// class, the adapter would stay open after this change.
TEST_F(SelectPort, AnAdapterOpenedByTheSearchIsClosedWhateverThePortClassIsNow) {
    Rig rig(true);
    Store({1, PORT_USB, 1});
    ASSERT_EQ(rig.Select(), CONNECTION_ONLINE);
    rig.port.SetPortClass(PORT_PARALLEL);
    rig.port.GoOffLine();
    EXPECT_EQ(rig.usb.closes, 1);
}

// The search end to end: the ppdev handshake to the emulated programmer behind the port's
// registers, then the host protocol on the link it found.
TEST_F(SelectPort, FindsTheEmulatedProgrammerThroughPpdev) {
    ResetSettings();
    SetUsbLinkLoader(nullptr);
    WriteProfileInt("Communications", "GotParallelPort", 1);
    const std::string devices = MakeTestFolder("dev");
    // The test folder stands in for the device folder, with an empty file as the port. Device
    // names count from zero, so parport1 belongs to the stored LPTNo 2.
    WriteFileText(devices + "parport1", "");
    CProgrammerEmulator emulator(MODEL_GARNET_B);
    // Set by the factory and owned by the driver inside `port`, so it is valid from SelectPort
    // until the port is gone. The emulator and the folder name are declared before the port
    // because the factory holds them by reference.
    CEmulatorParport* registers = nullptr;
    Windows windows;
    CComPort port;
    port.SetDriverFactory([&] {
        auto regs = std::make_unique<CEmulatorParport>(emulator);
        registers = regs.get();
        return std::make_unique<CPpdevDriver>(std::move(regs), devices);
    });
    Store({1, PORT_PARALLEL, 2});
    // Not zero, so that the zero expected below must have been written by SelectPort.
    uint32_t probe = 1;
    ASSERT_EQ(port.SelectPort(probe), CONNECTION_ONLINE);
    EXPECT_EQ(probe, 0u);
    EXPECT_EQ(windows.events, Events{"looking on Parallel Port 2"});
    EXPECT_EQ(registers->GetClaimedLpt(), 2);

    // SelectPort is called directly here, so the test sets the shared mode for the host protocol
    // itself. It is put back to CONNECTION_NONE below, with only EXPECT checks in between, so that
    // a failure cannot skip the restoring and leak the mode into other tests.
    Shell().connectionMode = CONNECTION_ONLINE;
    CHostProt prot;
    prot.AttachPort(&port);
    std::string identity;
    EXPECT_EQ(prot.GetIdent(identity), 1);
    EXPECT_EQ(identity, "GarnetB");
    Shell().connectionMode = CONNECTION_NONE;

    port.GoOffLine();
    EXPECT_EQ(registers->GetClaimedLpt(), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
