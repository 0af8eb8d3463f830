// Comparing two object files into a report, merging them byte by byte into a new one, and
// copying a block into a new file.

#include "buffer/FileCompare.h"
#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StoppingProgress.h"

#include <filesystem>
#include <functional>

namespace {

// A report that keeps its text, and refuses text after a number of appends when told to.
class CTextReport : public IReportDocument {
public:
    bool OpenForAppend() override {
        ++opens;
        return true;
    }
    // The refusal is tested before the count goes up, so appends holds accepted pieces only. The
    // number of lines is what the caller states in n; it is not counted from the text, which lets
    // the tests check the caller's own count.
    bool Append(const std::string& piece, uint32_t n) override {
        if (refuseAfter >= 0 && appends >= refuseAfter)
            return false;
        ++appends;
        text += piece;
        lines += n;
        return true;
    }
    void CloseAppend() override { ++closes; }
    // The limit is only told to the caller here. Append does not enforce it, so a comparison that
    // ignored this answer would show up as too many lines.
    uint64_t LinesLeft() const override { return maxLines - lines; }

    std::string text;
    uint32_t lines = 0;
    uint32_t maxLines = UINT32_MAX;
    int appends = 0;
    // A negative value means that no piece is refused. With 5, five pieces are taken and the sixth
    // is turned away.
    int refuseAfter = -1;
    int opens = 0;
    int closes = 0;
};

// Counts as two lines, the rule and the blank one after it. With the heading above it, a report
// has used three lines before its first result.
const std::string kRule = std::string(48, '_') + "\r\n\r\n";

class FileCompareTest : public FormatTest {
protected:
    // A new document titled as given holding the bytes from address 0.
    CObjDoc& Document(const std::string& title, const std::vector<uint8_t>& bytes) {
        // OnNewDocument works from this preset, so it has to be filled in first. It is put back
        // right after, so that a document made later does not start with this size.
        NewPreset() = {true, static_cast<uint32_t>(bytes.size()), FORMAT_BINARY};
        auto& doc = *m_docs.emplace_back(std::make_unique<CObjDoc>());
        doc.OnNewDocument();
        NewPreset() = NewBufferPreset{};
        doc.SetTitle(title);
        // Each byte is stored as defined. An empty list leaves a document without bytes, for tests
        // that set a range of their own.
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_TRUE(doc.GetObjFile().SetByte(static_cast<uint32_t>(i), bytes[i], 1));
        return doc;
    }
    // A document opened from an Intel hex file without any data record.
    CObjDoc& EmptyFileDocument(const std::string& name) {
        // The only record is the end record, so the file opens without error and yet holds no
        // data. The default format has to be set before OpenFile.
        WriteFileText(Path(name), ":00000001FF\r\n");
        FileDefaults().SetFormat(FORMAT_INTEL_HEX);
        auto& doc = *m_docs.emplace_back(std::make_unique<CObjDoc>());
        EXPECT_TRUE(doc.OpenFile(Path(name).c_str()));
        return doc;
    }
    // Reads byte by byte through the buffer, so a long read also moves its window. One test uses
    // it for just that and drops the result.
    std::vector<uint8_t> BytesOf(CObjDoc& doc, uint32_t n, std::vector<int>* defined = nullptr) {
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < n; ++i) {
            int isDefined = 0;
            bytes.push_back(doc.GetObjFile().GetByte(i, &isDefined));
            if (defined)
                defined->push_back(isDefined);
        }
        return bytes;
    }

    // The report a comparison makes: this one.
    static std::function<IReportDocument*()> Into(IReportDocument& report) {
        // Holds a reference to the report, so the report has to outlive the comparison that calls
        // this.
        return [&report] { return &report; };
    }

    // Held by pointer, so the references handed out by Document and EmptyFileDocument stay valid
    // when the vector grows.
    std::vector<std::unique_ptr<CObjDoc>> m_docs;
    CTextReport m_report;
};

TEST_F(FileCompareTest, IdenticalFilesReportNoDifference) {
    CObjDoc& a = Document("a.bin", {1, 2, 3, 4});
    CObjDoc& b = Document("b.bin", {1, 2, 3, 4});
    EXPECT_EQ(FileCompare::CompareFiles(a, b, Into(m_report), false), 1);
    EXPECT_EQ(m_report.text, "Compare a.bin and b.bin\r\n" + kRule + "No difference was found\r\n");
    // One line of heading, two for the rule and one for the result.
    EXPECT_EQ(m_report.lines, 4u);
    EXPECT_EQ(m_report.opens, 1);
    EXPECT_EQ(m_report.closes, 1);
}

TEST_F(FileCompareTest, DifferentSizesCompareOverTheSmallerOneLinePerByte) {
    std::vector<uint8_t> small(16, 0x11);
    std::vector<uint8_t> large(32, 0x11);
    // Address 3 lies inside the 16 bytes both files have, so this is the one difference to be
    // listed.
    large[3] = 0xA5;
    large[20] = 0x00; // beyond the smaller file: not compared
    CObjDoc& a = Document("small", small);
    CObjDoc& b = Document("large", large);
    EXPECT_EQ(FileCompare::CompareFiles(a, b, Into(m_report), true), 1);
    EXPECT_EQ(m_report.text, "Compare small (File) and large (Device)\r\n" + kRule +
                                 "Files are different sizes:\r\n"
                                 "small (File) has hex addresses 00000000 - 0000000F\r\n"
                                 "large (Device) has hex addresses 00000000 - 0000001F\r\n\r\n"
                                 "00000003: 11 A5\r\n");
    // The heading, the rule with its blank line, the notice about sizes with its blank line, and
    // the one difference.
    EXPECT_EQ(m_report.lines, 1u + 2 + 4 + 1);
}

// A file that could not be loaded whole (a record's checksum one off) is said to be so, not to
// hold no data; nothing is compared.
TEST_F(FileCompareTest, AFileNotLoadedWholeIsReportedNotCompared) {
    CObjDoc& a = Document("a.bin", {1, 2});
    auto failed = std::make_unique<CObjDoc>();
    const std::string path = MakeTestFolder("compare-failed") + "pad.hex";
    // The record's bytes add up to 0x88: 0x10 for the count and 0x78 for the data 0 to 15. The
    // checksum that brings the sum to zero is 0x78, and the record carries 0x79.
    WriteFileText(path, ":10000000000102030405060708090A0B0C0D0E0F79\r\n:00000001FF\r\n");
    failed->OpenFile(path.c_str());
    ASSERT_TRUE(failed->GetObjFile().IsLoadFailed());
    // Runs with the damaged file in either place: the heading follows the order of the arguments,
    // while the notice must name the damaged file both times.
    for (const bool failedFirst : {false, true}) {
        m_report.text.clear();
        EXPECT_EQ(failedFirst ? FileCompare::CompareFiles(*failed, a, Into(m_report), false)
                              : FileCompare::CompareFiles(a, *failed, Into(m_report), false),
                  1);
        const std::string heading =
            failedFirst ? "Compare pad.hex and a.bin\r\n" : "Compare a.bin and pad.hex\r\n";
        EXPECT_EQ(m_report.text, heading + kRule +
                                     "pad.hex was not loaded whole: nothing was compared. Open "
                                     "it again once the file is mended.\r\n");
    }
}

// The second file's page files are cut to half: its pages cannot be read back, the report
// says so and lists no difference, where fill against real data would have listed many; one
// box says it, not one for each page it could not read. Merge and Block To New File over them
// stop with one message each that names the file and the address, also after the comparison.
TEST_F(FileCompareTest, PagesThatCannotBeReadListNoDifference) {
    const std::vector<uint8_t> bytes = TestPattern(0x60000, 8);
    CObjDoc& a = Document("a.bin", bytes);
    CObjDoc& b = Document("b.bin", bytes);
    // The window walks through the second file: its first pages wait in page files.
    BytesOf(b, 0x60000);
    std::vector<std::string> cut;
    for (int page = 0; page < 16; ++page) {
        const std::string swap = b.GetObjFile().GetSwapFilePath(page);
        if (std::filesystem::exists(swap)) {
            // Halving leaves a file that can still be opened but is too short for its page, which
            // differs from a page that was never written out.
            std::filesystem::resize_file(swap, std::filesystem::file_size(swap) / 2);
            cut.push_back(swap);
        }
    }
    // Without a page file to cut, the comparison would find two equal files and the test would
    // prove nothing about failed reads.
    ASSERT_FALSE(cut.empty());
    FileCompare::CompareFiles(a, b, Into(m_report), false);
    EXPECT_NE(m_report.text.find("b.bin could not be read whole from address "), std::string::npos)
        << m_report.text.substr(0, 400);
    // A difference line starts with its address in eight hex digits. The addresses here stay below
    // 0x60000, so each such line would start with 0 right after a line end.
    EXPECT_EQ(m_report.text.find("\r\n0"), std::string::npos) << "differences listed";
    EXPECT_EQ(m_report.text.find("No difference"), std::string::npos);
    ASSERT_EQ(m_ui.Errors().size(), 1u) << ::testing::PrintToString(m_ui.Errors());

    CObjDoc& merged = Document("merged.bin", std::vector<uint8_t>(2 * bytes.size()));
    EXPECT_EQ(FileCompare::MergeFiles(a, b, merged), 0);
    CObjDoc& block = Document("block.bin", std::vector<uint8_t>(0x1000));
    EXPECT_FALSE(FileCompare::CopyBlock(b, 0, 0x5FFFF, block.GetObjFile()));
    const std::vector<std::string> errors = m_ui.Errors();
    // The errors are not cleared between the commands, so the list holds one from each, in the
    // order in which they ran.
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    for (const auto& [error, command] :
         {std::pair{errors[0], "Compare Files"}, std::pair{errors[1], "Merge Files"},
          std::pair{errors[2], "Block To New File"}}) {
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(error.rfind("b.bin could not be read whole from address ", 0), 0u) << error;
        EXPECT_NE(error.find(std::string("so ") + command + " was not done."), std::string::npos)
            << error;
    }
}

TEST_F(FileCompareTest, ANewWindowThatCannotKeepAByteStopsMergeAndBlockCopyThere) {
    const std::vector<uint8_t> bytes = TestPattern(0x30000, 3);
    CObjDoc& a = Document("a.bin", bytes);
    CObjDoc& b = Document("b.bin", bytes);
    struct Case {
        const char* command;
        std::function<bool(CObjDoc&)> run;
        std::vector<uint8_t> first; // the new window's first two bytes, kept before the stop
    };
    // Both source files hold the same bytes. The merge therefore starts with the first byte twice,
    // once from each file, while the block copy starts with the first two bytes in turn.
    const Case cases[] = {
        {"Merge Files",
         [&](CObjDoc& out) { return FileCompare::MergeFiles(a, b, out) != 0; },
         {bytes[0], bytes[0]}},
        {"Block To New File",
         [&](CObjDoc& out) { return FileCompare::CopyBlock(b, 0, 0x2FFFF, out.GetObjFile()); },
         {bytes[0], bytes[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_ui.boxes.clear();
        CObjDoc& out = Document("new", {});
        CObjFile& buffer = out.GetObjFile();
        // The new window's first page finds a folder where its page file goes: no room for it.
        const std::string page0 = buffer.GetSwapFilePath(0);
        // A folder of that name cannot be opened as a file for writing, so the page is refused
        // without having to fill the disk.
        std::filesystem::create_directory(page0);
        EXPECT_FALSE(c.run(out));
        // Both commands stop at the same address in the new window, 0x20000, although they have
        // read different amounts from their sources by then: the merge writes two bytes for each
        // source address.
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{NewWindowNotKeptText(
                                     c.command, 0x20000,
                                     Text(IDS_PAGE_FILE_WRITE_FAILED) + page0 + " (Is a folder)")});
        // Stopped at that byte: the page file was tried once, not again for every later byte.
        EXPECT_EQ(buffer.GetLoadFailures(), 1u);
        // What was written before the stop has to stay in the window, and is not replaced by fill.
        EXPECT_EQ(BytesOf(out, 2), c.first);
        std::filesystem::remove(page0);
    }
}

TEST_F(FileCompareTest, DifferencesPastTheReportsLinesEndItWithWhereTheListingStopped) {
    CObjDoc& a = Document("a", std::vector<uint8_t>(64, 0x00));
    CObjDoc& b = Document("b", std::vector<uint8_t>(64, 0xFF));
    m_report.maxLines = 10;
    // A full report gives 0, unlike a stop by the user, which gives 1 in the test with progress
    // below.
    EXPECT_EQ(FileCompare::CompareFiles(a, b, Into(m_report), false), 0);
    // The header's three lines, six differences, and the line that says where it stopped.
    EXPECT_EQ(m_report.lines, 10u);
    // Addresses 0 to 5 took the six lines left for differences, so 6 is the first one not listed.
    const std::string last =
        "Comparison stopped at address 00000006: the report holds no more lines, so the "
        "differences from there on are not listed.\r\n";
    ASSERT_GE(m_report.text.size(), last.size());
    EXPECT_EQ(m_report.text.substr(m_report.text.size() - last.size()), last);
    EXPECT_NE(m_report.text.find("00000005: 00 FF\r\n"), std::string::npos);
    EXPECT_EQ(m_report.closes, 1);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    // The box carries the same sentence as the report, without the line end.
    EXPECT_EQ(m_ui.boxes[0].text + "\r\n", last);
}

TEST_F(FileCompareTest, AFileWithoutDataIsReportedNotCompared) {
    CObjDoc& a = Document("a.bin", {1, 2});
    CObjDoc& empty = EmptyFileDocument("empty.hex");
    // A file without data is a result and not a failure: the report is finished and the answer is
    // 1.
    EXPECT_EQ(FileCompare::CompareFiles(a, empty, Into(m_report), false), 1);
    EXPECT_EQ(m_report.text, "Compare a.bin and empty.hex\r\n" + kRule +
                                 "empty.hex holds no data: nothing was compared.\r\n");
    EXPECT_EQ(m_report.closes, 1);
}

TEST_F(FileCompareTest, AReportThatStopsTakingTextStopsTheComparison) {
    std::vector<uint8_t> zeros(4096, 0);
    std::vector<uint8_t> ones(4096, 1);
    CObjDoc& a = Document("a", zeros);
    CObjDoc& b = Document("b", ones);
    m_report.refuseAfter = 5; // header, rule and three differences
    EXPECT_EQ(FileCompare::CompareFiles(a, b, Into(m_report), false), 0);
    EXPECT_EQ(m_report.appends, 5);
    // The report is closed once even though it refused text, so each open has its close on this
    // path too.
    EXPECT_EQ(m_report.closes, 1);
}

// The new report paints its header before the comparison, and nothing else happens then: no
// event is dispatched while the comparison holds its windows (a save, a close or an exit would
// act on what it still uses).
TEST_F(FileCompareTest, TheNewReportPaintsBeforeTheComparisonAndTakesNoInput) {
    CObjDoc& a = Document("a", {1, 2});
    CObjDoc& b = Document("b", {1, 3});
    std::vector<std::string> seen;
    // Takes a copy of the report's text at each paint. The hook refers to a local list, so it has
    // to be removed before the test ends.
    m_ui.onPaint = [&] { seen.push_back(m_report.text); };
    FileCompare::CompareFiles(a, b, Into(m_report), false);
    m_ui.onPaint = nullptr;
    // One entry means one paint, and its text shows that no difference had been written by then.
    EXPECT_EQ(seen, std::vector<std::string>{"Compare a and b\r\n" + kRule});
    EXPECT_EQ(m_ui.pumps, 0);
    EXPECT_EQ(m_report.text, seen.front() + "00000001: 02 03\r\n");
}

TEST_F(FileCompareTest, ALongComparisonShowsProgressAndAStopEndsTheReportWhereItCame) {
    std::vector<uint8_t> first(0x30000, 0), second(0x30000, 0);
    // One difference lies before the first question to the user and one after the second. A stop
    // at 0x20000 must therefore keep the line for address 5 and drop the one for 0x25000.
    second[5] = 1;
    second[0x25000] = 1;
    CObjDoc& a = Document("a", first);
    CObjDoc& b = Document("b", second);
    struct Case {
        const char* name;
        // A negative number lets it run to the end. With 1 the first question is passed and the
        // second stops it, which happens at 0x20000.
        int answers; // how often the user lets it go on
        std::string ending;
    };
    const Case cases[] = {
        {"let run", -1, "00025000: 00 01\r\n"},
        {"stopped at the second question", 1,
         "Comparison stopped at address 00020000: the bytes from there on were not "
         "compared.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStoppingProgress progress(c.answers);
        m_ui.progress = &progress;
        // Starts each case with an empty report, as the text and the number of closes are checked
        // in full below.
        m_report = CTextReport{};
        EXPECT_EQ(FileCompare::CompareFiles(a, b, Into(m_report), false), 1);
        // The progress object goes away at the end of this round, so the pointer to it must not be
        // left behind.
        m_ui.progress = nullptr;
        EXPECT_EQ(progress.titles, std::vector<std::string>{"Compare Files"});
        EXPECT_EQ(progress.total, 0x30000u);
        EXPECT_EQ(progress.ends, 1);
        EXPECT_EQ(m_report.text, "Compare a and b\r\n" + kRule + "00000005: 00 01\r\n" + c.ending);
        EXPECT_EQ(m_report.closes, 1);
    }
}

TEST_F(FileCompareTest, AStoppedMergeSaysSoAndALongOneShowsProgress) {
    CObjDoc& a = Document("a", std::vector<uint8_t>(0x20000, 0x11));
    CObjDoc& b = Document("b", std::vector<uint8_t>(0x20000, 0x22));
    // -1 lets the merge finish, 0 stops it at the first question.
    for (int answers : {-1, 0}) {
        SCOPED_TRACE(answers);
        CObjDoc& merged = Document("m", std::vector<uint8_t>(0x40000, 0));
        CStoppingProgress progress(answers);
        m_ui.progress = &progress;
        EXPECT_EQ(FileCompare::MergeFiles(a, b, merged), answers < 0 ? 1 : 0);
        m_ui.progress = nullptr;
        EXPECT_EQ(progress.titles, std::vector<std::string>{"Merge Files"});
        // The total counts source addresses, not the 0x40000 bytes written to the new file.
        EXPECT_EQ(progress.total, 0x20000u);
        EXPECT_EQ(progress.ends, 1);
        // Holds for the stopped merge as well: the pairs written before the question stay in the
        // new file.
        EXPECT_EQ(BytesOf(merged, 2), (std::vector<uint8_t>{0x11, 0x22}));
    }
}

TEST_F(FileCompareTest, MergeInterleavesTheBytesOfTheTwoFiles) {
    CObjDoc& a = Document("a", {0x11, 0x22, 0x33, 0x44});
    CObjDoc& b = Document("b", {0xAA, 0xBB, 0xCC, 0xDD});
    uint32_t size = 0;
    ASSERT_TRUE(FileCompare::GetMergeSize(a, b, size));
    // Twice the size of the larger file, as each address yields one byte from either side.
    EXPECT_EQ(size, 8u);
    CObjDoc& merged = Document("m", std::vector<uint8_t>(size, 0));
    EXPECT_EQ(FileCompare::MergeFiles(a, b, merged), 1);
    // Address i of the first file goes to 2i and that of the second to 2i + 1. For i = 2, 0x33
    // lands at 4 and 0xCC at 5.
    EXPECT_EQ(BytesOf(merged, 8),
              (std::vector<uint8_t>{0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC, 0x44, 0xDD}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(FileCompareTest, MergeOfDifferentSizesWarnsOnceAndRunsOverTheLarger) {
    CObjDoc& a = Document("a", {1, 2});
    CObjDoc& b = Document("b", {9, 8, 7, 6});
    uint32_t size = 0;
    ASSERT_TRUE(FileCompare::GetMergeSize(a, b, size));
    EXPECT_EQ(size, 8u);
    CObjDoc& merged = Document("m", std::vector<uint8_t>(size, 0));
    FileCompare::MergeFiles(a, b, merged);
    // Counted over both calls, GetMergeSize and MergeFiles, so the warning must not come from each
    // of them.
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, Text(IDS_MERGED_SIZES_DIFFER));
    std::vector<int> defined;
    const std::vector<uint8_t> bytes = BytesOf(merged, 8, &defined);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{1, 9, 2, 8}));
    // Past the end of the first file only the odd addresses come from a source. The fill at 4 and
    // 6 is not checked for its value.
    EXPECT_EQ(bytes[5], 7);
    EXPECT_EQ(bytes[7], 6);
    // The fill for the shorter file counts as defined too, so the merged file has no gaps at 4 and
    // 6.
    EXPECT_EQ(defined, std::vector<int>(8, 1));
}

TEST_F(FileCompareTest, MergeRefusesAFileWithoutDataAndAResultTooBigToAddress) {
    CObjDoc& a = Document("a.bin", {1, 2});
    CObjDoc& empty = EmptyFileDocument("none.hex");
    uint32_t size = 0;
    EXPECT_FALSE(FileCompare::GetMergeSize(a, empty, size));
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0], Text(IDS_NOTHING_TO_MERGE_IN) + "none.hex");

    CObjDoc& huge = Document("huge", {});
    // Only the range is set, no bytes are written. It spans 0x80000001 addresses, and twice that
    // is 0x100000002, more than 32 bits hold.
    huge.GetObjFile().SetRange(0, 0x80000000);
    EXPECT_FALSE(FileCompare::GetMergeSize(a, huge, size));
    ASSERT_EQ(m_ui.Errors().size(), 2u);
    EXPECT_EQ(m_ui.Errors()[1], Text(IDS_MERGED_PAST_ADDRESS_SPACE));
    // The largest range that still fits: 0x7FFFFFFF addresses, doubled to 0xFFFFFFFE. The size has
    // to be worked out from the count of addresses, which is one more than the last address.
    huge.GetObjFile().SetRange(0, 0x7FFFFFFE);
    EXPECT_TRUE(FileCompare::GetMergeSize(a, huge, size));
    EXPECT_EQ(size, 0xFFFFFFFEu);
}

TEST_F(FileCompareTest, BlockCopiesToAddressZeroAllDefinedAlsoAtTheTopOfTheSpace) {
    std::vector<uint8_t> bytes = Counting(64);
    CObjDoc& source = Document("s", bytes);
    EXPECT_TRUE(source.GetObjFile().SetByte(0x15, 0x99, 0)); // undefined in the source
    CObjDoc& target = Document("t", std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(FileCompare::CopyBlock(source, 0x10, 0x1F, target.GetObjFile()));
    std::vector<int> defined;
    std::vector<uint8_t> expected(bytes.begin() + 0x10, bytes.begin() + 0x20);
    // Source address 0x15 lands at 5, since the block's first address 0x10 becomes 0. Its value is
    // copied although the source calls it undefined, and the copy is defined.
    expected[5] = 0x99;
    EXPECT_EQ(BytesOf(target, 16, &defined), expected);
    EXPECT_EQ(defined, std::vector<int>(16, 1));

    CObjDoc& high = Document("h", {});
    // The block ends at the highest 32-bit address. A loop that runs while the address is at most
    // the last one would wrap to 0 and not end, so the copy must stop in another way.
    high.GetObjFile().SetRange(0xFFFFFFF0, 0xFFFFFFFF);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_TRUE(high.GetObjFile().SetByte(0xFFFFFFF0 + i, static_cast<uint8_t>(0x40 + i), 1));
    CObjDoc& top = Document("top", std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(FileCompare::CopyBlock(high, 0xFFFFFFF0, 0xFFFFFFFF, top.GetObjFile()));
    // The byte from 0xFFFFFFFF itself: 0x40 + 15. It shows that the last address of the block is
    // included.
    EXPECT_EQ(BytesOf(top, 16)[15], 0x4F);
}

} // namespace
