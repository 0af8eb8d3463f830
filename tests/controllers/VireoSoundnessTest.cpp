// What the Vireo must never do with data it is given: read a fuse image past its end, map
// fuse data larger than its work areas, or let a read the user aborted or the programmer
// refused pass.

#include "controllers/ControllerMessages.h"
#include "devices/DeviceTables.h"
#include "platform/StringTable.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// An image block: the 18-byte header (mark 7, counts A and B, fill, flags), then data.
Bytes Block(uint16_t a, uint16_t b, uint16_t fill, uint16_t flags, const Bytes& data,
            uint16_t mark = 7) {
    Bytes block(18, 0);
    auto put = [&](size_t at, uint16_t v) {
        block[at] = static_cast<uint8_t>(v);
        block[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(0, mark);
    put(10, a);
    put(12, b);
    put(14, fill);
    put(16, flags);
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

TEST(ScanBlankImageTest, BlocksAreJudgedWithinTheImage) {
    const struct {
        const char* name;
        Bytes image;
        int notBlank;
        uint32_t position;
    } cases[] = {
        {"blank, filled with 0", Block(2, 3, 0, 0, Bytes(6, 0)), 0, 0},
        {"a header without its mark", Block(1, 1, 0, 0, {0}, 6), 1, 1},
        {"the fill's low byte when flags bit 1 is set", Block(1, 2, 0x12FF, 2, {0xFF, 0xFF}), 0, 0},
        {"the fill's high byte is not it", Block(1, 2, 0x12FF, 2, {0xFF, 0x12}), 1, 19},
        {"0 when flags bit 1 is clear", Block(1, 2, 0x12FF, 1, {0x00, 0xFF}), 1, 19},
        // Counts from the device data may reach far past the image: the image bounds them.
        {"counts past the image end", Block(0xFFFF, 0xFFFF, 0, 0, Bytes(30, 0)), 0, 0},
        {"a difference before the image ends", Block(0xFFFF, 0xFFFF, 0, 0, {0, 0, 5}), 1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the image's bytes, so that a read past it is caught.
        const std::unique_ptr<uint8_t[]> image(new uint8_t[c.image.size()]);
        std::copy(c.image.begin(), c.image.end(), image.get());
        uint32_t position = 0;
        EXPECT_EQ(
            CVireoCtrl::ScanBlankImage(image.get(), uint32_t(c.image.size()), position, 0xFFFFFFFF),
            c.notBlank);
        if (c.notBlank) {
            EXPECT_EQ(position, c.position);
        }
    }
    // Two blocks, the second cut by the end of the image.
    Bytes two = Block(1, 1, 0, 0, {0});
    two.resize(two.size() + 10, 0);
    uint32_t position = 0;
    EXPECT_EQ(CVireoCtrl::ScanBlankImage(two.data(), uint32_t(two.size()), position, 0xFFFF), 0);
    // The scan stops at the length it is given.
    Bytes stop = Block(1, 1, 0, 0, {0});
    stop.push_back(0x55);
    EXPECT_EQ(CVireoCtrl::ScanBlankImage(stop.data(), uint32_t(stop.size()), position, 19), 0);
}

TEST(FuseSumTest, TheEFieldIsBitReversedAndRotated) {
    // 12 fuses: the E field starts at byte 2 and is rotated left by 4.
    const uint8_t bytes[] = {0x01, 0x02, 0x80, 0x01};
    EXPECT_EQ(CVireoCtrl::FuseFieldSum(bytes, 12, 16), 0x10 + 0x08);
    EXPECT_EQ(CVireoCtrl::ByteSum(bytes, 2), 3);
    EXPECT_EQ(CVireoCtrl::FuseFieldSum(bytes, 16, 0), 0);
    EXPECT_EQ(CVireoCtrl::EBitsOfDevice(0x9974), 128u);
    EXPECT_EQ(CVireoCtrl::EBitsOfDevice(0x99DA), 32u);
    EXPECT_EQ(CVireoCtrl::EBitsOfDevice(0x996A), 64u);
    EXPECT_EQ(CVireoCtrl::EBitsOfDevice(0x8016), 0u);
}

class VireoSoundnessTest : public VireoFixture {
protected:
    // A JEDEC device of this database record, selected on a connected Vireo.
    void SelectFuseDevice(uint32_t fuses, uint32_t transferBytes) {
        DeviceRecord r = MakeRecord(0x8F01, ModelSupportBit(MODEL_VIREO), "BIGFUSE");
        r.FileKind = 0x0C;
        r.Size = fuses;
        r.SelectorParamA = transferBytes;
        r.SelectorParamB = transferBytes;
        r.Flags2 = 0x08;
        r.ExtensionNumber = 7;
        r.LogicNumber = 5;
        harness->WriteDataFile("QED.BIN", DatabaseBytes({r}));
        ConnectWith(0x8F01);
        // A chip large enough to hand all of it over.
        emulator->SetDeviceSize(0x100000);
    }
};

TEST_F(VireoSoundnessTest, FuseDataLargerThanTheWorkAreasIsRefused) {
    const struct {
        const char* name;
        uint32_t fuses, bytes;
        uint32_t needed; // in the message
    } devices[] = {
        {"more bytes to read than a work area holds", 64, 0x90000, 0x90000},
        {"more fuses than a work area holds", 0x500000, 100, 0xA0000},
    };
    // The erase has worked on the device before it finds the fuse data too large: its report
    // stays to say why, the device a reject; the others stop before they touch it.
    const struct {
        const char* name;
        std::function<int(CVireoCtrl&)> run;
        bool touched;
    } operations[] = {
        {"read", [](CVireoCtrl& c) { return c.ReadDevice(); }, false},
        {"blank check", [](CVireoCtrl& c) { return c.BlankCheck(); }, false},
        {"erase", [](CVireoCtrl& c) { return c.EraseDevice(); }, true},
        {"checksum", [](CVireoCtrl& c) { return c.Checksum(); }, false},
        {"verify", [](CVireoCtrl& c) { return c.VerifyDevice(0); }, false},
    };
    for (const auto& d : devices) {
        SelectFuseDevice(d.fuses, d.bytes);
        // The file a verify compares with: a JEDEC map of the device's fuse count.
        CObjDoc* file = Docs().CreateObjectDocument(true, d.fuses, FORMAT_JEDEC);
        ASSERT_NE(file, nullptr);
        for (const auto& op : operations) {
            SCOPED_TRACE(std::string(d.name) + ", " + op.name);
            Docs().active = file;
            const auto outcome = harness->Run([&] { return op.run(Ctrl()); });
            EXPECT_EQ(outcome.errors,
                      std::vector<std::string>{LoadString(IDS_CTRL_FUSE_DATA_TOO_LARGE) +
                                               std::to_string(d.needed)});
            EXPECT_EQ(outcome.report.bodyResult, op.touched ? 1 : 0);
            EXPECT_EQ(outcome.report.bad, op.touched ? 1 : 0);
            if (op.touched) {
                EXPECT_EQ(outcome.report.status, outcome.errors.front());
            }
            EXPECT_FALSE(CVireoHarness::Passed(outcome));
        }
    }
}

TEST_F(VireoSoundnessTest, AReadTheUserAbortsNeverPasses) {
    // A script runs it: a pass would close the report by itself.
    const struct {
        const char* name;
        uint16_t device;
        int polls; // before the user presses Abort
    } cases[] = {{"memory", 0x1256, 4}, {"fuses", 0x8016, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness->ctrl = std::make_unique<CVireoCtrl>();
        Docs().Clear();
        ConnectWith(c.device);
        Chip().Fill(0, TestPattern(0x1000, 1));
        Ctrl().GetFrame().unattended = true;
        harness->AbortAfterPolls(c.polls);
        const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
        EXPECT_EQ(read.report.bodyResult, 1);
        EXPECT_EQ(read.report.overall, 2);
        EXPECT_EQ(read.report.sockets[0].text, LoadString(IDS_CTRL_ABORTED));
        EXPECT_TRUE(read.report.checksumText.empty());
        EXPECT_TRUE(read.errors.empty());
        if (c.device == 0x1256) {
            // The window stays with what whole requests brought, as no change of the user's;
            // the request broken off brings nothing.
            ASSERT_EQ(Docs().documents.size(), 1u);
            CObjDoc* doc = Docs().documents.front().get();
            EXPECT_FALSE(doc->IsModified());
            int defined = 1;
            doc->GetObjFile().GetByte(0, &defined);
            EXPECT_EQ(defined, 0);
        } else {
            // A fuse map is never made of a part of the fuse data.
            EXPECT_TRUE(Docs().documents.empty());
        }
    }
}

} // namespace
