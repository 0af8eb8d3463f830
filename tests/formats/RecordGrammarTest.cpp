// The one grammar of Intel hex and S-records: their readers read records from text in ASCII,
// UTF-8, or UTF-16 after its byte-order mark, whatever its line ends, and refuse a byte that no
// text holds before the first data record; a file under a name that lists no format is taken
// for records by that same reading, and only then. A file that contradicts itself (an address
// given two values) says so.

#include "buffer/BufferStrings.h"
#include "buffer/PageAssembler.h"
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/ScopedPageLimits.h"

#include <optional>

namespace {

const std::vector<uint8_t> kData = {0x10, 0x11, 0x12, 0x13};
const std::string kEndS = SRecord(9, 0, {});

std::string Utf16(const std::string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text) {
        const char units[2] = {little ? c : '\0', little ? '\0' : c};
        out.append(units, 2);
    }
    return out;
}

struct TextCase {
    const char* name;
    std::string text;
    // Under the format's own name: loads (kData at 0x20), or is refused with this cause in its
    // message, or with this text in the file information and no message.
    uint32_t refusedFor;
    // Under a name that lists no format: read as records, as their format's name reads it.
    bool records;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

std::vector<TextCase> TextCases() {
    const std::string records = SRecord(1, 0x20, kData) + kEndS;
    return {
        {"Ascii", records, 0, true},
        {"Utf8CommentAndMark", "\xEF\xBB\xBF# \xC2\xA9 2026 Z\xC3\xBCrich\n" + records, 0, true},
        {"TabsFormFeedsAndAnEndOfFileMark", "\t\v\f\r\n" + records + "\x1A", 0, true},
        {"Utf16LittleEndian", Utf16(records, true), 0, true},
        {"Utf16BigEndian", Utf16(records, false), 0, true},
        // Bytes no text holds before the first data record: a binary with a record line in it.
        {"NulInAHeader", std::string("HDR\0\0\0\n", 7) + records, IDS_CAUSE_NOT_TEXT, false},
        // A Windows editor's "ANSI" save: Latin-1 or Windows-1252, whose bytes above 7F are
        // characters, whatever UTF-8 would make of them.
        {"Latin1Comment", "# Z\xFCrich\n" + records, 0, true},
        {"Windows1252Comment", "; \x80 \x93r\xe9vision\x94 \xA9 2026\r\n" + records, 0, true},
        {"HighBytesThatAreNoUtf8", "\x80\xFF\xFE\xC3\x28\n" + records, 0, true},
        {"ControlCharacter", "\x01\x02\x1B\n" + records, IDS_CAUSE_NOT_TEXT, false},
        {"Delete", "rev\x7F\n" + records, IDS_CAUSE_NOT_TEXT, false},
        // An end-of-file mark ends the text: records after it are in no text.
        {"EndOfFileMarkBeforeTheRecords", "notes\x1A\n" + records, IDS_CAUSE_NOT_TEXT, false},
        // No record mark followed by a record's type: no record at all.
        {"Utf16WithoutItsMark", Utf16(records, true).substr(2), IDS_INFO_NO_RECORD, false},
        // After the first data record nothing is looked for but the next record's mark.
        {"BinaryAfterTheRecords", records + std::string("\0\x01\xFF", 3), 0, true},
    };
}

class RecordTextTest : public FormatTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RecordTextTest, TextIsReadAsTheReaderReadsIt) {
    const TextCase& c = GetParam();
    OpenText(c.text, FORMAT_BY_EXTENSION, "in.s");
    const std::vector<std::string> listed = m_ui.Errors();
    if (c.refusedFor == 0) {
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_TRUE(listed.empty()) << listed.front();
        EXPECT_EQ(Bytes(0x20, 4), kData);
        EXPECT_TRUE(AllDefined(0x20, 4));
    } else if (c.refusedFor == IDS_INFO_NO_RECORD) {
        EXPECT_EQ(ReadState(), READ_ERROR);
        EXPECT_TRUE(listed.empty());
        EXPECT_NE(Description().find(Text(c.refusedFor)), std::string::npos) << Description();
    } else {
        EXPECT_EQ(ReadState(), READ_ERROR);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_NE(listed[0].find(Text(c.refusedFor)), std::string::npos) << listed[0];
    }
    m_ui.boxes.clear();
    CObjFile& buffer = OpenText(c.text, FORMAT_BY_EXTENSION, "in");
    EXPECT_EQ(buffer.GetBaseFormat() == FORMAT_MOTOROLA_HEX, c.records);
    if (c.records) {
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_EQ(Bytes(0x20, 4), kData);
    } else {
        // Never the records' data: the image of the file's bytes.
        EXPECT_EQ(buffer.GetBaseFormat(), FORMAT_BINARY);
        EXPECT_EQ(buffer.GetHighAddress(), c.text.size() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordTextTest, ::testing::ValuesIn(TextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that gives one address two different values says so, however its pages are made: in
// the one pass (with pages held whole, kept compact or gathered in the log) and pair by pair.
// The same value given twice is no contradiction.
TEST_F(FormatTest, AnAddressGivenTwoValuesIsSaid) {
    const struct {
        const char* name;
        std::string text;
        bool differ;
    } files[] = {
        {"rewritten", IntelRecord(0, 0x10, kData) + IntelRecord(0, 0x12, {0x12, 0x99}) + kIntelEnd,
         true},
        {"rewritten alike",
         IntelRecord(0, 0x10, kData) + IntelRecord(0, 0x12, {0x12, 0x13}) + kIntelEnd, false},
        {"rewritten pages apart",
         IntelRecord(0, 0x10, kData) + IntelRecord(4, 0, {0, 9}) + IntelRecord(0, 0, {7}) +
             IntelRecord(4, 0, {0, 0}) + IntelRecord(0, 0x11, {0x55}) + kIntelEnd,
         true},
        {"long records overlapping",
         IntelRecord(0, 0x100, Counting(100)) + IntelRecord(0, 0x140, Counting(100, 1)) + kIntelEnd,
         true},
        {"apart", IntelRecord(0, 0x10, kData) + IntelRecord(0, 0x14, kData) + kIntelEnd, false},
    };
    const struct {
        const char* name;
        bool pairs;
        std::optional<CPageAssembler::Limits> limits;
    } roads[] = {
        {"one pass", false, std::nullopt},
        {"one pass, pages compact", false, CPageAssembler::Limits{1, 4096, 1 << 20, 1 << 20}},
        {"one pass, pages in the log", false, CPageAssembler::Limits{1, 8, 16, 64}},
        {"pair by pair", true, std::nullopt},
    };
    for (const auto& road : roads)
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(road.name) + ": " + file.name);
            std::optional<ScopedPageLimits> limits;
            if (road.limits)
                limits.emplace(*road.limits);
            CObjFileRead::SetPairsOnly(road.pairs);
            CObjFile& buffer = OpenText(file.text, FORMAT_INTEL_HEX);
            uint32_t low = 0, high = 0;
            buffer.GetReader()->GetAddressRange(&low, &high);
            CObjFileRead::SetPairsOnly(false);
            EXPECT_EQ(ReadState(), READ_OPEN);
            EXPECT_EQ(Description().find(Text(IDS_INFO_VALUES_DIFFER)) != std::string::npos,
                      file.differ)
                << Description();
        }
}

// An S5 or S6 record counts the data records before it: a count that disagrees is said, one
// that agrees is not. Its checksum is tested as every record's is: one that is wrong, or a
// count cut short, refuses the file as srec_cat does.
TEST_F(FormatTest, ARecordCountThatDisagreesIsSaid) {
    const std::string data = SRecord(1, 0, kData) + SRecord(1, 4, kData);
    const struct {
        const char* name;
        std::string count;
        bool said;
        uint32_t refusedFor = 0;
    } cases[] = {
        {"S5 agrees", SRecord(5, 2, {}), false},
        {"S5 says more", SRecord(5, 5, {}), true},
        {"S6 says fewer", "S604000001FA\r\n", true},
        {"S6 agrees", "S604000002F9\r\n", false},
        {"S5 with a wrong checksum", "S5030005F8\r\n", false, IDS_CAUSE_BAD_CHECKSUM},
        {"S5 cut short", "S50300\r\n", false, IDS_CAUSE_NOT_HEX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        OpenText(data + c.count + kEndS, FORMAT_MOTOROLA_HEX);
        if (c.refusedFor != 0) {
            EXPECT_EQ(ReadState(), READ_ERROR);
            ASSERT_EQ(m_ui.Errors().size(), 1u);
            EXPECT_NE(m_ui.Errors()[0].find(Text(c.refusedFor)), std::string::npos);
            continue;
        }
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_EQ(Bytes(0, 8),
                  (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x10, 0x11, 0x12, 0x13}));
        const bool said = Description().find("record count") != std::string::npos;
        EXPECT_EQ(said, c.said) << Description();
    }
}

} // namespace
