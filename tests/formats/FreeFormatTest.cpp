// Free-format hexadecimal (11) and decimal (12): numbers and separators, offsets counted in
// numbers, byte pairs, refusals and the writers' lines.

#include "buffer/BufferStrings.h"
#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

namespace {

using FreeFormatTest = DataFormatTest;

// Loads short texts as hexadecimal or decimal numbers and compares the bytes the buffer defines,
// its high address, the error boxes and the file information with what the text should give. The
// last tests go the other way: they build an image and check the exact text Save writes. Load
// takes optional settings, and its result tells an open file from a refused one.
TEST_F(FreeFormatTest, NumbersLoad) {
    struct Case {
        int format;
        std::string text;
        // The third value drops numbers from the start, then the first picks from each pair: {2,
        // 0, 1} drops 10, pairs 20 30 and 40 50, and keeps the second of each, 30 and 50. A first
        // value of 3 keeps the first of each pair, and an odd last number still counts. The second
        // value inverts the bits, so 15 (0x0F) loads as 0xF0.
        FileSettings settings;
        ByteMap expected;
    } cases[] = {
        {11, "01 02 0a,FF", {}, BytesAt(0, {1, 2, 0x0A, 0xFF})},
        {11, "1 2 A", {}, BytesAt(0, {1, 2, 0x0A})},
        {12, "1, 2, 255", {}, BytesAt(0, {1, 2, 0xFF})},
        {12, "1.5", {}, BytesAt(0, {1, 5})},
        {11, "01 02 03 04", {0, 0, 2}, BytesAt(0, {3, 4})},
        {11, "01 02 03 04 05", {2, 0, 0}, BytesAt(0, {2, 4})},
        {11, "01 02 03 04 05", {3, 0, 0}, BytesAt(0, {1, 3, 5})},
        {12, "10 20 30 40 50", {2, 0, 1}, BytesAt(0, {30, 50})},
        {12, "0 255 15", {0, 1, 0}, BytesAt(0, {0xFF, 0x00, 0xF0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(c.format, c.text, c.settings), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        // The kept numbers are packed from address 0, so the last key of the expected map is also
        // the high address.
        EXPECT_EQ(m_buffer->GetHighAddress(), c.expected.rbegin()->first);
        EXPECT_TRUE(Errors().empty());
    }
}

// Said as what it is: a number no byte holds, never a file too big for memory.
TEST_F(FreeFormatTest, NumbersAbove255AreRefused) {
    // Without a separator "0102" is one number, 0x102 or 258, not two bytes.
    for (auto [format, text] : {std::pair{12, "1 256"}, {11, "01 100"}, {11, "0102"}}) {
        // Boxes pile up over the loop, and the count of one below holds only if each case starts
        // with none.
        m_ui.boxes.clear();
        EXPECT_EQ(Load(format, text), READ_ERROR) << text;
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], LoadString(IDS_FORMAT_NOT_AS_SELECTED)))
            << Errors()[0];
        EXPECT_NE(Errors()[0].find(LoadString(IDS_CAUSE_NUMBER_PAST_BYTE)), std::string::npos)
            << Errors()[0];
        EXPECT_EQ(Errors()[0].find(LoadString(IDS_FILE_TOO_BIG_FOR_BUFFER)), std::string::npos);
    }
}

TEST_F(FreeFormatTest, FilesWithoutUsableNumbersFailSilently) {
    EXPECT_EQ(Load(12, "no digits here"), READ_ERROR);
    std::string reason = LoadString(IDS_INFO_NO_RECORD);
    EXPECT_EQ(Description().substr(Description().size() - reason.size()), reason);
    // The offset of 5 skips more numbers than the two in the text, so nothing is left to load.
    EXPECT_EQ(Load(11, "01 02", {0, 0, 5}), READ_ERROR);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NOTHING_IN_RANGE)), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FreeFormatTest, FileInformationStartsWithTheFile) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "12 ";
    struct Case {
        int format;
        // The text has 300 characters, so both formats must cut it. The cut goes by characters,
        // not numbers: 148 is 49 groups of three and the "1" of the next.
        size_t shown;
    } cases[] = {{11, 148}, {12, 129}};
    for (const Case& c : cases) {
        ASSERT_EQ(Load(c.format, text), READ_OPEN);
        EXPECT_EQ(Description(), text.substr(0, c.shown) + "...\r\n");
    }
}

TEST_F(FreeFormatTest, LaterPagesAreCountedFromTheStart) {
    std::string text;
    for (uint32_t i = 0; i < 0x30010; ++i)
        text += i >= 0x30000 ? "5A\n" : "00 ";
    ASSERT_EQ(Load(11, text), READ_OPEN);
    EXPECT_EQ(m_buffer->GetHighAddress(), 0x3000Fu);
    ByteMap expected = BytesAt(0x2FFFE, {0, 0});
    for (uint32_t a = 0x30000; a < 0x30010; ++a)
        expected[a] = 0x5A;
    EXPECT_EQ(Defined(0x2FFFE, 0x3000F), expected);
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0x30005, &defined), 0x5A);
    EXPECT_TRUE(defined);
    // This goes back to an early address after a late one, so the place in the text must be found
    // again and not counted on from the last read.
    EXPECT_EQ(m_buffer->GetByte(0x12345, &defined), 0x00);
    EXPECT_TRUE(defined);
    EXPECT_EQ(m_buffer->GetByte(0x30010, &defined), 0xFF);
    EXPECT_FALSE(defined);
}

TEST_F(FreeFormatTest, WritersLines) {
    MakeImage(BytesAt(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    std::string text;
    ASSERT_TRUE(Save(11, text));
    EXPECT_EQ(text, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n10 11 12 13 \r\n");
    ASSERT_TRUE(Save(12, text));
    EXPECT_EQ(text, "000 001 002 003 004 005 006 007 008 009 010 011 012 013 014 015 \r\n"
                    "016 017 018 019 \r\n");
}

TEST_F(FreeFormatTest, HolesAreWrittenAsTheFill) {
    MakeImage(Join(BytesAt(0, {1}), BytesAt(3, {200})));
    std::string text;
    ASSERT_TRUE(Save(12, text));
    EXPECT_EQ(text, "001 255 255 200 \r\n");
    ASSERT_TRUE(Save(11, text));
    EXPECT_EQ(text, "01 FF FF C8 \r\n");
}

} // namespace
