// Data that run past address 0xFFFFFFFF are refused, whatever the format, with a message that
// says so and where they start; data that end on the last address load.

#include "tests/formats/DataFormatFixture.h"
#include "tests/formats/FormatTestSupport.h"

#include "buffer/BufferStrings.h"

namespace {

// An extended Tektronix data record: the length and checksum count the characters after "%".
std::string ExtendedTekRecord(uint32_t address, const std::vector<uint8_t>& bytes) {
    // The leading 8 gives the number of address digits, matching the eight that the loop appends,
    // highest first.
    std::string tail = "8";
    for (int shift = 28; shift >= 0; shift -= 4)
        tail += "0123456789ABCDEF"[(address >> shift) & 15];
    for (uint8_t b : bytes)
        tail += HexByte(b);
    // The 5 stands for the characters around the tail: two of length, one of type, two of
    // checksum. Eight data bytes make a tail of 1 + 8 + 16 = 25 characters and a length of 30,
    // written 1E.
    const std::string length = HexByte(static_cast<uint32_t>(tail.size() + 5));
    unsigned sum = 0;
    // Digits count by their value, A as 10, and the checksum's own two characters are left out of
    // the sum.
    for (char c : length + "6" + tail)
        sum += static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    return "%" + length + "6" + HexByte(sum & 0xFF) + tail + "\r\n";
}

// Sets the upper half of the address to FFFF, so a following record at offset 0xFFF8 starts at
// 0xFFFFFFF8; 16 bytes from there need eight addresses past the end.
const std::string kTop = IntelRecord(4, 0, {0xFF, 0xFF});

using AddressSpaceEndTest = DataFormatTest;

TEST_F(AddressSpaceEndTest, DataPastTheLastAddressAreRefusedNamingWhereTheyStart) {
    struct Case {
        const char* name;
        int format;
        std::string text;
        const char* start;
    } cases[] = {
        {"Intel hex", FORMAT_INTEL_HEX, kTop + IntelRecord(0, 0xFFF8, Counting(16)) + kIntelEnd,
         "FFFFFFF8"},
        {"S3 record", FORMAT_MOTOROLA_HEX,
         SRecord(3, 0xFFFFFFFE, Counting(3)) + "S70500000000FA\r\n", "FFFFFFFE"},
        {"extended Tektronix", FORMAT_EXT_TEKTRONIX,
         ExtendedTekRecord(0xFFFFFFFC, Counting(8)) + "%0A81640000\r\n", "FFFFFFFC"},
        {"assembler listing", FORMAT_ASM_HEX, "\tORG\t0FFFFFFFFH\r\n\tDB\t1H, 2H\r\n", "FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded messages outlast a case, so they are cleared for the count below to be this
        // load's alone.
        m_ui.boxes.clear();
        EXPECT_EQ(Load(c.format, c.text), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        // The file is named after where its data start.
        EXPECT_EQ(Errors()[0].rfind(Text(IDS_PAST_ADDRESS_SPACE) + c.start + " in /", 0), 0u)
            << Errors()[0];
    }
}

TEST_F(AddressSpaceEndTest, DataEndingOnTheLastAddressLoad) {
    struct Case {
        const char* name;
        int format;
        std::string text;
    } cases[] = {
        {"Intel hex", FORMAT_INTEL_HEX, kTop + IntelRecord(0, 0xFFF0, Counting(16)) + kIntelEnd},
        {"S3 record", FORMAT_MOTOROLA_HEX,
         SRecord(3, 0xFFFFFFF0, Counting(16)) + "S70500000000FA\r\n"},
        {"extended Tektronix", FORMAT_EXT_TEKTRONIX,
         ExtendedTekRecord(0xFFFFFFF0, Counting(16)) + "%0A81640000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        ASSERT_EQ(Load(c.format, c.text), READ_OPEN);
        EXPECT_TRUE(Errors().empty());
        ByteMap expected;
        for (uint32_t i = 0; i < 16; ++i)
            expected[0xFFFFFFF0 + i] = Counting(16)[i];
        // Looking from 0xFFFFFF00 also shows that nothing is defined in the 240 addresses below
        // the data.
        EXPECT_EQ(Defined(0xFFFFFF00, 0xFFFFFFFF), expected);
    }
}

} // namespace
