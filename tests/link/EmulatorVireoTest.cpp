// The emulated Vireo as its controller drives it: the values of "HG" and "HW0000", the master
// checksum of the device in the socket, the device-data records, the special-function packets
// and the state bytes they leave on the device, and the identification.

#include "link/LinkMessages.h"
#include "specials/Family42Bytes.h"
#include "tests/link/EmulatorDevices.h"
#include "tests/link/LinkFixture.h"

#include "tests/support/TestEnvironment.h"

namespace {

class Vireo : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        Connect(MODEL_VIREO);
        emulator->SetCatalogue(emulated::Catalogue());
    }

    std::vector<uint8_t> Read(uint32_t address, uint32_t count) {
        int result = -1;
        const std::vector<uint8_t> back = Upload(address, count, result);
        EXPECT_EQ(result, XFER_OK);
        return back;
    }

    SpecialBlock Special(const SpecialBlock& packet) {
        SpecialBlock answer;
        EXPECT_EQ(prot.SendSpecialHXS(nullptr, packet, answer), 1);
        return answer;
    }
};

TEST_F(Vireo, HgAndHwAnswerWhatWasSet) {
    emulator->hgValue = 0x5A;
    emulator->hwValue = 0x01;
    uint32_t hg = 0;
    uint16_t hw = 0;
    ASSERT_EQ(prot.QueryHG(hg), 1);
    ASSERT_EQ(prot.QueryHW(hw), 1);
    EXPECT_EQ(hg, 0x5Au);
    EXPECT_EQ(hw, 1u);
}

TEST_F(Vireo, TheMasterChecksumIsTheDevices) {
    ASSERT_EQ(prot.SetDeviceType(emulated::kEprom), 1);
    uint32_t mode = 9, value = 0;
    ASSERT_EQ(prot.QueryMasterChecksum(mode, value), 1);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(value, 0x10000u * 0xFF);
    ASSERT_EQ(Download(0x100, {0x00, 0x0F}), XFER_OK);
    ASSERT_EQ(prot.QueryMasterChecksum(mode, value), 1);
    EXPECT_EQ(value, 0x10000u * 0xFF - 0xFF - 0xF0);
    // Without a device there is no master.
    emulator->Chip(0).present = false;
    EXPECT_EQ(prot.QueryMasterChecksum(mode, value), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COPY_SOCKET_EMPTY)}));
}

TEST_F(Vireo, DeviceDataRecordsAreKept) {
    const auto r = TestPattern(300, 1), x = TestPattern(40, 2);
    ASSERT_EQ(prot.SetRecordLoading(1), 1);
    ASSERT_EQ(prot.SetTransferKind(128), 1);
    ASSERT_EQ(Download(0x1000, r), XFER_OK);
    ASSERT_EQ(prot.SetRecordLoading(0), 1);
    ASSERT_EQ(prot.SetTransferKind(160), 1);
    ASSERT_EQ(Download(0, x), XFER_OK);
    EXPECT_EQ(emulator->DeviceData(128), r);
    EXPECT_EQ(emulator->DeviceData(160), x);
    // The records are the firmware's, not the device's.
    EXPECT_EQ(emulator->Chip(0).FirstNotBlank(0, 0x1FFF), std::nullopt);
}

TEST_F(Vireo, SpecialPacketsLeaveStateBytesThatReadBack) {
    // Family 14: each function's bytes lie after the memory, where the host reads them.
    ASSERT_EQ(prot.SetDeviceType(emulated::kBlocks), 1);
    EXPECT_EQ(Special({0x00, 0xF5}), (SpecialBlock{0x00, 0xF5}));
    Special({0x01, 0xF1, 0xF2});
    EXPECT_EQ(Read(0x1000 + 2, 1), (std::vector<uint8_t>{0xF5}));
    EXPECT_EQ(Read(0x1000, 2), (std::vector<uint8_t>{0xF1, 0xF2}));
    EXPECT_EQ(emulator->Chip(0).performed[0], 1);

    // Family 17: the sector data lies at the variant's offset; special 0 clears it.
    ASSERT_EQ(prot.SetDeviceType(emulated::kSectors), 1);
    Special({0x01, 1, 2, 3, 4});
    EXPECT_EQ(Read(0x1000 + 0x2000, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    Special({0x00});
    EXPECT_EQ(Read(0x1000 + 0x2000, 4), (std::vector<uint8_t>(4, 0x00)));

    // Family 15: a read request answers the lowest locked address written before.
    ASSERT_EQ(prot.SetDeviceType(emulated::kProtect), 1);
    Special({0x01, 0x12, 0x34});
    EXPECT_EQ(Special({0x00}), (SpecialBlock{0x00, 0x12, 0x34}));
    Special({0x02}); // cleared
    EXPECT_EQ(Special({0x00}), (SpecialBlock{0x00, 0xFF, 0xFF}));
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(Vireo, OptionBytesReadBackPlainAndInverted) {
    ASSERT_EQ(prot.SetDeviceType(emulated::kOptions), 1);
    // Never written: the option bytes read as zeros.
    EXPECT_EQ(Special({0x02}), (SpecialBlock{0x02, 0, 0, 0, 0, 0}));
    Special({0x01, 0x12, 0x34});
    EXPECT_EQ(Special({0x02}), (SpecialBlock{0x02, 0x00, 0x12, 0x34, 0xED, 0xCB}));
    EXPECT_FALSE(emulator->Chip(0).locked);
    Special({0x00}); // the lock
    EXPECT_TRUE(emulator->Chip(0).locked);
    EXPECT_TRUE(ui.Errors().empty());
}

// Family 42: each data packet leaves its bytes on the device where the host keeps them in
// its object buffer, for every byte layout.
TEST_F(Vireo, Family42BytesLieWhereTheHostKeepsThem) {
    constexpr uint32_t kSize = 0x1000;
    struct Packet {
        int index;
        std::vector<Byte42> bytes; // the bytes it carries, in order
    };
    const std::vector<Packet> usual = {
        {0, {Byte42::Lock}}, {1, {Byte42::Status, Byte42::Vector}}, {2, {Byte42::Clock}}};
    const struct {
        int variant;
        std::vector<Packet> packets;
    } cases[] = {
        {0, usual},
        {2, usual},
        {3, {{0, {Byte42::Lock}}, {2, {Byte42::Clock}}}},
        {4,
         {{0, {Byte42::Lock}},
          {1, {Byte42::Status, Byte42::Vector, Byte42::Bvec0, Byte42::I2cSlave}}}},
    };
    std::vector<EmulatedDeviceType> types;
    for (const auto& c : cases)
        types.push_back({static_cast<uint16_t>(0x5420 + c.variant), 0, "", kSize, 0xFF, 42,
                         static_cast<uint8_t>(c.variant), true});
    emulator->SetCatalogue(std::make_shared<CDeviceList>(types));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        ASSERT_EQ(prot.SetDeviceType(static_cast<uint16_t>(0x5420 + c.variant)), 1);
        emulator->Chip(0).ClearState();
        const CFamily42Bytes host(c.variant, kSize);
        uint8_t value = 0x10;
        for (const Packet& p : c.packets) {
            SpecialBlock packet{static_cast<uint8_t>(p.index)};
            for (size_t i = 0; i < p.bytes.size(); ++i)
                packet.push_back(static_cast<uint8_t>(value + i));
            Special(packet);
            for (size_t i = 0; i < p.bytes.size(); ++i) {
                const uint32_t at = host.Base() + static_cast<uint32_t>(host.OffsetOf(p.bytes[i]));
                EXPECT_EQ(emulator->Chip(0).Get(at), value + i) << "index " << p.index;
            }
            value = static_cast<uint8_t>(value + 0x10);
        }
    }
}

TEST_F(Vireo, ALockedDeviceRefusesToBeProgrammed) {
    ASSERT_EQ(prot.SetDeviceType(emulated::kLockable), 1);
    Special({0x00}); // "Lock Device"
    EXPECT_TRUE(emulator->Chip(0).locked);
    ASSERT_EQ(prot.ClearStatus(), 1);
    EXPECT_EQ(Download(0, {0x12}), XFER_PROGRAM_FAIL);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 150);
}

TEST_F(Vireo, SpecialPacketsTheDeviceCannotTake) {
    const struct {
        uint16_t type;
        bool present;
        uint32_t message;
    } cases[] = {
        {emulated::kEprom, true,
         IDS_SPECIAL_NOT_VALID_FOR_TYPE},                // a device without special functions
        {emulated::kLockable, false, IDS_DEVICE_ABSENT}, // no device in the socket
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        ASSERT_EQ(prot.SetDeviceType(c.type), 1);
        emulator->Chip(0).present = c.present;
        SpecialBlock answer;
        EXPECT_EQ(prot.SendSpecialHXS(nullptr, {0x00}, answer), 0);
        EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(c.message)}));
    }
}

TEST_F(Vireo, IdentificationReportsTheSignature) {
    const struct {
        bool present;
        uint16_t code;
        int status;
    } cases[] = {
        {true, emulated::kFlash, 11}, // known: its code
        {true, 0x7777, 146},          // a code the programmer does not know
        {true, 0, 146},               // no signature
        {false, 0, 145},              // no device
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Connect(MODEL_VIREO);
        emulator->SetCatalogue(emulated::Catalogue());
        emulator->Chip(0).present = c.present;
        emulator->Chip(0).deviceCode = c.code;
        ASSERT_EQ(prot.RunIdentifyF(nullptr, 1), 1);
        ASSERT_EQ(prot.GetStatus(), 1);
        EXPECT_EQ(prot.Status().statusCode, c.status);
        if (c.status == 11) {
            EXPECT_EQ(prot.Status().deviceCode, c.code);
        }
    }
}

TEST_F(Vireo, TypesTheProgrammerDoesNotKnowAreRefused) {
    EXPECT_EQ(prot.SetDeviceType(0x4242), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_TYPE_NOT_ACCEPTED)}));
    // A known type sets the size the programmer works on.
    ASSERT_EQ(prot.SetDeviceType(emulated::kEprom), 1);
    EXPECT_EQ(emulator->GetDeviceSize(), 0x10000u);
    uint32_t from = 0, to = 0;
    ASSERT_EQ(prot.QueryAddressRange(from, to), 1);
    EXPECT_EQ(to, 0xFFFFu);
    // An EPROM is not erased electrically.
    ASSERT_EQ(prot.RunEraseXE(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 156);
}

} // namespace
