// The Pelican end to end: the controller and its serial EEPROM bus through the port object,
// the parallel-port driver layer over ppdev's registers, and an emulated Pelican whose socket
// holds a 24Cxx at the level of its two lines. The register trace is decoded here, on its
// own, into the bus's conditions and bytes and held against the 24Cxx random read.

#include "controllers/ControllerMessages.h"
#include "controllers/PelicanCtrl.h"
#include "emulator/PelicanParport.h"
#include "emulator/SerialEeprom.h"
#include "link/ComPort.h"
#include "link/LinkMessages.h"
#include "link/PpdevDriver.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/PelicanOnLine.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;
using Outcome = CVireoHarness::Outcome;

constexpr uint16_t k24C02 = 0x4002;
constexpr uint16_t k24C08 = 0x4008;
constexpr uint16_t k24C16 = 0x4016;

std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

// The bus as the register trace shows it: conditions and bytes with their acknowledge
// ("S", "A6+", "3C-", "P"). A bit is the data line while the clock is high: as the PC
// sampled it when it read the line, else as the PC drove it.
std::vector<std::string> DecodeBus(const std::vector<CPelicanParport::Access>& trace) {
    std::vector<std::string> events;
    bool scl = true, sda = true, sampled = false, sample = true;
    // The clock falls after a start or stop without making a bit.
    bool condition = false;
    int bits = 0;
    unsigned byte = 0;
    for (const auto& access : trace) {
        if (!access.write && access.reg == PP_REG_STATUS && scl) {
            sampled = true;
            sample = (access.value & kPpStatusSelect) != 0;
            continue;
        }
        if (!access.write || access.reg != PP_REG_DATA)
            continue;
        const bool newScl = access.value & 0x20, newSda = access.value & 0x10;
        if (scl && newScl && newSda != sda) {
            events.push_back(newSda ? "P" : "S");
            bits = 0;
            byte = 0;
            condition = true;
        } else if (!scl && newScl) {
            sampled = false;
            condition = false;
        } else if (scl && !newScl && !condition) {
            const bool bit = sampled ? sample : sda;
            if (bits < 8) {
                byte = byte << 1 | (bit ? 1 : 0);
                ++bits;
            } else {
                events.push_back(Format("%02X", byte) + (bit ? "-" : "+"));
                bits = 0;
                byte = 0;
            }
        }
        scl = newScl;
        sda = newSda;
    }
    return events;
}

// The shortest time each clock level was held, in microseconds.
void ShortestLevels(const std::vector<CPelicanParport::Access>& trace, uint64_t& low,
                    uint64_t& high) {
    low = high = UINT64_MAX;
    bool scl = true;
    uint64_t since = 0;
    bool started = false;
    for (const auto& access : trace) {
        if (!access.write || access.reg != PP_REG_DATA)
            continue;
        const bool newScl = access.value & 0x20;
        if (newScl == scl)
            continue;
        if (started)
            (scl ? high : low) = std::min(scl ? high : low, access.us - since);
        started = true;
        scl = newScl;
        since = access.us;
    }
}

class PelicanTest : public ::testing::Test {
protected:
    void SetUp() override {
        PutPelicanOnLine();
        harness = std::make_unique<CVireoHarness>();
        const std::string devices = MakeTestFolder("dev");
        WriteFileText(devices + "parport0", "");
        port.SetDriverFactory([this, devices] {
            auto registers = std::make_unique<CPelicanParport>(&eeprom);
            parport = registers.get();
            return std::make_unique<CPpdevDriver>(std::move(registers), devices);
        });
        ASSERT_EQ(port.LoadDrivers(), 1);
        port.SetLptIndex(0);
        uint32_t probe = 0;
        ASSERT_EQ(port.FindProgrammer(probe), 1);
        ASSERT_TRUE(port.IsFoundByProbe());
        SetMainComPort(&port);
        pelican = std::make_unique<CPelicanCtrl>();
    }
    void TearDown() override {
        pelican.reset();
        harness.reset();
        SetMainComPort(nullptr);
        Shell() = CShellState{};
    }

    void ConnectWith(uint16_t code) {
        ASSERT_EQ(pelican->Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(pelican->SetDeviceTypeByCode(code), 1);
        ASSERT_EQ(pelican->GetDeviceTypeDlg().GetDeviceCode(), code);
        eeprom.Resize(pelican->GetDeviceTypeDlg().GetDeviceInfo().Size);
        harness->ui.boxes.clear();
    }
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }
    CFakeDocumentShell& Docs() { return harness->shell; }
    uint32_t Sum() const {
        return std::accumulate(eeprom.Memory().begin(), eeprom.Memory().end(), 0u);
    }
    // The bus on its own, attached to the port and powered up.
    void PowerUpBus(CPelicanBus& bus) {
        bus.AttachPort(&port);
        bus.ResetStatus();
        bus.PowerUp();
    }

    CScopedFakeClock clock;
    CSerialEeprom eeprom{256};
    CPelicanParport* parport = nullptr;
    CComPort port;
    std::unique_ptr<CVireoHarness> harness;
    std::unique_ptr<CPelicanCtrl> pelican;
};

// ---- The programmer search -------------------------------------------------------------------

TEST_F(PelicanTest, ThePelicanAnswersTheProbeWithItsFourBytes) {
    uint32_t probe = 0;
    ASSERT_EQ(port.FindProgrammer(probe), 1);
    EXPECT_TRUE(port.IsFoundByProbe());
    EXPECT_EQ(probe, 0x4E434C50u);
    EXPECT_EQ(parport->GetClaimedLpt(), 1);
}

// ---- Operations ------------------------------------------------------------------------------

TEST_F(PelicanTest, AReadBringsTheDeviceIntoANewWindow) {
    for (uint16_t code : {k24C02, k24C16}) {
        SCOPED_TRACE(Format("%04X", code));
        ConnectWith(code);
        const Bytes pattern = TestPattern(eeprom.Size(), code);
        eeprom.Memory() = pattern;
        const uint64_t sleptBefore = clock.Slept();
        const Outcome read = Run([&] { return pelican->ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        EXPECT_EQ(read.report.titleId, IDS_TITLE_READ);
        EXPECT_EQ(read.report.model, MODEL_PELICAN);
        EXPECT_EQ(read.report.family, FAMILY_PELICAN);
        EXPECT_EQ(read.report.sockets[0].text, SocketText(IDS_CELL_OK));
        EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", Sum()));
        CObjDoc* doc = Docs().active;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(pelican->GetCurrentDocument(), doc);
        bool same = true;
        for (uint32_t a = 0; a < eeprom.Size() && same; ++a)
            same = doc->GetObjFile().GetByte(a) == pattern[a];
        EXPECT_TRUE(same);
        EXPECT_EQ(eeprom.timingViolations, 0);
        // The supply settled for a second, and is off again.
        EXPECT_GE(clock.Slept() - sleptBefore, 1000u);
        EXPECT_FALSE(parport->IsPowered());
        Docs().Clear();
    }
}

TEST_F(PelicanTest, BlankCheckAndChecksumOfABlankDevice) {
    const struct {
        uint16_t code;
        const char* checksum;
    } cases[] = {{k24C02, "C/S = FF00"}, {k24C16, "C/S = 7F800"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checksum);
        ConnectWith(c.code);
        eeprom.Memory().assign(eeprom.Size(), 0xFF);
        const Outcome blank = Run([&] { return pelican->BlankCheck(); });
        ASSERT_TRUE(CVireoHarness::Passed(blank)) << ::testing::PrintToString(blank.errors);
        EXPECT_EQ(blank.report.titleId, IDS_TITLE_BLANK_CHECK);
        // The bus's record keeps status 0: the socket reads done.
        EXPECT_EQ(blank.report.sockets[0].text, SocketText(IDS_CELL_OK));
        EXPECT_EQ(blank.report.overall, 1);
        const Outcome sum = Run([&] { return pelican->Checksum(); });
        ASSERT_TRUE(CVireoHarness::Passed(sum)) << ::testing::PrintToString(sum.errors);
        EXPECT_EQ(sum.report.titleId, IDS_TITLE_CHECKSUM);
        EXPECT_EQ(sum.report.checksumText, c.checksum);
    }
}

TEST_F(PelicanTest, BlankCheckStopsAtTheFirstByteThatIsNotBlank) {
    ConnectWith(k24C02);
    eeprom.Memory().assign(eeprom.Size(), 0xFF);
    eeprom.Memory()[0x85] = 0x7F;
    eeprom.reads = 0;
    const Outcome blank = Run([&] { return pelican->BlankCheck(); });
    EXPECT_TRUE(CVireoHarness::Failed(blank));
    EXPECT_EQ(blank.report.sockets[0].text, SocketText(IDS_CELL_BLANK_FAIL_AT, "00000085"));
    EXPECT_EQ(eeprom.reads, 0x86);
}

TEST_F(PelicanTest, AnEmptySocketIsReportedAndNeverPasses) {
    ConnectWith(k24C02);
    parport->Insert(nullptr);
    const Outcome read = Run([&] { return pelican->ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(read));
    EXPECT_EQ(read.report.statusId, IDS_STATUS_NO_DEVICE_IN_SOCKET); // "No device in socket"
    EXPECT_EQ(read.report.sockets[0].text, SocketText(IDS_CELL_NO_RESULT));
    EXPECT_TRUE(Docs().documents.empty());
    for (const auto& command : {std::function<int()>([&] { return pelican->BlankCheck(); }),
                                std::function<int()>([&] { return pelican->Checksum(); })}) {
        const Outcome outcome = Run(command);
        EXPECT_TRUE(CVireoHarness::Failed(outcome));
        EXPECT_TRUE(outcome.report.checksumText.empty());
        EXPECT_EQ(outcome.report.bodyResult, 1);
    }
}

TEST_F(PelicanTest, BlankCheckAndChecksumNeedADeviceButAReadOpensItsReport) {
    ASSERT_EQ(pelican->Connect(), CONNECTION_ONLINE);
    for (const auto& command : {std::function<int()>([&] { return pelican->BlankCheck(); }),
                                std::function<int()>([&] { return pelican->Checksum(); })}) {
        const Outcome outcome = Run(command);
        EXPECT_EQ(outcome.errors, std::vector<std::string>{LoadString(IDS_CTRL_NO_TYPE)});
        EXPECT_FALSE(outcome.reported);
    }
    const Outcome read = Run([&] { return pelican->ReadDevice(); });
    EXPECT_TRUE(read.reported);
    EXPECT_EQ(read.report.statusId, IDS_CTRL_NO_TYPE);
    EXPECT_TRUE(Docs().documents.empty());
}

TEST_F(PelicanTest, DemoModeReadsABlankDeviceAndOffLineOnlyBeeps) {
    ConnectWith(k24C02);
    CComPort none;
    SetMainComPort(&none);
    CPelicanCtrl demo;
    Shell().connectionMode = CONNECTION_DEMO;
    ASSERT_EQ(demo.Connect(), CONNECTION_DEMO);
    ASSERT_EQ(demo.SetDeviceTypeByCode(k24C02), 1);
    const Outcome read = Run([&] { return demo.ReadDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
    EXPECT_EQ(read.report.checksumText, "C/S = FF00");
    Shell().connectionMode = CONNECTION_OFFLINE;
    harness->ui.beeps.clear();
    EXPECT_EQ(Run([&] { return demo.ReadDevice(); }).ran, 0);
    EXPECT_EQ(harness->ui.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    SetMainComPort(&port);
}

TEST_F(PelicanTest, TheStoredDeviceIsSelectedWhenThePelicanConnects) {
    ConnectWith(k24C08);
    pelican->GetDeviceTypeDlg().SaveTypeSettings(-1);
    CPelicanCtrl again;
    ASSERT_EQ(again.Connect(), CONNECTION_ONLINE);
    EXPECT_EQ(again.GetDeviceTypeDlg().GetDeviceCode(), k24C08);
}

// ---- The bus ---------------------------------------------------------------------------------

TEST_F(PelicanTest, ThePowerSequencesReachThePortsRegisters) {
    CPelicanBus bus;
    bus.AttachPort(&port);
    parport->EnableTrace(100);
    bus.PowerUp();
    bus.PowerDown();
    std::vector<std::pair<uint32_t, uint8_t>> writes;
    std::vector<uint64_t> times;
    for (const auto& access : parport->trace)
        if (access.write) {
            writes.push_back({access.reg, access.value});
            times.push_back(access.us);
        }
    using W = std::vector<std::pair<uint32_t, uint8_t>>;
    // Power up: 3 bus buffers off, 4 and 5 the lines, 2 control cleared, 1 (the status lines,
    // which take no write), 3 buffers on, 7 supply on, the lines again.
    const W up{{2, 0x04}, {0, 0xFF}, {0, 0xB0}, {2, 0x00},
               {2, 0x02}, {2, 0x0A}, {0, 0x90}, {0, 0xB0}};
    // Power down: the lines, buffers off twice, lines low, control cleared, supply off.
    const W down{{0, 0xFF}, {0, 0xB0}, {2, 0x08}, {2, 0x08}, {0, 0x00}, {2, 0x00}, {2, 0x00}};
    ASSERT_EQ(writes.size(), up.size() + down.size());
    EXPECT_EQ(W(writes.begin(), writes.begin() + long(up.size())), up);
    EXPECT_EQ(W(writes.begin() + long(up.size()), writes.end()), down);
    // A second passes between power up and the next step.
    EXPECT_GE(times[up.size()] - times[up.size() - 1], 1000000u);
}

TEST_F(PelicanTest, TheSetUpRegistersReadBackWhatWasWritten) {
    const struct {
        int reg, value, back;
    } cases[] = {{7, 0x01, 0x01}, {3, 0x02, 0x02}, {3, 0x00, 0x00},
                 {7, 0x00, 0x00}, {4, 0x90, 0x90}, {2, 0x08, 0x08}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("register %d", c.reg));
        EXPECT_EQ(port.WritePortRegister(c.reg, c.value), 1);
        int value = -1;
        EXPECT_EQ(port.ReadPortRegister(c.reg, value), 1);
        EXPECT_EQ(value, c.back);
    }
    // The status lines take no write.
    EXPECT_EQ(port.WritePortRegister(1, 0x08), 0);
}

TEST_F(PelicanTest, ARandomReadIsTheSequenceOfA24Cxx) {
    const struct {
        uint32_t size;
        uint32_t address;
        std::vector<std::string> sequence;
    } cases[] = {
        {2048, 0x3FF, {"S", "A6+", "FF+", "S", "A7+", "C3-", "P"}},
        // Bits above 10 are not sent: 0x800 is read as 0.
        {2048, 0x800, {"S", "A0+", "00+", "S", "A1+", "5A-", "P"}},
        {256, 0x42, {"S", "A0+", "42+", "S", "A1+", "7E-", "P"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%X", c.address));
        eeprom.Resize(c.size);
        eeprom.Memory()[0] = 0x5A;
        eeprom.Memory()[0x3FF % c.size] = 0xC3;
        eeprom.Memory()[0x42] = 0x7E;
        CPelicanBus bus;
        PowerUpBus(bus);
        parport->EnableTrace(1000);
        uint8_t byte = 0;
        ASSERT_EQ(bus.ReadByteAt(c.address, byte), 1);
        EXPECT_EQ(DecodeBus(parport->trace), c.sequence);
        EXPECT_EQ(byte, eeprom.Memory()[c.address % 2048 % c.size]);
        // The clock levels a 24Cxx needs, on the program's clock.
        uint64_t low = 0, high = 0;
        ShortestLevels(parport->trace, low, high);
        EXPECT_GE(low * 1000, CSerialEeprom::kMinLowNs);
        EXPECT_GE(high * 1000, CSerialEeprom::kMinHighNs);
        EXPECT_EQ(eeprom.timingViolations, 0);
        bus.PowerDown();
    }
}

TEST_F(PelicanTest, TheDeviceMissesAClockTooShortAndAnUnsettledSupply) {
    // The emulated device keeps to the bus's timing, so the bus's own is tested above.
    CSerialEeprom device(256);
    uint64_t now = 0;
    device.SetPowered(true, now);
    now += CSerialEeprom::kSettleUs;
    auto drive = [&](bool scl, bool sda, uint64_t after) {
        now += after;
        device.Drive(scl, sda, now);
    };
    drive(true, false, 5); // start
    drive(false, false, 5);
    for (int bit = 7; bit >= 0; --bit) {
        const bool d = (0xA0 >> bit) & 1;
        drive(false, d, 0);
        drive(true, d, 1); // a low level of 1 us
        drive(false, d, 1);
    }
    drive(true, true, 5);
    EXPECT_TRUE(device.SdaOut()); // no acknowledge
    EXPECT_GT(device.timingViolations, 0);

    CSerialEeprom early(256);
    early.SetPowered(true, 0);
    early.Drive(true, false, 10); // a start before the supply settled
    EXPECT_EQ(early.starts, 0);
}

// A device put into the socket while its supply is on is powered from then on: it answers once
// it has settled, not only after the next power-up.
TEST_F(PelicanTest, ADeviceFittedWhileTheSupplyIsOnAnswersOnceSettled) {
    ConnectWith(k24C02);
    CPelicanBus bus;
    PowerUpBus(bus);
    parport->Insert(nullptr);
    CSerialEeprom fitted(256);
    fitted.Memory()[0x21] = 0x5A;
    parport->Insert(&fitted);
    uint8_t byte = 0;
    EXPECT_EQ(bus.ReadByteAt(0x21, byte), 0); // not settled yet
    clock.Advance(CSerialEeprom::kSettleUs / 1000);
    EXPECT_EQ(bus.ReadByteAt(0x21, byte), 1);
    EXPECT_EQ(byte, 0x5A);
    bus.PowerDown();
    parport->Insert(&eeprom);
}

TEST_F(PelicanTest, ProgressStepsEvery256BytesOfTheWhole) {
    const struct {
        uint32_t total, count;
        std::vector<int> progress;
    } cases[] = {
        {256, 256, {100, 100}},
        {2048, 2048, {12, 25, 37, 50, 62, 75, 87, 100, 100}},
        {0, 512, {50, 100, 100}}, // without a total the block's own count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        eeprom.Resize(2048);
        CPelicanBus bus;
        PowerUpBus(bus);
        bus.InitTransfer(c.total);
        CHeadlessReport report;
        ASSERT_EQ(bus.ChecksumBlock(0, c.count, &report), 1);
        EXPECT_EQ(report.progress, c.progress);
        // The end of the bus's transfer is not the end of the operation.
        EXPECT_TRUE(report.logIds.empty());
        bus.PowerDown();
    }
}

TEST_F(PelicanTest, TheFirstByteThatIsNotBlankIsTheOneReported) {
    eeprom.Memory().assign(256, 0xFF);
    eeprom.Memory()[0x10] = 0;
    eeprom.Memory()[0x90] = 0;
    CPelicanBus bus;
    PowerUpBus(bus);
    bus.InitTransfer(256);
    // Two ranges, each with a byte that is not blank.
    bus.BlankCheckBlock(0, 0x80, nullptr);
    bus.BlankCheckBlock(0x80, 0x80, nullptr);
    EXPECT_EQ(bus.GetStatus().socketCodes[0], SRC_BLANK_FAIL);
    EXPECT_EQ(bus.GetStatus().socketValues[0], 0x10u);
}

} // namespace
