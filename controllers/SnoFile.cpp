#include "controllers/SnoFile.h"

#include "controllers/SerialEncoding.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kEndOfText = 0x1A;
constexpr size_t kMagicAt = 40, kReservedAt = 58, kCountAt = 62;
constexpr uint16_t kOldWordWidth = 1u << 10;
constexpr uint16_t kOldMsFirst = 1u << 5;
constexpr uint16_t kOldInverse = 1u << 3;
// Adjust field 2 is an old two-byte field, still read.
constexpr int kLargestAdjust = 2;

class CReader {
public:
    explicit CReader(const std::string& bytes) : m_bytes(bytes) {}
    bool Has(size_t at, size_t count) const {
        return at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    uint8_t Byte(size_t at) const { return static_cast<uint8_t>(m_bytes[at]); }
    uint16_t Word(size_t at) const { return static_cast<uint16_t>(Byte(at) << 8 | Byte(at + 1)); }
    uint32_t Dword(size_t at) const { return uint32_t{Word(at)} << 16 | Word(at + 2); }

private:
    const std::string& m_bytes;
};

void PutWord(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void PutDword(std::string& out, uint32_t value) {
    PutWord(out, value >> 16);
    PutWord(out, value & 0xFFFF);
}

// The entry headers and their data; false when one does not fit the model or the file.
bool ReadEntries(const CReader& file, SnoContents& contents) {
    if (contents.entryCount > SnoContents::kMaxEntries ||
        !file.Has(CSnoFile::kHeaderSize, contents.entryCount * CSnoFile::kEntryHeaderSize))
        return false;
    for (size_t i = 0; i < contents.entryCount; ++i) {
        const size_t at = CSnoFile::kHeaderSize + i * CSnoFile::kEntryHeaderSize;
        SerialEntry& entry = contents.entries[i];
        entry.kind = file.Word(at);
        entry.reserved = file.Dword(at + 2);
        entry.length = file.Word(at + 6);
        entry.offset = file.Dword(at + 8);
        entry.address = file.Dword(at + 12);
        // Entry 0 is text: its field keeps a terminating zero after it.
        const size_t room = i == 0 ? SerialEntry::kDataSize - 1 : SerialEntry::kDataSize;
        if (entry.length > room || !file.Has(entry.offset, entry.length))
            return false;
        entry.data.fill(0);
        for (size_t b = 0; b < entry.length; ++b)
            entry.data[b] = file.Byte(entry.offset + b);
    }
    return true;
}

// Version 1 kept PIC numbers with the two bytes of each word the other way round.
void ConvertVersion1(SnoContents& contents) {
    contents.fileVersion = 2;
    contents.magic = "SNO";
    if (((contents.settings >> 7) & 7) != SERIAL_PIC)
        return;
    contents.settings |= kOldWordWidth;
    SerialEntry& text = contents.entries[0];
    for (size_t p = 0; p + 4 <= text.length; p += 4) {
        std::swap(text.data[p], text.data[p + 2]);
        std::swap(text.data[p + 1], text.data[p + 3]);
    }
}

void ConvertVersion2(SnoContents& contents) {
    const uint16_t old = contents.settings;
    const int length = contents.entries[1].length;
    CSerialEncoding word;
    word.SetWordWidth(old & kOldWordWidth);
    word.SetFormat((old >> 7) & 7);
    word.SetMsFirst(old & kOldMsFirst);
    word.SetAdjust((old & kOldInverse) ? SERIAL_ADJUST_INVERSE : SERIAL_ADJUST_NONE);
    word.SetDecimal((old & 3) != 0 || word.GetFormat() == SERIAL_BCD);
    const bool wordOrder = (old & kOldWordWidth) || word.IsUnicode() || length % 2 == 0;
    word.SetMsByteFirst(wordOrder && word.GetFormat() != SERIAL_PIC && (old & kOldMsFirst));
    contents.settings = word.Word();
    contents.fileVersion = CSnoFile::kVersion;
    contents.magic = "SNO";
}

// The settings are those of a format the program offers: a known format, the base it
// forces, PIC mode in words without an adjust field, a known adjust field, "Auto Program:"
// on or off.
bool SettingsValid(const SnoContents& contents) {
    const CSerialEncoding encoding(contents.settings);
    CSerialEncoding forced = encoding;
    forced.ApplyBaseRule();
    const bool pic = encoding.GetFormat() == SERIAL_PIC;
    return encoding.GetFormat() <= SERIAL_UNICODE_HEX &&
           forced.IsDecimal() == encoding.IsDecimal() &&
           (!pic || (encoding.IsWordWidth() && encoding.GetAdjust() == SERIAL_ADJUST_NONE)) &&
           encoding.GetAdjust() <= kLargestAdjust && contents.mode <= 1;
}

// The entries are what the settings make of a number: as many bytes as the format takes (an
// even count where it stores words), a text of exactly the characters those bytes need, in
// the digits of its base, whose number fits the bytes, and the adjust field in an entry of its
// own, as long as the format gives. Anything else would put other bytes into the device than
// the label shows, or put them where the file never said.
bool EntriesValid(const SnoContents& contents) {
    const CSerialEncoding encoding(contents.settings);
    const int n = contents.entries[1].length;
    const bool words = encoding.IsWordWidth() || encoding.IsUnicode();
    if (contents.entryCount < 2 || contents.entryCount > 3 || n < 1 ||
        n > encoding.GetMaxLength() || (words && n % 2 != 0))
        return false;
    const SerialEntry& text = contents.entries[0];
    if (text.length != encoding.GetTextLength(n))
        return false;
    const std::string digits(text.data.begin(), text.data.begin() + text.length);
    std::vector<uint8_t> bytes;
    if (!encoding.IsTextValid(digits, text.length) || !encoding.Encode(digits, n, bytes))
        return false;
    const int adjust = encoding.GetAdjustLength(n);
    return adjust == 0 || (contents.entryCount == 3 && contents.entries[2].length == adjust);
}

bool Valid(const SnoContents& contents) {
    return SettingsValid(contents) && EntriesValid(contents);
}

} // namespace

CSnoFile::ParseResult CSnoFile::Parse(const std::string& bytes, SnoContents& contents) {
    const CReader file(bytes);
    if (!file.Has(0, kHeaderSize))
        return PARSE_INVALID;
    contents.description.clear();
    for (size_t i = 0; i < SnoContents::kDescriptionSize; ++i) {
        const char c = bytes[i];
        if (c == 0 || c == kEndOfText)
            break;
        contents.description += c;
    }
    contents.programVersion = file.Word(32);
    contents.fileVersion = file.Word(34);
    contents.settings = file.Word(36);
    contents.mode = file.Word(38);
    contents.magic = bytes.substr(kMagicAt, 3);
    contents.reserved = file.Dword(kReservedAt);
    contents.entryCount = file.Word(kCountAt);
    if (!ReadEntries(file, contents))
        return PARSE_INVALID;
    if (contents.fileVersion == kVersion && contents.magic == "SNO")
        return Valid(contents) ? PARSE_OK : PARSE_INVALID;
    if (contents.fileVersion != 1 && contents.fileVersion != 2)
        return PARSE_INVALID;
    // An old file is judged as it would be converted: nobody is asked to convert a file that
    // is refused afterwards.
    SnoContents converted = contents;
    Convert(converted);
    return Valid(converted) ? PARSE_OLD_VERSION : PARSE_INVALID;
}

void CSnoFile::Convert(SnoContents& contents) {
    if (contents.fileVersion == 1)
        ConvertVersion1(contents);
    if (contents.fileVersion == 2)
        ConvertVersion2(contents);
}

std::string CSnoFile::Serialise(SnoContents& contents) {
    const size_t count = std::min<size_t>(contents.entryCount, SnoContents::kMaxEntries);
    uint32_t offset = static_cast<uint32_t>(kHeaderSize + count * kEntryHeaderSize);
    for (size_t i = 0; i < count; ++i) {
        SerialEntry& entry = contents.entries[i];
        entry.length =
            static_cast<uint16_t>(std::min<size_t>(entry.length, SerialEntry::kDataSize));
        entry.offset = offset;
        offset += entry.length;
    }
    std::string out = contents.description.substr(
        0, std::min(contents.description.find('\0'), SnoContents::kDescriptionSize));
    if (out.size() < SnoContents::kDescriptionSize)
        out += kEndOfText;
    out.resize(SnoContents::kDescriptionSize, '\0');
    PutWord(out, contents.programVersion);
    PutWord(out, contents.fileVersion);
    PutWord(out, contents.settings);
    PutWord(out, contents.mode);
    std::string magic = contents.magic;
    magic.resize(3, '\0');
    out += magic;
    out.append(15, '\0');
    PutDword(out, contents.reserved);
    PutWord(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const SerialEntry& entry = contents.entries[i];
        PutWord(out, entry.kind);
        PutDword(out, entry.reserved);
        PutWord(out, entry.length);
        PutDword(out, entry.offset);
        PutDword(out, entry.address);
    }
    for (size_t i = 0; i < count; ++i) {
        const SerialEntry& entry = contents.entries[i];
        out.append(reinterpret_cast<const char*>(entry.data.data()), entry.length);
    }
    return out;
}
