// The emulated gang programmers as the Halcyon controller drives them: the master checksum,
// transfers to and from one socket's device, the master/split layout of the RAM over the
// sockets, the ROM master in the copy socket, the special functions the programmer performs
// itself around programming, and the identification of a gang of devices.

#include "link/LinkMessages.h"
#include "tests/link/EmulatorDevices.h"
#include "tests/link/LinkFixture.h"

#include "tests/support/TestEnvironment.h"

#include <numeric>

namespace {

constexpr uint32_t kSize = 0x1000;

class Gang : public LinkFixture {
protected:
    void ConnectGang(int model = MODEL_HALCYON20) {
        Connect(model);
        emulator->SetDeviceSize(kSize);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    }

    void Status() { ASSERT_EQ(prot.GetStatus(), 1); }
};

uint32_t Sum(const std::vector<uint8_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

TEST_F(Gang, QhmcAnswersTheMasterChecksum) {
    ConnectGang();
    const auto image = TestPattern(kSize, 1);
    ASSERT_EQ(Download(0, image), XFER_OK);
    uint32_t mode = 9, value = 0;
    ASSERT_EQ(prot.QueryMasterChecksum(mode, value), 1);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(value, Sum(image));

    // The monitor watches for a value: the programming cycle refuses a master that differs.
    value = 0x1234;
    ASSERT_EQ(prot.SetMasterChecksum(3, mode, value), 1);
    EXPECT_EQ(mode, 3u);
    EXPECT_EQ(value, 0x1234u);
    ASSERT_EQ(prot.QueryMasterChecksum(mode, value), 1);
    EXPECT_EQ(value, 0x1234u);
    ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().statusCode, 167);
    EXPECT_EQ(emulator->Chip(0).FirstNotBlank(0, kSize - 1), std::nullopt);

    // Automatic: the monitor takes the master's own checksum, and programming goes ahead.
    ASSERT_EQ(prot.SetMasterChecksum(2, mode, value), 1);
    EXPECT_EQ(value, Sum(image));
    ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().statusCode, 1);
}

TEST_F(Gang, TransfersToAndFromOneSocketsDevice) {
    ConnectGang();
    emulator->Chip(5).Fill(0x20, {1, 2, 3, 4});
    emulator->Chip(3).present = false;
    int result = -1;
    // An upload from a socket reads that socket's device.
    ASSERT_EQ(prot.SetTransferKind(5), 1);
    EXPECT_EQ(Upload(0x20, 4, result), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(result, XFER_OK);
    ASSERT_EQ(prot.SetTransferKind(3), 1);
    Upload(0, 4, result);
    EXPECT_EQ(result, XFER_DEVICE_ABSENT);

    // The serial-number step writes the socket's device and no other.
    ASSERT_EQ(prot.SetTransferKind(2), 1);
    EXPECT_EQ(Download(0x100, {0x12, 0x34}), XFER_OK);
    EXPECT_EQ(emulator->Chip(2).Get(0x101), 0x34);
    EXPECT_EQ(emulator->Chip(1).Get(0x101), 0xFF);
    EXPECT_EQ(emulator->Ram()[0x101], 0xFF);

    // The RAM again.
    ASSERT_EQ(prot.SetTransferKind(0x30), 1);
    EXPECT_EQ(Download(0x100, {0x56}), XFER_OK);
    EXPECT_EQ(emulator->Ram()[0x100], 0x56);
}

TEST_F(Gang, TheMasterSplitSettingSpreadsTheRamOverTheSockets) {
    const struct {
        int setting;
        int socket;
        uint32_t ramAddress; // of the socket's byte at device address 7
    } cases[] = {
        {1, 5, 7},                     // one master
        {2, 5, kSize + 7},             // two masters: sockets 4 to 7 from the second
        {3, 1, 2 * 7},                 // two masters split: even bytes to sockets 0 to 3
        {3, 5, 2 * 7 + 1},             // ... odd bytes to sockets 4 to 7
        {6, 5, 4 * 7 + 2},             // four masters split twice: a quarter each
        {9, 5, 4 * kSize + 4 * 7 + 1}, // eight masters split twice: the second image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " socket " << c.socket);
        ConnectGang();
        ASSERT_EQ(prot.SetMasterSplit(c.setting), 1);
        EXPECT_EQ(emulator->GetMasterSplit(), c.setting);
        const auto ram = TestPattern(8 * kSize, c.setting);
        ASSERT_EQ(Download(0, ram), XFER_OK);
        ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
        Status();
        EXPECT_EQ(prot.Status().statusCode, 1);
        EXPECT_EQ(prot.Status().socketCodes[c.socket], 3);
        EXPECT_EQ(emulator->Chip(c.socket).Get(7), ram[c.ramAddress]);
        // Every socket verifies against its own master.
        ASSERT_EQ(prot.RunVerifyV(nullptr), 1);
        Status();
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(prot.Status().socketCodes[s], 3) << s;
    }
}

TEST_F(Gang, ChecksumsReportTheMasterOfEachSocket) {
    ConnectGang();
    ASSERT_EQ(prot.SetMasterSplit(2), 1);
    const auto first = TestPattern(kSize, 1), second = TestPattern(kSize, 2);
    ASSERT_EQ(Download(0, first), XFER_OK);
    ASSERT_EQ(Download(kSize, second), XFER_OK);
    ASSERT_EQ(prot.RunChecksumC(nullptr), 1);
    Status();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(prot.Status().masterValues[k], Sum(k < 4 ? first : second)) << k;
}

TEST_F(Gang, TheSplitMustFitInTheRam) {
    ConnectGang();
    emulator->SetRamSize(kSize);
    EXPECT_EQ(prot.SetMasterSplit(1), 1);
    EXPECT_EQ(prot.SetMasterSplit(2), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_NOT_ENOUGH_RAM)}));
    EXPECT_EQ(emulator->GetMasterSplit(), 1);
}

TEST_F(Gang, ARomMasterInTheCopySocket) {
    ConnectGang();
    emulator->SetRamSize(0);
    ASSERT_EQ(prot.SetMasterSplit(0), 1);
    // Without a ROM in the copy socket nothing is programmed, and there is no master.
    ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().statusCode, 151);
    uint32_t mode = 0, value = 0;
    EXPECT_EQ(prot.QueryMasterChecksum(mode, value), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COPY_SOCKET_EMPTY)}));

    const auto rom = TestPattern(kSize, 3);
    emulator->CopySocket().present = true;
    emulator->CopySocket().Fill(0, rom);
    ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().statusCode, 1);
    EXPECT_EQ(emulator->Chip(6).Get(0x123), rom[0x123]);
    // Its checksum stands where the host looks for a ROM master's; a read cannot go to it.
    ASSERT_EQ(prot.RunChecksumC(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().socketValues[8], Sum(rom));
    ASSERT_EQ(prot.RunReadR(nullptr), 1);
    Status();
    EXPECT_EQ(prot.Status().statusCode, 153);
}

TEST_F(Gang, EnabledSpecialFunctionsRunAroundTheProgramming) {
    const struct {
        uint16_t type;
        int index;
        bool before; // performed by "Y" (before programming), else by "Z"
    } cases[] = {{emulated::kLockable, 0, false}, {emulated::kProtect, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Connect(MODEL_HALCYON30);
        emulator->SetCatalogue(emulated::Catalogue());
        ASSERT_EQ(prot.SetDeviceType(c.type), 1);
        emulator->Chip(4).present = false;
        ASSERT_EQ(prot.SetSpecialAuto(c.index, 1), 1);
        ASSERT_EQ(prot.RunProgramStepY(nullptr), 1);
        EXPECT_EQ(emulator->Chip(0).performed[c.index], c.before ? 1 : 0);
        ASSERT_EQ(prot.RunProgramStepZ(nullptr), 1);
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(emulator->Chip(s).performed[c.index], s == 4 ? 0 : 1) << s;
    }
    // "Lock Device" performed after programming has locked the devices.
    Connect(MODEL_HALCYON30);
    emulator->SetCatalogue(emulated::Catalogue());
    ASSERT_EQ(prot.SetDeviceType(emulated::kLockable), 1);
    ASSERT_EQ(prot.SetSpecialAuto(0, 1), 1);
    ASSERT_EQ(prot.RunProgramStepZ(nullptr), 1);
    EXPECT_TRUE(emulator->Chip(3).locked);
    // A packet of its own goes to every fitted socket.
    Connect(MODEL_HALCYON30);
    emulator->SetCatalogue(emulated::Catalogue());
    ASSERT_EQ(prot.SetDeviceType(emulated::kLockable), 1);
    emulator->Chip(1).present = false;
    ASSERT_EQ(prot.SendSpecialHS(nullptr, {0x00}), 1);
    Status();
    EXPECT_EQ(prot.Status().socketCodes[0], 3);
    EXPECT_EQ(prot.Status().socketCodes[1], 2);
    EXPECT_TRUE(emulator->Chip(7).locked);
}

TEST_F(Gang, TheConfigurationWordGoesFromTheRamIntoTheDevicesAndComesBackWithARead) {
    Connect(MODEL_HALCYON20);
    emulator->SetCatalogue(emulated::Catalogue());
    emulator->SetDeviceSize(0x4000);
    ASSERT_EQ(prot.SetDeviceType(emulated::kPic17), 1);
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[0x1FC00] = 0x7F;
    ram[0x1FC01] = 0xAE;
    emulator->Chip(1).present = false;
    ASSERT_EQ(prot.SendSpecialHS(nullptr, {0x00}), 1);
    for (int s : {0, 3}) {
        EXPECT_EQ(emulator->Chip(s).Get(0x1FC00), 0x7F) << s;
        EXPECT_EQ(emulator->Chip(s).Get(0x1FC01), 0xAE) << s;
    }
    // A read of the whole device puts the word back into the RAM image with the memory.
    ram[0x1FC00] = ram[0x1FC01] = 0xFF;
    emulator->Chip(0).Fill(0x10, {0x12});
    ASSERT_EQ(prot.RunReadR(nullptr), 1);
    Status();
    EXPECT_EQ(ram[0x10], 0x12);
    EXPECT_EQ(ram[0x1FC00], 0x7F);
    EXPECT_EQ(ram[0x1FC01], 0xAE);
}

TEST_F(Gang, IdentificationOfAGang) {
    const struct {
        const char* name;
        std::vector<uint16_t> codes; // by socket; 0 an empty socket
        int status;
    } cases[] = {
        {"alike", {0x1234, 0x1234, 0, 0x1234}, 11},
        {"mixed", {0x1234, 0x4321, 0x1234, 0x1234}, 147},
        {"empty", {0, 0, 0, 0}, 145},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(MODEL_HALCYON20);
        for (int s = 0; s < 8; ++s) {
            const uint16_t code = s < 4 ? c.codes[static_cast<size_t>(s)] : 0;
            emulator->Chip(s).present = code != 0;
            emulator->Chip(s).deviceCode = code;
        }
        ASSERT_EQ(prot.RunAutoTypeA(nullptr), 1);
        Status();
        EXPECT_EQ(prot.Status().statusCode, c.status);
        if (c.status == 11) {
            EXPECT_EQ(prot.Status().deviceCode, 0x1234);
        }
    }
}

} // namespace
