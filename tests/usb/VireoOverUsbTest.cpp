// The Vireo controller over the real usb library to the emulated programmer behind an adapter
// of the emulator server: the device data goes down, and devices are read and verified.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/PortOverUsbFixture.h"

namespace {

// Adds a controller harness on top of the port fixture. The port must be connected and made the
// main one before Ctrl().Connect() can talk through it, and teardown runs the other way: the
// harness goes first, while the port it uses is still there.
class VireoOverUsb : public PortOverUsbFixture {
protected:
    int Model() const override { return MODEL_VIREO; }
    void SetUp() override {
        PortOverUsbFixture::SetUp();
        Connect();
        SetMainComPort(m_port.get());
        Shell().family = FAMILY_VIREO;
        Shell().model = MODEL_VIREO;
        m_harness = std::make_unique<CVireoHarness>();
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    }
    void TearDown() override {
        m_harness.reset();
        SetMainComPort(nullptr);
        Shell().family = FAMILY_NONE;
        Shell().model = MODEL_NONE;
        PortOverUsbFixture::TearDown();
    }
    CVireoCtrl& Ctrl() { return *m_harness->ctrl; }
    // Runs f on the emulated chip 0, reached through the adapter, so a test can set or alter the
    // device's contents behind the controller's back.
    void OnChip(const std::function<void(CEmulatedChip&)>& f) {
        m_adapter->With([&](CProgrammerEmulator& emulator) { f(emulator.Chip(0)); });
    }

    std::unique_ptr<CVireoHarness> m_harness;
};

// Each device goes through the same three steps: read a known pattern, verify the unchanged chip
// against the document just read, then verify again with one chip byte altered.
TEST_F(VireoOverUsb, DevicesAreReadAndVerified) {
    const struct {
        const char* name;
        uint16_t code;
        uint32_t bytes;       // of the device's contents on the chip
        uint32_t changed;     // the chip byte changed for the mismatch
        const char* mismatch; // where socket 0 shows it
    } devices[] = {
        {"8-bit EPROM", 0x1256, 0x8000, 0x123, "00000123"},
        {"GAL, JEDEC", 0x8016, 275, 0x23, nullptr},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        m_harness->shell.Clear();
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(d.code, 0), 1);
        // The device code seeds the pattern, so the two devices are not given the same data.
        const std::vector<uint8_t> pattern = TestPattern(d.bytes, d.code);
        OnChip([&](CEmulatedChip& chip) { chip.Fill(0, pattern); });

        const auto read = m_harness->Run([&] { return Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        CObjDoc* doc = m_harness->shell.active;
        ASSERT_NE(doc, nullptr);
        if (d.code == 0x1256) {
            bool same = true;
            // The loop stops at the first difference, so a bad read gives one failure instead of
            // up to 0x8000.
            for (uint32_t a = 0; a < d.bytes && same; ++a)
                same = doc->GetObjFile().GetByte(a) == pattern[a];
            EXPECT_TRUE(same);
        } else {
            // 2194 fuses packed eight to a byte fill 274 bytes and two bits of another, hence the
            // 275 bytes in the table.
            EXPECT_EQ(doc->GetObjFile().GetFuseCount(), 2194u);
        }

        const auto same = m_harness->Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Passed(same)) << ::testing::PrintToString(same.errors);

        // XOR with 0x10 flips exactly one bit, so the byte differs from the one read whatever the
        // pattern held there.
        OnChip([&](CEmulatedChip& chip) {
            chip.Fill(d.changed, {static_cast<uint8_t>(chip.Get(d.changed) ^ 0x10)});
        });
        const auto differ = m_harness->Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Failed(differ));
        // With a mismatch address, as 00000123 for the EPROM, the text ends in it; the GAL's null
        // picks the fuse message, which has no address.
        EXPECT_EQ(differ.report.sockets[0].text,
                  d.mismatch ? LoadString(IDS_CELL_VERIFY_FAIL_AT) + d.mismatch
                             : LoadString(IDS_CELL_FUSE_VERIFY_FAIL));
    }
    EXPECT_TRUE(m_ui.Errors().empty());
}

TEST_F(VireoOverUsb, AnAbortedReadOverUsbNeverPasses) {
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
    // The abort comes while the read is under way, so the socket must report it and not a partial
    // success.
    m_harness->AbortAfterPolls(3);
    const auto read = m_harness->Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(read));
    EXPECT_EQ(read.report.sockets[0].text, LoadString(IDS_CTRL_ABORTED));
    // The link is back in step for what follows.
    const auto sum = m_harness->Run([&] { return Ctrl().Checksum(); });
    EXPECT_TRUE(CVireoHarness::Passed(sum)) << ::testing::PrintToString(sum.errors);
}

} // namespace
