// Every format of this group is reached by name through qelconv, and Autoselect opens files of
// these formats by their contents.

#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

#include <cstdio>

namespace {

using ConversionTest = DataFormatTest;

// An Intel hex file of 32 counting bytes from address 0.
std::string IntelImage() {
    std::string text;
    for (uint32_t a = 0; a < 32; a += 16) {
        char head[16];
        std::snprintf(head, sizeof head, ":10%04X00", a);
        unsigned sum = 0x10 + (a >> 8) + (a & 0xFF);
        text += head;
        for (uint32_t i = 0; i < 16; ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", a + i);
            text += hex;
            sum += a + i;
        }
        char check[8];
        // The two's complement makes the whole record sum to 0 modulo 256. For the first record
        // 0x10 + 120 = 0x88 gives 78; the outer mask turns the 0x100 of a zero sum into 00.
        std::snprintf(check, sizeof check, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += check;
    }
    return text + ":00000001FF\r\n";
}

TEST_F(ConversionTest, QelconvConvertsToEachFormatAndBack) {
    WriteFileText(Path("image.hex"), IntelImage());
    for (const char* key : {"TekHex", "ETekHx", "TexTag", "MitHex", "AsmHex", "CSrc", "FreeHx",
                            "FreeDc", "IntA80", "IntA86", "Int286"}) {
        SCOPED_TRACE(key);
        std::string there = "image." + std::string(key);
        // Run works in the test's folder, so the relative names meet the files written through
        // Path. A failure ends the test here, as the way back reads this output.
        ASSERT_EQ(Run(std::string("'") + QEL_QELCONV + "' --from IntHex --to " + key +
                      " image.hex " + there),
                  0)
            << ReadFileText(Path("srec.err"));
        ASSERT_EQ(Run(std::string("'") + QEL_QELCONV + "' --from " + key + " --to IntHex " + there +
                      " back.hex"),
                  0)
            << ReadFileText(Path("srec.err"));
        // Comparing text rather than bytes also holds the writer to 16-byte records and CR LF line
        // ends.
        EXPECT_EQ(ReadFileText(Path("back.hex")), IntelImage());
    }
}

TEST_F(ConversionTest, QelconvReadsHoltekFilesIntoIntelHex) {
    std::string holtek = {0x65, 9, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    uint8_t sum = 0;
    for (char c : holtek)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // The bytes so far add up to 0x182, kept as 0x82, so the byte appended is 0x7E and brings the
    // sum to 0.
    holtek += static_cast<char>(0x100 - sum);
    holtek += static_cast<char>(0x88);
    WriteFileText(Path("program.otp"), holtek);
    ASSERT_EQ(Run(std::string("'") + QEL_QELCONV + "' --from Holt program.otp program.hex"), 0)
        << ReadFileText(Path("srec.err"));
    // Each pair of data bytes comes out swapped, 12 34 as 34 12. No --to was given, so this also
    // pins the format written without one.
    EXPECT_EQ(ReadFileText(Path("program.hex")), ":0400000034127856E8\r\n:00000001FF\r\n");
}

TEST_F(ConversionTest, AutoselectOpensByContents) {
    struct Case {
        const char* name;
        std::string text;
        int format;
    } cases[] = {
        {"a.dat", "/0100020312340A\r\n/00000000\r\n", 17},
        {"b.dat", "%1061860001001234\r\n%0A81640000\r\n", 18},
        {"c.dat", "01 02 0A FF\r\n", 11},
        {"d.dat", "1 2 255\r\n", 12},
        // A damaged Intel hex record reads like free-format text, but its extension decides.
        {"e.hex", ":0400000001020304F3\r\n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(Path(c.name), c.text);
        // Format 1 asks for Autoselect, and the reader then reports the format it settled on. The
        // load's own result is not checked: e.hex carries checksum F3 where its bytes call for F2.
        LoadFile(1, Path(c.name));
        EXPECT_EQ(m_buffer->GetReaderFormat(), c.format);
    }
}

} // namespace
