// The read and check operations of every host-protocol family, end to end through the port
// object to the family's emulated programmer: blank check, checksum, checksum verify and
// verify on the family's sample devices (EPROMs of 8 and 16 bits, a flash device and fuse
// devices).

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/FamilyOperationsTest.h"

namespace family_operations {
namespace {

using Families = ::testing::Types<GarnetOperations, VireoOperations>;

struct FamilyName {
    template <class Family> static std::string GetName(int) { return Family::kName; }
};

// The text of a socket result: its string-table entry and the value in its form.
std::string SocketResult(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

template <class Family> class FamilyOperationsTest : public OperationsTest<Family> {};
TYPED_TEST_SUITE(FamilyOperationsTest, Families, FamilyName);

// ---- Blank check ---------------------------------------------------------------------------

TYPED_TEST(FamilyOperationsTest, BlankCheckFindsTheFirstProgrammedPlace) {
    for (const auto& device : TypeParam::Devices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        if (device.fuse)
            this->Chip().Fill(0, this->DeviceBytesOf(this->BlankFuses()));
        const size_t mark = this->Mark();
        const Outcome blank = this->harness->Run([&] { return this->Ctrl().BlankCheck(); });
        ASSERT_TRUE(CVireoHarness::Passed(blank)) << ::testing::PrintToString(blank.errors);
        EXPECT_EQ(blank.report.titleId, 1301u);
        EXPECT_EQ(blank.report.sockets[0].text, SocketResult(1151));
        this->CheckBlankCheckLines(device, this->Since(mark));

        // One programmed place: a byte of a memory device, fuse 21 of a fuse device.
        std::string where;
        if (device.fuse) {
            Bytes fuses = this->BlankFuses();
            fuses[2] &= static_cast<uint8_t>(~(1u << 5));
            this->Chip().Fill(0, this->DeviceBytesOf(fuses));
            where = TypeParam::Fuse21At(device);
        } else {
            this->Chip().Fill(TypeParam::kProgrammedAt, {0x7F});
            where = Format("%08X", TypeParam::kProgrammedAt);
        }
        const Outcome programmed = this->harness->Run([&] { return this->Ctrl().BlankCheck(); });
        EXPECT_TRUE(CVireoHarness::Failed(programmed));
        EXPECT_EQ(programmed.report.sockets[0].text, SocketResult(1152, where));
        EXPECT_EQ(programmed.report.bodyResult, 1);
    }
}

// ---- Checksums -----------------------------------------------------------------------------

TYPED_TEST(FamilyOperationsTest, ChecksumComesFromTheProgrammerOrTheFuseMap) {
    for (const auto& device : TypeParam::Devices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        this->Chip().Fill(0, TestPattern(device.fuse ? this->FuseBytes() : this->Size(), 3));
        const Outcome sum = this->harness->Run([&] { return this->Ctrl().Checksum(); });
        ASSERT_TRUE(CVireoHarness::Passed(sum)) << ::testing::PrintToString(sum.errors);
        EXPECT_EQ(sum.report.titleId, 1302u);
        if (!device.fuse) {
            EXPECT_EQ(sum.report.checksumText, Format("C/S = %04X", this->ChipSum()));
            continue;
        }
        CObjDoc* doc = this->ReadIntoWindow();
        ASSERT_NE(doc, nullptr);
        this->CheckFuseChecksum(sum, doc);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TYPED_TEST(FamilyOperationsTest, ChecksumVerifyComparesMemoryDevicesOnly) {
    for (const auto& device : TypeParam::Devices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        this->Chip().Fill(0, TestPattern(device.fuse ? this->FuseBytes() : this->Size(), 4));
        const uint32_t expected = device.fuse ? 0x1234 : this->ChipSum();
        const Outcome match =
            this->harness->Run([&] { return this->Ctrl().ChecksumVerify(expected); });
        EXPECT_TRUE(CVireoHarness::Passed(match)) << ::testing::PrintToString(match.errors);
        EXPECT_EQ(match.report.titleId, 1313u);
        const Outcome other =
            this->harness->Run([&] { return this->Ctrl().ChecksumVerify(expected + 1); });
        // A fuse device shows its checksum and never compares.
        EXPECT_EQ(CVireoHarness::Failed(other), !device.fuse);
        EXPECT_EQ(other.report.bodyResult, 1);
        if (!device.fuse) {
            EXPECT_EQ(other.report.checksumText, Format("C/S = %08X", expected + 1));
        }
    }
}

// ---- Verify --------------------------------------------------------------------------------

TYPED_TEST(FamilyOperationsTest, VerifyComparesTheDeviceWithTheActiveWindow) {
    for (const auto& device : TypeParam::Devices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        CObjDoc* file = nullptr;
        if (device.fuse) {
            this->Chip().Fill(0, TestPattern(this->FuseBytes(), 5));
            file = this->ReadIntoWindow();
        } else {
            const Bytes pattern = TestPattern(this->Size(), 5);
            this->Chip().Fill(0, pattern);
            file = this->harness->OpenImage(pattern,
                                            this->Ctrl().GetDeviceTypeDlg().GetWidthCode());
        }
        ASSERT_NE(file, nullptr);
        const size_t mark = this->Mark();
        const Outcome same = this->harness->Run([&] { return this->Ctrl().VerifyDevice(0); });
        ASSERT_TRUE(CVireoHarness::Passed(same)) << ::testing::PrintToString(same.errors);
        EXPECT_EQ(same.report.titleId, 1303u);
        EXPECT_EQ(same.report.sockets[0].text, SocketResult(1153));
        this->CheckVerifyPassed(device, same, file, this->Since(mark));
        EXPECT_FALSE(same.report.checksumText.empty());

        // One byte differs (a word of a 16-bit device), or a bit of the fuse data.
        const uint32_t at = device.fuse ? 5 : TypeParam::kDifferAt;
        this->Chip().Fill(
            at, {static_cast<uint8_t>(this->Chip().Get(at) ^ (device.fuse ? 0x01 : 0xFF))});
        const std::string where = Format("%08X", TypeParam::IsWordWide(device) ? at / 2 : at);
        const Outcome differ = this->harness->Run([&] { return this->Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Failed(differ));
        EXPECT_EQ(differ.report.bodyResult, 1);
        EXPECT_EQ(differ.report.sockets[0].text,
                  device.fuse ? SocketResult(1172) : SocketResult(1158, where));
    }
}

} // namespace
} // namespace family_operations
