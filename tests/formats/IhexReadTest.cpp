/*
 * Opens Intel hex text through the reader and checks the bytes that land in the buffer, the
 * outcome, the message box and the file information. A table of small files covers the record
 * types, checksums, letter case and end rules, each with the options it needs, and one
 * parameterised test runs them all. The tests after it look at what the table does not: the
 * address range, the exact information text, the file address that shifts data down, and files of
 * many 64 KiB pages. Options and the file address are set before the file is opened, because they
 * decide how its records are read.
 */
#include "buffer/BufferStrings.h"
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"

#include <cctype>

namespace {

// The usual payload. With a count of 4 and offset 0 the record sums to 4 + 1 + 2 + 3 + 4 = 0x0E,
// which gives the checksum F2 seen in the texts written by hand.
const std::vector<uint8_t> k1234 = {1, 2, 3, 4};

// A record with the last digit of its checksum changed.
std::string Spoiled(std::string record) {
    // The record ends in CR LF, so the third character from the end is the low digit of the
    // checksum.
    char& digit = record[record.size() - 3];
    // The new digit always differs from the old one and is still a valid hex digit, so the record
    // fails on its checksum and not on a bad character.
    digit = digit == '0' ? '1' : '0';
    return record;
}

// A record with its digits in lower case.
std::string LowerCase(std::string record) {
    // The colon and the line end have no lower case and stay as they are.
    for (char& c : record)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return record;
}

// Each case gives, in this order, its name, the file text, the options to set, the bytes expected,
// addresses that stay empty, 1 if the load fails, the message number or 0 for none, and the
// information texts that must appear and those that must not. A refused file expects no bytes,
// even when good records came before the bad one.
std::vector<ReadCase> IntelCases() {
    std::string data0 = IntelRecord(0, 0, k1234);
    // Records of sixteen bytes and more, decoded whole in one go, keep the same rules.
    const std::vector<uint8_t> long0 = Counting(32, 0xA0);
    // The long record comes second, at 0x20, after a good one at 0. An error in it therefore shows
    // up when 32 bytes have already been decoded. The bytes from 0xA0 on have letters among their
    // digits, so LowerCase really changes the record.
    const std::string long32 = IntelRecord(0, 0x20, long0);
    // Sets the upper half of the address to 1, so offset 0x10 lands at 0x10010. Together with a
    // segment of 0x1000, worth 0x10000, the bases add up and offset 0 lands at 0x20000. A segment
    // alone counts in steps of 16: 0x1234 with offset 5 gives 0x12345.
    std::string linear1 = IntelRecord(4, 0, {0x00, 0x01});
    // Base 0xFFFF0000. Sixteen bytes at offset 0xFFF0 then end at 0xFFFFFFFF, where the address
    // after the last byte no longer fits in 32 bits.
    std::string top = IntelRecord(4, 0, {0xFF, 0xFF});
    // Several files appear twice, once under the default options and once with an option changed.
    // CsErrOk 1 turns a checksum refusal into a load with a note, LowCasOk 0 refuses the lower
    // case that loads by default, and ZLRecEof 1 makes a data record without bytes end the file,
    // so the record at 0x20 behind it is not loaded. A file with just an end record fails without
    // a message: it is valid but holds no data.
    return {
        {"DataWithoutEndRecord",
         ":0400000001020304F2\r\n",
         {},
         {{0, k1234}},
         {{4, {0}}},
         0,
         0,
         {IDS_INFO_OPENED_AS_INTEL_HEX, IDS_INFO_NO_END_RECORD, IDS_INFO_START_AS_TEXT},
         {IDS_INFO_NO_RECORD}},
        {"DataAndEndRecord",
         data0 + kIntelEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_OPENED_AS_INTEL_HEX, IDS_INFO_START_AS_TEXT},
         {IDS_INFO_NO_END_RECORD, IDS_INFO_CHECKSUM_ERRORS_IGNORED}},
        {"LinearBase",
         linear1 + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {},
         {{0x10010, {0xAA, 0xBB}}},
         {{0x10, {0}}},
         0,
         0,
         {},
         {}},
        {"SegmentAndLinearBasesAdd",
         IntelRecord(2, 0, {0x10, 0x00}) + linear1 + data0 + kIntelEnd,
         {},
         {{0x20000, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"SegmentBase",
         IntelRecord(2, 0, {0x12, 0x34}) + IntelRecord(0, 5, k1234) + kIntelEnd,
         {},
         {{0x12345, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"StartRecordsArePassedOver",
         IntelRecord(3, 0, {0, 0, 0x12, 0x34}) + IntelRecord(5, 0, {0, 1, 2, 3}) + data0 +
             kIntelEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"LinearRecordRunsOnPastOffsetFFFF",
         linear1 + IntelRecord(0, 0xFFF8, Counting(16)) + kIntelEnd,
         {},
         {{0x1FFF8, Counting(16)}},
         {{0x10000, {0}}},
         0,
         0,
         {},
         {}},
        {"LinearBaseInLowerCase",
         ":020000040a01ef\r\n" + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {},
         {{0x0A010010, {0xAA, 0xBB}}},
         {},
         0,
         0,
         {},
         {}},
        {"LinearBaseInLowerCaseRefusedWhenNotAllowed",
         ":020000040a01ef\r\n" + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {{"LowCasOk", 0}},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"LinearBaseWithABadCharacter",
         ":020000040G01F9\r\n" + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"LinearBaseChecksumErrorStopsTheRead",
         ":020000040001FA\r\n" + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {}},
        {"LinearBaseChecksumErrorIgnoredWhenAllowed",
         ":020000040001FA\r\n" + IntelRecord(0, 0x10, {0xAA, 0xBB}) + kIntelEnd,
         {{"CsErrOk", 1}},
         {{0x10010, {0xAA, 0xBB}}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        {"RecordTypeSixIsRefused",
         data0 + IntelRecord(6, 0, {}) + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"BadCharacter",
         ":04000000010G0304F2\r\n",
         {},
         {},
         {},
         1,
         IDS_FORMAT_NOT_AS_SELECTED,
         {},
         {}},
        {"EndOfFileInsideARecord",
         ":0400000001",
         {},
         {},
         {},
         1,
         IDS_FORMAT_NOT_AS_SELECTED,
         {},
         {}},
        {"ChecksumErrorStopsTheRead",
         ":0400000001020304F3\r\n" + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {IDS_INFO_OPENED_AS_INTEL_HEX}},
        // Records that give no data have their checksums tested too, as srec_cat tests them.
        {"EndRecordChecksumError",
         ":0400000001020304F2\r\n:00000001FE\r\n",
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {}},
        {"ZeroLengthRecordChecksumError",
         ":0000000001\r\n:0400000001020304F2\r\n" + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {}},
        {"EndRecordChecksumErrorIgnoredWhenAllowed",
         ":0400000001020304F2\r\n:00000001FE\r\n",
         {{"CsErrOk", 1}},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        // A mark within a line of text that starts no record is text (a time, a path in a
        // comment); one that begins its line must start a whole record.
        {"MarksWithinACommentArePassedOver",
         "; built 12:30 on C:\\work, 100%\r\n:0400000001020304F2\r\n" + kIntelEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"ABrokenRecordBeginningItsLineIsRefused",
         ":0400000001020304F2\r\n:04000400\r\n" + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {},
         {}},
        // The format ends at its end record: data after it is not read, and that is said.
        {"DataAfterTheEndRecordIsNotReadAndSaid",
         ":0400000001020304F2\r\n" + kIntelEnd + ":0400100001020304E2\r\n" + kIntelEnd,
         {},
         {{0, k1234}},
         {{0x10, {0, 0, 0, 0}}},
         0,
         0,
         {IDS_INFO_DATA_AFTER_END},
         {}},
        {"OnlyEndRecordsAfterTheEndSayNothing",
         ":0400000001020304F2\r\n" + kIntelEnd + kIntelEnd + std::string(3, '\0'),
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {},
         {IDS_INFO_DATA_AFTER_END}},
        {"ChecksumErrorIgnoredWhenAllowed",
         ":0400000001020304F3\r\n" + kIntelEnd,
         {{"CsErrOk", 1}},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        {"LowerCaseLoadsByDefault",
         ":0400000001020a0be4\r\n" + kIntelEnd,
         {},
         {{0, {1, 2, 0x0A, 0x0B}}},
         {},
         0,
         0,
         {},
         {}},
        {"LowerCaseRefusedWhenNotAllowed",
         ":0400000001020a0be4\r\n" + kIntelEnd,
         {{"LowCasOk", 0}},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"ZeroLengthRecordIgnored",
         data0 + IntelRecord(0, 0x1000, {}) + IntelRecord(0, 0x20, k1234) + kIntelEnd,
         {},
         {{0, k1234}, {0x20, k1234}},
         {},
         0,
         0,
         {IDS_INFO_ZERO_LENGTH_IGNORED},
         {IDS_INFO_ZERO_LENGTH_AS_END, IDS_INFO_NO_END_RECORD}},
        {"ZeroLengthRecordEndsTheFile",
         data0 + IntelRecord(0, 0x1000, {}) + IntelRecord(0, 0x20, k1234) + kIntelEnd,
         {{"ZLRecEof", 1}},
         {{0, k1234}},
         {{0x20, {0, 0, 0, 0}}},
         0,
         0,
         {IDS_INFO_ZERO_LENGTH_AS_END},
         {IDS_INFO_ZERO_LENGTH_IGNORED, IDS_INFO_NO_END_RECORD}},
        {"OnlyAnEndRecord",
         kIntelEnd,
         {},
         {},
         {},
         1,
         0,
         {IDS_INFO_OPENED_AS_INTEL_HEX, IDS_INFO_NO_DATA_RECORD, IDS_INFO_START_AS_TEXT},
         {IDS_INFO_NO_END_RECORD, IDS_INFO_NO_RECORD}},
        {"LongRecordChecksumErrorStopsTheRead",
         IntelRecord(0, 0, long0) + Spoiled(long32) + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {IDS_INFO_OPENED_AS_INTEL_HEX}},
        {"LongRecordChecksumErrorIgnoredWhenAllowed",
         IntelRecord(0, 0, long0) + Spoiled(long32) + kIntelEnd,
         {{"CsErrOk", 1}},
         {{0, long0}, {0x20, long0}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        {"LongRecordInLowerCaseLoadsByDefault",
         IntelRecord(0, 0, long0) + LowerCase(long32) + kIntelEnd,
         {},
         {{0, long0}, {0x20, long0}},
         {},
         0,
         0,
         {},
         {}},
        {"LongRecordInLowerCaseRefusedWhenNotAllowed",
         IntelRecord(0, 0, long0) + LowerCase(long32) + kIntelEnd,
         {{"LowCasOk", 0}},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"LongRecordWithABadCharacter",
         IntelRecord(0, 0, long0) + long32.substr(0, 30) + "G" + long32.substr(31) + kIntelEnd,
         {},
         {},
         {},
         1,
         142,
         {},
         {}},
        {"RecordEndingAtTheTopAddress",
         top + IntelRecord(0, 0xFFF0, Counting(16)) + kIntelEnd,
         {},
         {{0xFFFFFFF0, Counting(16)}},
         {},
         0,
         0,
         {},
         {}},
    };
}

class IhexReadTest : public FormatTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IhexReadTest, LoadsOrRefusesTheFile) {
    RunReadCase(GetParam(), FORMAT_INTEL_HEX, "Intel Hex");
}

// The name of the case becomes part of the test's name, so it must be unique in the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, IhexReadTest, ::testing::ValuesIn(IntelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using IhexReadDetailTest = FormatTest;

TEST_F(IhexReadDetailTest, RangeCoversTheWholeFileFromZero) {
    CObjFile& buffer = OpenText(
        IntelRecord(0, 0x100, k1234) + IntelRecord(0, 0x2000, k1234) + kIntelEnd, FORMAT_INTEL_HEX);
    // Both start with values that are wrong for this file, so the checks below pass only if the
    // call fills them in.
    uint32_t low = 1, high = 0;
    EXPECT_EQ(buffer.GetReader()->GetAddressRange(&low, &high), READ_OPEN);
    EXPECT_EQ(low, 0u);
    // The last record holds four bytes from 0x2000, so its last byte is at 0x2003. The range
    // starts at 0 although the first data is at 0x100.
    EXPECT_EQ(high, 0x2003u);
}

TEST_F(IhexReadDetailTest, FileWithOnlyAnEndRecordHasNoRangeAndShowsNoBox) {
    CObjFile& buffer = OpenText(kIntelEnd, FORMAT_INTEL_HEX);
    uint32_t low = 0, high = 0;
    // The reader finds no data to span, and the buffer has no valid range either. This is told in
    // the information alone, not in a box.
    EXPECT_NE(buffer.GetReader()->GetAddressRange(&low, &high), READ_OPEN);
    EXPECT_FALSE(buffer.IsRangeValid());
    EXPECT_TRUE(m_ui.boxes.empty());
    // The information explains (its record matches the format, it holds no data), then shows
    // the start of the file.
    std::string expected = Text(IDS_INFO_OPENED_AS_INTEL_HEX) + Text(IDS_INFO_NO_DATA_RECORD) +
                           Text(IDS_INFO_START_AS_TEXT) + kIntelEnd + "...\r\n";
    // The whole text is compared, so an extra line or another order fails as well.
    EXPECT_EQ(Description(), expected);
}

// Bytes below the file address are dropped, the others move down by it, whatever the length of
// their records.
TEST_F(IhexReadDetailTest, TheFileAddressMovesLongRecordsDown) {
    const std::vector<uint8_t> first = Counting(32, 1);
    const std::vector<uint8_t> second = Counting(32, 2);
    // The first record covers 0x1000 to 0x101F, so its first sixteen bytes fall below 0x1010 and
    // the rest move to 0 to 0x0F. The second moves from 0x1020 to 0x10 and ends at 0x2F.
    FileDefaults().SetFileAddress(0x1010);
    CObjFile& buffer =
        OpenText(IntelRecord(0, 0x1000, first) + IntelRecord(0, 0x1020, second) + kIntelEnd,
                 FORMAT_INTEL_HEX);
    EXPECT_EQ(buffer.GetHighAddress(), 0x2Fu);
    EXPECT_EQ(Bytes(0, 16), Tail(first, 16));
    EXPECT_EQ(Bytes(0x10, 32), second);
    // The two moved pieces must meet without a hole at 0x10.
    EXPECT_TRUE(AllDefined(0, 0x30));
}

TEST_F(IhexReadDetailTest, ChecksumErrorLeavesOnlyItsOwnText) {
    OpenText(":0400000001020304F3\r\n", FORMAT_INTEL_HEX);
    // The file also lacks an end record, but the read stops at the bad checksum and nothing is
    // said about the end or the opening.
    EXPECT_EQ(Description(), Text(IDS_INFO_CHECKSUM_ERROR));
}

TEST_F(IhexReadDetailTest, WarningsOpenTheFileInformation) {
    // The missing end record is what gives the warning here; the data itself loads.
    OpenText(IntelRecord(0, 0, k1234), FORMAT_INTEL_HEX);
    EXPECT_NE(std::find(m_ui.sounds.begin(), m_ui.sounds.end(), "SystemExclamation"),
              m_ui.sounds.end());
}

// A file of many pages: linear records and 64-byte data records, in the order given.
std::string ManyPages(const std::vector<uint32_t>& pages) {
    std::string text;
    for (uint32_t page : pages) {
        // The page number is the upper half of the address, high byte first, so page 8 starts at
        // 0x80000.
        text += IntelRecord(4, 0, {static_cast<uint8_t>(page >> 8), static_cast<uint8_t>(page)});
        // 1024 records of 64 bytes fill a page without a hole. Each starts its count at page * 31
        // + offset / 0x40, cut to a byte: page 1 at offset 0x40 starts at 32. Pages 0 to 8 differ
        // by 31 to 248 at the same offset, so bytes taken from a wrong page are noticed.
        for (uint32_t offset = 0; offset < 0x10000; offset += 0x40)
            text += IntelRecord(0, static_cast<uint16_t>(offset),
                                Counting(0x40, static_cast<uint8_t>(page * 31 + offset / 0x40)));
    }
    return text + kIntelEnd;
}

struct PagesCase {
    const char* name;
    std::vector<uint32_t> pages;
};

// GoogleTest finds this by the type's namespace and prints the name for a failed case in place of
// the raw bytes of the struct.
void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.name; }

class IhexManyPagesTest : public FormatTest, public ::testing::WithParamInterface<PagesCase> {};

// Every page pair reads the file again; whatever the order of the records, every page gets
// all of its bytes and no other page's.
TEST_P(IhexManyPagesTest, EveryPageLoadsWhateverTheOrder) {
    auto expectEveryPage = [this](const char* what) {
        for (uint32_t page : GetParam().pages) {
            // The first two records of the page, the last one below its middle and the last one of
            // all, which ends at 0xFFFF.
            for (uint32_t offset : {0x0u, 0x40u, 0x7FC0u, 0xFFC0u}) {
                // The start value is worked out as in ManyPages and the two must stay in step.
                // Comparing into a bool keeps a failure to one line instead of two dumps of 64
                // bytes.
                bool same = Bytes(page * 0x10000 + offset, 0x40) ==
                            Counting(0x40, static_cast<uint8_t>(page * 31 + offset / 0x40));
                EXPECT_TRUE(same) << what << " page " << page << " offset " << offset;
            }
        }
    };
    OpenText(ManyPages(GetParam().pages), FORMAT_INTEL_HEX);
    expectEveryPage("first reading");
    // The first pass ended on the last page of the list, so this one has to go back to pages that
    // were read before.
    expectEveryPage("second reading");
    // Saved and read again, every page is the same.
    SaveAs(FORMAT_INTEL_HEX, "again.hex");
    // From here on the bytes come from the file the writer made, whose text need not match the
    // original.
    OpenPath(Path("again.hex"), FORMAT_INTEL_HEX);
    expectEveryPage("saved file");
}

// Besides rising and falling order, the mixed one jumps both ways, so neighbouring pages lie far
// apart in the file.
INSTANTIATE_TEST_SUITE_P(Orders, IhexManyPagesTest,
                         ::testing::Values(PagesCase{"Ascending", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                           PagesCase{"Descending", {8, 7, 6, 5, 4, 3, 2, 1, 0}},
                                           PagesCase{"Mixed", {4, 0, 7, 1, 8, 2, 6, 3, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fields high, expect and hides count only when rangeValid is true; otherwise the test looks
// for the text about nothing being in range.
struct OffsetCase {
    const char* name;
    std::string text;
    bool rangeValid;
    uint32_t high;
    Piece expect;
    // The offset leaves data out, which the information warns of.
    bool hides;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

class IhexFileAddressTest : public FormatTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(IhexFileAddressTest, BytesBelowTheOffsetAreDropped) {
    const OffsetCase& c = GetParam();
    // This has to come before OpenText, as the records are placed while the file is read. An
    // address in the file of 0x180 becomes 0x80.
    FileDefaults().SetFileAddress(0x100);
    OpenText(c.text, FORMAT_INTEL_HEX);
    CObjFile& buffer = m_doc->GetObjFile();
    uint32_t low = 0, high = 0;
    // The result is not looked at here: the case without data is told apart by IsRangeValid below.
    buffer.GetReader()->GetAddressRange(&low, &high);
    EXPECT_EQ(buffer.IsRangeValid() != 0, c.rangeValid);
    if (c.rangeValid) {
        // For the record across the offset, 0xF8 to 0x107, the eight bytes below 0x100 are dropped
        // and the other eight land at 0 to 7, so the highest address is 7.
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(Bytes(c.expect.address, c.expect.bytes.size()), c.expect.bytes);
        // Tested both ways: the note must appear when bytes were dropped and must be missing when
        // the whole record lies above the offset.
        EXPECT_EQ(Description().find(Text(IDS_INFO_SETTINGS_HIDE_PART)) != std::string::npos,
                  c.hides);
    } else {
        // All sixteen bytes of this record lie below 0x100, so nothing is left. The information
        // says so and no box is shown.
        EXPECT_NE(Description().find(Text(IDS_INFO_NOTHING_IN_RANGE)), std::string::npos);
        EXPECT_TRUE(m_ui.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, IhexFileAddressTest,
    ::testing::Values(OffsetCase{"RecordBelowTheOffset",
                                 IntelRecord(0, 0, Counting(16)) + kIntelEnd,
                                 false,
                                 0,
                                 {},
                                 true},
                      OffsetCase{"RecordAcrossTheOffset",
                                 IntelRecord(0, 0xF8, Counting(16)) + kIntelEnd, true, 7,
                                 Piece{0, Tail(Counting(16), 8)}, true},
                      OffsetCase{"RecordAboveTheOffset", IntelRecord(0, 0x180, k1234) + kIntelEnd,
                                 true, 0x83, Piece{0x80, k1234}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
