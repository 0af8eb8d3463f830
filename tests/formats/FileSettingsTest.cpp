// Byte select, polarity and data width through real files of each format.

#include "tests/formats/FormatTestSupport.h"

namespace {

// Offset n holds 0x10 + n, so each expected byte shows which place in the file it came from.
const std::vector<uint8_t> kFile = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

struct SettingsCase {
    std::string name;
    int format;
    int byteSelect;
    int polarity;
    int width;
    std::vector<uint8_t> expect; // the buffer from address 0
};

// GoogleTest finds this by its name and argument types, and prints the case's name instead of the
// raw object.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

std::string SourceOf(int format) {
    switch (format) {
    case FORMAT_INTEL_HEX: return IntelRecord(0, 0, kFile) + kIntelEnd;
    case FORMAT_MOTOROLA_HEX: return SRecord(1, 0, kFile) + "S9030000FC\r\n";
    default: return {kFile.begin(), kFile.end()};
    }
}

// Swapping puts the byte of offset a ^ 1 at address a; the odd and even picks close up, taking
// offsets 2a + 1 and 2a; inversion flips each bit, 0x10 to 0xEF.
const std::vector<uint8_t> kSwapped = {0x11, 0x10, 0x13, 0x12, 0x15, 0x14, 0x17, 0x16};
const std::vector<uint8_t> kOdd = {0x11, 0x13, 0x15, 0x17};
const std::vector<uint8_t> kEven = {0x10, 0x12, 0x14, 0x16};
const std::vector<uint8_t> kInverted = {0xEF, 0xEE, 0xED, 0xEC, 0xEB, 0xEA, 0xE9, 0xE8};

std::vector<SettingsCase> Cases() {
    std::vector<SettingsCase> cases;
    struct Named {
        int format;
        const char* name;
    };
    for (Named f : {Named{FORMAT_BINARY, "Binary"}, Named{FORMAT_INTEL_HEX, "IntelHex"},
                    Named{FORMAT_MOTOROLA_HEX, "SRecords"}}) {
        // A case's name joins format and setting, which keeps the names of the 24 cases distinct,
        // as GoogleTest requires.
        auto add = [&](const char* what, int byteSelect, int polarity, int width,
                       std::vector<uint8_t> expect) {
            cases.push_back({std::string(f.name) + what, f.format, byteSelect, polarity, width,
                             std::move(expect)});
        };
        add("AsTheyAre", 0, 0, 0, kFile);
        add("Reversed", 1, 0, 0, kSwapped);
        add("OddBytes", 2, 0, 0, kOdd);
        add("EvenBytes", 3, 0, 0, kEven);
        add("Inverted", 0, 1, 0, kInverted);
        add("OddInverted", 2, 1, 0, {0xEE, 0xEC, 0xEA, 0xE8});
        // Word-wide Intel hex swaps its pairs; a reversed byte select swaps them back.
        add("Words", 0, 0, 1, f.format == FORMAT_INTEL_HEX ? kSwapped : kFile);
        add("WordsReversed", 1, 0, 1, f.format == FORMAT_INTEL_HEX ? kFile : kSwapped);
    }
    return cases;
}

class FileSettingsTest : public FormatTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(FileSettingsTest, BytesReachTheBufferThroughTheSettings) {
    const SettingsCase& c = GetParam();
    // Byte select and polarity must stand in the defaults before the open; the width is changed on
    // the file already open, through the document.
    FileDefaults().SetByteSelect(c.byteSelect);
    FileDefaults().SetPolarity(c.polarity);
    CObjFile& buffer = OpenText(SourceOf(c.format), c.format);
    if (c.width != 0) {
        CurrentFileSettings values = m_doc->GetCurrentFileSettings();
        values.dataWidth = c.width;
        m_doc->ApplyCurrentFileSettings(values);
    }
    EXPECT_EQ(Bytes(0, c.expect.size()), c.expect);
    EXPECT_TRUE(AllDefined(0, c.expect.size()));
    uint32_t low = 0, high = 0;
    // Asks the reader rather than the buffer: after an odd or even pick the data end at address 3,
    // otherwise at 7.
    buffer.GetReader()->GetAddressRange(&low, &high);
    EXPECT_EQ(high, c.expect.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, FileSettingsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(FormatTest, EvenBytesOfAnOddLengthFileKeepTheLastByte) {
    FileDefaults().SetByteSelect(BYTESEL_EVEN);
    // The length is passed because the first character is a NUL, which would otherwise end the
    // string at once. Offsets 0, 2 and 4 are picked, so three bytes remain.
    CObjFile& buffer = OpenText(std::string("\x00\x01\x02\x03\x04", 5), FORMAT_BINARY);
    EXPECT_EQ(Bytes(0, 3), (std::vector<uint8_t>{0, 2, 4}));
    EXPECT_EQ(buffer.GetHighAddress(), 2u);
}

TEST_F(FormatTest, OddBytesOfAnOddLengthFileDropTheLastByte) {
    FileDefaults().SetByteSelect(BYTESEL_ODD);
    CObjFile& buffer = OpenText(std::string("\x00\x01\x02\x03\x04", 5), FORMAT_BINARY);
    EXPECT_EQ(Bytes(0, 2), (std::vector<uint8_t>{1, 3}));
    EXPECT_EQ(buffer.GetHighAddress(), 1u);
}

TEST_F(FormatTest, OddBytesOfASingleByteRecordGiveNoRange) {
    FileDefaults().SetByteSelect(BYTESEL_ODD);
    // The only byte sits at even address 0, so the odd pick selects nothing and no range comes
    // about.
    CObjFile& buffer = OpenText(IntelRecord(0, 0, {0x42}) + kIntelEnd, FORMAT_INTEL_HEX);
    EXPECT_FALSE(buffer.IsRangeValid());
}

TEST_F(FormatTest, SavedFileHoldsBufferAddressesAndReopensWithoutOffsets) {
    FileDefaults().SetFileAddress(0x100);
    FileDefaults().SetPolarity(POLARITY_INVERTED);
    CObjFile& buffer = OpenText(IntelRecord(0, 0x104, {0x0F, 0xF0}) + kIntelEnd, FORMAT_INTEL_HEX);
    // 0x104 less the file address 0x100 is 4, and inversion turns 0F F0 into F0 0F.
    EXPECT_EQ(Bytes(4, 2), (std::vector<uint8_t>{0xF0, 0x0F}));
    SaveAs(FORMAT_BINARY, "out.bin");
    EXPECT_EQ(buffer.GetReaderFormat(), FORMAT_BINARY);
    // The saved file already holds the moved and inverted bytes, so the settings must be back at
    // 0: applied again, they would change the data twice.
    EXPECT_EQ(buffer.GetFileAddress(), 0u);
    EXPECT_EQ(buffer.GetPolarity(), 0);
    EXPECT_EQ(buffer.GetByteSelect(), 0);
    EXPECT_EQ(Bytes(4, 2), (std::vector<uint8_t>{0xF0, 0x0F}));
}

} // namespace

// Swapped in pairs, the last byte of an odd-length file lands one past where the file put it:
// the range takes it in, so a save keeps it.
TEST_F(FormatTest, SwappedPairsKeepTheLastByteOfAnOddLengthFile) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03};
    struct Case {
        const char* name;
        int format;
        int byteSelect;
        int width;
    } cases[] = {
        {"binary reversed", FORMAT_BINARY, BYTESEL_ALL_REVERSED, 0},
        {"S-records reversed", FORMAT_MOTOROLA_HEX, BYTESEL_ALL_REVERSED, 0},
        {"Intel hex reversed", FORMAT_INTEL_HEX, BYTESEL_ALL_REVERSED, 0},
        {"Intel hex of words", FORMAT_INTEL_HEX, BYTESEL_ALL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each case because the defaults last: a reversed select left over from the third
        // case would undo the word swap of the fourth.
        FileDefaults().SetByteSelect(c.byteSelect);
        const std::string text = c.format == FORMAT_INTEL_HEX ? IntelRecord(0, 0, bytes) + kIntelEnd
                                 : c.format == FORMAT_MOTOROLA_HEX
                                     ? SRecord(1, 0, bytes) + "S9030000FC\r\n"
                                     : std::string(bytes.begin(), bytes.end());
        CObjFile& buffer = OpenText(text, c.format);
        if (c.width != 0) {
            CurrentFileSettings values = m_doc->GetCurrentFileSettings();
            values.dataWidth = c.width;
            m_doc->ApplyCurrentFileSettings(values);
        }
        std::vector<int> defined;
        const std::vector<uint8_t> read = Bytes(0, 4, &defined);
        // 01 and 02 trade places and 03 goes from address 2 to 3, leaving 2 a hole whose value is
        // not checked.
        EXPECT_EQ(defined, (std::vector<int>{1, 1, 0, 1}));
        EXPECT_EQ(read[0], 0x02);
        EXPECT_EQ(read[1], 0x01);
        EXPECT_EQ(read[3], 0x03);
        // Starts at a wrong value, so that the check for 0 proves the call filled it in.
        uint32_t low = 9, high = 0;
        EXPECT_EQ(buffer.GetReader()->GetAddressRange(&low, &high), READ_OPEN);
        EXPECT_EQ(low, 0u);
        EXPECT_EQ(high, 3u);
        // The hole splits the data into two records instead of being written as fill: the second
        // is one byte at address 3, with sum 4 + 3 + 3 = 0x0A and checksum F5.
        EXPECT_EQ(SaveAs(FORMAT_MOTOROLA_HEX, "saved.s"),
                  "S10500000201F7\r\nS104000303F5\r\nS9030000FC\r\n");
    }
}
