/*
 * Checks how Motorola S-record text is loaded, refused and described. A table of cases runs
 * through one parameterized test, each row holding the file text, any settings and the expected
 * outcome. Two further tests open a file directly: one sets a file address above the data, the
 * other reads far-apart pages and watches how often the file is parsed. Records come either as
 * literal text, where a wrong checksum or length is wanted, or from SRecord.
 */
#include "buffer/BufferStrings.h"
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"

namespace {

const std::vector<uint8_t> k1234 = {1, 2, 3, 4};
// The checksum is the ones' complement of the low byte of the sum of count, address and data: 03 +
// 00 + 00 gives FC.
const std::string kEnd = "S9030000FC\r\n";

// The count byte covers address, data and checksum, so an S1 with four data bytes has 2 + 4 + 1 =
// 07. The short rows have counts of 02 for S1 and 04 for S3, which leave no room for the checksum
// after the address. The checksum rows are mostly one off the right value: 07 + 0A = 11 hex needs
// EE, and the row has EF.
std::vector<ReadCase> MotorolaCases() {
    // Each row gives a name, the text, settings, blocks that must be loaded and further bytes to
    // check, then 0 for a load or 1 for a refusal with its message number, and last the
    // description texts that must and must not appear. NoDataRecords is refused with message
    // number 0, since its reason is in the description. The record at FFFFFFF0 ends on the last
    // 32-bit address, where an end computed as start plus length wraps to 0. The S1 at FFF8 goes
    // on to 10007 instead of wrapping to 0.
    return {
        {"S1WithoutEndRecord",
         "S107000001020304EE\r\n",
         {},
         {{0, k1234}},
         {{4, {0}}},
         0,
         0,
         {IDS_INFO_OPENED_AS_MOTOROLA_HEX, IDS_INFO_NO_END_RECORD, IDS_INFO_START_AS_TEXT},
         {IDS_INFO_NO_RECORD}},
        {"S1AndS9",
         "S107000001020304EE\r\n" + kEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_OPENED_AS_MOTOROLA_HEX, IDS_INFO_START_AS_TEXT},
         {IDS_INFO_NO_END_RECORD}},
        {"S2", "S20801000001020304EC\r\n" + kEnd, {}, {{0x10000, k1234}}, {{0, {0}}}, 0, 0, {}, {}},
        {"S3",
         SRecord(3, 0x12345678, k1234) + SRecord(7, 0, {}),
         {},
         {{0x12345678, k1234}},
         {},
         0,
         0,
         {},
         {IDS_INFO_NO_END_RECORD}},
        // Records after an end record (files joined one after another) are read, and said.
        {"S8EndsButRecordsFollow",
         SRecord(2, 0x20000, k1234) + SRecord(8, 0, {}) + SRecord(1, 0x10, k1234),
         {},
         {{0x20000, k1234}, {0x10, k1234}},
         {},
         0,
         0,
         {IDS_INFO_RECORDS_AFTER_END},
         {IDS_INFO_NO_END_RECORD}},
        {"S8Ends",
         SRecord(2, 0x20000, k1234) + SRecord(8, 0, {}) + std::string(4, '\0') + "\x1A",
         {},
         {{0x20000, k1234}},
         {},
         0,
         0,
         {},
         {IDS_INFO_NO_END_RECORD, IDS_INFO_RECORDS_AFTER_END}},
        {"HeaderAndCountRecordsArePassedOver",
         SRecord(0, 0, {'h', 'd', 'r'}) + SRecord(1, 0x40, k1234) + SRecord(5, 1, {}) + kEnd,
         {},
         {{0x40, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"SFollowedByALetterIsPassedOver",
         "Some text\r\n" + SRecord(1, 0, k1234) + kEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"ShortS1", "S1020000FD\r\n", {}, {}, {}, 1, IDS_FORMAT_NOT_AS_SELECTED, {}, {}},
        {"ShortS3", "S3040000FB\r\n", {}, {}, {}, 1, IDS_FORMAT_NOT_AS_SELECTED, {}, {}},
        {"BadCharacter",
         "S1070000010X0304EE\r\n",
         {},
         {},
         {},
         1,
         IDS_FORMAT_NOT_AS_SELECTED,
         {},
         {}},
        {"EndOfFileInsideARecord",
         "S10700000102",
         {},
         {},
         {},
         1,
         IDS_FORMAT_NOT_AS_SELECTED,
         {},
         {}},
        {"ChecksumErrorStopsTheRead",
         "S107000001020304EF\r\n" + kEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {IDS_INFO_OPENED_AS_MOTOROLA_HEX}},
        // Records that give no data have their checksums tested too, as srec_cat tests them.
        {"HeaderChecksumError",
         "S0030000FB\r\nS107000001020304EE\r\n" + kEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {}},
        {"CountChecksumError",
         "S107000001020304EE\r\nS5030001FA\r\n" + kEnd,
         {},
         {},
         {},
         1,
         142,
         {IDS_INFO_CHECKSUM_ERROR},
         {}},
        {"EndChecksumError", "S107000001020304EE\r\nS9030000FD\r\n", {}, {}, {}, 1, 142, {}, {}},
        {"S7ChecksumError", "S107000001020304EE\r\nS70500000000F9\r\n", {}, {}, {}, 1, 142, {}, {}},
        {"EndChecksumErrorIgnoredWhenAllowed",
         "S107000001020304EE\r\nS9030000FD\r\n",
         {{"CsErrOk", 1}},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        // Two end records: the second comes after the first, which is said, as srec_cat warns.
        {"TwoEndRecords",
         "S107000001020304EE\r\n" + kEnd + kEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_RECORDS_AFTER_END},
         {}},
        // A header, an end, then the data: the data is read.
        {"DataAfterAHeaderAndAnEnd",
         SRecord(0, 0, {'h'}) + kEnd + SRecord(1, 0, k1234) + SRecord(1, 4, k1234),
         {},
         {{0, k1234}, {4, k1234}},
         {},
         0,
         0,
         {IDS_INFO_RECORDS_AFTER_END},
         {IDS_INFO_NO_DATA_RECORD}},
        // An S within a line of text that starts no record is text.
        {"S1WithinACommentIsPassedOver",
         "; the S1 area, see S9 \r\n" + SRecord(1, 0, k1234) + kEnd,
         {},
         {{0, k1234}},
         {},
         0,
         0,
         {},
         {}},
        {"ChecksumErrorIgnoredWhenAllowed",
         "S107000001020304EF\r\n" + kEnd,
         {{"CsErrOk", 1}},
         {{0, k1234}},
         {},
         0,
         0,
         {IDS_INFO_CHECKSUM_ERRORS_IGNORED},
         {IDS_INFO_CHECKSUM_ERROR}},
        {"LowerCaseLoadsEvenWhenRefused",
         "S10700000102030aE8\r\n" + kEnd,
         {{"LowCasOk", 0}},
         {{0, {1, 2, 3, 0x0A}}},
         {},
         0,
         0,
         {},
         {}},
        // A header and an end, as a build that produced nothing leaves: not loaded whole,
        // as an Intel hex file of only an end record is.
        {"NoDataRecords",
         "S0030000FC\r\n" + kEnd,
         {},
         {},
         {},
         1,
         0,
         {IDS_INFO_OPENED_AS_MOTOROLA_HEX, IDS_INFO_NO_DATA_RECORD},
         {IDS_INFO_NOTHING_IN_RANGE, IDS_INFO_NO_RECORD}},
        {"RecordEndingAtTheTopAddress",
         SRecord(3, 0xFFFFFFF0, Counting(16)) + kEnd,
         {},
         {{0xFFFFFFF0, Counting(16)}},
         {},
         0,
         0,
         {},
         {}},
        {"S1RunsOnPast64KiB",
         SRecord(1, 0xFFF8, Counting(16)) + kEnd,
         {},
         {{0xFFF8, Counting(16)}},
         {},
         0,
         0,
         {},
         {}},
    };
}

class MhexReadTest : public FormatTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(MhexReadTest, LoadsOrRefusesTheFile) {
    RunReadCase(GetParam(), FORMAT_MOTOROLA_HEX, "Mot Hex");
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, MhexReadTest, ::testing::ValuesIn(MotorolaCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using MhexReadDetailTest = FormatTest;

// The data lies at 0x10 to 0x13, below the file address 0x1000, so no byte falls in range. The
// file itself is well formed, which is why the reason goes to the description and no box appears.
TEST_F(MhexReadDetailTest, AFileAddressAboveAllDataLoadsNothingAndSaysWhy) {
    // Set before the file is opened, because the load has to run with this address.
    FileDefaults().SetFileAddress(0x1000);
    CObjFile& buffer = OpenText(SRecord(1, 0x10, k1234) + kEnd, FORMAT_MOTOROLA_HEX);
    EXPECT_EQ(ReadState(), READ_ERROR);
    EXPECT_TRUE(buffer.GetReader()->HoldsNoData());
    EXPECT_FALSE(buffer.IsRangeValid());
    EXPECT_NE(Description().find(Text(IDS_INFO_NOTHING_IN_RANGE)), std::string::npos);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(MhexReadDetailTest, RecordsSpreadOverManyPagesAllLoad) {
    std::string text;
    // Both the offset and the pattern change with the page number, so bytes taken from another
    // page would not match.
    for (uint32_t page = 0; page < 6; ++page)
        text += SRecord(3, page * 0x10000 + page, Counting(8, static_cast<uint8_t>(page)));
    OpenText(text + kEnd, FORMAT_MOTOROLA_HEX);
    for (uint32_t page = 0; page < 6; ++page)
        EXPECT_EQ(Bytes(page * 0x10000 + page, 8), Counting(8, static_cast<uint8_t>(page)));
    // Each page pair read needs one parse of the file, and a page is parsed only once.
    uint64_t parses = m_doc->GetObjFile().GetReader()->GetParseCount();
    // The loop ended on page 5. Going back to page 0 and then to page 5 again may cost one parse
    // each, hence the limit of two more.
    Bytes(0, 8);
    EXPECT_EQ(Bytes(0x50005, 8), Counting(8, 5));
    EXPECT_LE(m_doc->GetObjFile().GetReader()->GetParseCount(), parses + 2);
}

} // namespace
