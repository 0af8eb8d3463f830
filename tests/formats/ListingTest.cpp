// C source data (10) and assembler DB statements (9): line scanning, refusals, the byte
// select range, and listings that a C compiler takes as an array initialiser.

#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

namespace {

// The refusal test expects this text in the message of each malformed listing.
const char kWrongFormat[] = "File format does not match selected file type";

using ListingTest = DataFormatTest;

// Lines without data, such as the declaration and the closing brace, are passed over, and CR, LF
// and CR LF all end a line. In C source a bare 0x counts as 0x00. DB data starts at address 0
// until an ORG moves it.
TEST_F(ListingTest, ListingsLoad) {
    struct Case {
        int format;
        std::string text;
        ByteMap expected;
    } cases[] = {
        {10, "static const unsigned char Table[] = {\r\n0x01, 0x02, 0xff\r\n};\r\n",
         BytesAt(0, {1, 2, 0xFF})},
        {10, "\t0x0A,0X0b,\n\t0x, 0x7\n", BytesAt(0, {0x0A, 0x0B, 0x00, 0x07})},
        {10, "0x01\r0x02\r\n\r\n0x03", BytesAt(0, {1, 2, 3})},
        {9, "\tORG\t0100H\r\n\tDB\t01H, 02H\r\n; note\r\n", BytesAt(0x100, {1, 2})},
        {9, "  org 10h\n  db 0a5h,1H ; \n\n  DB 0FFH\n", BytesAt(0x10, {0xA5, 1, 0xFF})},
        {9, "\tDB\t7H\r\n\tORG\t000000004H\r\n\tDB\t9H\r\n",
         Join(BytesAt(0, {7}), BytesAt(4, {9}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(c.format, c.text), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        // The range starts at 0 even where the first byte lies higher, as with ORG 0100H.
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.expected.rbegin()->first);
        EXPECT_TRUE(Errors().empty());
    }
}

// Assembler numbers need at least one digit and a closing H, and a data value must fit a byte, so
// 100H is refused after DB though ORG takes it. Overlong lines are refused even if they hold only
// blanks or semicolons.
TEST_F(ListingTest, MalformedListingsAreRefused) {
    struct Case {
        int format;
        std::string text;
    } cases[] = {
        {10, "unsigned char t[10] = {0x01};"},
        {10, "0x100,"},
        {10, "\t0x01,\r\n" + std::string(513, ' ') + "\r\n"},
        {9, "\tDB\t01H ; CODE\r\n"},
        {9, "\tDB\t01\r\n"},
        {9, "\tDB\t100H\r\n"},
        {9, "\tORG\r\n"},
        {9, "\tORG\tH\r\n"},
        {9, "\tORG\t100\r\n"},
        {9, "\tDW\t0100H\r\n"},
        {9, "\tDB\t01H\r\n" + std::string(600, ';') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Cleared for each case so that the single error expected below belongs to this load.
        m_ui.boxes.clear();
        EXPECT_EQ(Load(c.format, c.text), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
    }
}

// The limit of 512 characters leaves out the line end, be it CR LF or LF; the refusal test has a
// line of 513.
TEST_F(ListingTest, LinesOfFiveHundredTwelveCharactersFit) {
    std::string line = "0x01" + std::string(508, ' ');
    ASSERT_EQ(line.size(), 512u);
    ASSERT_EQ(Load(10, line + "\r\n" + line + "\n"), READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0, {1, 1}));
}

TEST_F(ListingTest, RangeCountsTheBytesThatLand) {
    // Odd or even bytes of n file bytes fill exactly the addresses they land on, so a save
    // writes back no extra fill byte.
    struct Case {
        int format;
        std::string text;
        // As the cases show, a first value of 2 keeps the second, fourth and later bytes, 3 keeps
        // the first, third and so on, and 0 keeps them all. The last value skips bytes before that
        // choice: {3, 0, 1} on 1 to 5 leaves 2 to 5 and then keeps 2 and 4.
        FileSettings settings;
        ByteMap expected;
    } cases[] = {
        {10, "0x01, 0x02, 0x03", {2, 0, 0}, BytesAt(0, {0x02})},
        {10, "0x01, 0x02, 0x03, 0x04", {2, 0, 0}, BytesAt(0, {0x02, 0x04})},
        {10, "0x01, 0x02", {3, 0, 0}, BytesAt(0, {0x01})},
        {10, "0x01, 0x02, 0x03", {3, 0, 0}, BytesAt(0, {0x01, 0x03})},
        {9, "\tDB\t1H, 2H, 3H, 4H, 5H\r\n", {3, 0, 1}, BytesAt(0, {2, 4})},
        {9, "\tDB\t1H, 2H, 3H, 4H, 5H\r\n", {0, 0, 3}, BytesAt(0, {4, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(c.format, c.text, c.settings), READ_OPEN);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.expected.rbegin()->first);
        EXPECT_EQ(Defined(), c.expected);
        EXPECT_NE(Description().find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)), std::string::npos);
        std::string saved;
        ASSERT_TRUE(Save(c.format, saved));
        // Loaded without the settings, so a fill byte written past the last kept one would appear
        // in the result.
        ASSERT_EQ(LoadFile(c.format, SavedPath()), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
    }
}

TEST_F(ListingTest, FileInformation) {
    std::string text = "\tORG\t0100H\r\n\tDB\t01H, 02H\r\n";
    ASSERT_EQ(Load(9, text), READ_OPEN);
    // Each tab of the source is shown as four blanks, so the expected excerpt has no tabs.
    std::string tail =
        LoadString(IDS_INFO_START_AS_TEXT) + "    ORG    0100H\r\n    DB    01H, 02H\r\n...\r\n";
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);

    // Tabs shown as blanks count toward the excerpt's 160 characters.
    ASSERT_EQ(Load(10, std::string(100, '\t') + "0x01"), READ_OPEN);
    // 160 characters are used up by the first 40 tabs, so the value at the end of the line does
    // not appear.
    tail = LoadString(IDS_INFO_START_AS_TEXT) + std::string(160, ' ') + "...\r\n";
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);

    // Finding no data at all, or none after skipping five bytes of a one-byte file, fails the load
    // but is told only in the description; no error message is raised.
    EXPECT_EQ(Load(10, "int x;\r\n"), READ_ERROR);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NO_RECORD)), std::string::npos);
    EXPECT_EQ(Load(9, "\tDB\t1H\r\n", {0, 0, 5}), READ_ERROR);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NOTHING_IN_RANGE)), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ListingTest, CSourceWriter) {
    MakeImage(Ramp(0, 20));
    std::string text;
    ASSERT_TRUE(Save(10, text));
    std::string first = "\t";
    // A full line holds 16 values, the last with its comma but no blank after it. The next line
    // starts with value 16 * 7, which is 0x70.
    for (int i = 0; i < 16; ++i) {
        char value[8];
        std::snprintf(value, sizeof value, "0x%02X,%s", (i * 7) & 0xFF, i < 15 ? " " : "");
        first += value;
    }
    EXPECT_EQ(text, first + "\r\n\t0x70, 0x77, 0x7E, 0x85,\r\n");

    // Holes are dropped: the byte after a hole moves down when read back.
    MakeImage(Join(Ramp(0, 5), Ramp(6, 3)));
    ASSERT_TRUE(Save(10, text));
    ASSERT_EQ(LoadFile(10, SavedPath()), READ_OPEN);
    ByteMap expected = Ramp(0, 5);
    ByteMap after = Ramp(6, 3);
    for (const auto& [address, value] : after)
        expected[address - 1] = value;
    EXPECT_EQ(Defined(), expected);
}

TEST_F(ListingTest, AssemblerWriter) {
    MakeImage(Ramp(0, 10));
    std::string text;
    ASSERT_TRUE(Save(9, text));
    // Eight bytes go on a line. Values have three digits and addresses nine, so each number starts
    // with 0: an assembler would take one starting with a letter for a name.
    EXPECT_EQ(text, "\tORG\t000000000H\r\n"
                    "\tDB\t000H, 007H, 00EH, 015H, 01CH, 023H, 02AH, 031H\r\n"
                    "\tDB\t038H, 03FH\r\n");
    // The hole at address 4 ends the DB line after four bytes, and a new ORG resumes at 5, so this
    // format keeps addresses that C source loses.
    ByteMap image = Ramp(0, 10);
    image.erase(4);
    MakeImage(image, 0, 9);
    ASSERT_TRUE(Save(9, text));
    EXPECT_EQ(text, "\tORG\t000000000H\r\n"
                    "\tDB\t000H, 007H, 00EH, 015H\r\n"
                    "\tORG\t000000005H\r\n"
                    "\tDB\t023H, 02AH, 031H, 038H, 03FH\r\n");
    ASSERT_EQ(LoadFile(9, SavedPath()), READ_OPEN);
    EXPECT_EQ(Defined(), image);
}

TEST_F(ListingTest, AssemblerListingsLoadBackAtTheirAddresses) {
    // The last run ends at 0xFFFFFFFF, where the address after the final byte wraps to 0 in 32
    // bits.
    ByteMap image = Join(Join(Ramp(0x10, 37), Ramp(0x20000, 3)), Ramp(0xFFFFFFF0, 16));
    MakeImage(image);
    std::string text;
    ASSERT_TRUE(Save(9, text));
    ASSERT_EQ(LoadFile(9, SavedPath()), READ_OPEN);
    // The two ends of the address space are compared through separate windows, without walking the
    // space between them.
    EXPECT_EQ(Defined(0, 0x30000), Join(Ramp(0x10, 37), Ramp(0x20000, 3)));
    EXPECT_EQ(Defined(0xFFFFFFF0, 0xFFFFFFFF), Ramp(0xFFFFFFF0, 16));
}

TEST_F(ListingTest, CompilerAcceptsTheWrittenCSource) {
    ByteMap image = Join(Ramp(0, 37), Ramp(0x100, 300, 3));
    MakeImage(image);
    std::string text;
    // Saved under the name that dump.c includes between its braces. The listing is values alone,
    // and C allows the comma it ends with.
    ASSERT_TRUE(Save(10, text, "table.inc"));
    WriteFileText(Path("dump.c"), "#include <stdio.h>\n"
                                  "static const unsigned char table[] = {\n"
                                  "#include \"table.inc\"\n"
                                  "};\n"
                                  "int main(void) {\n"
                                  "    fwrite(table, 1, sizeof table, stdout);\n"
                                  "    return 0;\n"
                                  "}\n");
    // With -Werror a mere warning about the listing also fails the test.
    ASSERT_EQ(Run(std::string("'") + QEL_C_COMPILER + "' -std=c99 -Wall -Werror -o dump dump.c"), 0)
        << ReadFileText(Path("srec.err"));
    ASSERT_EQ(std::system(("cd '" + m_folder + "' && ./dump > dump.bin").c_str()), 0);
    std::string dumped = ReadFileText(Path("dump.bin"));
    std::string expected;
    // The map runs in address order and the gap between the two runs adds nothing, so 337 bytes
    // are expected.
    for (const auto& [address, value] : image)
        expected += static_cast<char>(value);
    EXPECT_EQ(dumped, expected);
}

} // namespace
