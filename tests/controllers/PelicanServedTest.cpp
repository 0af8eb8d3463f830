// The Pelican as qel-emulator serves it: the program's port object, with the parallel port
// that the environment names (QEL_PARPORT_EMULATOR), drives the emulated port of the server
// over its socket, register access by register access, with the 24C02 in the Pelican's
// socket at the level of its two lines. The device is programmed with the bus's page writes
// and read, blank-checked and summed by the controller, as from Qel's window.

#include "controllers/PelicanCtrl.h"
#include "link/ComPort.h"
#include "link/LinkMessages.h"
#include "link/ParportWire.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/PelicanOnLine.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/FakeClock.h"
#include "tools/qel-emulator/EmulatedPelican.h"
#include "tools/qel-emulator/ParportServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;
using Outcome = CVireoHarness::Outcome;

constexpr uint16_t k24C02 = 0x4002;
constexpr uint32_t kSize = 256;
constexpr uint32_t kPage = 16;

class PelicanServed : public ::testing::Test {
protected:
    void SetUp() override {
        PutPelicanOnLine();
        harness = std::make_unique<CVireoHarness>();
        server = std::make_unique<CParportServer>(MakeTestFolder("lpt") + "parport.sock");
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(server->Plug(1, served));
        setenv(kParportEmulatorVariable, server->SocketPath().c_str(), 1);
        port = std::make_unique<CComPort>();
        ASSERT_EQ(port->LoadDrivers(), 1);
        ASSERT_EQ(port->IsDriverOpen(), 1);
        ASSERT_EQ(port->QueryPortAddresses(), 1);
        port->SetLptIndex(0);
        SetMainComPort(port.get());
        pelican = std::make_unique<CPelicanCtrl>();
    }
    void TearDown() override {
        pelican.reset();
        SetMainComPort(nullptr);
        port.reset();
        unsetenv(kParportEmulatorVariable);
        server->Stop();
        harness.reset();
        Shell() = CShellState{};
    }

    // The programmer search on LPT1, as the link selection runs it.
    int Search() {
        uint32_t probe = 0;
        const int found = port->FindProgrammer(probe);
        if (found) {
            EXPECT_EQ(probe, 0x4E434C50u); // "PLCN", first byte lowest
        }
        return found;
    }
    void Connect() {
        ASSERT_EQ(Search(), 1);
        ASSERT_TRUE(port->IsFoundByProbe());
        ASSERT_EQ(pelican->Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(pelican->SetDeviceTypeByCode(k24C02), 1);
    }
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }
    // The device in the server's Pelican.
    Bytes Device() {
        Bytes memory;
        served->With([&](CPelicanParport&, CSerialEeprom& device) { memory = device.Memory(); });
        return memory;
    }
    int TimingViolations() {
        int violations = 0;
        served->With(
            [&](CPelicanParport&, CSerialEeprom& device) { violations = device.timingViolations; });
        return violations;
    }
    // Writes the bytes from address 0 a page at a time, each byte acknowledged.
    void Program(const Bytes& bytes) {
        CPelicanBus bus;
        bus.AttachPort(port.get());
        bus.ResetStatus();
        bus.PowerUp();
        for (uint32_t page = 0; page < bytes.size(); page += kPage) {
            bus.Start();
            EXPECT_TRUE(bus.SendByte(0xA0));
            EXPECT_TRUE(bus.SendByte(static_cast<uint8_t>(page)));
            for (uint32_t i = 0; i < kPage; ++i)
                EXPECT_TRUE(bus.SendByte(bytes[page + i])) << page + i;
            bus.Stop();
        }
        bus.PowerDown();
    }

    CScopedFakeClock clock;
    std::shared_ptr<CEmulatedPelican> served = std::make_shared<CEmulatedPelican>(kSize);
    std::unique_ptr<CParportServer> server;
    std::unique_ptr<CComPort> port;
    std::unique_ptr<CVireoHarness> harness;
    std::unique_ptr<CPelicanCtrl> pelican;
};

TEST_F(PelicanServed, TheServedPortIsLpt1WithThePelicanOnIt) {
    EXPECT_EQ(port->GetPortCount(), 1u);
    EXPECT_EQ(port->AreAddressesUnused(), 1);
    EXPECT_EQ(Search(), 1);
    EXPECT_TRUE(port->IsFoundByProbe());
}

TEST_F(PelicanServed, A24C02IsProgrammedThenReadCheckedAndSummed) {
    Connect();
    Bytes pattern = TestPattern(kSize, k24C02);
    pattern[0] = 0x5A;
    Program(pattern);
    EXPECT_EQ(Device(), pattern);

    const Outcome read = Run([&] { return pelican->ReadDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
    CObjDoc* doc = harness->shell.active;
    ASSERT_NE(doc, nullptr);
    Bytes back(kSize);
    for (uint32_t a = 0; a < kSize; ++a)
        back[a] = doc->GetObjFile().GetByte(a);
    EXPECT_EQ(back, pattern);
    const uint32_t sum = std::accumulate(pattern.begin(), pattern.end(), 0u);
    EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", sum));

    const Outcome blank = Run([&] { return pelican->BlankCheck(); });
    EXPECT_TRUE(CVireoHarness::Failed(blank));
    EXPECT_EQ(blank.report.sockets[0].text, LoadString(IDS_CELL_BLANK_FAIL_AT) + "00000000");

    // A fresh device in the socket is blank.
    served->FitBlank();
    EXPECT_TRUE(CVireoHarness::Passed(Run([&] { return pelican->BlankCheck(); })));
    const Outcome checksum = Run([&] { return pelican->Checksum(); });
    ASSERT_TRUE(CVireoHarness::Passed(checksum));
    EXPECT_EQ(checksum.report.checksumText, "C/S = FF00");
    EXPECT_EQ(TimingViolations(), 0);
}

// A Pelican pulled off its port leaves the port's lines open: the operation in hand finds no
// device, and a new search is refused at once, until the Pelican is back.
TEST_F(PelicanServed, APelicanPulledOffThePortIsNoLongerFound) {
    Connect();
    ASSERT_TRUE(server->Unplug(1));
    const Outcome read = Run([&] { return pelican->ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(read));
    EXPECT_EQ(read.report.sockets[0].text, LoadString(IDS_CELL_NO_RESULT));

    harness->ui.boxes.clear();
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(harness->ui.Errors(), std::vector<std::string>{LoadString(IDS_CANT_OPEN_LPT)});
    ASSERT_TRUE(server->Plug(1, served));
    EXPECT_EQ(Search(), 1);
    EXPECT_TRUE(CVireoHarness::Passed(Run([&] { return pelican->Checksum(); })));
}

} // namespace
