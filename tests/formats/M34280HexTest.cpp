// The Intel hex variant of the M34280 (8): the split of each word into two record halves,
// byte selection, errors and the writer's paired records.

#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

#include <cstdio>

namespace {

// Checks loading and saving of Intel hex text in format 8, where each 16-bit word is split over
// two records. Word W has its odd byte (2W + 1) at record address W and its even byte (2W) at
// 0x1000 + W. The load tests pass record text to Load, then compare the defined bytes, the
// messages and the description. The save tests fill an image, call Save and compare the text with
// records built by the same helper.
const char kWrongFormat[] = "File format does not match selected file type";

// An Intel hex record with its checksum.
std::string Hex(uint32_t address, int type, const std::vector<uint8_t>& data) {
    // Room for the colon, eight digits and the end zero, so an address must fit four digits.
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                  type);
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) +
                   static_cast<unsigned>(type);
    std::string record = text;
    for (uint8_t b : data) {
        std::snprintf(text, sizeof text, "%02X", b);
        record += text;
        sum += b;
    }
    // The checksum brings the byte sum to 0 modulo 256: 01 + 12 = 13 hex gives ED. The outer mask
    // matters when the low byte of the sum is already 0, because 0x100 would print as three
    // digits.
    std::snprintf(text, sizeof text, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

const std::string kEnd = ":00000001FF\r\n";

using M34280HexTest = DataFormatTest;

// In the first row 12 at address 0 becomes byte 1 and 34 at 1000 becomes byte 0. The second row
// ends with a zero-length data record instead of a type 01 record. Settings 2 and 3 each take one
// half and pack it without gaps from address 0. In the last row address 10 hex gives byte 2 * 0x10
// + 1 = 0x21.
TEST_F(M34280HexTest, WordsAreSplitAcrossTheRecordHalves) {
    struct Case {
        std::string text;
        FileSettings settings;
        ByteMap expected;
    } cases[] = {
        {":0100000012ED\r\n:0110000034BB\r\n" + kEnd, {}, BytesAt(0, {0x34, 0x12})},
        {":0100000012ED\r\n:0110000034BB\r\n:0000000000\r\n", {}, BytesAt(0, {0x34, 0x12})},
        {":0100000012ed\r\n:0110000034bb\r\n" + kEnd, {}, BytesAt(0, {0x34, 0x12})},
        {Hex(0, 0, {0xAA, 0xBB, 0xCC}) + Hex(0x1000, 0, {0x11, 0x22, 0x33}) + kEnd,
         {},
         BytesAt(0, {0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC})},
        {Hex(0, 0, {0xAA, 0xBB, 0xCC}) + Hex(0x1000, 0, {0x11, 0x22, 0x33}) + kEnd,
         {2, 0, 0},
         BytesAt(0, {0xAA, 0xBB, 0xCC})},
        {Hex(0, 0, {0xAA, 0xBB, 0xCC}) + Hex(0x1000, 0, {0x11, 0x22, 0x33}) + kEnd,
         {3, 0, 0},
         BytesAt(0, {0x11, 0x22, 0x33})},
        {Hex(0, 4, {0, 0}) + Hex(0, 2, {0, 0}) + Hex(0x10, 3, {0, 0, 0, 0}) + Hex(0x10, 0, {0x5A}) +
             kEnd,
         {},
         BytesAt(0x21, {0x5A})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(8, c.text, c.settings), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        // The range starts at 0 even in the last row, whose single defined byte is at 0x21.
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.expected.rbegin()->first);
    }
}

TEST_F(M34280HexTest, MalformedFilesAreRefused) {
    std::string badSum = ":0100000012EE\r\n" + kEnd;
    const std::string cases[] = {
        ":0100000012ED\r\n:0110000034BB\r\n", // no end record
        badSum,
        Hex(0, 6, {1}) + kEnd,      // record type above 5
        ":01000000G2ED\r\n" + kEnd, // not a digit
        ":0100",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        m_ui.boxes.clear();
        EXPECT_EQ(Load(8, text), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
    }
    // A wrong checksum is reported as a format mismatch, and the description does not mention it.
    EXPECT_EQ(Load(8, badSum), READ_ERROR);
    EXPECT_EQ(Description().find(LoadString(IDS_INFO_CHECKSUM_ERROR)), std::string::npos);
}

TEST_F(M34280HexTest, FileInformation) {
    std::string text = ":0100000012ED\r\n:0110000034BB\r\n" + kEnd;
    ASSERT_EQ(Load(8, text, {0, 1, 0}), READ_OPEN);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)), std::string::npos);
    std::string tail = LoadString(IDS_INFO_START_AS_TEXT) + text + "...\r\n";
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);
    // An end record alone is refused without a message box; the reason stands in the description.
    EXPECT_EQ(Load(8, kEnd), READ_ERROR);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NO_RECORD)), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(M34280HexTest, WriterPairsOddAndEvenRecords) {
    MakeImage(BytesAt(0, {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x40, 0x41}));
    std::string text;
    ASSERT_TRUE(Save(8, text));
    EXPECT_EQ(text, Hex(0, 0, {0x11, 0x21, 0x31, 0x41}) + Hex(0x1000, 0, {0x10, 0x20, 0x30, 0x40}) +
                        kEnd);
    EXPECT_EQ(text.substr(0, 9), ":04000000");
}

// The even byte decides whether a word is written. B1 is therefore left out, and the gap makes
// word 2 start a new pair of records.
TEST_F(M34280HexTest, WordsWithoutTheirEvenByteAreSkipped) {
    // Word 1 has only its odd byte; word 2 only its even byte (its odd byte is the fill).
    MakeImage(Join(BytesAt(0, {0xA0, 0xA1}), Join(BytesAt(3, {0xB1}), BytesAt(4, {0xC0}))));
    std::string text;
    ASSERT_TRUE(Save(8, text));
    EXPECT_EQ(text, Hex(0, 0, {0xA1}) + Hex(0x1000, 0, {0xA0}) + Hex(2, 0, {0xFF}) +
                        Hex(0x1002, 0, {0xC0}) + kEnd);
}

TEST_F(M34280HexTest, LowByteAddressIsHalvedIntoTheFirstWord) {
    MakeImage(Ramp(4, 4), 4, 7);
    std::string text;
    ASSERT_TRUE(Save(8, text));
    ByteMap ramp = Ramp(4, 4);
    EXPECT_EQ(text, Hex(2, 0, {ramp[5], ramp[7]}) + Hex(0x1002, 0, {ramp[4], ramp[6]}) + kEnd);
}

TEST_F(M34280HexTest, RecordsHoldSixteenWords) {
    // Forty bytes are 20 words: a pair of records of 16 words, then a pair of 4 at word 10 hex.
    MakeImage(Ramp(0, 40));
    std::string text;
    ASSERT_TRUE(Save(8, text));
    EXPECT_EQ(text.substr(0, 9), ":10000000");
    EXPECT_NE(text.find("\r\n:10100000"), std::string::npos);
    EXPECT_NE(text.find("\r\n:04001000"), std::string::npos);
    EXPECT_NE(text.find("\r\n:04101000"), std::string::npos);
    ASSERT_EQ(LoadFile(8, SavedPath()), READ_OPEN);
    EXPECT_EQ(Defined(), Ramp(0, 40));
}

// Byte 0x1FFE is the even byte of word 0xFFF, stored at record address 1FFF. Byte 0x2000 would
// belong to word 0x1000, whose odd byte would fall on the record address of word 0's even byte.
TEST_F(M34280HexTest, TheBufferEndsAtByte0x1FFF) {
    std::string text;
    MakeImage(BytesAt(0x1FFE, {1, 2}));
    EXPECT_TRUE(Save(8, text));
    EXPECT_EQ(text, Hex(0xFFF, 0, {2}) + Hex(0x1FFF, 0, {1}) + kEnd);
    MakeImage(BytesAt(0x2000, {1}));
    EXPECT_FALSE(Save(8, text));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], LoadString(IDS_ADDRESS_TOO_LARGE));
}

} // namespace
