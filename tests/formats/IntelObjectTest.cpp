// Intel absolute object modules of the 8080 (13), 8086 (14) and 80286 (15): records and their
// checksums, iterated data, refusals, and the writers' records.

#include "buffer/BufferStrings.h"
#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

namespace {

const char kWrongFormat[] = "File format does not match selected file type";

using Bytes = std::vector<uint8_t>;

// The left operand is taken by value, so the append changes a copy and both operands keep their
// bytes; a chain such as header + content + module end builds the file from left to right.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first. Bits above the sixteenth are dropped, so Word(0x1234) gives 34 12 and
// Word(0x10000) gives 00 00.
Bytes Word(uint32_t w) { return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)}; }
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A record: type, length (content and checksum), content, checksum.
Bytes Rec(uint8_t type, const Bytes& content) {
    // The length counts the checksum byte but neither the type nor itself: three content bytes
    // give 04 00. It has 16 bits, so content must stay below 65535 bytes.
    Bytes record = Bytes{type} + Word(static_cast<uint32_t>(content.size() + 1)) + content;
    uint8_t sum = 0;
    for (uint8_t b : record)
        sum = static_cast<uint8_t>(sum + b);
    // Brings the sum of the whole record to 0 modulo 256. For 0E 01 00 the sum is 0x0F and the
    // checksum 0xF1; a sum of 0 gives 0x100, which the cast turns into 0.
    record.push_back(static_cast<uint8_t>(0x100 - sum));
    return record;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Dropping the addresses also closes any holes, so the writer tests pass one gapless run at a
// time.
Bytes Values(const ByteMap& bytes) {
    Bytes values;
    for (const auto& [address, value] : bytes)
        values.push_back(value);
    return values;
}

// The module end alone completes an 8080 file: cases below stop right after it, without the
// end-of-file record, and still load.
const Bytes kModuleEnd80 = Rec(0x04, {0, 0, 0, 0});
const Bytes kEndOfFile80 = Rec(0x0E, {});
const Bytes kModuleEnd86 = Rec(0x8A, {0});

// The name length is one byte, so a name above 255 characters would wrap. For 15 characters the
// content is 1 + 15 + 2 = 18 bytes and the record length 19.
Bytes Header80(const std::string& name) {
    return Rec(0x02, Bytes{static_cast<uint8_t>(name.size())} + Text(name) + Bytes{0, 0});
}
// The reader takes segment 0; the refusal test passes 1 to get a relocatable record.
Bytes Content80(uint32_t offset, const Bytes& data, uint8_t segment = 0) {
    return Rec(0x06, Bytes{segment} + Word(offset) + data);
}
// The data lands at frame * 16 + offset: frame 0x1000 with offset 0x0F is address 0x1000F.
Bytes Enumerated86(uint32_t frame, uint8_t offset, const Bytes& data) {
    return Rec(0x84, Word(frame) + Bytes{offset} + data);
}
Bytes Iterated86(uint32_t frame, uint8_t offset, const Bytes& blocks) {
    return Rec(0x86, Word(frame) + Bytes{offset} + blocks);
}
// The zero second word says that a size and data follow, not further blocks. The size is one byte,
// which caps the data of a leaf at 255 bytes. Leaf(3, {0xAA, 0xBB}) stands for six bytes.
Bytes Leaf(uint32_t repeat, const Bytes& data) {
    return Word(repeat) + Word(0) + Bytes{static_cast<uint8_t>(data.size())} + data;
}
// The nonzero second word makes the content blocks again. Repeats multiply on the way down, so
// Nest(2, Leaf(3, {7})) stands for six bytes.
Bytes Nest(uint32_t repeat, const Bytes& inner) { return Word(repeat) + Word(1) + inner; }

using IntelObjectTest = DataFormatTest;

TEST_F(IntelObjectTest, ModulesLoad) {
    struct Case {
        int format;
        Bytes file;
        ByteMap expected;
    } cases[] = {
        {13,
         Header80("PROG") + Rec(0x08, {1, 2, 3}) + Content80(0x100, {1, 2, 3}) + kModuleEnd80 +
             kEndOfFile80,
         BytesAt(0x100, {1, 2, 3})},
        // Records after the module end are not read.
        {13, Content80(0x10, {9}) + kModuleEnd80 + Bytes{0x55, 0x55}, BytesAt(0x10, {9})},
        {14,
         Rec(0x82, Bytes{3} + Text("ABC")) + Rec(0x80, Bytes{3} + Text("ABC")) +
             Enumerated86(0x1000, 0x0F, {1, 2}) + kModuleEnd86,
         BytesAt(0x1000F, {1, 2})},
        {14, Iterated86(0x10, 4, Leaf(3, {0xAA, 0xBB})) + kModuleEnd86,
         BytesAt(0x104, {0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0xBB})},
        {14, Iterated86(0, 0, Nest(2, Leaf(2, {1}) + Leaf(1, {2, 3}))) + kModuleEnd86,
         BytesAt(0, {1, 1, 2, 3, 1, 1, 2, 3})},
        // A block repeated no times gives nothing, and the blocks after it still load.
        {14, Iterated86(0, 0, Leaf(0, {7, 7}) + Leaf(2, {5})) + kModuleEnd86, BytesAt(0, {5, 5})},
        {14, Iterated86(0, 0, Nest(0, Leaf(3, {7}))) + Enumerated86(0, 8, {4}) + kModuleEnd86,
         BytesAt(8, {4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(Load(c.format, AsText(c.file)), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        // The range begins at 0 even where the lowest byte given is at 0x100, as in the first
        // case, so the low address does not tell where the data starts.
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_EQ(Description().find(LoadString(IDS_INFO_NO_RECORD)), std::string::npos);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(IntelObjectTest, ModuleNameOpensTheFileInformation) {
    ASSERT_EQ(Load(13, AsText(Header80("MYPROG") + Content80(0, {1}) + kModuleEnd80)), READ_OPEN);
    // With position 0, rfind can match only at the very start, so this means "begins with".
    EXPECT_EQ(Description().rfind("MYPROG\r\n", 0), 0u);
    std::string longName(200, 'N');
    // A length of 200 still fits the name's length byte. The file loads, and only the name shown
    // is cut, to 128 characters and three dots.
    ASSERT_EQ(Load(13, AsText(Header80(longName) + Content80(0, {1}) + kModuleEnd80)), READ_OPEN);
    EXPECT_EQ(Description().rfind(std::string(128, 'N') + "...\r\n", 0), 0u);
}

TEST_F(IntelObjectTest, MalformedModulesAreRefused) {
    Bytes good = Content80(0x100, {1, 2});
    Bytes badSum = good;
    // One more in the checksum leaves the record's sum at 1 instead of 0, while type, length and
    // data stay intact.
    badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
    // A header whose name length passes its record.
    Bytes longName = Rec(0x02, Bytes{40} + Text("AB") + Bytes{0, 0});
    // Records made by Rec have a right length and checksum, so their content is what gets them
    // refused. The short ones stop inside their fixed fields: 0x06 and 0x84 have two bytes where
    // three are needed, and 0x86 ends after its block header, before the data size. The literal
    // 0x02 record has length 0, which leaves no room even for a checksum.
    struct Case {
        int format;
        Bytes file;
        const char* message;
    } cases[] = {
        {13, Content80(0x100, {1, 2}, 1) + kModuleEnd80, kWrongFormat}, // relocatable segment
        {13, badSum + kModuleEnd80, kWrongFormat},
        {13, Rec(0x30, {1}) + kModuleEnd80, kWrongFormat}, // unknown record type
        {13, good, kWrongFormat},                          // no module end
        {13, Rec(0x06, {0, 0}) + kModuleEnd80, kWrongFormat},
        {13, longName + kModuleEnd80, kWrongFormat},
        {13, Bytes{0x02, 0x00, 0x00} + kModuleEnd80, kWrongFormat},
        {14, Rec(0x6E, {0}) + kModuleEnd86, "File contains references to overlays"},
        {14, Rec(0x76, {0}) + kModuleEnd86, "File contains references to overlays"},
        {14, Rec(0x84, {0, 0}) + kModuleEnd86, kWrongFormat},
        {14, Rec(0x86, {0, 0, 0, 1, 0, 0, 0}) + kModuleEnd86, kWrongFormat},
        // An iterated block whose content runs past the record.
        {14, Iterated86(0, 0, Word(1) + Word(0) + Bytes{9, 1}) + kModuleEnd86, kWrongFormat},
        {14, Rec(0x12, {0}) + kModuleEnd86, kWrongFormat},
    };
    for (const Case& c : cases) {
        // c refers into the array, so the pointer difference is the index of the case.
        SCOPED_TRACE(::testing::Message() << c.format << " case " << (&c - cases));
        m_ui.boxes.clear();
        EXPECT_EQ(Load(c.format, AsText(c.file)), READ_ERROR);
        // The boxes were cleared before the load, so a count of one shows that this refusal is
        // reported exactly once. It is an ASSERT because the next line indexes the list.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], c.message)) << Errors()[0];
    }
}

TEST_F(IntelObjectTest, IteratedDataNestsEighteenLevelsDeep) {
    for (int levels : {18, 19}) {
        Bytes blocks = Leaf(1, {0x42});
        // The leaf is a level itself, so the loop starts at 1: 17 nests around it make 18 levels,
        // and 18 nests make 19, the first depth refused. Each repeat is 1, so the expanded size
        // plays no part.
        for (int i = 1; i < levels; ++i)
            blocks = Nest(1, blocks);
        m_ui.boxes.clear();
        int state = Load(14, AsText(Iterated86(0, 0, blocks) + kModuleEnd86));
        if (levels == 18) {
            EXPECT_EQ(state, READ_OPEN);
            EXPECT_EQ(Defined(), BytesAt(0, {0x42}));
        } else {
            EXPECT_EQ(state, READ_ERROR);
            ASSERT_EQ(Errors().size(), 1u);
            EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
        }
    }
}

TEST_F(IntelObjectTest, IteratedExpansionIsBoundedByTheAddressSpace) {
    // 65535 x 65535 x 255 bytes cannot fit: the file is refused before anything is expanded.
    Bytes huge = Nest(0xFFFF, Nest(0xFFFF, Leaf(0xFFFF, Bytes(255, 0x11))));
    // Three repeat counts of 0xFFFF and 255 data bytes multiply to about 7 * 10^16 bytes. A size
    // kept in 32 bits would wrap on the way and could look small enough to load.
    EXPECT_EQ(Load(14, AsText(Iterated86(0, 0, huge) + kModuleEnd86)), READ_ERROR);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(IsAboutSource(Errors()[0], LoadString(IDS_FILE_TOO_BIG_FOR_BUFFER))) << Errors()[0];

    // 16 MiB of pattern loads, and pages far into it are produced without expanding the rest.
    Bytes large = Nest(0xFFFF, Leaf(0x100, {0x5A}));
    ASSERT_EQ(Load(14, AsText(Iterated86(0, 0, large) + kModuleEnd86)), READ_OPEN);
    // 0xFFFF * 0x100 * 1 = 0xFFFF00 bytes from address 0 put the last one at 0xFFFEFF. Reading
    // thus goes beyond 0x100000, the address from which the writer of this format refuses.
    EXPECT_EQ(m_buffer->GetHighAddress(), 0xFFFEFFu);
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0xFFFEFF, &defined), 0x5A);
    EXPECT_TRUE(defined);
    EXPECT_EQ(m_buffer->GetByte(0x812345, &defined), 0x5A);
    EXPECT_TRUE(defined);
}

TEST_F(IntelObjectTest, ByteSelectShapesTheRange) {
    Bytes file = Content80(0, Bytes(0x1000, 0x33)) + kModuleEnd80;
    // The 2 halves the 0x1000 bytes to 0x800, so the last address becomes 0x7FF.
    ASSERT_EQ(Load(13, AsText(file), {2, 0, 0}), READ_OPEN);
    EXPECT_EQ(m_buffer->GetHighAddress(), 0x7FFu);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_SETTINGS_HIDE_PART)), std::string::npos);
    // 0x2000 lies behind the last byte at 0xFFF, so nothing is left to load. That is an error
    // state told in the description alone, without a message box.
    ASSERT_EQ(Load(13, AsText(file), {0, 0, 0x2000}), READ_ERROR);
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NOTHING_IN_RANGE)), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(IntelObjectTest, Writer8080Records) {
    MakeImage(Ramp(0x100, 16));
    std::string text;
    ASSERT_TRUE(Save(13, text));
    // Spelling the bytes out keeps the check independent of Header80. The length 0x13 is 1 + 15 +
    // 2 content bytes and the checksum.
    Bytes header = Bytes{0x02, 0x13, 0x00, 0x0F} + Text("KVX@ELECTRONICS") + Bytes{0, 0};
    uint8_t sum = 0;
    for (uint8_t b : header)
        sum = static_cast<uint8_t>(sum + b);
    header.push_back(static_cast<uint8_t>(0x100 - sum));
    Bytes content = Content80(0x100, Values(Ramp(0x100, 16)));
    // Pins the helper's own output before it serves as the expectation: length 0x14 is 1 + 2 + 16
    // + 1. The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Bytes{content.begin(), content.begin() + 6}),
              (Bytes{0x06, 0x14, 0x00, 0x00, 0x00, 0x01}));
    Bytes trailer = {0x04, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7, 0x0E, 0x01, 0x00, 0xF1};
    EXPECT_EQ(AsBytes(text), header + content + trailer);
}

TEST_F(IntelObjectTest, HolesSplitRecordsAtTheirOwnAddresses) {
    ByteMap image = Join(Ramp(0x10, 4), Ramp(0x20, 3));
    MakeImage(image);
    std::string text;
    ASSERT_TRUE(Save(13, text));
    Bytes records = Content80(0x10, Values(Ramp(0x10, 4))) + Content80(0x20, Values(Ramp(0x20, 3)));
    // Searching for both records as one string shows that nothing stands between them and that the
    // hole from 0x14 to 0x1F is not filled.
    EXPECT_NE(text.find(AsText(records)), std::string::npos);
    MakeImage(image);
    ASSERT_TRUE(Save(14, text));
    records = Enumerated86(1, 0, Values(Ramp(0x10, 4))) + Enumerated86(2, 0, Values(Ramp(0x20, 3)));
    EXPECT_NE(text.find(AsText(records)), std::string::npos);
}

TEST_F(IntelObjectTest, Writer8086SplitsLongRuns) {
    ByteMap image = Ramp(0x1235, 40000);
    MakeImage(image);
    std::string text;
    ASSERT_TRUE(Save(14, text));
    Bytes file = AsBytes(text);
    Bytes headers = Rec(0x82, Bytes{15} + Text("KVX_ELECTRONICS")) +
                    Rec(0x80, Bytes{15} + Text("KVX_ELECTRONICS"));
    // Guards the iterator arithmetic of the next check, which would run past the end of a shorter
    // file.
    ASSERT_GE(file.size(), headers.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + headers.size()), headers);
    Bytes values = Values(image);
    Bytes expected = headers;
    uint32_t at = 0x1235;
    // A record takes at most 16384 data bytes, and 40000 = 2 * 16384 + 7232. As 16384 is a
    // multiple of 16, the offset stays 5 while the frame goes from 0x123 to 0x523 and 0x923.
    for (uint32_t n : {16384u, 16384u, 7232u}) {
        size_t from = at - 0x1235;
        expected = expected + Enumerated86(at / 16, at % 16,
                                           Bytes(values.begin() + from, values.begin() + from + n));
        at += n;
    }
    EXPECT_EQ(file, (expected + Bytes{0x8A, 0x02, 0x00, 0x00, 0x74}));
}

TEST_F(IntelObjectTest, Writer80286Layout) {
    MakeImage(Ramp(0, 10));
    std::string text;
    ASSERT_TRUE(Save(15, text));
    // The header has 5 + 71 + 8 + 4 + 8 = 96 bytes, with the length at index 84. The block behind
    // it has three address bytes, two length bytes and its data. The length 0x6F = 96 + 5 + 10
    // leaves out the final checksum byte, hence 112 bytes in all.
    Bytes expected = Bytes{0xA2, 0x0A, 0, 0, 0} + Bytes(71, 0) + Bytes{0x60, 0, 0, 0, 0, 0, 0, 0} +
                     Bytes{0x6F, 0, 0, 0} + Bytes(8, 0) + Bytes{0, 0, 0, 0x0A, 0} +
                     Values(Ramp(0, 10));
    uint8_t sum = 0;
    for (uint8_t b : expected)
        sum = static_cast<uint8_t>(sum + b);
    expected.push_back(static_cast<uint8_t>(0x100 - sum));
    ASSERT_EQ(text.size(), 112u);
    EXPECT_EQ(AsBytes(text), expected);
}

// A block costs five bytes besides its data, and a run is split after 16384 bytes: 20000 becomes
// 16384 + 5 and 3616 + 5. A hole starts a new block, so runs of 5 and 7 bytes take 10 and 12.
TEST_F(IntelObjectTest, Writer80286LengthCountsTheBlocksWritten) {
    struct Case {
        ByteMap image;
        uint32_t length;
    } cases[] = {
        {Ramp(0x300, 20000), 96 + 16389 + 3621},
        {Join(Ramp(0x10, 5), Ramp(0x40, 7)), 96 + 10 + 12},
    };
    for (const Case& c : cases) {
        MakeImage(c.image);
        std::string text;
        ASSERT_TRUE(Save(15, text));
        Bytes file = AsBytes(text);
        // The top byte is widened before its shift: a byte promotes to int, and one of 0x80 or
        // more shifted by 24 would reach the sign bit.
        uint32_t length = file[84] | file[85] << 8 | file[86] << 16 | uint32_t{file[87]} << 24;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(file.size(), c.length + 1u);
        ASSERT_EQ(LoadFile(15, SavedPath()), READ_OPEN);
        EXPECT_EQ(Defined(), c.image);
    }
}

TEST_F(IntelObjectTest, Malformed80286FilesAreRefused) {
    MakeImage(Ramp(0, 10));
    std::string text;
    ASSERT_TRUE(Save(15, text));
    Bytes good = AsBytes(text);
    auto withLength = [&](uint32_t length) {
        Bytes file = good;
        for (int i = 0; i < 4; ++i)
            file[84 + i] = static_cast<uint8_t>(length >> (8 * i));
        // Keep the file's sum right, so only the length is wrong.
        int delta = 0;
        for (int i = 0; i < 4; ++i)
            delta += file[84 + i] - good[84 + i];
        // Going from length 111 to 110 makes delta -1, so the checksum rises by one and the total
        // stays; the cast wraps modulo 256.
        file.back() = static_cast<uint8_t>(file.back() - delta);
        return file;
    };
    Bytes badSum = good;
    badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
    Bytes notA2 = good;
    // The checksum is off here too, yet the result differs from badSum: this case alone adds the
    // no-record text to the description.
    notA2[0] = 0xA3;
    // The right length is 96 + 15. One less cuts the last byte of the block, and two more leave
    // room for only two of the five bytes that open another block.
    struct Case {
        Bytes file;
        bool noRecordText;
    } cases[] = {
        {badSum, false},
        {notA2, true},
        {withLength(96 + 14), false}, // the block runs past the length field
        {withLength(95), false},      // shorter than the header
        {withLength(96 + 17), false}, // a block header cut by the length
        {Bytes(good.begin(), good.end() - 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        m_ui.boxes.clear();
        EXPECT_EQ(Load(15, AsText(c.file)), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
        EXPECT_EQ(Description().find(LoadString(IDS_INFO_NO_RECORD)) != std::string::npos,
                  c.noRecordText);
    }
}

TEST_F(IntelObjectTest, AddressesBeyondEachFormatAreRefused) {
    struct Case {
        int format;
        uint32_t tooHigh;
    } cases[] = {{13, 0x10000}, {14, 0x100000}, {15, 0x1000000}};
    for (const Case& c : cases) {
        std::string text;
        // Cleared ahead of both saves, so the count of one below also shows that the save at the
        // last valid address gave no message.
        m_ui.boxes.clear();
        MakeImage(BytesAt(c.tooHigh - 1, {1}));
        EXPECT_TRUE(Save(c.format, text)) << c.format;
        MakeImage(BytesAt(c.tooHigh, {1}));
        EXPECT_FALSE(Save(c.format, text)) << c.format;
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], LoadString(IDS_ADDRESS_TOO_LARGE));
    }
}

TEST_F(IntelObjectTest, SavedModulesLoadBack) {
    // One image serves all three formats and so must fit the narrowest: its last run ends at
    // 0xFFFF, the top address of format 13. The gaps have to come back as gaps.
    ByteMap image = Join(Join(Ramp(0x10, 37), Ramp(0x200, 3)), Ramp(0xFFF0, 16));
    for (int format : {13, 14, 15}) {
        MakeImage(image);
        std::string text;
        ASSERT_TRUE(Save(format, text));
        ASSERT_EQ(LoadFile(format, SavedPath()), READ_OPEN);
        EXPECT_EQ(Defined(), image) << format;
    }
}

} // namespace
