// The port object: its driver requests, its settings, the parallel port's string walk, the
// usb library's binding, and the ppdev byte handshake against a simulated programmer.

#include "tests/link/LinkFixture.h"

#include "emulator/EmulatorParport.h"
#include "link/PpdevDriver.h"
#include "platform/Profile.h"
#include "tests/link/LateReplies.h"
#include "tests/support/TestEnvironment.h"

#include <cerrno>

namespace {

// A parallel-port driver whose answers the test chooses; it records what it was asked.
class CFakeDriver : public IPortDriver {
public:
    struct Knobs {
        bool openOk = true;
        int openErrno = ENOENT;
        uint32_t version = kDriverVersion;
        uint32_t ports[5] = {3, 0, 0x378, 0x278, 0x3BC};
        bool claimOk = true;
        bool readyFails = false;
        bool neverReady = false;
        bool waitingFails = false;
        bool byteWaiting = false;
    };
    explicit CFakeDriver(Knobs& knobs) : k(knobs) {}

    bool Open() override {
        ++opens;
        errno = k.openOk ? 0 : k.openErrno;
        return k.openOk;
    }
    bool Close() override { return true; }
    bool GetVersion(uint32_t& v) override {
        v = k.version;
        return true;
    }
    bool GetPortList(uint32_t words[5]) override {
        std::copy(k.ports, k.ports + 5, words);
        return true;
    }
    bool Claim(uint32_t lpt, uint32_t) override {
        claimedLpt = lpt;
        errno = EBUSY;
        return k.claimOk;
    }
    bool Release() override {
        ++releases;
        return true;
    }
    bool SendByte(uint8_t b, uint32_t& status) override {
        sent.push_back(static_cast<char>(b));
        status = 0;
        return true;
    }
    bool SendControl(int code, uint32_t& status) override {
        sent += '<';
        sent += std::to_string(code);
        sent += '>';
        status = 0;
        return true;
    }
    bool ReceiveByte(int32_t& v) override {
        v = -1;
        return true;
    }
    bool ByteWaiting(uint32_t& w) override {
        errno = EIO;
        w = k.byteWaiting;
        return !k.waitingFails;
    }
    bool ReadyToSend(uint32_t& r) override {
        errno = EIO;
        r = k.neverReady ? 0 : 1;
        return !k.readyFails;
    }
    bool SendBlock(const uint8_t*, uint32_t count, uint32_t& status, uint32_t& n) override {
        status = 0;
        n = count;
        return true;
    }
    bool ReceiveBlock(uint8_t*, uint32_t, uint32_t& n) override {
        n = 0;
        return true;
    }
    bool ClearChecksum() override { return true; }
    bool ReadChecksum(uint32_t& s) override {
        s = 0;
        return true;
    }
    bool RawReceive(uint8_t*, uint32_t, uint32_t& n) override {
        n = 0;
        return true;
    }
    bool WriteRegister(uint32_t, uint32_t) override { return true; }
    bool ReadRegister(uint32_t, uint32_t& v) override {
        v = 0;
        return true;
    }

    Knobs& k;
    int opens = 0, releases = 0;
    uint32_t claimedLpt = 0;
    std::string sent;
};

class Port : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        WriteProfileInt("Communications", "GotParallelPort", 1);
        port.SetDriverFactory([this] {
            auto d = std::make_unique<CFakeDriver>(knobs);
            driver = d.get();
            return d;
        });
    }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    static std::string Msg(uint32_t id) { return LoadString(id); }

    CRecordingUi ui;
    CScopedFakeClock clock;
    CFakeDriver::Knobs knobs;
    CFakeDriver* driver = nullptr;
    CComPort port;
};

TEST(PortBases, ListIsCleaned) {
    const struct {
        uint32_t in[3];
        uint32_t out[3];
    } cases[] = {{{0x3BC, 0x3BC, 0x278}, {0x3BC, 0, 0x278}},
                 {{0xFF, 0x378, 0x278}, {0, 0x378, 0x278}},
                 {{0x378, 0x278, 0x278}, {0x378, 0x278, 0}},
                 {{0x378, 0x2BC, 0x378}, {0x378, 0x2BC, 0}}};
    for (const auto& c : cases) {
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
    EXPECT_EQ(driver, nullptr);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Port, MissingDriverAsksWhetherToStopTrying) {
    knobs.openOk = false;
    ui.answers = {IDNO};
    EXPECT_EQ(port.OpenParallelDriver(), 0);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, Msg(472));
    EXPECT_EQ(ui.boxes[1].text, Msg(425));
    EXPECT_EQ(GetProfileInt("Communications", "GotParallelPort", 1), 1);

    ui.boxes.clear();
    ui.answers = {IDYES};
    EXPECT_EQ(port.OpenParallelDriver(), 0);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(GetProfileInt("Communications", "GotParallelPort", 1), 0);
}

TEST_F(Port, DriverVersionAndPortList) {
    ASSERT_EQ(port.LoadDrivers(), 1);
    ASSERT_EQ(port.IsDriverOpen(), 1);
    EXPECT_EQ(port.CheckDriverVersion(), 1);
    EXPECT_EQ(port.GetDriverVersion(), kDriverVersion);
    knobs.version = 0x103;
    EXPECT_EQ(port.CheckDriverVersion(), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(426)});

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
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{Msg(400)});
    knobs.claimOk = true;
    EXPECT_EQ(port.ClaimPort(), 1);
    EXPECT_EQ(driver->claimedLpt, 3u);
    EXPECT_EQ(port.GetUsbAdapterSerial(), -1);
    EXPECT_EQ(port.GoOffLine(), CONNECTION_OFFLINE);
    EXPECT_EQ(port.IsClaimed(), 0);
    EXPECT_EQ(driver->releases, 1);
    EXPECT_EQ(GetProfileInt("Communications", "ComMode", 0), CONNECTION_OFFLINE);
    EXPECT_EQ(port.ReleaseIfClaimed(), 0);
}

TEST_F(Port, ParallelStringWalk) {
    port.LoadDrivers();
    EXPECT_EQ(port.PutS("HI\rX"), 0);
    EXPECT_EQ(driver->sent, "HI<1>X");

    // Nothing goes out in demo mode.
    Shell().connectionMode = CONNECTION_DEMO;
    EXPECT_EQ(port.PutS("HI"), 0);
    EXPECT_EQ(driver->sent, "HI<1>X");
}

TEST_F(Port, ParallelStringWalkEndsOnDriverFailureOrSilence) {
    port.LoadDrivers();
    knobs.readyFails = true;
    EXPECT_EQ(port.PutS("HI"), kPutFailed);
    EXPECT_EQ(driver->sent, "");

    knobs.readyFails = false;
    knobs.neverReady = true;
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(port.PutS("HI"), kPutFailed);
    EXPECT_GE(clock.NowMs() - before, 60000u);

    knobs.byteWaiting = true;
    EXPECT_EQ(port.PutS("HI"), kPutPeerTalking);
    EXPECT_EQ(driver->sent, "");
}

TEST_F(Port, FailedRequestsShowTheModuleMessage) {
    port.LoadDrivers();
    knobs.waitingFails = true;
    EXPECT_EQ(port.IsC(), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0].rfind(Msg(427), 0), 0u);
    knobs.readyFails = true;
    EXPECT_EQ(port.IsReadyToSend(), 0);
    EXPECT_EQ(ui.Errors().size(), 2u);
}

// A usb library binding the test controls.
class CFakeUsb : public IUsbLink {
public:
    int PutC(uint8_t) override { return kPutOk; }
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int) override { return 1; }
    int PutS(const char*) override { return kPutOk; }
    int GetC() override { return -1; }
    int IsC() override { return 0; }
    int PutBuf(const uint8_t*, uint32_t&) override { return kBufOk; }
    int GetBuf(uint8_t*, uint32_t& count) override {
        count = 0;
        return kBufOk;
    }
    int ClearChecksum() override { return 1; }
    uint32_t GetChecksum() override { return 0; }
    int GetAdapterSerial() override { return 4711; }
    int InitDll() override { return 1; }
    int DllGetVersion() override { return 0x101; }
    int GetQtyOfProgrammers() override { return 1; }
    int Open() override { return 1; }
    void CloseAdapter() override { ++*closes; }
    void TidyUpForExit() override { ++*tidies; }
    int* closes = nullptr;
    int* tidies = nullptr;
};

TEST_F(Port, UsbIsUnavailableWithoutTheLibrary) {
    SetUsbLinkLoader(nullptr);
    EXPECT_EQ(port.LoadUsbDll(), 1);
    EXPECT_EQ(port.IsUsbAvailable(), 0);
    EXPECT_EQ(port.GetUsbLink(), nullptr);
    port.SetPortClass(PORT_USB);
    EXPECT_EQ(port.PutC('x'), kPutFailed);
    EXPECT_EQ(port.GetC(), -1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Port, UsbLibraryBoundThroughItsLoader) {
    int closes = 0, tidies = 0;
    SetUsbLinkLoader([&] {
        auto usb = std::make_unique<CFakeUsb>();
        usb->closes = &closes;
        usb->tidies = &tidies;
        return usb;
    });
    {
        CComPort usbPort;
        usbPort.LoadUsbDll();
        EXPECT_EQ(usbPort.IsUsbAvailable(), 1);
        usbPort.SetPortClass(PORT_USB);
        EXPECT_EQ(usbPort.GetUsbAdapterSerial(), 4711);
        usbPort.GoOffLine();
        EXPECT_EQ(closes, 1);
    }
    EXPECT_EQ(tidies, 1);
    SetUsbLinkLoader(nullptr);
}

class Ppdev : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        WriteProfileInt("Communications", "GotParallelPort", 1);
        devices = MakeTestFolder("dev");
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

    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0x40, 300, result, true), 1);
    ASSERT_EQ(prot.SendData(data.data(), 300, nullptr, result, true), 1);
    ASSERT_EQ(prot.EndDownload(result, true), 1);
    EXPECT_EQ(result, XFER_OK);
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
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(116)});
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
    EXPECT_EQ(value & kPpStatusBusy, kPpStatusBusy);
}

TEST(PpdevDriver, NoDeviceFilesMeansNoDriver) {
    CPpdevDriver driver(nullptr, MakeTestFolder("nodev"));
    errno = 0;
    EXPECT_FALSE(driver.Open());
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
