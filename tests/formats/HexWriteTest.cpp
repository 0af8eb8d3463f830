/*
 * Saves buffers as Intel hex and Motorola S-records and checks the text that comes out, record by
 * record. Each test fills a buffer from pieces placed at addresses, saves it and compares the file
 * with records built by the shared helpers or written out by hand. Where the split into records
 * could lose bytes at a 64 KiB boundary, the saved file is also opened again and its bytes
 * compared. Settings and the data width have to be in place before the save, since they shape what
 * is written.
 */
#include "tests/formats/FormatTestSupport.h"

#include <sstream>

namespace {

// The records of a written file, one a line, without line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline stops at LF and leaves the CR on the line, so the CR can be tested and then taken
    // off. A line without it fails the test but is still returned, which keeps the later
    // comparisons readable.
    for (std::string line; std::getline(in, line);) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Cuts the CR LF that the record helpers append, so that a record compares equal to an entry of
// Lines.
std::string Line(const std::string& record) { return record.substr(0, record.size() - 2); }

using IhexWriteTest = FormatTest;

TEST_F(IhexWriteTest, FullRangeInRecordsOfSixteen) {
    std::vector<uint8_t> data = Counting(32);
    MakeBuffer({{0, data}}, 0, 0x1F);
    std::string text = SaveAs(FORMAT_INTEL_HEX, "out.hex");
    EXPECT_EQ(text, IntelRecord(0, 0, {data.begin(), data.begin() + 16}) +
                        IntelRecord(0, 0x10, Tail(data, 16)) + kIntelEnd);
}

TEST_F(IhexWriteTest, AHoleSplitsTheRecords) {
    std::vector<uint8_t> data = Counting(32);
    // Only address 5 is empty. The 26 bytes after it start a new record at 6, not at a multiple of
    // 16: sixteen bytes from 6 to 0x15, then the last ten from 0x16.
    MakeBuffer({{0, {data.begin(), data.begin() + 5}}, {6, Tail(data, 6)}}, 0, 0x1F);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Line(IntelRecord(0, 0, {data.begin(), data.begin() + 5})));
    EXPECT_EQ(lines[1], Line(IntelRecord(0, 6, {data.begin() + 6, data.begin() + 22})));
    EXPECT_EQ(lines[2], Line(IntelRecord(0, 0x16, Tail(data, 22))));
    EXPECT_EQ(lines[3], Line(kIntelEnd));
}

TEST_F(IhexWriteTest, ImagesAbove64KiBStartWithASegmentRecord) {
    MakeBuffer({{0, {0xAA}}, {0x12345, {0xBB}}}, 0, 0x12345);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    ASSERT_GE(lines.size(), 2u);
    // The base record comes first even though its base is 0. Its bytes sum to 2 + 2 = 4, so the
    // checksum is 0x100 - 4 = 0xFC.
    EXPECT_EQ(lines[0], ":020000020000FC");
    EXPECT_EQ(lines[1], Line(IntelRecord(0, 0, {0xAA})));
}

TEST_F(IhexWriteTest, ImagesFromOneMiBUseLinearRecords) {
    // The top address decides the kind for the whole file: 0x10000 alone would fit a segment
    // record, but 0x100000 makes all base records type 4. The base is the upper half of the
    // address, so 0x100000 gives 0x0010.
    MakeBuffer({{0, {0xAA}}, {0x10000, {0xBB}}, {0x100000, {0xCC}}}, 0, 0x100000);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    std::vector<std::string> expected = {
        ":020000040000FA",
        Line(IntelRecord(0, 0, {0xAA})),
        ":020000040001F9",
        Line(IntelRecord(0, 0, {0xBB})),
        Line(IntelRecord(4, 0, {0x00, 0x10})),
        Line(IntelRecord(0, 0, {0xCC})),
        Line(kIntelEnd),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(IhexWriteTest, LinearRecordsRunOnPastOffsetFFFF) {
    // The high address of 0x100000 asks for linear records although no byte is defined there. The
    // second byte lies at 0x10000 and stays in the record that starts at offset 0xFFFF.
    MakeBuffer({{0xFFFF, {0x11, 0x22}}}, 0xFFFF, 0x100000);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], Line(IntelRecord(0, 0xFFFF, {0x11, 0x22})));
    OpenPath(Path("out.hex"), FORMAT_INTEL_HEX);
    EXPECT_EQ(Bytes(0xFFFF, 2), (std::vector<uint8_t>{0x11, 0x22}));
}

TEST_F(IhexWriteTest, SegmentRecordsNeverCrossAn64KiBOffset) {
    // The first record sets segment 0x1000; its offsets pass 0xFFFF at 0x20000.
    std::vector<uint8_t> data = Counting(0x30);
    MakeBuffer({{0x10005, {0xAA}}, {0x1FFF5, data}}, 0x10005, 0x1FFF5 + 0x2F);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    for (const std::string& line : lines) {
        // In a record the count is at character 1, the offset at 3 and the type at 7. Base and end
        // records have no data to measure and are skipped.
        if (line.substr(7, 2) != "00")
            continue;
        uint32_t count = std::stoul(line.substr(1, 2), nullptr, 16);
        uint32_t offset = std::stoul(line.substr(3, 4), nullptr, 16);
        // A sum of exactly 0x10000 is allowed, as the last byte then sits at 0xFFFF: eleven bytes
        // from 0xFFF5 just fit.
        EXPECT_LE(offset + count, 0x10000u) << line;
    }
    OpenPath(Path("out.hex"), FORMAT_INTEL_HEX);
    EXPECT_EQ(Bytes(0x1FFF5, data.size()), data);
}

// The setting holds from 1 to 128; 0 and 129 fall outside and give the default of 16.
struct RecordLengthCase {
    uint32_t setting;
    size_t longest;
};

class IhexRecordLengthTest : public FormatTest,
                             public ::testing::WithParamInterface<RecordLengthCase> {};

TEST_P(IhexRecordLengthTest, BytesPerRecordFromTheSettings) {
    SetOption("Intel Hex", "BytPerRec", GetParam().setting);
    SetOption("Mot Hex", "BytPerRec", GetParam().setting);
    // 300 bytes exceed the longest record of 128, so the first record is always a full one.
    MakeBuffer({{0, Counting(300)}}, 0, 299);
    std::vector<std::string> intel = Lines(SaveAs(FORMAT_INTEL_HEX, "out.hex"));
    std::vector<std::string> motorola = Lines(SaveAs(FORMAT_MOTOROLA_HEX, "out.s"));
    EXPECT_EQ(std::stoul(intel[0].substr(1, 2), nullptr, 16), GetParam().longest);
    // The Motorola count also covers the two address bytes of an S1 record and the checksum, hence
    // 3 more than the data.
    EXPECT_EQ(std::stoul(motorola[0].substr(2, 2), nullptr, 16), GetParam().longest + 3);
}

INSTANTIATE_TEST_SUITE_P(Settings, IhexRecordLengthTest,
                         ::testing::Values(RecordLengthCase{0, 16}, RecordLengthCase{129, 16},
                                           RecordLengthCase{128, 128}, RecordLengthCase{1, 1},
                                           RecordLengthCase{32, 32}));

TEST_F(IhexWriteTest, WordWidthWritesTheFileByteOrder) {
    std::string source = IntelRecord(0, 0, {0x10, 0x11, 0x12, 0x13}) + kIntelEnd;
    OpenText(source, FORMAT_INTEL_HEX);
    CurrentFileSettings values = m_doc->GetCurrentFileSettings();
    values.dataWidth = WIDTH_WORD;
    m_doc->ApplyCurrentFileSettings(values);
    // Word width swaps each pair in the buffer, so 10 11 reads as 11 10. Saving swaps the pairs
    // back, and the file comes out as it was read.
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x11, 0x10, 0x13, 0x12}));
    EXPECT_EQ(SaveAs(FORMAT_INTEL_HEX, "out.hex"), source);
}

using MhexWriteTest = FormatTest;

TEST_F(MhexWriteTest, FullRangeInS1Records) {
    std::vector<uint8_t> data = Counting(32);
    MakeBuffer({{0, data}}, 0, 0x1F);
    std::string text = SaveAs(FORMAT_MOTOROLA_HEX, "out.s");
    EXPECT_EQ(text, SRecord(1, 0, {data.begin(), data.begin() + 16}) +
                        SRecord(1, 0x10, Tail(data, 16)) + "S9030000FC\r\n");
    // 0x13 is 19: sixteen data bytes, two address bytes and the checksum.
    EXPECT_EQ(text.substr(2, 2), "13");
}

struct TypeCase {
    uint32_t address;
    int type;
};

class MhexRecordTypeTest : public FormatTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MhexRecordTypeTest, TypeFollowsTheFirstAddress) {
    MakeBuffer({{GetParam().address, {1, 2, 3}}}, GetParam().address, GetParam().address + 2);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_MOTOROLA_HEX, "out.s"));
    // One data record and the end record are the whole file. The end record stays S9 for S2 and S3
    // data too.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line(SRecord(GetParam().type, GetParam().address, {1, 2, 3})));
    EXPECT_EQ(lines[1], "S9030000FC");
}

// Three bytes from 0xFFFD end at 0xFFFF and those from 0xFFFFFD at 0xFFFFFF, the last addresses
// that S1 and S2 can hold. One address higher starts the next type.
INSTANTIATE_TEST_SUITE_P(Addresses, MhexRecordTypeTest,
                         ::testing::Values(TypeCase{0xFFFD, 1}, TypeCase{0x10000, 2},
                                           TypeCase{0xFFFFFD, 2}, TypeCase{0x1000000, 3},
                                           TypeCase{0xFFFFFFF0, 3}));

TEST_F(MhexWriteTest, S1RecordRunsOnPast64KiB) {
    std::vector<uint8_t> data = Counting(16);
    // The sixteen bytes run from 0xFFF8 to 0x10007. The type comes from the first address alone,
    // so the eight bytes past 0xFFFF stay in the S1 record.
    MakeBuffer({{0xFFF8, data}}, 0xFFF8, 0x10007);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_MOTOROLA_HEX, "out.s"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line(SRecord(1, 0xFFF8, data)));
}

TEST_F(MhexWriteTest, HolesAreLeftOut) {
    MakeBuffer({{0x100, {1, 2}}, {0x180, {3}}}, 0x100, 0x180);
    std::vector<std::string> lines = Lines(SaveAs(FORMAT_MOTOROLA_HEX, "out.s"));
    std::vector<std::string> expected = {Line(SRecord(1, 0x100, {1, 2})),
                                         Line(SRecord(1, 0x180, {3})), "S9030000FC"};
    EXPECT_EQ(lines, expected);
}

} // namespace
