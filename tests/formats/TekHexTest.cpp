// Tektronix hex (17) and extended Tektronix hex (18): records, checksums, errors, the file
// information, the writers' records and agreement with srecord.

#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

namespace {

// Record texts written out in full go through Load, and the tests then look at the bytes in the
// buffer, its range, the message boxes and the description. In the other direction MakeImage sets
// up sparse bytes, Save returns the text written from them, and SavedPath hands the same file to
// the reader or to srecord. Message boxes pile up over the loads of one test, so tests that count
// errors case by case empty m_ui.boxes before each load.
const char kWrongFormat[] = "File format does not match selected file type";

using TekHexTest = DataFormatTest;

// In format 17 the header's digits 0100 and 02 sum to 03, and the data digits 1+2+3+4 to 0A. In
// format 18 the length 10 counts the 16 characters after "%", and one nibble sum, 18, covers all
// of them except the checksum itself.
TEST_F(TekHexTest, WorkedRecordsLoadInBothFormats) {
    struct Case {
        int format;
        const char* text;
    } cases[] = {
        {17, "/0100020312340A\r\n/00000000\r\n"},     {17, "/0100020312340a\n/00000000\n"},
        {18, "%1061860001001234\r\n%0A81640000\r\n"}, {18, "%1061860001001234\r\n"},
        {18, "%10626600010012Ab\r\n%0a81640000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Load(c.format, c.text), READ_OPEN);
        // The lower-case record carries 12 AB instead of 12 34, so the expected second byte
        // follows from the text.
        uint8_t second = std::string(c.text).find("Ab") != std::string::npos ? 0xAB : 0x34;
        EXPECT_EQ(Defined(), BytesAt(0x100, {0x12, second}));
        // The range starts at 0 although the first byte lies at 0x100; the gap below it stays
        // undefined.
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_EQ(m_buffer->GetHighAddress(), 0x101u);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(TekHexTest, WriterReproducesTheWorkedRecords) {
    struct Case {
        int format;
        const char* expected;
    } cases[] = {
        {17, "/0100020312340A\r\n/00000000\r\n"},
        {18, "%1061860001001234\r\n%0A81640000\r\n"},
    };
    for (const Case& c : cases) {
        MakeImage(BytesAt(0x100, {0x12, 0x34}));
        std::string text;
        ASSERT_TRUE(Save(c.format, text));
        // The whole text is compared, which pins CR LF line ends, upper-case digits, the six-digit
        // address 000100 where four digits would do, and the closing record.
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(TekHexTest, MalformedFilesAreRefused) {
    struct Case {
        int format;
        const char* text;
    } cases[] = {
        {17, "/0100020312340A\r\n"},                  // no termination record
        {17, "/0100020412340A\r\n/00000000\r\n"},     // header checksum
        {17, "/0100020312340B\r\n/00000000\r\n"},     // data checksum
        {17, "/01000203123G0A\r\n/00000000\r\n"},     // not a digit
        {17, "/01000203123"},                         // cut inside a record
        {18, "%1061960001001234\r\n%0A81640000\r\n"}, // checksum
        {18, "%1051860001001234\r\n%0A81640000\r\n"}, // unknown record type
        {18, "%1061850001001234\r\n%0A81640000\r\n"}, // an odd count of data digits
        {18, "%10618600010012G4\r\n%0A81640000\r\n"}, // not a digit
        {18, "%1061860001001234\r\n%0A81650000\r\n"}, // the termination record's checksum
        {17, "/0100020312340A\r\n/01000\r\n/00000000\r\n"}, // a broken record begins a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the boxes of earlier cases would count too, and the check for exactly one
        // error would fail from the second case on.
        m_ui.boxes.clear();
        EXPECT_EQ(Load(c.format, c.text), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
    }
}

TEST_F(TekHexTest, ExtendedFileWithoutTerminationLoadsWithAWarning) {
    // Here the two formats differ: a file of format 17 that lacks its termination record is
    // refused, while this one opens and only its description says so.
    ASSERT_EQ(Load(18, "%1061860001001234\r\n"), READ_OPEN);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NO_END_RECORD)), std::string::npos);
    ASSERT_EQ(Load(18, "%1061860001001234\r\n%0A81640000\r\n"), READ_OPEN);
    EXPECT_EQ(Description().find(LoadString(IDS_INFO_NO_END_RECORD)), std::string::npos);
}

TEST_F(TekHexTest, SymbolRecordsAndTextOutsideRecordsArePassedOver) {
    ASSERT_EQ(Load(18, "title line\r\n%0E3000A4MAIN\r\n%1061860001001234\r\n%0A81640000\r\n"),
              READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0x100, {0x12, 0x34}));
    // The termination record follows text on its line. Format 17 does not load without one, so
    // READ_OPEN shows that a record is also found in the middle of a line.
    ASSERT_EQ(Load(17, "comment\r\n/0100020312340A\r\ntrailer /00000000\r\n"), READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0x100, {0x12, 0x34}));
    // A mark within a line of text that starts no record is text, in a comment in Latin-1 too.
    ASSERT_EQ(Load(17, "; r\xE9vision and/or 100%\r\n/0100020312340A\r\n/00000000\r\n"),
              READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0x100, {0x12, 0x34}));
    ASSERT_EQ(Load(18, "; 100% and/or\r\n%1061860001001234\r\n%0A81640000\r\n"), READ_OPEN);
    EXPECT_EQ(Defined(), BytesAt(0x100, {0x12, 0x34}));
}

TEST_F(TekHexTest, ExtendedAddressesOfFourSixAndEightDigits) {
    // Lengths count the characters after "%"; checksums are the nibble sums.
    ASSERT_EQ(Load(18, "%0C61C4012012\r\n%1261E8000120001234\r\n%0A81640000\r\n"), READ_OPEN);
    // The first record has address length 4, address 0120 and one byte; the second has length 8,
    // address 00012000 and two bytes.
    ByteMap expected = Join(BytesAt(0x120, {0x12}), BytesAt(0x12000, {0x12, 0x34}));
    EXPECT_EQ(Defined(0, 0x12001), expected);
}

// The length digit counts the address's digits, 1 to F: three digits, and eleven whose value
// still fits the address space, load; a length of 0, and a value past FFFFFFFF, do not.
TEST_F(TekHexTest, ExtendedAddressesHaveTheDigitsTheirLengthSays) {
    // "3" takes 123 as the address and leaves 12 as data; "B" takes the eleven digits 00000000120
    // and leaves 34. The second record lies below the first, so addresses need not ascend.
    ASSERT_EQ(Load(18, "%0B61D312312\r\n%1361FB0000000012034\r\n%0A81640000\r\n"), READ_OPEN);
    EXPECT_EQ(Defined(0, 0x123), Join(BytesAt(0x120, {0x34}), BytesAt(0x123, {0x12})));
    // Length and checksum are right here (8+6+1+2 is 0x11), so the address length of 0 alone is
    // what is refused.
    EXPECT_EQ(Load(18, "%08611012\r\n%0A81640000\r\n"), READ_ERROR);
    EXPECT_EQ(Load(18, "%12617A100000000012\r\n%0A81640000\r\n"), READ_ERROR);
    ASSERT_EQ(Errors().size(), 2u);
    // The second error quotes the address with all ten digits, not cut down to 32 bits.
    EXPECT_NE(Errors()[1].find("1000000000 in"), std::string::npos) << Errors()[1];
}

TEST_F(TekHexTest, FileInformationShowsTheStartOfTheFile) {
    std::string records;
    // Twelve records of 17 characters make 204, more than the 160 shown, so the text is cut within
    // the tenth record. They all write the same two bytes to 0x100, and such repeats are accepted.
    for (int i = 0; i < 12; ++i)
        records += "/0100020312340A\r\n";
    records += "/00000000\r\n";
    ASSERT_EQ(Load(17, records), READ_OPEN);
    std::string tail = LoadString(IDS_INFO_START_AS_TEXT) + records.substr(0, 160) + "...\r\n";
    ASSERT_GE(Description().size(), tail.size());
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);

    std::string extended;
    for (int i = 0; i < 10; ++i)
        extended += "%1061860001001234\r\n";
    extended += "%0A81640000\r\n";
    ASSERT_EQ(Load(18, extended), READ_OPEN);
    // Searching backwards from position 0 can match only at the very start: in format 18 the
    // description opens with the file's first 128 characters, whereas in format 17 they close it.
    EXPECT_EQ(Description().rfind(extended.substr(0, 128) + "...\r\n", 0), 0u);
}

TEST_F(TekHexTest, FileWithoutRecordsFailsSilentlyWithItsReason) {
    for (int format : {17, 18}) {
        m_ui.boxes.clear();
        // The two texts fail for different reasons: a lone termination record is a record without
        // data, while plain text holds no record at all.
        const char* text = format == 17 ? "/00000000\r\n" : "just text\r\n";
        EXPECT_EQ(Load(format, text), READ_ERROR);
        EXPECT_TRUE(Errors().empty());
        std::string reason =
            format == 17 ? LoadString(IDS_INFO_NOTHING_IN_RANGE) : LoadString(IDS_INFO_NO_RECORD);
        EXPECT_NE(Description().find(reason), std::string::npos) << format;
    }
}

TEST_F(TekHexTest, PerFileSettingsShapeTheRange) {
    // 0x1000 bytes from address 0 in 256 records of 16 bytes.
    std::string file;
    for (uint32_t a = 0; a < 0x1000; a += 16) {
        char head[16];
        // The header is the address and the count 10, sixteen in hex. At 0x120 it reads 012010,
        // whose digits sum to 04; the zeros appended below are sixteen data bytes and their
        // checksum 00.
        std::snprintf(head, sizeof head, "%04X10", a);
        unsigned sum = 0;
        for (char c : std::string(head))
            sum += std::stoi(std::string(1, c), nullptr, 16);
        char check[4];
        std::snprintf(check, sizeof check, "%02X", sum & 0xFF);
        file += "/" + std::string(head) + check + "0000000000000000000000000000000000\r\n";
    }
    file += "/00000000\r\n";
    // A byte selection keeps every second byte, so 0x1000 bytes end at 0x7FF. A file address of
    // 0x100 drops that many from the front and the rest moves down to 0, ending at 0xEFF; at 0xFFF
    // a single byte is left, at address 0.
    struct Case {
        FileSettings settings;
        uint32_t high;
    } cases[] = {
        {{0, 0, 0}, 0xFFF},     {{2, 0, 0}, 0x7FF}, {{3, 0, 0}, 0x7FF},
        {{0, 0, 0x100}, 0xEFF}, {{3, 0, 0xFFF}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(17, file, c.settings), READ_OPEN);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.high);
        bool warned =
            Description().find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)) != std::string::npos;
        // The description must warn exactly when a setting leaves bytes out, so the first case
        // also checks that no warning appears without cause.
        EXPECT_EQ(warned, c.settings.byteSelect != 0 || c.settings.fileAddress != 0);
    }
}

TEST_F(TekHexTest, ReparsingWithTheSameReaderFindsTheFileAgain) {
    // A reload or a settings change discards the pages and parses with the same reader.
    for (int format : {17, 18}) {
        const char* text = format == 17 ? "/0100020312340A\r\n/00000000\r\n"
                                        : "%1061860001001234\r\n%0A81640000\r\n";
        ASSERT_EQ(Load(format, text), READ_OPEN);
        // The inverted polarity turns 12 34 into ED CB, which shows that the bytes were really
        // read again and not kept from the first load.
        m_buffer->GetReader()->SetPolarity(1);
        ASSERT_EQ(Reparse(), READ_OPEN) << format;
        EXPECT_EQ(Defined(), BytesAt(0x100, {0xED, 0xCB}));
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(TekHexTest, RunsAreSplitIntoRecordsOfSixteenAndAtHoles) {
    // Forty bytes split into 16, 16 and 8, hence the counts 10, 10 and 08 at addresses 0000, 0010
    // and 0020.
    MakeImage(Ramp(0, 40));
    std::string text;
    ASSERT_TRUE(Save(17, text));
    EXPECT_EQ(text.substr(0, 7), "/000010");
    EXPECT_NE(text.find("\r\n/001010"), std::string::npos);
    EXPECT_NE(text.find("\r\n/002008"), std::string::npos);

    // The hole at address 5 must end the first record, or it would be saved as data. Five bytes
    // give the length 0x16 (12 characters of header and address, 10 of data), four bytes 0x14;
    // "6000006" is the address length and the address after the hole.
    MakeImage(Join(Ramp(0, 5), Ramp(6, 4)));
    ASSERT_TRUE(Save(18, text));
    EXPECT_EQ(text.substr(0, 4), "%166");
    EXPECT_NE(text.find("\r\n%146"), std::string::npos);
    EXPECT_NE(text.find("6000006"), std::string::npos);
}

TEST_F(TekHexTest, AddressesBeyondTheFormatAreRefused) {
    std::string text;
    // 0x10000 is the first address that four digits cannot hold. The writer of format 18 takes it,
    // but stops at 0x1000000, beyond its six digits, although the reader accepts longer addresses.
    MakeImage(BytesAt(0x10000, {1}));
    EXPECT_FALSE(Save(17, text));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], LoadString(IDS_ADDRESS_TOO_LARGE));
    EXPECT_TRUE(Save(18, text));
    MakeImage(BytesAt(0x1000000, {1}));
    EXPECT_FALSE(Save(18, text));
}

TEST_F(TekHexTest, SavedFilesLoadBack) {
    // The runs test a record cut short (37 is 16+16+5), holes between runs, and a last byte at
    // 0xFFFF, the highest address of format 17.
    ByteMap image = Join(Join(Ramp(0x10, 37), Ramp(0x200, 3)), Ramp(0xFFF0, 16));
    for (int format : {17, 18}) {
        MakeImage(image);
        std::string text;
        ASSERT_TRUE(Save(format, text));
        ASSERT_EQ(LoadFile(format, SavedPath()), READ_OPEN);
        EXPECT_EQ(Defined(), image) << format;
    }
}

// srecord as the independent peer, on sparse images, in both directions.
TEST_F(TekHexTest, SrecordReadsWhatWeWrite) {
    // Each image ends at the last address its writer can express, 0xFFFF and 0xFFFFFF.
    struct Case {
        int format;
        const char* option;
        ByteMap image;
    } cases[] = {
        {17, "-tektronix", Join(Join(Ramp(0x10, 37), Ramp(0x300, 1)), Ramp(0xFF00, 256))},
        {18, "-tektronix-extended",
         Join(Join(Ramp(0x10, 37), Ramp(0x12345, 20)), Ramp(0xFFFF00, 256))},
    };
    for (const Case& c : cases) {
        MakeImage(c.image);
        std::string text;
        ASSERT_TRUE(Save(c.format, text));
        EXPECT_EQ(ReadWithSrecord(SavedPath(), c.option), c.image) << c.option;
    }
}

TEST_F(TekHexTest, WeReadWhatSrecordWrites) {
    struct Case {
        int format;
        const char* option;
        ByteMap image;
    } cases[] = {
        {17, "-tektronix", Join(Join(Ramp(0x10, 37), Ramp(0x300, 1)), Ramp(0xFF00, 256))},
        {18, "-tektronix-extended",
         Join(Join(Ramp(0x10, 37), Ramp(0x12345, 20)), Ramp(0xFFFF00, 256))},
    };
    for (const Case& c : cases) {
        // A Tektronix file needs its termination record, which srecord writes with a start
        // address.
        std::string path = WriteWithSrecord(c.image, c.option, "-execution-start-address=0");
        ASSERT_EQ(LoadFile(c.format, path), READ_OPEN) << c.option;
        // Comparing whole maps catches bytes defined in the holes as well as missing or wrong
        // ones.
        EXPECT_EQ(Defined(), c.image) << c.option;
    }
}

} // namespace
