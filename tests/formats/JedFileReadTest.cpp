/*
 * Feeds JEDEC fuse files built in memory to the reader and compares the fuse map, E area,
 * checksums, texts and messages it leaves behind. Tests load through ReadJedec, or through Open
 * and Load where one buffer is used twice, then query m_buffer; the last one calls the static sum
 * functions on a plain array. Fuses are numbered from 0 and packed eight to a byte with the lowest
 * in bit 0, and the E area starts at the next whole byte.
 */
#include "formats/JedFileRead.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/formats/JedecTestFiles.h"

#include <string>

namespace {

using jedec::File;
using jedec::kEtx;
using jedec::kStx;

class JedecReadTest : public FormatFileTest {
protected:
    int ReadJedec(const std::string& text) { return Read(text, FORMAT_JEDEC); }
    // Fuses 0 to count - 1 of the buffer as '0' and '1'.
    std::string Fuses(uint32_t count) const {
        std::string out;
        for (uint32_t n = 0; n < count; ++n)
            out += m_buffer->GetFuse(n) ? '1' : '0';
        return out;
    }
    // The length comes from the buffer, so a wrong fuse count shows up as a string of the wrong
    // length.
    std::string Fuses() const { return Fuses(m_buffer->GetFuseCount()); }
};

// The 40-fuse map with fuse 0 set: the golden file of the format, as this program writes it.
const std::string kGolden40 = std::string("\x02*\r\nQF000040*\r\nL000000\r\n1") +
                              std::string(31, '0') + "\r\n" + std::string(8, '0') +
                              "*\r\nC0001*\r\n\x03" + "0CE3";

TEST_F(JedecReadTest, GoldenFortyFuseFile) {
    ASSERT_EQ(ReadJedec(kGolden40), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetFuseCount(), 40u);
    EXPECT_EQ(Fuses(), "1" + std::string(39, '0'));
    // Fuse 0 is bit 0 of the first byte, so the sum of the fuse bytes is 1.
    EXPECT_EQ(m_buffer->GetFuseChecksum(), 0x0001);
    EXPECT_EQ(m_buffer->GetFileChecksum(), 0x0CE3);
    EXPECT_EQ(m_buffer->GetEBits(), 0u);
    EXPECT_STREQ(m_buffer->GetDescription(), "");
    EXPECT_EQ(m_buffer->GetUserSigBits(), 0);
    ASSERT_TRUE(m_buffer->IsRangeValid());
    EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
    // Addresses of a fuse map are fuse numbers, so 40 fuses end at 39 although they fill only five
    // bytes.
    EXPECT_EQ(m_buffer->GetHighAddress(), 39u);
}

TEST_F(JedecReadTest, FilesAsPldToolsWriteThem) {
    const std::string header = "\r\nCupl(WM) 5.0a Serial# 60008009\r\nDevice g16v8a Library "
                               "DLIB-h-40-8\r\nCreated Thu Jan 01 00:00:00 2026\r\nName TEST\r\n";
    const std::string p2194 = jedec::Pattern(2194);
    const std::string p46656 = jedec::Pattern(46656);
    const std::string checksum2194 = "C" + jedec::Hex4(jedec::FuseSum(p2194)) + "*\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::string pattern;
        std::string description;
    };
    // Line ends, fuses per field, digits in the fuse number and breaks between fuses vary from
    // case to case, and none of this may show in the map. The description has to be the header
    // text with its line ends kept.
    const Case cases[] = {
        {"notes, pin list, test vectors, fuse and transmission checksums",
         File(header,
              "\r\nQP20*\r\nQF2194*\r\nQV0*\r\nF0*\r\nX0*\r\nJ0 0*\r\nN DEVICE G16V8A*\r\n"
              "NOTE Table of pin names and numbers*\r\nNOTE PINS a:1 b:2 y:19*\r\n" +
                  jedec::FuseFields(p2194, 32, 5) + checksum2194 +
                  "V0001 0XXXXXXXXNXXXXXXXXXN*\r\n",
              true),
         p2194, header},
        {"no fuse checksum and a transmission checksum of 0000",
         File("\r\nno checksums\r\n", "\r\nQF2194*\r\nF0*\r\n" + jedec::FuseFields(p2194, 64, 4),
              false),
         p2194, "\r\nno checksums\r\n"},
        {"line feeds only and fuses broken over lines",
         File("\nunix tool\n", "\nQF2194*\nG0*\nF0*\n" +
                                   jedec::FuseFields(p2194, 512, 5, "\n", 32, "\n") + "C" +
                                   jedec::Hex4(jedec::FuseSum(p2194)) + "*\n"),
         p2194, "\nunix tool\n"},
        {"seven-digit fuse numbers in groups of eight",
         File("\r\nXC9536XL-5-VQ44\r\n",
              "\r\nQF46656*\r\nQP44*\r\nN DEVICE XC9536XL-5-VQ44*\r\nF0*\r\n" +
                  jedec::FuseFields(p46656, 4096, 7, "\r\n", 8, " ") + "C" +
                  jedec::Hex4(jedec::FuseSum(p46656)) + "*\r\n"),
         p46656, "\r\nXC9536XL-5-VQ44\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        ASSERT_EQ(ReadJedec(c.file), READ_OPEN);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(m_buffer->GetFuseCount(), c.pattern.size());
        EXPECT_EQ(Fuses(), c.pattern);
        EXPECT_EQ(m_buffer->GetDescription(), c.description);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.pattern.size() - 1);
    }
}

TEST_F(JedecReadTest, FuseFieldsOutOfOrderBuildTheSameMap) {
    const std::string pattern = jedec::Pattern(300);
    std::string fields = "QF300*\r\n";
    // Starting at 256 works only because the QF field comes first: without a fuse count, a first
    // fuse field above 0 is refused.
    const size_t order[] = {256, 0, 128, 64, 192};
    for (size_t first : order) {
        // The field at 256 gets the remaining 44 fuses; the others get 64 each, so together they
        // cover 0 to 299 once.
        size_t count = std::min<size_t>(64, pattern.size() - first);
        fields += "L" + std::to_string(first) + " " + pattern.substr(first, count) + "*\r\n";
    }
    ASSERT_EQ(ReadJedec(File("", fields)), READ_OPEN);
    EXPECT_EQ(Fuses(), pattern);
}

TEST_F(JedecReadTest, FuseCountWithoutQfFieldComesFromTheFuses) {
    // Without a QF field the map grows with the fuses given, so four of them make a count of 4.
    ASSERT_EQ(ReadJedec(File("", "L0 1101*\r\n")), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseCount(), 4u);
    EXPECT_EQ(Fuses(), "1101");
}

TEST_F(JedecReadTest, DefaultFuseState) {
    struct Case {
        const char* name;
        std::string fields;
        std::string fuses;
    };
    // The default fills only fuses that no L field has given, wherever the F field stands. In the
    // last case F1 comes before any count is known, so it must be remembered until QF6 adds fuses
    // 2 to 5; the two given zeros stay.
    const Case cases[] = {
        {"before the fuse count", "F1*QF12*", std::string(12, '1')},
        {"after the fuse count", "QF12*F1*", std::string(12, '1')},
        {"zero changes nothing", "QF12*F0*L4 1*", "000010000000"},
        {"only fuses no L field gave", "QF12*L0 0000*F1*", "000011111111"},
        {"before the count, behind a fuse field", "F1*L0 00*QF6*", "001111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadJedec(File("", c.fields)), READ_OPEN);
        EXPECT_EQ(Fuses(), c.fuses);
    }
}

TEST_F(JedecReadTest, ALaterSmallerFuseCountKeepsTheFusesGiven) {
    // The E area lies behind the fuses, never over them.
    ASSERT_EQ(ReadJedec(File("", "L0 11111111*QF4*E00000001*")), READ_OPEN);
    // QF4 does not shrink the map below the eight fuses already read. An E area placed by the
    // stated count would still start at byte 1, but the count and the fuses must remain 8.
    EXPECT_EQ(m_buffer->GetFuseCount(), 8u);
    EXPECT_EQ(Fuses(), "11111111");
    EXPECT_EQ(Byte(1), 0x01);
}

TEST_F(JedecReadTest, FuseFieldWithoutFusesEndsAtItsAsterisk) {
    // The asterisk right after the number ends the L0 field. Reading on for fuses would swallow
    // the L2 field, whose 1 has to arrive at fuse 2.
    ASSERT_EQ(ReadJedec(File("", "QF4*L0*L2 1*")), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Fuses(), "0010");
}

TEST_F(JedecReadTest, SevenDigitFuseCountsAndNumbers) {
    const uint32_t count = 1048576;
    std::string fields = "QF1048576*F0*L1048570 111111*L0999999 1*";
    ASSERT_EQ(ReadJedec(File("", fields)), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseCount(), count);
    // The field at 1048570 sets the last six fuses, so the final 16 are ten zeros and six ones.
    EXPECT_EQ(Fuses(count).substr(1048560), "0000000000111111");
    // The number is written with a leading zero and must be read as decimal 999999; its neighbour
    // below stays clear.
    EXPECT_EQ(m_buffer->GetFuse(999999), 1);
    EXPECT_EQ(m_buffer->GetFuse(999998), 0);
}

TEST_F(JedecReadTest, FuseCountAtTheCapacity) {
    // The capacity is 4194304 = 2^22 fuses, so 4194303 is the last number that can be set.
    ASSERT_EQ(ReadJedec(File("", "QF4194304*L4194303 1*")), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseCount(), 4194304u);
    EXPECT_EQ(m_buffer->GetFuse(4194303), 1);
}

TEST_F(JedecReadTest, MalformedFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* name;
        std::string file;
        uint32_t message;
    };
    // Limits appear here at their first refused value: 4194305 fuses, 509 E characters, 510 U
    // characters behind the A. The tests for the capacity and for the longest fields hold the last
    // accepted ones. The field at 4194305 contains no fuses at all and is refused for its number
    // alone.
    const Case cases[] = {
        {"no ETX", std::string(1, kStx) + "*QF4*L0 1010*C0005*", MSG_FORMAT_MISMATCH},
        {"no asterisk at all", "just some text\r\n", MSG_FORMAT_MISMATCH},
        {"fuse count above the capacity", File("", "QF4194305*"), MSG_TOO_MANY_FUSES},
        {"first fuse field above 0 without a fuse count", File("", "L100 1*"), MSG_TOO_MANY_FUSES},
        {"fuses running past the capacity", File("", "QF4194304*L4194303 11*"), MSG_TOO_MANY_FUSES},
        {"fuse field starting beyond the capacity", File("", "QF8*L4194305 *"), MSG_TOO_MANY_FUSES},
        {"E bits behind a map that fills the window", File("", "QF4194304*E1*"),
         MSG_TOO_MANY_FUSES},
        {"default state 2", File("", "QF12*F2*"), MSG_FORMAT_MISMATCH},
        {"deferred default state 2", File("", "F2*QF12*"), MSG_FORMAT_MISMATCH},
        {"security fuse 2", File("", "QF8*G2*"), MSG_FORMAT_MISMATCH},
        {"second E field", File("", "QF8*E1*E0*"), MSG_FORMAT_MISMATCH},
        {"second U field", File("", "QF8*UAone*UAtwo*"), MSG_FORMAT_MISMATCH},
        {"letter among the fuses", File("", "QF8*L0 0101X010*"), MSG_FORMAT_MISMATCH},
        {"digit 2 among the fuses", File("", "QF8*L0 01012010*"), MSG_FORMAT_MISMATCH},
        {"letter in a binary E field", File("", "QF8*E01A1*"), MSG_FORMAT_MISMATCH},
        {"G in a hexadecimal E field", File("", "QF8*EH1G*"), MSG_FORMAT_MISMATCH},
        {"E field of 509 characters", File("", "QF8*E" + std::string(509, '1') + "*"),
         MSG_FORMAT_MISMATCH},
        {"U field of 510 characters", File("", "QF8*UA" + std::string(510, 'x') + "*"),
         MSG_FORMAT_MISMATCH},
        {"letter in a fuse count", File("", "QF1X2*"), MSG_FORMAT_MISMATCH},
        {"letter in a fuse number", File("", "QF8*L0Z 1*"), MSG_FORMAT_MISMATCH},
        {"letter in a fuse checksum", File("", "QF8*CXYZ*"), MSG_FORMAT_MISMATCH},
        {"file ending inside a field", std::string(1, kStx) + "*QF8*L0 0101", MSG_FORMAT_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        EXPECT_EQ(ReadJedec(c.file), READ_ERROR);
        // The comparison covers the whole list of messages, so a second message for the same file
        // would fail too.
        EXPECT_EQ(ErrorsWithoutCause(), LoadMessage(c.message));
    }
}

TEST_F(JedecReadTest, LongestEAndUFieldsAreAccepted) {
    ASSERT_EQ(
        ReadJedec(File("", "QF8*E" + std::string(508, '1') + "*UA" + std::string(509, 'x') + "*")),
        READ_OPEN);
    EXPECT_EQ(m_buffer->GetEBits(), 508u);
    // The letter A behind the U selects the form and is not part of the text, which leaves 509
    // characters.
    EXPECT_EQ(std::string(m_buffer->GetHeaderText()), std::string(509, 'x'));
}

TEST_F(JedecReadTest, AFieldLetterBehindATabIsSkippedWithItsField) {
    // The tab hides the L from the reader, so its four ones are dropped up to the asterisk. Only
    // the next field counts, and it sets fuse 2.
    ASSERT_EQ(ReadJedec(File("", "QF4*\tL0 1111*L2 1*")), READ_OPEN);
    EXPECT_EQ(Fuses(), "0010");
}

TEST_F(JedecReadTest, HexadecimalAndBinaryEFieldsGiveTheSameArea) {
    struct Case {
        const char* field;
        uint32_t fuses;
    };
    // A hexadecimal digit counts as four bits, so 1F and 00011111 both give 8. Blanks, line ends
    // and lower case make no difference.
    const Case cases[] = {
        {"EH1F*", 8},          {"E00011111*", 8}, {"EH 1 f*", 8},
        {"E0001\r\n1111*", 8}, {"EH1F*", 13},     {"E00011111*", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " behind " + std::to_string(c.fuses) + " fuses");
        ASSERT_EQ(ReadJedec(File("", "QF" + std::to_string(c.fuses) + "*" + c.field)), READ_OPEN);
        EXPECT_EQ(m_buffer->GetEBits(), 8u);
        // The area starts at the fuse count rounded up to whole bytes: byte 1 behind 8 fuses, byte
        // 2 behind 13.
        EXPECT_EQ(Byte((c.fuses + 7) / 8), 0x1F);
        EXPECT_EQ(Byte((c.fuses + 7) / 8 + 1), 0x00);
    }
}

TEST_F(JedecReadTest, EBitsFillTheAreaFromItsMostSignificantEnd) {
    // Twelve bits 1000 0000 0011: the first is the top bit of the area, the last bit 0.
    ASSERT_EQ(ReadJedec(File("", "QF8*E100000000011*")), READ_OPEN);
    EXPECT_EQ(m_buffer->GetEBits(), 12u);
    // Read as one number the bits are 0x803, stored with the low byte first: 0x03 in byte 1 and
    // 0x08 in byte 2.
    EXPECT_EQ(Byte(1), 0x03);
    EXPECT_EQ(Byte(2), 0x08);
}

TEST_F(JedecReadTest, FuseChecksumIsCheckedButOnlyWarns) {
    // Fuses 0 to 15: bytes 0x0F and 0x80; E bits 10100000 behind them.
    const std::string fields = "QF16*L0 1111000000000001*E10100000*";
    const uint16_t fuseSum = 0x0F + 0x80;
    // The E sum takes each area byte with its bits reversed: 0xA0 reversed is 0x05.
    const uint16_t eSum = 0x05;
    struct Case {
        const char* name;
        unsigned stated;
        bool warned;
    };
    // Either sum is accepted: 0x0F + 0x80 = 0x8F for the fuses alone, or 0x94 with the 0x05 of the
    // E bits. A stated 0000 counts as no checksum and is not compared.
    const Case cases[] = {
        {"fuse bytes alone", fuseSum, false},
        {"fuse bytes and E bits", static_cast<unsigned>(fuseSum + eSum), false},
        {"no checksum", 0, false},
        {"wrong", 0x1234, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        ASSERT_EQ(ReadJedec(File("", fields + "C" + jedec::Hex4(c.stated) + "*")), READ_OPEN);
        EXPECT_EQ(Errors(), c.warned ? Message(MSG_FUSE_CHECKSUM) : std::vector<std::string>{});
        // The buffer keeps the value stated in the file, even a wrong one, not the sum computed
        // from the fuses.
        EXPECT_EQ(m_buffer->GetFuseChecksum(), c.stated);
        EXPECT_EQ(Fuses(), "1111000000000001");
    }
}

TEST_F(JedecReadTest, EBitSumRotatesByTheFusesOfTheLastByte) {
    // 12 fuses: the E area starts at byte 2, each reversed byte is rotated left by 4.
    // E bits 00000001 give area byte 0x01, reversed 0x80, rotated 0x08.
    const std::string fields = "QF12*L0 100000000000*E00000001*";
    m_ui.boxes.clear();
    // Fuse 0 contributes 0x01 and the rotated E byte 0x08, together 0x09.
    ASSERT_EQ(ReadJedec(File("", fields + "C0009*")), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    // 0x81 is the sum with the reversed byte left unrotated, 0x01 + 0x80, and so has to warn.
    ASSERT_EQ(ReadJedec(File("", fields + "C0081*")), READ_OPEN);
    EXPECT_EQ(Errors(), Message(MSG_FUSE_CHECKSUM));
}

TEST_F(JedecReadTest, UserSignatureField) {
    struct Case {
        const char* field;
        const char* text;
    };
    // A leading H or A is taken off the text, while U0101 has no such letter and keeps all its
    // digits. An empty field still counts as present.
    const Case cases[] = {
        {"UH1234*", "1234"}, {"UAKVX-01*", "KVX-01"}, {"U0101*", "0101"}, {"U*", ""}, {"UA*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(ReadJedec(File("", std::string("QF8*") + c.field)), READ_OPEN);
        // This is 1 for each case whatever the length of its text, so it marks that a U field was
        // read; the golden file without one gives 0.
        EXPECT_EQ(m_buffer->GetUserSigBits(), 1);
        EXPECT_STREQ(m_buffer->GetHeaderText(), c.text);
    }
}

TEST_F(JedecReadTest, SecurityFuse) {
    ASSERT_EQ(ReadJedec(File("", "QF8*G1*")), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseMapFlag(), 1);
    // A second read with G0 has to end with the flag clear, after a file that set it.
    ASSERT_EQ(ReadJedec(File("", "QF8*G0*")), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseMapFlag(), 0);
}

TEST_F(JedecReadTest, TransmissionChecksumIsSummedFromTheLastStxAndNeverCompared) {
    // Text before an STX in the header does not count; a wrong checksum is not reported.
    const std::string body = std::string("junk") + kStx + "head*QF8*L0 10000000*" + kEtx;
    // "junk" is four characters, so the sum begins with the STX itself.
    uint16_t fromStx = jedec::TransmissionSum(body.substr(4));
    ASSERT_EQ(ReadJedec(body + "FFFF"), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetFileChecksum(), fromStx);
    // Text on both sides of the STX goes into the description, but the control character does not.
    EXPECT_STREQ(m_buffer->GetDescription(), "junkhead");
}

TEST_F(JedecReadTest, LongHeaderIsCutToTheDescription) {
    const std::string header(3000, 'h');
    ASSERT_EQ(ReadJedec(File(header, "QF8*")), READ_OPEN);
    // A header longer than the description is no error: it is cut to 2078 characters and the file
    // loads.
    EXPECT_EQ(std::string(m_buffer->GetDescription()), std::string(2078, 'h'));
}

TEST_F(JedecReadTest, HeaderCutShortByTheEndOfTheFileIsKeptTerminated) {
    // The first file fills the description with a long run of x. A second header stored without
    // its terminator would show the rest of that run behind its own text.
    Open(File(std::string(3000, 'x'), "QF8*"), FORMAT_JEDEC);
    ASSERT_EQ(Load(), READ_OPEN);
    // The same buffer reads a shorter file that ends inside its header.
    WriteFileText(m_path, std::string(1, kStx) + "short header");
    m_buffer->GetReader()->ResetRange();
    // The file ends before any asterisk, so the load fails, yet the header read so far stays
    // available.
    ASSERT_EQ(Load(), READ_ERROR);
    EXPECT_STREQ(m_buffer->GetDescription(), "short header");
}

TEST_F(JedecReadTest, FileWithoutTransmissionChecksumDigits) {
    // The file ends right at the ETX, and the missing four digits are not an error.
    ASSERT_EQ(ReadJedec(std::string(1, kStx) + "*QF4*L0 0110*" + kEtx), READ_OPEN);
    EXPECT_EQ(Fuses(), "0110");
}

TEST_F(JedecReadTest, FuseSumsOfAWindowServeTheViewAndDeviceReads) {
    std::vector<uint8_t> window(16, 0);
    window[0] = 0xFF;
    window[1] = 0x01;
    window[2] = 0xC0; // E area behind 12 fuses starts at byte 2
    // Twelve fuses take two bytes, so the sum is 0xFF + 0x01 = 0x100; the 0xC0 of the E area is
    // left out.
    EXPECT_EQ(CJedFileRead::SumFuseBytes(window.data(), 16, 12), 0x100);
    // 0xC0 reversed is 0x03, rotated left by 12 mod 8 = 4: 0x30.
    EXPECT_EQ(CJedFileRead::SumEBytes(window.data(), 16, 12, 2), 0x30);
    // An area beyond the window adds nothing.
    EXPECT_EQ(CJedFileRead::SumEBytes(window.data(), 16, 128, 8), 0);
}

} // namespace
