// Texas Instruments tagged object files (16): tags, record checksums, relocatable content,
// the writer's records and agreement with srecord.

#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

#include <cstdio>

namespace {

const char kWrongFormat[] = "File format does not match selected file type";
const char kRelocatable[] = "File may contain relocatable code";

// A record of the given fields closed by its checksum field and "F".
std::string Record(const std::string& fields) {
    unsigned sum = 0;
    for (char c : fields + "7")
        sum += static_cast<unsigned char>(c);
    char check[8];
    std::snprintf(check, sizeof check, "%04X", (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
    return fields + "7" + check + "F\r\n";
}

using TexTagTest = DataFormatTest;

TEST_F(TexTagTest, WorkedRecordsLoad) {
    struct Case {
        std::string text;
        ByteMap expected;
    } cases[] = {
        {"B12347FEBDF\r\n:\r\n", BytesAt(0, {0x12, 0x34})},
        {Record("90100B1234") + ":\r\n", BytesAt(0x100, {0x12, 0x34})},
        {Record("00000NAME    90200BabCDC0001") + "\r\n\r\n" + Record("T5678") + ":\r\n",
         BytesAt(0x200, {0xAB, 0xCD, 0x00, 0x01, 0x56, 0x78})},
        {Record(std::string("I000000000000") + "10001" + "20002" + "D0001" + "L0001" +
                "H0000000000" + "90040" + "81234" + "B1234" + "A5678" + "S9ABC") +
             ":",
         BytesAt(0x40, {0x12, 0x34})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(16, c.text), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_TRUE(Errors().empty());
    }
    // The worked record's checksum is the one the writer's rule gives.
    EXPECT_EQ(Record("B1234"), "B12347FEBDF\r\n");
}

TEST_F(TexTagTest, MalformedFilesAreRefused) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"B12347FEBEF\r\n:\r\n", kWrongFormat},                 // checksum
        {"B12347FEBDF\r\n", kWrongFormat},                      // no end of module
        {"B1234\n7FEBDF\r\n:\r\n", kWrongFormat},               // line end inside a record
        {"B12G47FEBDF\r\n:\r\n", kWrongFormat},                 // not a hexadecimal word
        {"B1234Q7FEBDF\r\n:\r\n", kWrongFormat},                // not a tag inside a record
        {Record("B12343000000000000") + ":\r\n", kRelocatable}, // relocatable tags
        {Record("B1234E00000000") + ":\r\n", kRelocatable},
        {"B12347FEBDF", kWrongFormat}, // cut before the record's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_ui.boxes.clear();
        EXPECT_EQ(Load(16, c.text), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], c.message)) << Errors()[0];
    }
}

TEST_F(TexTagTest, PossiblyRelocatableFieldsWarnOnceAndLoad) {
    std::string text = Record("B1234M00000000000000") + Record("W00000000000000B5678") + ":\r\n";
    ASSERT_EQ(Load(16, text), READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0, {0x12, 0x34, 0x56, 0x78}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], kRelocatable);
}

TEST_F(TexTagTest, FileInformation) {
    std::string text = Record("90100B1234") + ":\r\n";
    // A file address that leaves out the byte at 0x100 hides part of the file; one below all
    // the data hides nothing, and no warning says it does.
    ASSERT_EQ(Load(16, text, {0, 0, 0x101}), READ_OPEN);
    std::string description = Description();
    EXPECT_NE(description.find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)), std::string::npos);
    std::string tail = LoadString(IDS_INFO_START_AS_TEXT) + text + "...\r\n";
    EXPECT_EQ(description.substr(description.size() - tail.size()), tail);
    ASSERT_EQ(Load(16, text, {0, 0, 0x80}), READ_OPEN);
    EXPECT_EQ(Description().find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)), std::string::npos);
    EXPECT_EQ(Defined(), (ByteMap{{0x80, 0x12}, {0x81, 0x34}}));

    EXPECT_EQ(Load(16, "no tags here\r\n:"), READ_ERROR);
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NO_RECORD)), std::string::npos);
}

TEST_F(TexTagTest, WriterRecords) {
    MakeImage(Ramp(0x300, 20));
    std::string text;
    ASSERT_TRUE(Save(16, text));
    std::string first = "00000KVX     90300";
    std::string second;
    for (uint32_t a = 0x300; a < 0x314; a += 2) {
        char word[8];
        std::snprintf(word, sizeof word, "B%02X%02X", (a * 7) & 0xFF, ((a + 1) * 7) & 0xFF);
        (a < 0x312 ? first : second) += word;
    }
    EXPECT_EQ(text, Record(first) + Record(second) + ":\r\n");
    EXPECT_EQ(Record(first).size(), 69u + 2);

    // An odd count takes the following byte (here the fill) into its last word.
    MakeImage(BytesAt(0, {1, 2, 3, 4, 5}));
    ASSERT_TRUE(Save(16, text));
    EXPECT_EQ(text, Record("00000KVX     90000B0102B0304B05FF") + ":\r\n");
}

TEST_F(TexTagTest, HolesAreWrittenWithTheFill) {
    MakeImage(Join(BytesAt(0, {1, 2}), BytesAt(5, {6})));
    std::string text;
    ASSERT_TRUE(Save(16, text));
    ASSERT_EQ(LoadFile(16, SavedPath()), READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0, {1, 2, 0xFF, 0xFF, 0xFF, 6}));
}

TEST_F(TexTagTest, AddressesBeyondSixteenBitsAreRefused) {
    MakeImage(BytesAt(0x10000, {1}));
    std::string text;
    EXPECT_FALSE(Save(16, text));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], LoadString(IDS_ADDRESS_TOO_LARGE));
}

TEST_F(TexTagTest, SrecordReadsWhatWeWrite) {
    // Holes are written as the fill, so srecord sees the whole range.
    ByteMap image = Join(Ramp(0x10, 36), Ramp(0x200, 40));
    MakeImage(image);
    std::string text;
    ASSERT_TRUE(Save(16, text));
    ByteMap expected;
    for (uint32_t a = 0x10; a < 0x228; ++a)
        expected[a] = image.count(a) ? image[a] : 0xFF;
    EXPECT_EQ(ReadWithSrecord(SavedPath(), "-ti-tagged"), expected);
}

TEST_F(TexTagTest, WeReadWhatSrecordWrites) {
    // Runs of whole words: srecord writes a lone byte with a tag this format does not have,
    // and its header field with another one.
    ByteMap image = Join(Join(Ramp(0x10, 36), Ramp(0x200, 40)), Ramp(0xFF00, 256));
    std::string path = WriteWithSrecord(image, "-ti-tagged", "-disable=header");
    ASSERT_EQ(LoadFile(16, path), READ_OPEN);
    EXPECT_EQ(Defined(), image);
}

} // namespace
