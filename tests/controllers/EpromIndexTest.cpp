// The EPROM-index append: the plan over a device image, and the Append command of a Garnet
// with the marker file in the data folder, end to end against the emulated programmer.

#include "controllers/EpromIndex.h"
#include "buffer/BufferStrings.h"
#include "controllers/ControllerMessages.h"
#include "devices/DeviceDatabase.h"
#include "platform/Folders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// An index record: start and length complemented, then four bytes of the file's own.
EpromIndex::Record RecordOf(uint16_t start, uint16_t length) {
    EpromIndex::Record record{};
    record[0] = static_cast<uint8_t>(~start);
    record[1] = static_cast<uint8_t>(~start >> 8);
    record[2] = static_cast<uint8_t>(~length);
    record[3] = static_cast<uint8_t>(~length >> 8);
    record[4] = 0x11;
    record[5] = 0x22;
    record[6] = 0x33;
    record[7] = 0x44;
    return record;
}

// A device image of size bytes: signature, the records given, blank elsewhere.
Bytes IndexedImage(uint32_t size, const std::vector<EpromIndex::Record>& records) {
    Bytes image(size, 0xFF);
    image[0] = EpromIndex::kSignature0;
    image[1] = EpromIndex::kSignature1;
    for (size_t k = 0; k < records.size(); ++k)
        std::copy(records[k].begin(), records[k].end(), image.begin() + 2 + 8 * long(k));
    return image;
}

EpromIndex::Plan PlanOf(const Bytes& image, uint32_t length) {
    return EpromIndex::PlanAppend([&](uint32_t a) { return image.at(a); },
                                  static_cast<uint32_t>(image.size()), 0xFF, length);
}

TEST(EpromIndexPlan, TheRecordFieldsAreStoredComplemented) {
    const EpromIndex::Record record = RecordOf(258, 0x100);
    EXPECT_EQ(record[0], 0xFD);
    EXPECT_EQ(record[1], 0xFE);
    EXPECT_EQ(EpromIndex::Start(record), 258);
    EXPECT_EQ(EpromIndex::Length(record), 0x100);
    EpromIndex::Record erased;
    erased.fill(0xFF);
    EXPECT_EQ(EpromIndex::Start(erased), 0);
    EpromIndex::SetStart(erased, 0x202);
    EXPECT_EQ(erased[0], 0xFD);
    EXPECT_EQ(erased[1], 0xFD);
}

TEST(EpromIndexPlan, EachDeviceGetsItsVerdict) {
    const uint32_t n = 0x10000;
    Bytes full = IndexedImage(n, std::vector<EpromIndex::Record>(32, RecordOf(258, 1)));
    Bytes used = IndexedImage(n, {RecordOf(258, 0x10)});
    used[0x300] = 0; // data beyond the last block
    Bytes lastByte = IndexedImage(n, {RecordOf(258, 0xFF00 - 258)});
    lastByte[0x300] = 0;
    Bytes noSignature(n, 0xFF);
    noSignature[5] = 0;
    Bytes noRecords = IndexedImage(n, {});
    const struct {
        const char* name;
        const Bytes& image;
        uint32_t length;
        EpromIndex::Verdict verdict;
        uint32_t recordAt, blockStart;
    } cases[] = {
        {"blank", Bytes(n, 0xFF), 0x10, EpromIndex::WHOLE_FILE, 0, 0},
        {"record 0 in use", IndexedImage(n, {RecordOf(258, 0x100)}), 0x10, EpromIndex::APPEND, 10,
         0x202},
        {"index full", full, 1, EpromIndex::FULL, 0, 0},
        {"signature only", noRecords, 1, EpromIndex::NO_RECORDS, 0, 0},
        {"no signature", noSignature, 1, EpromIndex::BAD_SIGNATURE, 0, 0},
        {"data beyond the last block", used, 1, EpromIndex::AREA_NOT_BLANK, 10, 0x112},
        {"ends at the last byte", lastByte, 0x100, EpromIndex::APPEND, 10, 0xFF00},
        {"one byte beyond", lastByte, 0x101, EpromIndex::NO_SPACE, 10, 0xFF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EpromIndex::Plan plan = PlanOf(c.image, c.length);
        EXPECT_EQ(plan.verdict, c.verdict);
        if (c.recordAt) {
            EXPECT_EQ(plan.recordAt, c.recordAt);
        }
        if (c.blockStart) {
            EXPECT_EQ(plan.blockStart, c.blockStart);
        }
    }
}

TEST(EpromIndexPlan, ABlockMayNotReachBeyondWhatAStartFieldNames) {
    // On a 128 KiB device the space is there, but the next record could not name the block.
    Bytes image = IndexedImage(0x20000, {RecordOf(258, 0xFF00 - 258)});
    EXPECT_EQ(PlanOf(image, 0x100).verdict, EpromIndex::APPEND);
    EXPECT_EQ(PlanOf(image, 0x200).verdict, EpromIndex::NO_SPACE);
}

// ---- The Append command with the marker file ------------------------------------------------

class EpromIndexAppendTest : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        harness->WriteDataFile(CGarnetCtrl::kEpromIndexMarker, {});
    }
    void Select(uint16_t code) {
        Use(MODEL_GARNET_B);
        ConnectWith(code);
    }
    // The source of one block of length bytes, in the EPROM's own layout.
    Bytes Source(uint16_t length, uint32_t seed, uint16_t start = 258) {
        Bytes source = IndexedImage(EpromIndex::kDataStart, {RecordOf(start, length)});
        const Bytes data = TestPattern(length, seed);
        source.insert(source.end(), data.begin(), data.end());
        return source;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : harness->ui.boxes)
            texts.push_back(box.text);
        return texts;
    }
    bool ChipHolds(const Bytes& bytes, uint32_t at) {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (Chip().Get(static_cast<uint32_t>(at + i)) != bytes[i])
                return false;
        return true;
    }
};

TEST_F(EpromIndexAppendTest, ABlankDeviceTakesTheWholeSource) {
    Select(0x1512);
    const Bytes source = Source(0x40, 1);
    harness->OpenImage(source);
    ASSERT_TRUE(Ctrl().HasEpromIndexMarker());
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 1);
    EXPECT_TRUE(append.errors.empty()) << ::testing::PrintToString(append.errors);
    EXPECT_EQ(dialogs.appendShown, 0); // no dialog
    EXPECT_TRUE(ChipHolds(source, 0));
    const Lines lines = Since(mark);
    EXPECT_EQ(CountLines(lines, "FR"), 1u);
    EXPECT_TRUE(HasLine(lines, Format("FP%06zX000000", source.size())));
    // The device image is gone; the source stays.
    EXPECT_EQ(Docs().documents.size(), 1u);
}

TEST_F(EpromIndexAppendTest, TheNextBlockFollowsTheLastAndItsRecordTheirs) {
    Select(0x1512);
    Bytes device = IndexedImage(0x10000, {RecordOf(258, 0x100)});
    const Bytes first = TestPattern(0x100, 2);
    std::copy(first.begin(), first.end(), device.begin() + 258);
    Chip().Fill(0, device);
    const Bytes source = Source(0x30, 3);
    harness->OpenImage(source);
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 1);
    EXPECT_TRUE(append.errors.empty()) << ::testing::PrintToString(append.errors);
    // The block's report stays open for the user.
    EXPECT_EQ(append.report.titleId, IDS_TITLE_APPEND);
    EXPECT_EQ(append.report.bodyResult, 1);
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "FP00000800000A"));
    EXPECT_TRUE(HasLine(lines, "FP000030000202"));
    EpromIndex::Record record = RecordOf(0x202, 0x30);
    EXPECT_TRUE(ChipHolds(Bytes(record.begin(), record.end()), 10));
    EXPECT_TRUE(ChipHolds(Bytes(source.begin() + 258, source.end()), 0x202));
    EXPECT_TRUE(ChipHolds(first, 258));
    EXPECT_EQ(Docs().documents.size(), 1u);
}

TEST_F(EpromIndexAppendTest, RefusalsProgramNothing) {
    const uint32_t n = 0x10000;
    Bytes noSignature(n, 0xFF);
    noSignature[0x40] = 0;
    Bytes lastByte = IndexedImage(n, {RecordOf(258, 0xFF00 - 258)});
    lastByte[0x300] = 0;
    const struct {
        const char* text;
        Bytes device;
        uint16_t length;
        uint16_t sourceStart;
        bool read; // the device was read before the refusal
    } cases[] = {
        {"File has invalid format", Bytes(n, 0xFF), 0x10, 257, false},
        {"EPROM has invalid signature!", noSignature, 0x10, 258, true},
        {"EPROM index is already full!",
         IndexedImage(n, std::vector<EpromIndex::Record>(32, RecordOf(258, 1))), 0x10, 258, true},
        {"EPROM has signature but no records!", IndexedImage(n, {}), 0x10, 258, true},
        {"Insufficient space remaining", lastByte, 0x101, 258, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Select(0x1512);
        Chip().Fill(0, c.device);
        harness->OpenImage(Source(c.length, 4, c.sourceStart));
        const size_t mark = Mark();
        const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
        EXPECT_EQ(append.ran, 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
        ASSERT_EQ(Ui().boxes.size(), 1u);
        EXPECT_EQ(Ui().boxes[0].icon, MsgIcon::None);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "FR") > 0, c.read);
        EXPECT_EQ(CountLines(lines, "FP"), 0u);
        EXPECT_EQ(Docs().documents.size(), 1u);
    }
}

TEST_F(EpromIndexAppendTest, ABlockThatEndsAtTheLastByteIsAppended) {
    Select(0x1512);
    Bytes device = IndexedImage(0x10000, {RecordOf(258, 0xFF00 - 258)});
    device[0x300] = 0;
    Chip().Fill(0, device);
    const Bytes source = Source(0x100, 5);
    harness->OpenImage(source);
    EXPECT_EQ(Run([&] { return Ctrl().AppendProgram(); }).ran, 1);
    EXPECT_TRUE(ChipHolds(Bytes(source.begin() + 258, source.end()), 0xFF00));
}

TEST_F(EpromIndexAppendTest, BeyondTheFirst64KiBNoBlockCanBeIndexed) {
    Select(0x1010); // 27C010: 128 KiB
    Bytes device = IndexedImage(0x20000, {RecordOf(258, 0xFF00 - 258)});
    device[0x300] = 0;
    Chip().Fill(0, device);
    harness->OpenImage(Source(0x200, 6));
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Insufficient space remaining"});
    EXPECT_EQ(CountLines(Since(mark), "FP"), 0u);
}

// A device image the window cannot take back whole (its page files cannot be written) is never
// taken for the device: the append says so and programs nothing, not even the index record.
TEST_F(EpromIndexAppendTest, AnImageThatCannotBeReadBackWholeProgramsNothing) {
    Select(0x1020); // 27C020: 256 KiB, more than the window holds
    Chip().Fill(0, IndexedImage(0x40000, {RecordOf(258, 0x100)}));
    harness->OpenImage(Source(0x30, 7));
    // The image the read makes takes the next file slot; its pages 2 and 3, in the window when
    // the read ends, find folders where their page files go once the plan reads from 0.
    int slot = 0;
    {
        CObjFile probe;
        slot = probe.GetFileSlot() + 1;
    }
    for (uint32_t page : {2u, 3u})
        std::filesystem::create_directory(GetTempFolder() + Format("kv%02x%04x.tmp", slot, page));
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 0);
    // One box: the image's name, where it could not be read, and the page file's cause.
    ASSERT_EQ(append.errors.size(), 1u) << ::testing::PrintToString(append.errors);
    const std::string& why = append.errors.front();
    EXPECT_EQ(why.rfind("Untitled could not be read whole from address ", 0), 0u) << why;
    EXPECT_NE(
        why.find("so nothing was sent to the device: " + LoadString(IDS_PAGE_FILE_WRITE_FAILED) +
                 GetTempFolder() + Format("kv%02x000", slot)),
        std::string::npos)
        << why;
    EXPECT_NE(why.find(".tmp (Is a folder)"), std::string::npos) << why;
    EXPECT_EQ(CountLines(Since(mark), "FR"), 2u);
    EXPECT_EQ(CountLines(Since(mark), "FP"), 0u);
    EXPECT_EQ(Docs().documents.size(), 1u);
    for (uint32_t page : {2u, 3u})
        std::filesystem::remove(GetTempFolder() + Format("kv%02x%04x.tmp", slot, page));
}

// The blank byte the plan looks for is the one the programmer reads where the device is blank:
// the low byte of the device's data mask, which the programmer is sent as the device's
// parameter 12, not the FFFF a Garnet fills a window with "as device". A blank device of
// either kind takes the whole source from address 0.
TEST_F(EpromIndexAppendTest, TheBlankByteIsTheOneTheProgrammerReadsForTheDevice) {
    const struct {
        const char* name;
        uint16_t maskCode;
        uint8_t blank;
    } cases[] = {{"erased to FF", 1, 0xFF}, {"erased to 00", 0, 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRecord record = MakeRecord(0x7001, 0x2000, "INDEXED");
        record.DataMaskCode = c.maskCode;
        record.GarnetTypeCode = 0x7001;
        record.GarnetParamMask = 0x0801; // its size and its data mask
        harness->WriteDataFile(CDeviceDatabase::kFileName, DatabaseBytes({record}));
        Select(0x7001);
        ASSERT_EQ(Chip().Get(0), c.blank);
        ASSERT_EQ(Chip().Get(0x7FFF), c.blank);
        const Bytes source = Source(0x40, 9);
        harness->OpenImage(source);
        const size_t mark = Mark();
        Run([&] { return Ctrl().AppendProgram(); });
        const Lines lines = Since(mark);
        EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(CountLines(lines, "FR"), 1u);
        EXPECT_TRUE(HasLine(lines, Format("FP%06zX000000", source.size())));
        EXPECT_EQ(CountLines(lines, "FP"), 1u);
        // The emulated cells only clear bits, so only the FF-erased device can hold it.
        if (c.blank == 0xFF) {
            EXPECT_TRUE(ChipHolds(source, 0));
        }
    }
}

TEST_F(EpromIndexAppendTest, AWordDeviceIsRefused) {
    Select(0x6054); // PIC16C54: 16-bit words
    harness->OpenImage(Source(0x10, 7), 1);
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{EpromIndex::kWordDevice});
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(EpromIndexAppendTest, AFailedAppendIsAFailedCommand) {
    // The programmer refuses the whole-file append of a blank device.
    Select(0x1512);
    harness->OpenImage(Source(0x20, 8));
    emulator->Faults().refusePrefix = "FP";
    emulator->Faults().refuseLetter = 'D';
    EXPECT_EQ(Run([&] { return Ctrl().AppendProgram(); }).ran, 0);

    // The programmer refuses the record of an indexed device: the block is not sent, and the
    // device image stays open for the user to see.
    Select(0x1512);
    Chip().Fill(0, IndexedImage(0x10000, {RecordOf(258, 0x10)}));
    harness->OpenImage(Source(0x20, 9));
    emulator->Faults().refusePrefix = "FP";
    emulator->Faults().refuseLetter = 'D';
    const size_t mark = Mark();
    EXPECT_EQ(Run([&] { return Ctrl().AppendProgram(); }).ran, 0);
    EXPECT_EQ(CountLines(Since(mark), "FP"), 1u);
    EXPECT_EQ(Docs().documents.size(), 2u);
}

// The record and the block are one act from one version of the source: another program that
// saves over it while the device is read stops the append before anything is programmed, with
// one box; one that saves over it once the record went does not part them: the block the
// record points at is the one taken with it. Nothing of the new version goes to the device, and
// no record is left pointing at blank bytes.
TEST_F(EpromIndexAppendTest, TheRecordAndTheBlockComeFromOneVersion) {
    const struct {
        const char* name;
        const char* after; // the line after which the file is saved over
        size_t programmed; // downloads to the device
    } cases[] = {{"while the device is read", "FR", 0}, {"after the record", "FP00000800000A", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0x1512);
        Bytes device = IndexedImage(0x10000, {RecordOf(258, 0x100)});
        Chip().Fill(0, device);
        CObjDoc* source = harness->OpenImage(Source(0x30, 11));
        ASSERT_NE(source, nullptr);
        const std::string path = source->GetPathName();
        const size_t mark = Mark();
        bool saved = false;
        Ui().onPump = [&] {
            if (!saved && CountLines(Since(mark), c.after) > 0) {
                const Bytes other = Source(0x60, 12);
                WriteFileText(path + ".new", std::string(other.begin(), other.end()));
                saved = ::rename((path + ".new").c_str(), path.c_str()) == 0;
            }
            return false;
        };
        const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
        Ui().onPump = nullptr;
        ASSERT_TRUE(saved);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "FP"), c.programmed);
        EXPECT_FALSE(HasLine(lines, "FP000060000202")) << "the new version's block went";
        if (c.programmed == 0) {
            EXPECT_EQ(append.ran, 0);
            const std::string gone =
                Format(LoadString(IDS_CTRL_VERSION_GONE).c_str(), path.c_str());
            EXPECT_EQ(append.errors, std::vector<std::string>{gone});
            EXPECT_TRUE(ChipHolds(Bytes(0x30, 0xFF), 0x202));
            EXPECT_TRUE(ChipHolds(Bytes(8, 0xFF), 10)) << "a record went";
        } else {
            EXPECT_EQ(append.ran, 1);
            EXPECT_TRUE(append.errors.empty()) << ::testing::PrintToString(append.errors);
            const Bytes taken = Source(0x30, 11);
            EXPECT_TRUE(ChipHolds(Bytes(taken.begin() + 258, taken.end()), 0x202))
                << "the record points at what is not the block taken with it";
        }
    }
}

} // namespace
