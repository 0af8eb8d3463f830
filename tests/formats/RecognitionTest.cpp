// What the first parse of a binary image tells about the file in its information.

#include "formats/BinFileRead.h"
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"

#include <cstring>
#include <memory>

namespace {

// The text in UTF-16, low byte first, after its byte-order mark.
std::string Utf16LittleEndian(const std::string& text) {
    // The byte-order mark is the two bytes FF FE, so a text of 13 characters gives 2 + 26 = 28
    // bytes.
    std::string units = "\xFF\xFE";
    for (char c : text) {
        // Each character becomes one unit, its own byte first and a zero as the high byte. This
        // holds for codes up to 0xFF, which is enough for lines of records.
        units += c;
        units += '\0';
    }
    return units;
}

// Takes ints because values above 0x7F, such as 0xD0, would be a narrowing error in a braced list
// of signed char. The length comes from the list, so zero bytes are kept, where a plain literal
// would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text += static_cast<char>(v);
    return text;
}

// A Game Boy header: the logo at 0x104, a title, the flags, and a complement that checks
// unless told otherwise.
std::string GameBoyImage(uint8_t cartType, bool goodComplement) {
    // The image ends right after the header, at 0x150, and bytes not set below stay zero. The
    // values set here are matched by the text the GameBoy case expects: a change to the title, the
    // flags or the sizes needs a change there too.
    std::string image(0x150, '\0');
    const uint8_t logo[] = {0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B};
    std::memcpy(&image[0x104], logo, sizeof logo);
    std::memcpy(&image[0x134], "TESTGAME", 8);
    image[0x143] = static_cast<char>(0x80);
    image[0x146] = 3;
    image[0x147] = static_cast<char>(cartType);
    image[0x148] = 2;
    image[0x149] = 3;
    image[0x14A] = 1;
    // The check covers 0x134 to 0x14C and starts from 0x19, so that header bytes, complement and
    // 0x19 add up to zero in the low byte. It has to be worked out after every field in that range
    // is set.
    unsigned sum = 0x19;
    for (int i = 0x134; i < 0x14D; ++i)
        sum += static_cast<uint8_t>(image[i]);
    // With cart type 3 the sum is 0x2FF, which gives 0x100 - 0xFF = 1. With cart type 4 it is
    // 0x300, and 0x100 - 0 needs the outer mask to come back to 0.
    image[0x14D] = static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF);
    // One more than the right value is enough for a mismatch, and leaves the fields the report
    // prints as they were.
    if (!goodComplement)
        image[0x14D] = static_cast<char>(image[0x14D] + 1);
    return image;
}

std::string GbaImage() {
    std::string image(0xC0, '\0');
    // The bytes 2E 00 00 EA are the ARM word 0xEA00002E. Its offset of 0x2E words is 0xB8 bytes,
    // counted from 8 past the instruction: 0xB8 + 8 = 0xC0, the end of this header. The expected
    // report shows it as the start address 080000C0.
    image[0] = 0x2E; // branch to 0xC0
    image[3] = static_cast<char>(0xEA);
    const uint8_t logo[] = {0x24, 0xFF, 0xAE, 0x51, 0x69, 0x9A, 0xA2, 0x21};
    std::memcpy(&image[4], logo, sizeof logo);
    // Eight characters in a field that runs up to the game code at 0xAC, so its last four bytes
    // stay zero. The expected report shows the title without them.
    std::memcpy(&image[0xA0], "GBATITLE", 8);
    std::memcpy(&image[0xAC], "ABCD", 4);
    std::memcpy(&image[0xB0], "01", 2);
    image[0xB2] = static_cast<char>(0x96);
    image[0xBC] = 2;
    // These two bytes lie behind the range of the complement, so they do not alter it. The report
    // shows them as 1234, the byte at 0xBE first.
    image[0xBE] = 0x12;
    image[0xBF] = 0x34;
    // The same rule as for the other header, over 0xA0 to 0xBC: the fields and 0x19 add up to
    // 0x468, so the complement is 0x100 - 0x68 = 0x98.
    unsigned sum = 0x19;
    for (int i = 0xA0; i < 0xBD; ++i)
        sum += static_cast<uint8_t>(image[i]);
    image[0xBD] = static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF);
    return image;
}

// A DOS header whose dword at 0x3C, low byte first, points to 0x80, where the two letters of the
// newer header stand. The image is 0x90 bytes long so that this offset lies inside it. A null kind
// leaves zeros there.
std::string Mz(const char* kind) {
    std::string image(0x90, '\0');
    image[0] = 'M', image[1] = 'Z';
    image[0x3C] = static_cast<char>(0x80);
    if (kind)
        std::memcpy(&image[0x80], kind, 2);
    return image;
}

// One unbroken string, so a search for it also proves that the format's name follows the heading
// directly and that the advice comes on the next line.
std::string FormatReport(uint32_t nameId) {
    return Text(IDS_INFO_FORMAT_APPEARS) + Text(nameId) + "\r\n" + Text(IDS_INFO_TRY_THAT_FORMAT);
}

struct SniffCase {
    const char* name;
    // Must hold at least one byte, since the test takes size() - 1 as the highest address. Zero
    // bytes need a string given its length, as in the Pof case, or Bytes(): a bare literal ends at
    // its first zero.
    std::string file;
    std::vector<std::string> texts; // in this order after the binary heading
    bool warning;                   // the exclamation sound of a format report
    // Looked for in the whole description, the binary heading included, and in no order.
    std::vector<std::string> notTexts;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages, instead
// of a dump of the struct's bytes.
void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }

// Builds a new vector on every call, so iterators from two calls must not be mixed.
std::vector<SniffCase> Cases() {
    std::string pdfText = "%PDF-1.4\r\n1 0 obj\r\n";
    // The length field takes bytes 84 to 87, low byte first: 0x60 bytes in all, so it holds 0x5F.
    std::string i286(0x60, '\0');
    i286[0] = static_cast<char>(0xA2);
    i286[84] = 0x5F; // length - 1
    // The record samples carry real checksums, to be worked out again when a sample is edited. In
    // the IntelHex case 04+01+02+03+04 = 0x0E, and 0x100 - 0x0E = F2. In the SRecords case
    // 07+01+02+03+04 = 0x11, whose inverse is EE. In the TekHex case the digits 0,0,1,0,0,2 add up
    // to 03 and the data digits 1,2,3,4 to 0A; its bad twin has 04 in place of 03.
    return {
        {"Pdf",
         pdfText,
         {Text(IDS_INFO_PDF), Text(IDS_INFO_START_AS_TEXT) + pdfText + "..."},
         false,
         {Text(IDS_INFO_TEXT_FILE)}},
        {"IntelHex",
         ":0400000001020304F2\r\n",
         {FormatReport(IDS_FORMAT_NAME_INTEL_HEX), Text(IDS_INFO_START_AS_TEXT)},
         true,
         {}},
        {"IntelHexAfterBlankLines",
         "\r\n\r\n  :0400000001020304F2\r\n",
         {FormatReport(IDS_FORMAT_NAME_INTEL_HEX)},
         true,
         {}},
        {"SRecords",
         "S107000001020304EE\r\n",
         {FormatReport(IDS_FORMAT_NAME_MOTOROLA_HEX)},
         true,
         {}},
        // Records are what their readers read: any line ends, UTF-16 after its mark, text
        // before them; never a line of records after bytes no text holds.
        {"SRecordsWithCarriageReturnLines",
         "S00600004844521C\rS107000001020304EE\rS9030000FC\r",
         {FormatReport(IDS_FORMAT_NAME_MOTOROLA_HEX)},
         true,
         {}},
        {"IntelHexInUtf16",
         Utf16LittleEndian(":00000001FF\r\n"),
         {FormatReport(IDS_FORMAT_NAME_INTEL_HEX)},
         true,
         {}},
        {"IntelHexAfterACommentHoldingATime",
         "; made 2026-12-17 12:00:00\r\n:0400000001020304F2\r\n",
         {FormatReport(IDS_FORMAT_NAME_INTEL_HEX)},
         true,
         {}},
        {"ARecordLineAfterBytesNoTextHolds",
         Bytes({0x7F, 0x45, 0x4C, 0x46, 0x00, 0x0A}) + ":0400000001020304F2\r\n",
         {},
         false,
         {Text(IDS_FORMAT_NAME_INTEL_HEX)}},
        {"CapitalSAndALetterIsNoSRecord",
         "Sample text\r\n",
         {Text(IDS_INFO_TEXT_FILE)},
         false,
         {Text(IDS_FORMAT_NAME_MOTOROLA_HEX)}},
        {"Intel80Object",
         Bytes({0x02, 0x02, 0x00, 0x01, 0xFB}),
         {FormatReport(IDS_FORMAT_NAME_INTEL_8080)},
         true,
         {}},
        {"Intel86Object",
         Bytes({0x80, 0x02, 0x00, 0x01, 0x7D}),
         {FormatReport(IDS_FORMAT_NAME_INTEL_8086)},
         true,
         {}},
        {"Intel80286Object", i286, {FormatReport(IDS_FORMAT_NAME_INTEL_286)}, true, {}},
        {"TekHex", "/0010020312340A\r\n", {FormatReport(IDS_FORMAT_NAME_TEKHEX)}, true, {}},
        // Each record format the recognition knows is found by its reader's grammar: after a
        // comment in Latin-1 holding its mark within a line, after a byte-order mark.
        {"TekHexAfterALatin1CommentHoldingASlash",
         "; r\xE9vision 3, and/or\r\n/0010020312340A\r\n/00000000\r\n",
         {FormatReport(IDS_FORMAT_NAME_TEKHEX)},
         true,
         {}},
        {"ExtendedTekHexAfterAByteOrderMark",
         "\xEF\xBB\xBF; 100% done\r\n%1061860001001234\r\n%0A81640000\r\n",
         {FormatReport(IDS_FORMAT_NAME_EXTENDED_TEKHEX)},
         true,
         {}},
        // Its tags are digits and hexadecimal letters: found before the free format takes it.
        {"TexasTags",
         "90000B1122B3344B55667FBA0F\r\n:\r\n",
         {FormatReport(IDS_FORMAT_NAME_TEXAS_TAGS)},
         true,
         {}},
        // Its framing is loose, so only a record whose checksum agrees makes it.
        {"TexasTagsWithAWrongChecksum",
         "90000B1122B3344B55667FBA1F\r\n:\r\n",
         {FormatReport(IDS_FORMAT_NAME_FREE_HEX)},
         true,
         {Text(IDS_FORMAT_NAME_TEXAS_TAGS)}},
        // A binary is the binary it is, whatever lines of records it holds and whatever its
        // first byte.
        {"TekHexLinesInABinary",
         Bytes({0x7F, 0x45, 0x4C, 0x46, 0x02, 0x01, 0x00, 0x0A}) + "/0000020241420B\n/00000000\n",
         {},
         false,
         {Text(IDS_FORMAT_NAME_TEKHEX)}},
        {"ABinaryStartingWithAPercentSign",
         Bytes({'%', 0x9C, 0x01, 0x00, 0xFE, 0x37, 0x12, 0x0A}),
         {},
         false,
         {Text(IDS_FORMAT_NAME_EXTENDED_TEKHEX)}},
        {"TekHexWithBadCheck",
         "/0010020412340A\r\n",
         {Text(IDS_INFO_TEXT_FILE)},
         false,
         {Text(IDS_FORMAT_NAME_TEKHEX)}},
        {"ExtendedTekHex",
         "%1061860001001234\r\n",
         {FormatReport(IDS_FORMAT_NAME_EXTENDED_TEKHEX)},
         true,
         {}},
        {"Pof", std::string("POF\x00\x00", 5), {FormatReport(IDS_FORMAT_NAME_POF)}, true, {}},
        {"ExecutableTooShortForAHeader",
         "MZ\x90",
         {Text(IDS_INFO_EXECUTABLE)},
         false,
         {Text(IDS_INFO_EXECUTABLE_WINDOWS)}},
        {"WindowsExecutable",
         Mz("NE"),
         {Text(IDS_INFO_EXECUTABLE) + Text(IDS_INFO_EXECUTABLE_WINDOWS)},
         false,
         {}},
        {"PortableExecutable",
         Mz("PE"),
         {Text(IDS_INFO_EXECUTABLE) + Text(IDS_INFO_EXECUTABLE_DLL_OR_SYS)},
         false,
         {}},
        {"VxD", Mz("LE"), {Text(IDS_INFO_EXECUTABLE) + Text(IDS_INFO_EXECUTABLE_VXD)}, false, {}},
        {"Wav",
         std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16),
         {Text(IDS_INFO_WAV_SOUND)},
         false,
         {}},
        {"Avi",
         std::string("RIFF\x10\x00\x00\x00"
                     "AVI LIST",
                     16),
         {Text(IDS_INFO_AVI_VIDEO)},
         false,
         {}},
        {"Gif", "GIF89a", {Text(IDS_INFO_GIF)}, false, {}},
        {"Mpeg", Bytes({0, 0, 1, 0xBA, 0x44}), {Text(IDS_INFO_MPEG_VIDEO)}, false, {}},
        {"Mp3", Bytes({0xFF, 0xF3, 0xD0, 0xC8, 0}), {Text(IDS_INFO_MP3_AUDIO)}, false, {}},
        {"Midi", "MThd\x00\x00\x00\x06", {Text(IDS_INFO_MIDI_MUSIC)}, false, {}},
        {"Zip", "PK\x03\x04", {Text(IDS_INFO_PKZIP_ARCHIVE)}, false, {}},
        {"WordDocument",
         Bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}),
         {Text(IDS_INFO_WORD_DOCUMENT)},
         false,
         {}},
        {"Rtf",
         "{\\rtf1\\ansi}",
         {Text(IDS_INFO_RICH_TEXT), Text(IDS_INFO_START_AS_TEXT) + "{\\rtf1\\ansi}..."},
         false,
         {}},
        {"GameBoy",
         GameBoyImage(0x03, true),
         {Text(IDS_INFO_GAMEBOY_ROM) +
          " TESTGAME\r\n Colour GB\n Super GB functions\r\n"
          " Cart type: ROM+MBC1+RAM+BAT\r\n ROM Size: 1Mbit\n RAM Size: 256Kbit\r\n"
          " Destination: Not Japanese\r\n Complement Correct\r\n"},
         false,
         {}},
        {"GameBoyUnknownCartAndBadComplement",
         GameBoyImage(0x04, false),
         {" Cart type: =unknown=\r\n", " Complement Incorrect\r\n"},
         false,
         {}},
        {"GameBoyAdvance",
         GbaImage(),
         {Text(IDS_INFO_GAMEBOY_ADVANCE_ROM) +
          " GBATITLE     Game Code: ABCD     Game Version: 2\r\n"
          " Maker Code: 01\r\n Main Unit: 00   Device Type: 00\r\n"
          " Checksum: 1234  Fixed Values: OK    Complement: OK\r\n"
          " Start Addr: 080000C0\r\n"},
         false,
         {}},
        {"IpsPatch", "PATCH\x00\x00\x01", {Text(IDS_INFO_IPS_PATCH)}, false, {}},
        {"Bitmap", "BM\x36\x00", {Text(IDS_INFO_BITMAP)}, false, {}},
        {"Jpeg",
         Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}),
         {Text(IDS_INFO_JPEG)},
         false,
         {}},
        {"FreeFormatHex",
         "12 AB 34\r\nCD 56\r\n",
         {FormatReport(IDS_FORMAT_NAME_FREE_HEX)},
         true,
         {}},
        {"FreeFormatDecimal",
         "12 34\r\n56 78\r\n",
         {FormatReport(IDS_FORMAT_NAME_FREE_DECIMAL)},
         true,
         {}},
        {"FreeFormatDecimalWithCommas",
         "12, 34,\r\n56\r\n",
         {FormatReport(IDS_FORMAT_NAME_FREE_DECIMAL)},
         true,
         {}},
        {"Jedec",
         "\x02QF100*\r\nL0 01*\r\n\x03"
         "ABCD",
         {FormatReport(IDS_FORMAT_NAME_JEDEC)},
         true,
         {}},
        {"PlainText",
         "QF100*\r\nL0 01*\r\n",
         {Text(IDS_INFO_TEXT_FILE), Text(IDS_INFO_START_AS_TEXT)},
         false,
         {}},
        {"NothingKnown",
         Bytes({0x00, 0x01, 0x05, 0x99}),
         {},
         false,
         {Text(IDS_INFO_TEXT_FILE), Text(IDS_INFO_FORMAT_APPEARS)}},
        {"ShortSignatureDoesNotMatch", "GIF", {}, false, {Text(IDS_INFO_GIF)}},
    };
}

class RecognitionTest : public FormatTest, public ::testing::WithParamInterface<SniffCase> {};

TEST_P(RecognitionTest, InformationTellsWhatTheFileHolds) {
    const SniffCase& c = GetParam();
    // Every sample is opened as binary, the record files too, so that it is the recognition that
    // speaks and not the reader of that format.
    OpenText(c.file, FORMAT_BINARY);
    std::string description = Description();
    // rfind from position 0 can match only at the start, so this asks whether the description
    // begins with the heading. It has to stop the test, because the search below begins behind the
    // heading.
    ASSERT_EQ(description.rfind(Text(IDS_INFO_OPENED_AS_BINARY), 0), 0u);
    size_t at = Text(IDS_INFO_OPENED_AS_BINARY).size();
    for (const std::string& text : c.texts) {
        // Each search starts where the last match ended, which is what enforces the order. A
        // missing text leaves the position alone, so the texts after it are still checked.
        size_t found = description.find(text, at);
        EXPECT_NE(found, std::string::npos) << text << "\nin:\n" << description;
        if (found != std::string::npos)
            at = found + text.size();
    }
    for (const std::string& text : c.notTexts)
        EXPECT_EQ(description.find(text), std::string::npos) << text;
    bool warned =
        std::find(m_ui.sounds.begin(), m_ui.sounds.end(), "SystemExclamation") != m_ui.sounds.end();
    // Compared both ways: a report without the sound fails, and so does the sound for a file that
    // got no such report.
    EXPECT_EQ(warned, c.warning);
    // Recognition never changes what is loaded.
    EXPECT_EQ(m_doc->GetObjFile().GetHighAddress(), c.file.size() - 1);
}

// The names become part of the test names, so each must be unique and made of letters and digits,
// or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Files, RecognitionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every start of every sample, in a buffer of its exact size as the first parse reads it: the
// recognisers look at no byte past the end of the file's start (the sanitizers see a read past
// the buffer).
TEST_F(FormatTest, RecognitionOfEveryStartOfEverySampleStaysInsideIt) {
    {
        // The recogniser is called directly here, with no file opened. The inner block ends the
        // reader, which was given this buffer's address, before OpenText is used below.
        CObjFile& buffer = MakeBuffer({}, 0, 0);
        CBinFileRead reader(&buffer, nullptr);
        for (const SniffCase& c : Cases())
            for (size_t n = 0; n <= c.file.size(); ++n) {
                // A separate block of exactly n bytes, also for n = 0. Passing c.file.data() with
                // a smaller size would hide an overrun, as the rest of the sample would still be
                // readable memory behind it.
                auto start = std::make_unique<uint8_t[]>(n);
                std::memcpy(start.get(), c.file.data(), n);
                buffer.ClearDescription();
                reader.RecogniseFileType(start.get(), static_cast<uint32_t>(n));
            }
    }
    // The length field of an 80286 object ends at byte 87: a start of 87 bytes does not hold it.
    const std::vector<SniffCase> cases = Cases();
    // Found by name, so cases may be added or moved. The comparison goes through std::string
    // because == on two char pointers compares addresses.
    const auto i286 = std::find_if(cases.begin(), cases.end(), [](const SniffCase& c) {
        return std::string(c.name) == "Intel80286Object";
    });
    ASSERT_NE(i286, cases.end());
    // Bytes 0 to 86 hold three of the four length bytes, one short of the field's end.
    OpenText(i286->file.substr(0, 87), FORMAT_BINARY);
    EXPECT_EQ(Description().find(Text(IDS_FORMAT_NAME_INTEL_286)), std::string::npos);
}

TEST_F(FormatTest, RecognitionLooksAtTheStartWhateverTheFileAddress) {
    // Set before the file is opened. Seen from byte 2 the text would begin with "DF-1.4", so
    // finding the PDF text shows that the look starts at byte 0.
    FileDefaults().SetFileAddress(2);
    OpenText("%PDF-1.4 and more", FORMAT_BINARY);
    EXPECT_NE(Description().find(Text(IDS_INFO_PDF)), std::string::npos);
}

TEST_F(FormatTest, OddOrEvenBytesSkipTheRecognition) {
    // The odd bytes of this text begin "PF14", which no longer holds the signature.
    FileDefaults().SetByteSelect(BYTESEL_ODD);
    OpenText("%PDF-1.4 and more", FORMAT_BINARY);
    EXPECT_EQ(Description().find(Text(IDS_INFO_PDF)), std::string::npos);
    // The heading that starts the description in the cases above is missing too, not just the
    // finding.
    EXPECT_EQ(Description().find(Text(IDS_INFO_OPENED_AS_BINARY)), std::string::npos);
}

} // namespace
