/*
 * Saves JEDEC fuse maps and compares the written text with strings the tests work out for
 * themselves. NewMap makes the map in m_buffer, SetEBits and the buffer's setters add to it, Save
 * returns the file's text and Between cuts a single field out of it. Several tests pass the saved
 * text on to Read, after which m_buffer holds what was read back, so later checks concern the file
 * and not the map first built. NewMap has to come first, since the other calls work on the map it
 * makes.
 */
#include "formats/JedFileWrite.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/formats/JedecTestFiles.h"

#include <string>

namespace {

using jedec::File;
using jedec::kEtx;
using jedec::kStx;

class JedecWriteTest : public FormatFileTest {
protected:
    // A new fuse map of `count` fuses with the given pattern from fuse 0.
    void NewMap(uint32_t count, const std::string& pattern = "") {
        New(FORMAT_JEDEC);
        m_buffer->SetFuseCount(count);
        for (size_t n = 0; n < pattern.size(); ++n)
            m_buffer->SetFuse(static_cast<uint32_t>(n), pattern[n] == '1');
        // The range ends at the last fuse. An empty map gets 0 to 0, because count - 1 would wrap
        // round to 0xFFFFFFFF.
        m_buffer->SetRange(0, count ? count - 1 : 0);
    }
    // Shifts E bits into the area as the reader does: the first bit ends up most significant.
    void SetEBits(uint32_t count, const std::string& bits) {
        // The E bits start at the first whole byte after the fuses: byte 2 for 16 fuses, byte 275
        // for 2194. The count must therefore be the one given to NewMap.
        uint8_t* area = m_buffer->GetData() + (count + 7) / 8;
        for (size_t i = 0; i < bits.size(); ++i) {
            size_t bit = bits.size() - 1 - i;
            // Only ones are written, so the area has to be zero beforehand. The text "10100000"
            // sets bits 7 and 5, which gives 0xA0.
            if (bits[i] == '1')
                area[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
        m_buffer->SetEBits(static_cast<uint32_t>(bits.size()));
    }
    // The text between two markers of a saved file.
    static std::string Between(const std::string& text, const std::string& from,
                               const std::string& to) {
        size_t start = text.find(from);
        if (start == std::string::npos)
            return "<missing " + from + ">";
        start += from.size();
        // If the end marker is absent, find gives npos and substr returns the rest of the text, so
        // a missing terminator shows up as an overlong result.
        return text.substr(start, text.find(to, start) - start);
    }
};

TEST_F(JedecWriteTest, GoldenFortyFuseMap) {
    NewMap(40, "1");
    // 40 fuses make a line of 32 and a line of 8. Fuse 0 is bit 0 of the first byte, so the fuse
    // checksum is 0001. The characters from STX through ETX add up to 3299, which is 0CE3.
    const std::string expected = std::string(1, kStx) + "*\r\nQF000040*\r\nL000000\r\n1" +
                                 std::string(31, '0') + "\r\n" + std::string(8, '0') +
                                 "*\r\nC0001*\r\n" + kEtx + "0CE3";
    EXPECT_EQ(Save("golden.jed"), expected);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JedecWriteTest, TransmissionChecksumCoversStxThroughEtx) {
    NewMap(300, jedec::Pattern(300));
    m_buffer->SetDescription("\r\nsome design\r\n");
    std::string saved = Save("sum.jed");
    size_t etx = saved.find(kEtx);
    // Stops here without an ETX, since npos + 1 is 0 and the cuts below would then compare the
    // wrong parts.
    ASSERT_NE(etx, std::string::npos);
    EXPECT_EQ(saved.substr(etx + 1), jedec::Hex4(jedec::TransmissionSum(saved.substr(0, etx + 1))));
    EXPECT_EQ(saved[0], kStx);
}

TEST_F(JedecWriteTest, FuseFieldsOfFiveHundredTwelveInLinesOfThirtyTwo) {
    const std::string pattern = jedec::Pattern(1000);
    NewMap(1000, pattern);
    std::string saved = Save("thousand.jed");
    std::string first = Between(saved, "L000000\r\n", "*");
    std::string second = Between(saved, "L000512\r\n", "*");
    std::string expectedFirst;
    for (int line = 0; line < 16; ++line)
        expectedFirst += pattern.substr(line * 32, 32) + (line < 15 ? "\r\n" : "");
    std::string expectedSecond;
    // The second field holds the remaining 488 fuses: fifteen full lines and, from fuse 992, one
    // of 8. A line break stands between lines but not before the asterisk.
    for (size_t at = 512; at < 1000; at += 32)
        expectedSecond += pattern.substr(at, 32) + (at + 32 < 1000 ? "\r\n" : "");
    EXPECT_EQ(first, expectedFirst);
    EXPECT_EQ(second, expectedSecond);
    EXPECT_EQ(saved.find("L001024"), std::string::npos);
    EXPECT_EQ(Between(saved, "QF", "*"), "001000");
}

// Without fuses the L field is still written, with its number and line break but no digits.
TEST_F(JedecWriteTest, EmptyMapHasOneEmptyFuseField) {
    NewMap(0);
    std::string saved = Save("empty.jed");
    EXPECT_EQ(Between(saved, "QF", "C"), "000000*\r\nL000000\r\n*\r\n");
}

TEST_F(JedecWriteTest, EFieldLines) {
    struct Case {
        uint32_t bits;
        std::string layout; // line lengths of the bits
    };
    // Beyond 64 bits the short line comes first and full lines follow, so 70 bits split into 6 and
    // 64, and 130 into 2, 64 and 64.
    const Case cases[] = {
        {8, "8"}, {64, "64"}, {70, "6,64"}, {128, "64,64"}, {130, "2,64,64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        std::string bits = jedec::Pattern(c.bits);
        NewMap(16, "1");
        SetEBits(16, bits);
        std::string field = Between(Save("e.jed"), "E", "*");
        std::string expected;
        size_t at = 0;
        size_t comma = 0;
        std::string layout = c.layout;
        while (!layout.empty()) {
            comma = layout.find(',');
            size_t length = std::stoul(layout.substr(0, comma));
            // Each line after the first is expected to begin with a blank.
            expected += (at ? "\r\n " : "") + bits.substr(at, length);
            at += length;
            layout = comma == std::string::npos ? "" : layout.substr(comma + 1);
        }
        EXPECT_EQ(field, expected);
    }
}

// Fuses 0 to 3 give 0x0F and fuse 15 gives 0x80 in the second byte. The E bits are summed with the
// first bit least significant, so "10100000" counts as 0x05 although it is stored as 0xA0. The
// total is 0094.
TEST_F(JedecWriteTest, FuseChecksumAddsTheESum) {
    NewMap(16, "1111000000000001");
    SetEBits(16, "10100000");
    EXPECT_EQ(Between(Save("c.jed"), "\nC", "*"), jedec::Hex4(0x0F + 0x80 + 0x05));
}

TEST_F(JedecWriteTest, UserSignatureIsWrittenAsText) {
    NewMap(8);
    m_buffer->SetHeaderText("1234");
    m_buffer->SetUserSigBits(1);
    EXPECT_EQ(Between(Save("u.jed"), "\r\nU", "*"), "A1234");
    // The same text without signature bits gives no U field: the bit count decides, not the text.
    NewMap(8);
    m_buffer->SetHeaderText("1234");
    EXPECT_EQ(Save("nou.jed").find("\r\nU"), std::string::npos);
}

TEST_F(JedecWriteTest, TextsNeverEndTheirFieldEarly) {
    // A description made by another reader holds asterisks; a signature gathered from fuses
    // may hold one. Written as they are, the file would not read back.
    NewMap(8, "10000001");
    // An asterisk ends a field, so the L99 after it would otherwise start a fuse field of its own.
    // The asterisks are dropped and the line breaks kept, which leaves an empty line in the text
    // read back.
    m_buffer->SetDescription("Information\r\n***********\r\nEQ*L99\r\n");
    // The literal is split because "\x03C" would be taken as the single character 0x3C.
    m_buffer->SetHeaderText("A*B\x03"
                            "C");
    m_buffer->SetUserSigBits(1);
    std::string saved = Save("texts.jed");
    ASSERT_EQ(Read(saved, FORMAT_JEDEC), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(m_buffer->GetDescription(), "Information\r\n\r\nEQL99\r\n");
    EXPECT_STREQ(m_buffer->GetHeaderText(), "ABC");
    EXPECT_EQ(m_buffer->GetFuseCount(), 8u);
    EXPECT_EQ(m_buffer->GetFuse(0), 1);
    EXPECT_EQ(m_buffer->GetFuse(7), 1);
}

TEST_F(JedecWriteTest, SevenDigitFuseNumbersAreWrittenWhole) {
    // Fields start at multiples of 512, so 999936 is the last start with six digits and 1000448
    // the first with seven. Fuse 999999 lies in the former, the last fuse in the latter.
    const uint32_t count = 1000600;
    NewMap(count);
    m_buffer->SetFuse(count - 1, 1);
    m_buffer->SetFuse(999999, 1);
    std::string saved = Save("big.jed");
    EXPECT_EQ(Between(saved, "QF", "*"), "1000600");
    EXPECT_NE(saved.find("L999936\r\n"), std::string::npos);
    EXPECT_NE(saved.find("L1000448\r\n"), std::string::npos);
    ASSERT_EQ(Read(saved, FORMAT_JEDEC), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseCount(), count);
    EXPECT_EQ(m_buffer->GetFuse(count - 1), 1);
    EXPECT_EQ(m_buffer->GetFuse(999999), 1);
    EXPECT_EQ(m_buffer->GetFuse(999998), 0);
}

TEST_F(JedecWriteTest, FilesRoundTripByteForByte) {
    struct Case {
        const char* name;
        uint32_t fuses;
        std::string eBits;
        const char* signature; // null: none
        const char* description;
    };
    const Case cases[] = {
        {"forty fuses", 40, "", nullptr, ""},
        {"E bits and a signature", 2194, jedec::Pattern(77), "SIG-1", "\r\nDesign X\r\n"},
        {"one fuse", 1, "1", "", "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewMap(c.fuses, jedec::Pattern(c.fuses));
        if (!c.eBits.empty())
            SetEBits(c.fuses, c.eBits);
        // Tests the pointer and not the length: an empty signature still sets the bits, and null
        // leaves them alone.
        if (c.signature) {
            m_buffer->SetHeaderText(c.signature);
            m_buffer->SetUserSigBits(1);
        }
        m_buffer->SetDescription(c.description);
        std::string first = Save("first.jed");
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(Read(first, FORMAT_JEDEC), READ_OPEN);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(m_buffer->GetEBits(), c.eBits.size());
        // The second save is made from the map just read, so anything lost or changed in reading
        // shows as a difference from the first file.
        EXPECT_EQ(Save("second.jed"), first);
    }
}

TEST_F(JedecWriteTest, ToolFileKeepsItsMapThroughASave) {
    const std::string pattern = jedec::Pattern(2194);
    // The input differs from the writer's own layout: 32 fuses to a field, five-digit fuse
    // numbers, a signature in hex form and fields such as N and G that a save drops.
    std::string file =
        File("\r\ntool header\r\n", "\r\nQP20*\r\nQF2194*\r\nG1*\r\nF0*\r\nN note*\r\n" +
                                        jedec::FuseFields(pattern, 32, 5) + "UHBEEF*\r\n");
    ASSERT_EQ(Read(file, FORMAT_JEDEC), READ_OPEN);
    std::string saved = Save("tool.jed");
    EXPECT_EQ(saved.find("N note"), std::string::npos);
    EXPECT_EQ(saved.find("\r\nG"), std::string::npos);
    // The signature read from a UH field is written back as a text field, UA, with the same
    // characters.
    EXPECT_EQ(Between(saved, "\r\nU", "*"), "ABEEF");
    ASSERT_EQ(Read(saved, FORMAT_JEDEC), READ_OPEN);
    std::string fuses;
    for (uint32_t n = 0; n < 2194; ++n)
        fuses += m_buffer->GetFuse(n) ? '1' : '0';
    EXPECT_EQ(fuses, pattern);
    EXPECT_STREQ(m_buffer->GetDescription(), "\r\ntool header\r\n");
    EXPECT_STREQ(m_buffer->GetHeaderText(), "BEEF");
}

TEST_F(JedecWriteTest, OutputThatCannotBeOpenedIsReported) {
    NewMap(8);
    EXPECT_EQ(m_buffer->Save((m_folder + "missing/x.jed").c_str()), 0);
    EXPECT_EQ(Errors(), SaveMessage(m_folder + "missing/x.jed", ENOENT));
}

TEST_F(JedecWriteTest, PutOperations) {
    NewMap(8);
    CJedFileWrite writer(m_buffer.get());
    std::string path = m_folder + "put.txt";
    writer.SetOutputPath(path.c_str());
    ASSERT_EQ(writer.BeginFuses(), 1);
    // Cleared after BeginFuses so that the sum covers just the characters put below.
    m_buffer->SetFileChecksum(0);
    writer.PutDecimal6(42);
    // Six digits is a minimum width: 42 is padded to 000042, while this number keeps all seven
    // digits.
    writer.PutDecimal6(4194304);
    writer.PutHex4(0xBEEF);
    writer.PutCrLf();
    writer.PutString("ok");
    ASSERT_EQ(writer.End(), 1);
    std::string text = ReadFileText(path);
    EXPECT_EQ(text, "0000424194304BEEF\r\nok");
    EXPECT_EQ(m_buffer->GetFileChecksum(), jedec::TransmissionSum(text));
    const uint8_t bytes[] = {0xFF, 0xFF, 0x02};
    // 255 + 255 + 2 is 512, so the sum must carry beyond one byte.
    EXPECT_EQ(CJedFileWrite::SumBytes(bytes, 3), 0x0200);
}

} // namespace
