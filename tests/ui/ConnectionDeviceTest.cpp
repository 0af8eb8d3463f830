// The device in use across connections, for every family, through the main window: after any
// connection (Comms Mode to the programmer again, off line and back, to another programmer and
// back) the device shown, the commands offered and the device the programmer was told of are
// the same one. A fresh emulated programmer stands for one that was switched off or swapped:
// it knows no device until it is told. Mode Selection left with Escape changes nothing.

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "app/MainStatusBar.h"
#include "buffer/ObjDoc.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceTypeOwner.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/PelicanParport.h"
#include "emulator/ProgrammerEmulator.h"
#include "emulator/SerialEeprom.h"
#include "link/PpdevDriver.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "tests/support/ConnectedFrameTest.h"
#include "ui/CommandId.h"

#include <QAction>
#include <QApplication>

using Windows = CScriptedConnectionWindows;

namespace {

struct HostFamily {
    const char* name;
    int model;
    int family;
    uint16_t device;
};

const HostFamily kHostFamilies[] = {
    {"Vireo", MODEL_VIREO, FAMILY_VIREO, 0x2010},
    {"Halcyon40", MODEL_HALCYON40, FAMILY_HALCYON, 0x2010},
    {"GarnetA", MODEL_GARNET_A, FAMILY_GARNET, 0x1512},
};

class ConnectionDevice : public ConnectedFrameTest {
protected:
    // Connects again through Programmer > Comms Mode with the mode pressed in Mode Selection,
    // the programmer on the port being the one given (null: the port as it was).
    void CommsMode(CMainFrame& frame, Windows::ModeAction press, CProgrammerEmulator* programmer) {
        if (programmer)
            frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(*programmer));
        m_windows.modeSelect.push_back(std::move(press));
        frame.RunCommand(ID_PROG_COMMS_MODE);
        frame.UpdateCommands();
    }
    static bool Enabled(CMainFrame& frame, int id) {
        frame.UpdateCommands();
        return frame.Action(id)->isEnabled();
    }
    static IProgrammerController& Controller(CMainFrame& frame) { return *frame.Controller(); }
    static const DeviceInfo& Device(CMainFrame& frame) {
        return Controller(frame).GetDeviceTypeDlg().GetDeviceInfo();
    }
    // What the window shows and offers agrees with the device in use: shown with its name and
    // Blank Check offered, or "No device selected" and nothing offered.
    static void ExpectAgreement(CMainFrame& frame, uint16_t device) {
        EXPECT_EQ(Device(frame).Code, device);
        EXPECT_EQ(frame.StatusBar().DeviceText().toStdString(),
                  device ? Device(frame).DisplayName : "No device selected");
        EXPECT_EQ(Enabled(frame, ID_BAR_BLANK),
                  device != 0 && GetConnectionMode() != CONNECTION_OFFLINE);
    }
    // Blank Check on the programmer: it works only when the programmer knows the device.
    void ExpectBlankCheckRuns(CMainFrame& frame) {
        m_ui.boxes.clear();
        frame.RunCommand(ID_BAR_BLANK);
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
    }
};

TEST_F(ConnectionDevice, AfterEveryConnectionTheDeviceShownIsTheOneInUse) {
    for (const HostFamily& f : kHostFamilies) {
        SCOPED_TRACE(f.name);
        ResetSettings();
        Shell() = CShellState{};
        WriteProfileInt("Communications", "GotParallelPort", 0);
        CProgrammerEmulator first(f.model);
        auto frame = Connect(first);
        ASSERT_EQ(Shell().family, f.family);
        IProgrammerController& controller = Controller(*frame);
        ASSERT_TRUE(controller.DeviceTypeOwner().SelectDeviceByCode(f.device));
        ExpectAgreement(*frame, f.device);

        // Connect to Programmer again, a programmer that knows no device on the port: the
        // device is sent to it again, shown and offered.
        CProgrammerEmulator fresh(f.model);
        CommsMode(*frame, Windows::Press(CONNECTION_ONLINE), &fresh);
        ASSERT_EQ(GetConnectionMode(), CONNECTION_ONLINE);
        EXPECT_EQ(fresh.GetDeviceType(), f.device);
        ExpectAgreement(*frame, f.device);
        ExpectBlankCheckRuns(*frame);

        // Off line: nothing is offered; back on line to another fresh programmer: the device
        // is sent to it and offered again.
        CommsMode(*frame, Windows::Press(CONNECTION_OFFLINE), nullptr);
        ASSERT_EQ(GetConnectionMode(), CONNECTION_OFFLINE);
        EXPECT_FALSE(Enabled(*frame, ID_BAR_BLANK));
        CProgrammerEmulator back(f.model);
        CommsMode(*frame, Windows::Press(CONNECTION_ONLINE), &back);
        EXPECT_EQ(back.GetDeviceType(), f.device);
        ExpectAgreement(*frame, f.device);
        ExpectBlankCheckRuns(*frame);

        // Escape in Mode Selection leaves the connection as it was: nothing is sent, the
        // program does not close.
        const size_t lines = back.Lines().size();
        CommsMode(*frame, Windows::Escape(), nullptr);
        EXPECT_EQ(GetConnectionMode(), CONNECTION_ONLINE);
        EXPECT_EQ(back.Lines().size(), lines);
        EXPECT_EQ(m_windows.closeRequests, 0);
        ExpectAgreement(*frame, f.device);
    }
}

TEST_F(ConnectionDevice, AnotherProgrammerBetweenKeepsEachFamilysDevice) {
    CProgrammerEmulator vireo(MODEL_VIREO);
    auto frame = Connect(vireo);
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x2010, 0));
    // To a gang programmer, which has no device of its own yet, and back to a Vireo switched
    // off meanwhile.
    CProgrammerEmulator halcyon(MODEL_HALCYON40);
    CommsMode(*frame, Windows::Press(CONNECTION_ONLINE), &halcyon);
    ASSERT_EQ(Shell().family, FAMILY_HALCYON);
    ExpectAgreement(*frame, 0);
    CProgrammerEmulator vireoAgain(MODEL_VIREO);
    CommsMode(*frame, Windows::Press(CONNECTION_ONLINE), &vireoAgain);
    ASSERT_EQ(Shell().family, FAMILY_VIREO);
    EXPECT_EQ(vireoAgain.GetDeviceType(), 0x2010);
    ExpectAgreement(*frame, 0x2010);
    ExpectBlankCheckRuns(*frame);
}

// Escape in the Mode Selection of the start chooses nothing: the program runs off line, closes
// nothing, and the next start asks again.
TEST_F(ConnectionDevice, EscapeAtTheStartLeavesTheProgramOffLine) {
    CMainFrame frame;
    m_windows.modeSelect.push_back(Windows::Escape());
    EXPECT_EQ(frame.ConnectProgrammer(), CONNECTION_OFFLINE);
    EXPECT_EQ(m_windows.closeRequests, 0);
    EXPECT_EQ(frame.StatusBar().ModeText(), "OFF LINE");
    EXPECT_EQ(GetProfileInt("Communications", "ComMode", -1), -1);
}

// Abort in Mode Selection closes the program; a close the user then cancels leaves everything
// as it was, the programmer connected and its device in use.
TEST_F(ConnectionDevice, AnAbortTheUserTakesBackLeavesTheConnectionAsItWas) {
    CProgrammerEmulator vireo(MODEL_VIREO);
    auto frame = Connect(vireo);
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x2010, 0));
    frame->show();
    EXPECT_TRUE(
        frame->Documents().CreateObjectDocument(true, 16, 4)->GetObjFile().SetByte(0, 1, 1));
    CommsMode(*frame, Windows::Press(CONNECTION_ABORT), nullptr);
    m_ui.answers = {IDCANCEL};
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(GetConnectionMode(), CONNECTION_ONLINE);
    EXPECT_EQ(frame->StatusBar().ModeText(), "ON LINE");
    ExpectAgreement(*frame, 0x2010);
    m_ui.answers = {IDNO};
}

// Settings that name the device by its code alone (no display name, adapter, package or pins)
// show the device in use, decoded from its record.
TEST_F(ConnectionDevice, SettingsWithTheCodeAloneShowTheDevice) {
    for (const HostFamily& f : kHostFamilies) {
        SCOPED_TRACE(f.name);
        ResetSettings();
        Shell() = CShellState{};
        WriteProfileInt("Communications", "GotParallelPort", 0);
        Settings().Set(std::string(kProgramKey) + "\\" + GetModelName(f.model) + "\\Type Settings",
                       "KVXCode", RegValue::String(Format("%04X", f.device)));
        CProgrammerEmulator programmer(f.model);
        auto frame = Connect(programmer);
        ASSERT_EQ(Device(*frame).Code, f.device);
        EXPECT_EQ(programmer.GetDeviceType(), f.device);
        EXPECT_NE(frame->StatusBar().DeviceText(), "No Type Set");
        EXPECT_NE(Device(*frame).DisplayName, "");
        ExpectAgreement(*frame, f.device);
        EXPECT_NE(frame->StatusBar().AdapterText().trimmed(), "");
    }
}

// The Pelican on the parallel port: its device comes back with every connection and is shown
// by its code alone too.
TEST_F(ConnectionDevice, ThePelicansDeviceIsTheOneShownAfterEveryConnection) {
    WriteProfileInt("Communications", "GotParallelPort", 1);
    const std::string devices = MakeTestFolder("dev");
    WriteFileText(devices + "parport0", "");
    CSerialEeprom eeprom(2048);
    eeprom.Memory() = TestPattern(2048, 6);
    Settings().Set(std::string(kProgramKey) + "\\Pelican\\Type Settings", "KVXCode",
                   RegValue::String("4016"));
    CMainFrame frame;
    frame.GetComPort().SetDriverFactory([&] {
        return std::make_unique<CPpdevDriver>(std::make_unique<CPelicanParport>(&eeprom), devices);
    });
    m_windows.modeSelect.push_back(Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_LPT1));
    ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
    ASSERT_EQ(Shell().family, FAMILY_PELICAN);
    EXPECT_NE(frame.StatusBar().DeviceText(), "No Type Set");
    ExpectAgreement(frame, 0x4016);
    ExpectBlankCheckRuns(frame);

    CommsMode(frame, Windows::Press(CONNECTION_OFFLINE), nullptr);
    EXPECT_FALSE(Enabled(frame, ID_BAR_BLANK));
    CommsMode(frame, Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_LPT1), nullptr);
    ASSERT_EQ(Shell().family, FAMILY_PELICAN);
    ExpectAgreement(frame, 0x4016);
    ExpectBlankCheckRuns(frame);
}

} // namespace
