// The port object: its driver requests, its settings, the parallel port's string walk, the
// usb library's binding, and the ppdev byte handshake against a simulated programmer.

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "emulator/EmulatorParport.h"
#include "link/PpdevDriver.h"
#include "platform/Profile.h"
#include "tests/link/FakeDriver.h"
#include "tests/link/FakeUsb.h"
#include "tests/link/LateReplies.h"
#include "tests/support/TestEnvironment.h"

#include <cerrno>

namespace {

// A port over a fake driver whose behaviour the knobs set. The driver pointer stays null until the
// port asks its factory for a driver.
class Port : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        // Some tests leave this setting at 0, so it is put back to 1 before each one.
        WriteProfileInt("Communications", "GotParallelPort", 1);
        port.SetDriverFactory([this] {
            auto d = std::make_unique<CFakeDriver>(knobs);
            // Kept before ownership goes to the port, so the test can look at what the driver
            // received.
            driver = d.get();
            return d;
        });
    }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    static std::string Msg(uint32_t id) { return LoadString(id); }

    CRecordingUi ui;
    CScopedFakeClock clock;
    // Tests turn these after the driver has been made and expect it to follow.
    CFakeDriver::Knobs knobs;
    CFakeDriver* driver = nullptr;
    CComPort port;
};

TEST(PortBases, ListIsCleaned) {
    // A repeated base is blanked at its later place and 0xFF is dropped. The others keep their
    // slots: {0x3BC, 0x3BC, 0x278} becomes {0x3BC, 0, 0x278}, with no closing up of the gap.
    const struct {
        uint32_t in[3];
        uint32_t out[3];
    } cases[] = {{{0x3BC, 0x3BC, 0x278}, {0x3BC, 0, 0x278}},
                 {{0xFF, 0x378, 0x278}, {0, 0x378, 0x278}},
                 {{0x378, 0x278, 0x278}, {0x378, 0x278, 0}},
                 {{0x378, 0x2BC, 0x378}, {0x378, 0x2BC, 0}}};
    for (const auto& c : cases) {
        // Cleaning works in place, so it gets a copy of the constant row.
        uint32_t bases[3] = {c.in[0], c.in[1], c.in[2]};
        CComPort::CleanPortBases(bases);
        EXPECT_EQ(bases[0], c.out[0]);
        EXPECT_EQ(bases[1], c.out[1]);
        EXPECT_EQ(bases[2], c.out[2]);
    }
}

TEST_F(Port, ParallelPortCanBeSwitchedOffForGood) {
    WriteProfileInt("Communications", "GotParallelPort", 0);
    EXPECT_EQ(port.OpenParallelDriver(), 0);
    // A null pointer shows that the factory was not even called.
    EXPECT_EQ(driver, nullptr);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Port, MissingDriverAsksWhetherToStopTrying) {
    knobs.openOk = false;
    // No to the question keeps the setting at 1, and the message about the missing driver follows.
    ui.answers = {IDNO};
    EXPECT_EQ(port.OpenParallelDriver(), 0);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, Msg(IDS_PREVENT_PARALLEL));
    EXPECT_EQ(ui.boxes[1].text, Msg(IDS_NO_DRIVER_NT));
    // What is missing, in this system's words: the device, its module and who may use it.
    for (const char* word : {"/dev/parport0", "ppdev", "group lp"})
        EXPECT_NE(ui.boxes[1].text.find(word), std::string::npos) << word;
    EXPECT_EQ(GetProfileInt("Communications", "GotParallelPort", 1), 1);

    ui.boxes.clear();
    ui.answers = {IDYES};
    EXPECT_EQ(port.OpenParallelDriver(), 0);
    // Yes stores 0 and leaves out the second message.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(GetProfileInt("Communications", "GotParallelPort", 1), 0);
}

TEST_F(Port, DriverVersionAndPortList) {
    ASSERT_EQ(port.LoadDrivers(), 1);
    ASSERT_EQ(port.IsDriverOpen(), 1);
    EXPECT_EQ(port.CheckDriverVersion(), 1);
    EXPECT_EQ(port.GetDriverVersion(), kDriverVersion);
    // The version is asked for again at each check, so a change after loading is noticed.
    knobs.version = 0x103;
    EXPECT_EQ(port.CheckDriverVersion(), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_WRONG_DRIVER_NT)});

    // The same base given twice is kept once: the list reads 0x378, 0x3BC, 0. The count stays 3
    // because it includes the blanked slot.
    knobs.ports[3] = 0x3BC;
    knobs.ports[4] = 0x3BC;
    EXPECT_EQ(port.QueryPortAddresses(), 1);
    EXPECT_EQ(port.GetPortCount(), 3u);
    EXPECT_EQ(port.GetPortBase(0), 0x378u);
    EXPECT_EQ(port.GetPortBase(1), 0x3BCu);
    EXPECT_EQ(port.GetPortBase(2), 0u);
    port.SetLptIndex(1);
    EXPECT_EQ(port.GetLptBase(), 0x3BCu);
}

TEST_F(Port, ClaimReleaseAndGoingOffLine) {
    port.LoadDrivers();
    port.SetLptIndex(2);
    knobs.claimOk = false;
    EXPECT_EQ(port.ClaimPort(), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(IDS_CANT_OPEN_LPT)});
    knobs.claimOk = true;
    EXPECT_EQ(port.ClaimPort(), 1);
    // The index counts from 0 and the driver's port number from 1, so index 2 claims port 3.
    EXPECT_EQ(driver->claimedLpt, 3u);
    EXPECT_EQ(port.GetUsbAdapterSerial(), -1);
    // Going off line releases the claimed port, stores the new mode in the profile and returns it.
    EXPECT_EQ(port.GoOffLine(), CONNECTION_OFFLINE);
    EXPECT_EQ(port.IsClaimed(), 0);
    EXPECT_EQ(driver->releases, 1);
    EXPECT_EQ(GetProfileInt("Communications", "ComMode", 0), CONNECTION_OFFLINE);
    // With the claim already gone there is nothing left to release, and the answer is 0.
    EXPECT_EQ(port.ReleaseIfClaimed(), 0);
}

TEST_F(Port, ParallelStringWalk) {
    port.LoadDrivers();
    // The carriage return goes out as control code 1, which the fake logs as <1>, and the walk
    // carries on with the X behind it.
    EXPECT_EQ(port.PutS("HI\rX"), 0);
    EXPECT_EQ(driver->sent, "HI<1>X");

    // Nothing goes out in demo mode.
    Shell().connectionMode = CONNECTION_DEMO;
    // Demo mode still reports success; the log holds only the text from the first call.
    EXPECT_EQ(port.PutS("HI"), 0);
    EXPECT_EQ(driver->sent, "HI<1>X");
}

TEST_F(Port, ParallelStringWalkEndsOnDriverFailureOrSilence) {
    port.LoadDrivers();
    knobs.readyFails = true;
    // A failed ready request ends the walk before the first character.
    EXPECT_EQ(port.PutS("HI"), kPutFailed);
    EXPECT_EQ(driver->sent, "");

    knobs.readyFails = false;
    knobs.neverReady = true;
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(port.PutS("HI"), kPutFailed);
    // The wait runs on the fake clock, so a full minute passes without holding up the test.
    EXPECT_GE(clock.NowMs() - before, 60000u);

    // The port is still never ready, but a waiting byte changes the answer: the programmer is
    // talking, which is told apart from a plain failure.
    knobs.byteWaiting = true;
    EXPECT_EQ(port.PutS("HI"), kPutPeerTalking);
    EXPECT_EQ(driver->sent, "");
}

TEST_F(Port, FailedRequestsShowTheModuleMessage) {
    port.LoadDrivers();
    knobs.waitingFails = true;
    EXPECT_EQ(port.IsC(), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    // Finding the text at position 0 means the message starts with it; what follows is left open.
    EXPECT_EQ(ui.Errors()[0].rfind(Msg(IDS_COMM_MODULE_REPORTS), 0), 0u);
    knobs.readyFails = true;
    EXPECT_EQ(port.IsReadyToSend(), 0);
    // Errors pile up in the recorder, so the second failure makes two.
    EXPECT_EQ(ui.Errors().size(), 2u);
}

TEST_F(Port, UsbIsUnavailableWithoutTheLibrary) {
    SetUsbLinkLoader(nullptr);
    // Loading reports 1 even with no library bound; IsUsbAvailable is what tells the difference.
    // Later reads and writes then fail without a message box.
    EXPECT_EQ(port.LoadUsbDll(), 1);
    EXPECT_EQ(port.IsUsbAvailable(), 0);
    EXPECT_EQ(port.GetUsbLink(), nullptr);
    port.SetPortClass(PORT_USB);
    EXPECT_EQ(port.PutC('x'), kPutFailed);
    EXPECT_EQ(port.GetC(), -1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Port, UsbLibraryBoundThroughItsLoader) {
    // Must outlive the port below, whose end still counts a tidy-up in it.
    FakeUsbState usb;
    CFakeUsb::Install(usb);
    {
        // The inner block ends the port's life early, so that the tidy-up can be checked after it.
        CComPort usbPort;
        usbPort.LoadUsbDll();
        EXPECT_EQ(usbPort.IsUsbAvailable(), 1);
        usbPort.SetPortClass(PORT_USB);
        EXPECT_EQ(usbPort.GetUsbAdapterSerial(), 4711);
        usbPort.GoOffLine();
        EXPECT_EQ(usb.closes, 1);
    }
    EXPECT_EQ(usb.tidies, 1);
    // The loader holds a reference to the local state, so it is removed before that state goes
    // away.
    SetUsbLinkLoader(nullptr);
}

// Runs the real ppdev driver over emulated port registers, so commands pass through the whole byte
// handshake to the emulator.
class Ppdev : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        WriteProfileInt("Communications", "GotParallelPort", 1);
        devices = MakeTestFolder("dev");
        // Only parport1 exists in the test's device folder. It is LPT 2, hence index 1 below.
        WriteFileText(devices + "parport1", "");
        port.SetDriverFactory([this] {
            auto regs = std::make_unique<CEmulatorParport>(emulator);
            registers = regs.get();
            return std::make_unique<CPpdevDriver>(std::move(regs), devices);
        });
        ASSERT_EQ(port.LoadDrivers(), 1);
        ASSERT_EQ(port.IsDriverOpen(), 1);
        port.SetLptIndex(1);
        ASSERT_EQ(port.ClaimPort(), 1);
        prot.AttachPort(&port);
        prot.SetFamily(FAMILY_GARNET);
    }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    CRecordingUi ui;
    CScopedFakeClock clock;
    // Declared before the port, so it outlives the registers that the port's driver holds.
    CProgrammerEmulator emulator{MODEL_GARNET_B};
    std::string devices;
    CEmulatorParport* registers = nullptr;
    CComPort port;
    CHostProt prot;
};

TEST_F(Ppdev, HandshakeCarriesCommandsRepliesAndBlocks) {
    EXPECT_EQ(registers->GetClaimedLpt(), 2);
    std::string identity;
    ASSERT_EQ(prot.GetIdent(identity), 1);
    EXPECT_EQ(identity, "GarnetB");
    ASSERT_EQ(prot.SendTypeCode(0x77), 1);

    // 300 bytes are more than one byte can count, so the pattern wraps: i = 37 gives 259, stored
    // as 3.
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0x40, 300, result, true), 1);
    ASSERT_EQ(prot.SendData(data.data(), 300, nullptr, result, true), 1);
    ASSERT_EQ(prot.EndDownload(result, true), 1);
    EXPECT_EQ(result, XFER_OK);
    // Byte 1 of the data is 1 * 7 and lands at 0x40 + 1.
    EXPECT_EQ(emulator.Chip(0).Get(0x41), 7);

    std::vector<uint8_t> back(300);
    ASSERT_EQ(prot.Upload(0x40, 300, back.data(), nullptr, result, true, true), 1);
    EXPECT_EQ(result, XFER_OK);
    EXPECT_EQ(back, data);
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(Ppdev, SilentProgrammerEndsTheExchange) {
    // The programmer takes the line but never answers: the wait ends with the link timeout.
    emulator.Faults().silent = true;
    std::string reply;
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(port.SendCommand("D", &reply), 0);
    EXPECT_GE(clock.NowMs() - before, 60000u);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_FATAL_COMMS)});
}

TEST_F(Ppdev, AReplyAfterTheTimeoutIsNeverTakenForTheNextCommand) {
    ExpectLateRepliesKeptApart(prot, clock, ui, [this](const auto& f) { f(emulator); });
}

TEST_F(Ppdev, RegistersCanBeReachedDirectly) {
    EXPECT_EQ(port.WritePortRegister(PP_REG_DATA, 0xA5), 1);
    int value = 0;
    EXPECT_EQ(port.ReadPortRegister(PP_REG_DATA, value), 1);
    EXPECT_EQ(value, 0xA5);
    EXPECT_EQ(port.ReadPortRegister(PP_REG_STATUS, value), 1);
    // Only the busy bit is compared; the other status bits are left open.
    EXPECT_EQ(value & kPpStatusBusy, kPpStatusBusy);
}

// Registers that claim the port but cannot be written.
class CUnwritableRegisters : public IParportRegisters {
public:
    explicit CUnwritableRegisters(int& claimed) : m_claimed(claimed) {}
    bool Claim(int lptNumber) override {
        m_claimed = lptNumber;
        return true;
    }
    bool Release() override {
        m_claimed = 0;
        return true;
    }
    bool Read(uint32_t, uint8_t& value) override {
        value = 0;
        return true;
    }
    bool Write(uint32_t, uint8_t) override {
        // Sets errno as a failed system call would, for a caller that looks at it.
        errno = EIO;
        return false;
    }

private:
    // Lives in the test, because the driver owns this object and the test must still see the
    // claim.
    int& m_claimed;
};

TEST(PpdevDriver, AClaimThatCannotSetThePortUpLeavesItReleased) {
    // The port object counts the claim as failed, so nothing would ever release it.
    int claimed = 0;
    const std::string devices = MakeTestFolder("dev");
    WriteFileText(devices + "parport0", "");
    CPpdevDriver driver(std::make_unique<CUnwritableRegisters>(claimed), devices);
    ASSERT_TRUE(driver.Open());
    // The claim first stores 1, then the failing write makes the driver give the port back, which
    // returns it to 0.
    EXPECT_FALSE(driver.Claim(1, 0));
    EXPECT_EQ(claimed, 0);
}

TEST(PpdevDriver, NoDeviceFilesMeansNoDriver) {
    // No registers are passed: Open has to fail on the empty folder before it needs them.
    CPpdevDriver driver(nullptr, MakeTestFolder("nodev"));
    // Cleared first, so that ENOENT can only come from this Open.
    errno = 0;
    EXPECT_FALSE(driver.Open());
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
