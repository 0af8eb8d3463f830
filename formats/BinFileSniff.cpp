// The file-type recognition of CBinFileRead: on the first parse of a binary image it tells the
// user, in the file information, what the start of the file looks like, so that a file opened
// in the wrong format says which format it is in.

#include "formats/BinFileRead.h"

#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "formats/AbsObjFileRead.h"
#include "formats/EThxRecord.h"
#include "formats/FormatRules.h"
#include "formats/FormatTable.h"
#include "formats/IhexFileRead.h"
#include "formats/MhexFileRead.h"
#include "formats/RecordText.h"
#include "formats/TexTokens.h"
#include "formats/ThexRecord.h"
#include "platform/TextUtil.h"

#include <cstring>
#include <iterator>

namespace {

// Text ids of the recognition report.
enum : uint32_t {
    IDS_TRY_THAT_FORMAT = 7001,
    IDS_FORMAT_APPEARS = 7002,
    IDS_WORD_DOC = 7010,
    IDS_RTF = 7011,
    IDS_WAV = 7013,
    IDS_EXECUTABLE = 7014,
    IDS_EXE_WINDOWS = 7015,
    IDS_EXE_DLL = 7016,
    IDS_EXE_VXD = 7017,
    IDS_START_AS_TEXT = 7018,
    IDS_MIDI = 7019,
    IDS_ZIP = 7020,
    IDS_GAMEBOY = 7023,
    IDS_IPS = 7030,
    IDS_GBA = 7035,
    IDS_BMP = 7036,
    IDS_PDF = 7037,
    IDS_JPEG = 7039,
    IDS_GIF = 7040,
    IDS_AVI = 7041,
    IDS_MPEG = 7042,
    IDS_MP3 = 7043,
};

// Format names (string ids) that the report names.
enum : uint32_t {
    NAME_INTEL_HEX = 1004,
    NAME_MOTOROLA = 1005,
    NAME_FREE_HEX = 1006,
    NAME_FREE_DEC = 1007,
    NAME_I80 = 1008,
    NAME_I86 = 1009,
    NAME_I286 = 1010,
    NAME_TEXAS_TAGS = 1011,
    NAME_TEKHEX = 1012,
    NAME_EXT_TEKHEX = 1013,
    NAME_JEDEC = 1014,
    NAME_POF = 1015,
};

// The bytes at an offset equal a signature; false when the data ends before its last byte.
bool Matches(const uint8_t* data, uint32_t n, uint32_t at, const void* sig, uint32_t len) {
    return static_cast<uint64_t>(at) + len <= n && std::memcmp(data + at, sig, len) == 0;
}

uint32_t DwordLE(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct CartType {
    uint8_t value;
    const char* name;
};

constexpr CartType kCartTypes[] = {
    {0x00, "ROM ONLY"},
    {0x01, "ROM+MBC1"},
    {0x02, "ROM+MBC1+RAM"},
    {0x03, "ROM+MBC1+RAM+BAT"},
    {0x05, "ROM+MBC2"},
    {0x06, "ROM+MBC2+BAT"},
    {0x08, "ROM+RAM"},
    {0x09, "ROM+RAM+BATT"},
    {0x0B, "ROM+MMM01"},
    {0x0C, "ROM+MMM01+SRAM"},
    {0x0D, "ROM+MMM01+SRAM+BATT"},
    {0x0F, "ROM+MBC3+TIMER+BATT"},
    {0x10, "ROM+MBC3+TIMER+RAM+BATT"},
    {0x11, "ROM+MBC3"},
    {0x12, "ROM+MBC3+RAM"},
    {0x13, "ROM+MBC3+RAM+BATT"},
    {0x19, "ROM+MBC5"},
    {0x1A, "ROM+MBC5+RAM"},
    {0x1B, "ROM+MBC5+RAM+BATT"},
    {0x1C, "ROM+MBC5+RUMBLE"},
    {0x1D, "ROM+MBC5+RUMBLE+SRAM"},
    {0x1E, "ROM+MBC5+RUMBLE+SRAM+BATT"},
    {0x1F, "Pocket Camera"},
    {0xFD, "Bandai TAMA5"},
    {0xFE, "Hudson HuC-3"},
    {0xFF, "Hudson HuC-1"},
};

const char* CartTypeName(uint8_t value) {
    for (const CartType& type : kCartTypes)
        if (type.value == value)
            return type.name;
    return "=unknown=";
}

const char* RomSizeName(uint8_t value) {
    static constexpr const char* kSizes[] = {"256K", "512K", "1M", "2M", "4M", "8M", "16M", "32M"};
    if (value < std::size(kSizes))
        return kSizes[value];
    switch (value) {
    case 0x52: return "9M";
    case 0x53: return "10M";
    case 0x54: return "12M";
    default: return "?k";
    }
}

const char* RamSizeName(uint8_t value) {
    static constexpr const char* kSizes[] = {"0K", "16K", "64K", "256K", "1M"};
    return value < std::size(kSizes) ? kSizes[value] : "?k";
}

// Byte classes of the text test.
enum TextClass : uint8_t {
    CLASS_CONTROL,
    CLASS_STX_ETX,
    CLASS_SPACE,
    CLASS_DIGIT,
    CLASS_HEX_LETTER,
    CLASS_PRINTABLE,
    CLASS_SEPARATOR,
};

// Text is what users' editors write: vertical tabs and form feeds space lines, and a byte above
// 7F is a character of Latin-1, Windows-1252 or UTF-8.
TextClass ClassOf(uint8_t c) {
    if (c == 0x02 || c == 0x03)
        return CLASS_STX_ETX;
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20)
        return CLASS_SPACE;
    if (c >= 0x80)
        return CLASS_PRINTABLE;
    if (c >= '0' && c <= '9')
        return CLASS_DIGIT;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
        return CLASS_HEX_LETTER;
    if (c == ',' || c == '-' || c == ':' || c == ';')
        return CLASS_SEPARATOR;
    if (c > 0x20 && c < 0x7F)
        return CLASS_PRINTABLE;
    return CLASS_CONTROL;
}

} // namespace

// The recognisers in the order they are tried; the first that matches ends the recognition.
// Records come first: a file whose text holds them before any byte no text holds is read by
// their reader, whatever its first bytes are.
const CBinFileRead::Recogniser CBinFileRead::kRecognisers[] = {
    &CBinFileRead::SniffIntelHex,
    &CBinFileRead::SniffMotorolaHex,
    &CBinFileRead::SniffPdf,
    &CBinFileRead::SniffIntel80Object,
    &CBinFileRead::SniffIntel86Object,
    &CBinFileRead::Sniff80286Object,
    &CBinFileRead::SniffTekHex,
    &CBinFileRead::SniffExtTekHex,
    &CBinFileRead::SniffTexasTags,
    &CBinFileRead::SniffPof,
    &CBinFileRead::SniffExecutable,
    &CBinFileRead::SniffWav,
    &CBinFileRead::SniffAvi,
    &CBinFileRead::SniffGif,
    &CBinFileRead::SniffMpeg,
    &CBinFileRead::SniffMp3,
    &CBinFileRead::SniffMidi,
    &CBinFileRead::SniffZip,
    &CBinFileRead::SniffWordDoc,
    &CBinFileRead::SniffRtf,
    &CBinFileRead::ReportGameBoyHeader,
    &CBinFileRead::ReportGbaHeader,
    &CBinFileRead::SniffIpsPatch,
    &CBinFileRead::SniffBmp,
    &CBinFileRead::SniffJpeg,
    &CBinFileRead::ClassifyText,
};

void CBinFileRead::RecogniseFileType(const uint8_t* data, uint32_t n) {
    for (Recogniser recogniser : kRecognisers)
        if ((this->*recogniser)(data, n))
            return;
}

// --- support operations -------------------------------------------------------------------

bool CBinFileRead::TakeDwordLE(const uint8_t* data, uint32_t n, uint32_t& pos, uint32_t& value) {
    if (static_cast<uint64_t>(pos) + 4 > n)
        return false;
    value = DwordLE(data + pos);
    pos += 4;
    return true;
}

// --- report helpers -----------------------------------------------------------------------

void CBinFileRead::AppendDump(const uint8_t* data, uint32_t n) {
    GetBuffer()->AppendDescriptionIdBytes(IDS_START_AS_TEXT, data, n);
}

int CBinFileRead::ReportFormat(uint32_t nameId, const uint8_t* data, uint32_t n) {
    // The format of that name that a file can be opened as.
    for (const FormatRow& row : CFormatTable::Rows())
        if (!m_nDetectedFormat && row.reader && row.nameId == nameId)
            m_nDetectedFormat = row.code;
    if (m_bDetectOnly)
        return 1;
    CObjFile* buffer = GetBuffer();
    buffer->AppendDescription(IDS_FORMAT_APPEARS);
    buffer->AppendDescription(nameId);
    buffer->AppendDescriptionText("\r\n");
    buffer->AppendDescription(IDS_TRY_THAT_FORMAT);
    AppendDump(data, n);
    ReportResult(2);
    return 1;
}

int CBinFileRead::ReportText(uint32_t textId) {
    GetBuffer()->AppendDescription(textId);
    return 1;
}

// --- record recognisers -------------------------------------------------------------------

// Records are recognised by their readers' own grammar, read from the file's text as the
// readers read it (CRecordText): a whole record with nothing but text before it. A comment
// first, any line ends, Latin-1 or UTF-16 text, a header whose checksum is wrong or records
// after a long preamble make no difference; their reader then takes the file or refuses it
// with its reason, as under the format's listed name. The whole file is looked at, not only
// its start.
int CBinFileRead::SniffIntelHex(const uint8_t* data, uint32_t n) {
    if (!CRecordText::HoldsRecord(*this, CIhexFileRead::Grammar()))
        return 0;
    return ReportFormat(NAME_INTEL_HEX, data, n);
}

int CBinFileRead::SniffMotorolaHex(const uint8_t* data, uint32_t n) {
    if (!CRecordText::HoldsRecord(*this, CMhexFileRead::Grammar()))
        return 0;
    return ReportFormat(NAME_MOTOROLA, data, n);
}

int CBinFileRead::SniffTekHex(const uint8_t* data, uint32_t n) {
    if (!CRecordText::HoldsRecord(*this, CThexRecord::Grammar()))
        return 0;
    return ReportFormat(NAME_TEKHEX, data, n);
}

int CBinFileRead::SniffExtTekHex(const uint8_t* data, uint32_t n) {
    if (!CRecordText::HoldsRecord(*this, CEThxRecord::Grammar()))
        return 0;
    return ReportFormat(NAME_EXT_TEKHEX, data, n);
}

int CBinFileRead::SniffTexasTags(const uint8_t* data, uint32_t n) {
    if (!CTexTokens::HoldsRecord(*this))
        return 0;
    return ReportFormat(NAME_TEXAS_TAGS, data, n);
}

// The Intel 8080 and 8086 object formats: the first record framed as their readers frame every
// record.
int CBinFileRead::SniffIntel80Object(const uint8_t* data, uint32_t n) {
    if (n < 1 || data[0] != 0x02 || !CAbsObjFileRead::RecordFramedAt(data, n))
        return 0;
    return ReportFormat(NAME_I80, data, n);
}

int CBinFileRead::SniffIntel86Object(const uint8_t* data, uint32_t n) {
    if (n < 1 || (data[0] != 0x80 && data[0] != 0x82) || !CAbsObjFileRead::RecordFramedAt(data, n))
        return 0;
    return ReportFormat(NAME_I86, data, n);
}

int CBinFileRead::Sniff80286Object(const uint8_t* data, uint32_t n) {
    // The length field is the four bytes at 84 to 87: a file of 87 bytes does not hold it.
    uint32_t pos = 84, length = 0;
    if (n < 1 || data[0] != 0xA2 || !TakeDwordLE(data, n, pos, length))
        return 0;
    if (static_cast<uint64_t>(length) + 1 != m_sniffFileLength)
        return 0;
    return ReportFormat(NAME_I286, data, n);
}

int CBinFileRead::SniffPof(const uint8_t* data, uint32_t n) {
    if (!Matches(data, n, 0, "POF", 3))
        return 0;
    return ReportFormat(NAME_POF, data, n);
}

// --- signatures of other kinds of file ------------------------------------------------------

int CBinFileRead::SniffPdf(const uint8_t* data, uint32_t n) {
    if (!Matches(data, n, 0, "%PDF", 4))
        return 0;
    ReportText(IDS_PDF);
    AppendDump(data, n);
    return 1;
}

int CBinFileRead::SniffExecutable(const uint8_t* data, uint32_t n) {
    if (!Matches(data, n, 0, "MZ", 2))
        return 0;
    ReportText(IDS_EXECUTABLE);
    // The offset of the new header, when the file reaches as far as its field (60 to 63).
    uint32_t pos = 60, header = 0;
    if (!TakeDwordLE(data, n, pos, header))
        header = 0;
    if (static_cast<uint64_t>(header) + 2 > n)
        return 1;
    if (Matches(data, n, header, "NE", 2))
        ReportText(IDS_EXE_WINDOWS);
    else if (Matches(data, n, header, "PE", 2))
        ReportText(IDS_EXE_DLL);
    else if (Matches(data, n, header, "LE", 2))
        ReportText(IDS_EXE_VXD);
    return 1;
}

int CBinFileRead::SniffWav(const uint8_t* data, uint32_t n) {
    bool match = Matches(data, n, 0, "RIFF", 4) && Matches(data, n, 8, "WAVE", 4);
    return match ? ReportText(IDS_WAV) : 0;
}

int CBinFileRead::SniffAvi(const uint8_t* data, uint32_t n) {
    bool match = Matches(data, n, 0, "RIFF", 4) && Matches(data, n, 8, "AVI ", 4);
    return match ? ReportText(IDS_AVI) : 0;
}

int CBinFileRead::SniffGif(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "GIF8", 4) ? ReportText(IDS_GIF) : 0;
}

int CBinFileRead::SniffMpeg(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "\x00\x00\x01\xBA", 4) ? ReportText(IDS_MPEG) : 0;
}

int CBinFileRead::SniffMp3(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "\xFF\xF3\xD0\xC8", 4) ? ReportText(IDS_MP3) : 0;
}

int CBinFileRead::SniffMidi(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "MThd", 4) ? ReportText(IDS_MIDI) : 0;
}

int CBinFileRead::SniffZip(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "PK", 2) ? ReportText(IDS_ZIP) : 0;
}

int CBinFileRead::SniffWordDoc(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) ? ReportText(IDS_WORD_DOC)
                                                                      : 0;
}

int CBinFileRead::SniffRtf(const uint8_t* data, uint32_t n) {
    if (!Matches(data, n, 0, "{\\rtf", 5))
        return 0;
    ReportText(IDS_RTF);
    AppendDump(data, n);
    return 1;
}

int CBinFileRead::SniffIpsPatch(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "PATCH", 5) ? ReportText(IDS_IPS) : 0;
}

int CBinFileRead::SniffBmp(const uint8_t* data, uint32_t n) {
    return Matches(data, n, 0, "BM", 2) ? ReportText(IDS_BMP) : 0;
}

int CBinFileRead::SniffJpeg(const uint8_t* data, uint32_t n) {
    bool match = Matches(data, n, 0, "\xFF\xD8", 2) && Matches(data, n, 6, "JFIF", 4);
    return match ? ReportText(IDS_JPEG) : 0;
}

// --- cartridge images ---------------------------------------------------------------------

int CBinFileRead::ReportGameBoyHeader(const uint8_t* data, uint32_t n) {
    if (n < 0x14E || !Matches(data, n, 0x104, "\xCE\xED\x66\x66\xCC\x0D\x00\x0B", 8))
        return 0;
    CObjFile* buffer = GetBuffer();
    auto add = [buffer](const std::string& text) { buffer->AppendDescriptionText(text.c_str()); };
    buffer->AppendDescription(IDS_GAMEBOY);
    char title[17] = {};
    std::memcpy(title, data + 0x134, 15);
    if (!(data[0x143] & 0x80))
        title[15] = static_cast<char>(data[0x143]);
    add(" ");
    add(title);
    add("\r\n");
    if (data[0x143] == 0xC0)
        add(" Only");
    else if (data[0x143] != 0x80)
        add(" Not");
    add(" Colour GB\n");
    if (data[0x146] == 3)
        add(" Super GB functions\r\n");
    add(" Cart type: ");
    add(CartTypeName(data[0x147]));
    add("\r\n");
    add(" ROM Size: ");
    add(RomSizeName(data[0x148]));
    add("bit\n");
    add(" RAM Size: ");
    add(RamSizeName(data[0x149]));
    add("bit\r\n");
    add(" Destination:");
    if (data[0x14A] != 0)
        add(" Not");
    add(" Japanese\r\n");
    unsigned sum = 0x19;
    for (uint32_t i = 0x134; i <= 0x14D; ++i)
        sum += data[i];
    add(" Complement ");
    add((sum & 0xFF) == 0 ? "Correct\r\n" : "Incorrect\r\n");
    return 1;
}

int CBinFileRead::ReportGbaHeader(const uint8_t* data, uint32_t n) {
    if (n < 0xC0 || !Matches(data, n, 4, "\x24\xFF\xAE\x51\x69\x9A\xA2\x21", 8))
        return 0;
    CObjFile* buffer = GetBuffer();
    auto add = [buffer](const std::string& text) { buffer->AppendDescriptionText(text.c_str()); };
    buffer->AppendDescription(IDS_GBA);
    char title[13] = {};
    std::memcpy(title, data + 0xA0, 12);
    add(" ");
    add(title);
    add("    ");
    add(Format(" Game Code: %c%c%c%c    ", data[0xAC], data[0xAD], data[0xAE], data[0xAF]));
    add(Format(" Game Version: %d\r\n", data[0xBC]));
    add(Format(" Maker Code: %c%c\r\n", data[0xB0], data[0xB1]));
    add(Format(" Main Unit: %02X   ", data[0xB3]));
    add(Format("Device Type: %02X\r\n", data[0xB4]));
    add(Format(" Checksum: %04X ", data[0xBE] * 256 + data[0xBF]));
    bool fixed = data[0xB2] == 0x96;
    for (uint32_t i = 0xB5; i <= 0xBB; ++i)
        fixed = fixed && data[i] == 0;
    add(" Fixed Values: ");
    add(fixed ? "OK   " : "Incorrect   ");
    unsigned sum = 0x19;
    for (uint32_t i = 0xA0; i <= 0xBD; ++i)
        sum += data[i];
    add(" Complement: ");
    add((sum & 0xFF) == 0 ? "OK\r\n" : "Incorrect\r\n");
    add(Format(" Start Addr: %08X\r\n", (DwordLE(data) & 0x7FFFFFF) * 4 + 8));
    return 1;
}

// --- plain text ---------------------------------------------------------------------------

int CBinFileRead::ClassifyText(const uint8_t* data, uint32_t n) {
    // The end-of-file mark of old systems, and any more of it, ends the text.
    uint32_t end = n;
    if (n == m_sniffFileLength)
        while (end > 0 && data[end - 1] == 0x1A)
            --end;
    bool seen[7] = {};
    for (uint32_t i = 0; i < end; ++i)
        seen[ClassOf(data[i])] = true;
    bool control = seen[CLASS_CONTROL], stx = seen[CLASS_STX_ETX], space = seen[CLASS_SPACE];
    bool digit = seen[CLASS_DIGIT], hex = seen[CLASS_HEX_LETTER], other = seen[CLASS_PRINTABLE];
    if (!control && !stx && space && digit && hex && !other)
        return ReportFormat(NAME_FREE_HEX, data, n);
    if (!control && !stx && space && digit && !hex && !other)
        return ReportFormat(NAME_FREE_DEC, data, n);
    if (!control && stx && space && digit && hex && other)
        return ReportFormat(NAME_JEDEC, data, n);
    if (!control && !stx && space) {
        ReportText(IDS_INFO_TEXT_FILE);
        AppendDump(data, n);
        return 1;
    }
    return 0;
}
