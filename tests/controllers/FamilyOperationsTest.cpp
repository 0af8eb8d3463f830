// The read and check operations of every host-protocol family, end to end through the port
// object to the family's emulated programmer: read, blank check, checksum, checksum verify,
// verify and compare on the family's sample devices (EPROMs of 8 and 16 bits, a flash device
// and fuse devices).

#include "tests/controllers/FamilyOperationsTest.h"
#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/ScopedFileFailures.h"

#include <algorithm>
#include <numeric>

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

// ---- The report's step line ----------------------------------------------------------------

// "Operation Complete" is the last step of an operation that finished, and only that: the end
// of a transfer inside it (the data downloaded before the verify, a range command done) is not
// the operation's end, and an operation the operator aborted never says it.
TYPED_TEST(FamilyOperationsTest, OperationCompleteEndsAFinishedOperationOnly) {
    const auto device = TypeParam::MemoryDevices()[0];
    this->Use(device);
    const Bytes pattern = TestPattern(this->Size(), 3);
    this->harness->OpenImage(pattern, this->Ctrl().GetDeviceTypeDlg().GetWidthCode());
    const auto completes = [](const Outcome& outcome) {
        return std::count(outcome.report.logIds.begin(), outcome.report.logIds.end(),
                          IDS_STEP_COMPLETE);
    };
    const Outcome program = this->harness->Run([&] { return this->Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_GT(program.report.logIds.size(), 2u);
    EXPECT_EQ(completes(program), 1);
    EXPECT_EQ(program.report.logIds.back(), IDS_STEP_COMPLETE);
    const Outcome verify = this->harness->Run([&] { return this->Ctrl().VerifyDevice(0); });
    ASSERT_TRUE(CVireoHarness::Passed(verify)) << ::testing::PrintToString(verify.errors);
    EXPECT_EQ(completes(verify), 1);
    EXPECT_EQ(verify.report.logIds.back(), IDS_STEP_COMPLETE);
    // A blank check of the programmed device, and the report of the last operation shown again.
    const Outcome blank = this->harness->Run([&] { return this->Ctrl().BlankCheck(); });
    EXPECT_EQ(completes(blank), 1) << ::testing::PrintToString(blank.report.logIds);
    const Outcome last = this->harness->Run([&] { return this->Ctrl().ShowLastReport(); });
    EXPECT_LE(completes(last), 1) << ::testing::PrintToString(last.report.logIds);

    this->Chip() = CEmulatedChip(this->Size());
    this->harness->AbortAfterPolls(2);
    const Outcome aborted = this->harness->Run([&] { return this->Ctrl().ProgramDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(aborted));
    EXPECT_EQ(completes(aborted), 0) << ::testing::PrintToString(aborted.report.logIds);
}

// ---- Read ----------------------------------------------------------------------------------

TYPED_TEST(FamilyOperationsTest, AMemoryDeviceIsReadIntoANewWindow) {
    for (const auto& device : TypeParam::MemoryDevices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        const Bytes pattern = TestPattern(this->Size(), device.code);
        this->Chip().Fill(0, pattern);
        const size_t mark = this->Mark();
        const Outcome read = this->harness->Run([&] { return this->Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        EXPECT_EQ(read.report.titleId, IDS_TITLE_READ);
        EXPECT_EQ(read.report.sockets[0].text, SocketResult(IDS_CELL_OK));
        ASSERT_EQ(this->Docs().creations.size(), 1u);
        EXPECT_EQ(this->Docs().creations[0].set, false);
        EXPECT_EQ(this->Docs().creations[0].size, this->Size());
        CObjDoc* doc = this->Docs().active;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(this->Ctrl().GetCurrentDocument(), doc);
        EXPECT_TRUE(doc->IsModified());
        CObjFile& buffer = doc->GetObjFile();
        EXPECT_EQ(buffer.GetHighAddress(), this->Size() - 1);
        bool same = true;
        for (uint32_t a = 0; a < this->Size() && same; ++a) {
            int defined = 0;
            same = buffer.GetByte(a, &defined) == pattern[a] && defined;
        }
        EXPECT_TRUE(same);
        this->CheckMemoryRead(read, buffer, this->Since(mark));
    }
}

// A read whose window cannot keep the bytes read (no page file can be written) stops at the
// first byte it could not keep: a box says where and why, the window goes, the read fails and
// nothing more is asked of the programmer than the step back to idle.
TYPED_TEST(FamilyOperationsTest, AReadWhoseWindowCannotKeepItsBytesStopsThereAndLeavesNoWindow) {
    this->Use(SampleDevice{"1 MiB EPROM 27C080", 0x1080, false});
    ASSERT_EQ(this->Size(), 0x100000u);
    this->Chip().Fill(0, TestPattern(this->Size(), 80));
    const size_t mark = this->Mark();
    Outcome read;
    {
        CScopedFileSizeLimit full(0x10000); // no page file can be written whole
        read = this->harness->Run([&] { return this->Ctrl().ReadDevice(); });
    }
    EXPECT_TRUE(CVireoHarness::Failed(read));
    ASSERT_EQ(read.errors.size(), 1u) << ::testing::PrintToString(read.errors);
    EXPECT_EQ(read.errors[0].rfind("The operation was stopped at address 00020000", 0), 0u)
        << read.errors[0];
    EXPECT_NE(read.errors[0].find("(File too large)"), std::string::npos) << read.errors[0];
    EXPECT_TRUE(this->Docs().ObjectDocuments().empty());
    EXPECT_EQ(this->Docs().active, nullptr);
    EXPECT_FALSE(this->Ctrl().GetFrame().LastOperationPassed());
    EXPECT_TRUE(this->Ctrl().GetFrame().LastOperationStopped());
    // The transfer under way when the window filled was the last.
    const Lines sent = this->Since(mark);
    const auto uploads = std::count_if(sent.begin(), sent.end(), [](const std::string& line) {
        return line.rfind("FR", 0) == 0 || line.rfind("FXR", 0) == 0;
    });
    EXPECT_EQ(uploads, 2) << ::testing::PrintToString(sent);
}

TYPED_TEST(FamilyOperationsTest, AFuseDeviceIsReadAsAFuseMapWithItsTexts) {
    for (const auto& device : TypeParam::FuseDevices()) {
        SCOPED_TRACE(device.name);
        this->Use(device);
        const uint32_t size = this->Size();
        Bytes fuses = TestPattern((size + 7) / 8, 7);
        if (size % 8)
            fuses.back() &= static_cast<uint8_t>((1u << (size % 8)) - 1);
        this->Chip().Fill(0, this->DeviceBytesOf(fuses));
        const Outcome read = this->harness->Run([&] { return this->Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        CObjDoc* doc = this->Docs().active;
        ASSERT_NE(doc, nullptr);
        CObjFile& buffer = doc->GetObjFile();
        EXPECT_EQ(buffer.GetFuseCount(), size);
        EXPECT_EQ(buffer.GetEBits(), 0u);
        uint8_t* window = nullptr;
        uint32_t windowSize = 0;
        ASSERT_TRUE(buffer.GetWindow(&window, &windowSize));
        EXPECT_TRUE(std::equal(fuses.begin(), fuses.end(), window));
        // The fuse checksum: every fuse byte added up.
        const uint16_t sum = static_cast<uint16_t>(std::accumulate(fuses.begin(), fuses.end(), 0u));
        EXPECT_EQ(buffer.GetFuseChecksum(), sum);
        EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", sum));
        this->CheckFuseRead(device, buffer);
    }
}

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
        EXPECT_EQ(blank.report.titleId, IDS_TITLE_BLANK_CHECK);
        EXPECT_EQ(blank.report.sockets[0].text, SocketResult(IDS_CELL_BLANK));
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
        EXPECT_EQ(programmed.report.sockets[0].text, SocketResult(IDS_CELL_BLANK_FAIL_AT, where));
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
        EXPECT_EQ(sum.report.titleId, IDS_TITLE_CHECKSUM);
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
        EXPECT_EQ(match.report.titleId, IDS_TITLE_CHECKSUM_VERIFY);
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
            file =
                this->harness->OpenImage(pattern, this->Ctrl().GetDeviceTypeDlg().GetWidthCode());
        }
        ASSERT_NE(file, nullptr);
        const size_t mark = this->Mark();
        const Outcome same = this->harness->Run([&] { return this->Ctrl().VerifyDevice(0); });
        ASSERT_TRUE(CVireoHarness::Passed(same)) << ::testing::PrintToString(same.errors);
        EXPECT_EQ(same.report.titleId, IDS_TITLE_VERIFY);
        EXPECT_EQ(same.report.sockets[0].text, SocketResult(IDS_CELL_OK));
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
                  device.fuse ? SocketResult(IDS_CELL_FUSE_VERIFY_FAIL)
                              : SocketResult(IDS_CELL_VERIFY_FAIL_AT, where));
    }
}

TYPED_TEST(FamilyOperationsTest, CompareReadsTheDeviceAndReportsTheDifferences) {
    this->Use(TypeParam::MemoryDevices().front());
    const Bytes pattern = TestPattern(this->Size(), 8);
    this->Chip().Fill(0, pattern);
    Bytes file = pattern;
    file[0x100] ^= 0xFF;
    CObjDoc* source = this->harness->OpenImage(file);
    const size_t mark = this->Mark();
    const Outcome compare = this->harness->Run([&] { return this->Ctrl().VerifyDevice(1); });
    EXPECT_TRUE(compare.errors.empty());
    // The operation report closes by itself; the comparison window shows the result.
    EXPECT_EQ(compare.report.bodyResult, 0);
    EXPECT_TRUE(compare.report.crcText.empty());
    // The device read into a window of its own, compared with the file: one difference.
    ASSERT_EQ(this->Docs().reports.size(), 1u);
    const std::string& text = this->Docs().reports[0]->text;
    ASSERT_EQ(this->Docs().documents.size(), 2u);
    CObjDoc* read = this->Docs().documents[1].get();
    EXPECT_EQ(read->GetObjFile().GetByte(0x100), pattern[0x100]);
    EXPECT_NE(text.find(source->GetTitle() + " (File) and " + read->GetTitle() + " (Device)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(Format("00000100: %02X %02X\r\n", file[0x100], pattern[0x100])),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("00000101:"), std::string::npos);
    EXPECT_EQ(this->Docs().reportWindows, 1);
    this->CheckCompared(source, this->Since(mark));
}

} // namespace
} // namespace family_operations
