// The emulated Garnet as its controller drives it: device parameters with their checksum, the
// range commands over 32-bit sums, the erase and special packets, and the short transfers.

#include "tests/link/EmulatorDevices.h"
#include "tests/link/LinkFixture.h"

#include "tests/support/TestEnvironment.h"

namespace {

class Garnet : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        Connect(MODEL_GARNET_A);
        emulator->SetCatalogue(emulated::Catalogue());
    }
};

TEST_F(Garnet, DeviceParametersAreCheckedAndTaken) {
    ASSERT_EQ(prot.SendTypeCode(emulated::kFlash), 1);
    // Parameter 1 is the size the programmer works on.
    ASSERT_EQ(prot.SendParameter(1, 0x3000), 1);
    EXPECT_EQ(emulator->GetDeviceSize(), 0x3000u);
    ASSERT_EQ(prot.ChecksumRange(nullptr, 0, 0x3000), 1);
    EXPECT_EQ(prot.Status().socketValues[0], 0x3000u * 0xFF);
    prot.Status() = HostStatusRecord();
    ASSERT_EQ(prot.ChecksumRange(nullptr, 0x2000, 0x40000), 1);
    EXPECT_EQ(prot.Status().statusCode, 164);
    // Parameter 12, the data mask: 0 makes the blank value 0x00, which the erased device in
    // the socket now reads; a byte 0xFF is not blank.
    ASSERT_EQ(prot.SendParameter(12, 0), 1);
    prot.Status() = HostStatusRecord();
    ASSERT_EQ(prot.BlankCheckRange(nullptr, 0, 0x3000), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 3);
    emulator->Chip(0).Fill(0x10, {0xFF});
    prot.Status() = HostStatusRecord();
    ASSERT_EQ(prot.BlankCheckRange(nullptr, 0, 0x3000), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 134);
    EXPECT_EQ(prot.Status().socketValues[0], 0x10u);
    // A parameter whose checksum is off arrived damaged and is refused.
    std::string reply;
    ASSERT_EQ(port.SendCommand("A000104000030000035", &reply), 1);
    EXPECT_EQ(reply, "Y\r\n");
    ASSERT_EQ(port.SendCommand("A000104000030000036", &reply), 1);
    EXPECT_EQ(reply.substr(0, 1), "N");
}

TEST_F(Garnet, RangeCommandsSumOver32Bits) {
    ASSERT_EQ(prot.SendTypeCode(emulated::kFlash), 1);
    ASSERT_EQ(prot.ChecksumRange(nullptr, 0, 0x20000), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 3);
    EXPECT_EQ(prot.Status().socketValues[0], 0x1FE0000u);
    emulator->Chip(0).Fill(0x1ABCD, {0x7F});
    ASSERT_EQ(prot.BlankCheckRange(nullptr, 0x10000, 0x10000), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 134);
    EXPECT_EQ(prot.Status().socketValues[0], 0x1ABCDu);
}

TEST_F(Garnet, TheErasePacketAndSpecialPackets) {
    const struct {
        uint16_t type;
        uint8_t byte;
        bool erases;
    } cases[] = {
        {emulated::kFlash, 0, true},     // an erasable device: 0 erases
        {emulated::kEraseTwo, 2, true},  // special family 2: 2 erases...
        {emulated::kEraseTwo, 0, false}, // ... and 0 is its special function 0
        {emulated::kEprom, 0, false},    // a device that cannot be erased: a special function
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int(c.byte));
        Connect(MODEL_GARNET_C);
        emulator->SetCatalogue(emulated::Catalogue());
        ASSERT_EQ(prot.SendTypeCode(c.type), 1);
        emulator->Chip(0).Fill(0, {0x00});
        prot.SetOperation(c.erases ? ROP_ERASE : ROP_SPECIAL);
        const int answered = prot.SendSpecialS(nullptr, {c.byte});
        if (c.type == emulated::kEprom) {
            // A device without special functions refuses it; the status says so.
            EXPECT_EQ(answered, 1);
            EXPECT_EQ(prot.Status().statusCode, 156);
            continue;
        }
        ASSERT_EQ(answered, 1);
        EXPECT_EQ(prot.Status().socketCodes[0], 3);
        EXPECT_EQ(emulator->Chip(0).Get(0), c.erases ? 0xFF : 0x00);
        EXPECT_EQ(emulator->Chip(0).performed[c.byte], c.erases ? 0 : 1);
    }
}

TEST_F(Garnet, ShortTransfersCarryTheirEcho) {
    ASSERT_EQ(prot.SendTypeCode(emulated::kFlash), 1);
    const auto data = TestPattern(0x300, 5);
    EXPECT_EQ(Download(0x123, data, true), XFER_OK);
    std::vector<uint8_t> back(0x300);
    int result = -1;
    prot.InitTransfer(0x300);
    ASSERT_EQ(prot.Upload(0x123, 0x300, back.data(), nullptr, result, true, true), 1);
    EXPECT_EQ(LastLine(), "FR000300000123");
    EXPECT_EQ(result, XFER_OK);
    EXPECT_EQ(back, data);
    // An empty socket refuses the transfer; the short reply fills the status.
    emulator->Chip(0).present = false;
    EXPECT_EQ(Download(0, {1}, true), XFER_DEVICE_ABSENT);
    EXPECT_EQ(prot.Status().statusCode, 148);
    EXPECT_EQ(prot.Status().socketCodes[0], 2);
}

} // namespace
