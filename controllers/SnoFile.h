#pragma once
// The serial-number control file (".sno"), all numbers big-endian: a 64-byte header
// (description, program version, file version, settings word, mode, "SNO", the reserved word
// and the entry count), 16-byte entry headers (kind, reserved, length, data offset, device
// address), then the entries' data. Entry 0 holds the next number as text, entry 1 the bytes
// it becomes in the device, entry 2 the adjust field. Files of versions 1 and 2 convert to
// version 3.

#include <array>
#include <cstdint>
#include <string>

struct SerialEntry {
    static constexpr size_t kDataSize = 33;
    uint16_t kind = 0;
    uint32_t reserved = 0;
    uint16_t length = 0;
    uint32_t offset = 0;
    uint32_t address = 0;
    std::array<uint8_t, kDataSize> data{};
};

struct SnoContents {
    static constexpr size_t kDescriptionSize = 32;
    static constexpr size_t kMaxEntries = 4;
    std::string description; // at most kDescriptionSize characters
    uint16_t programVersion = 0;
    uint16_t fileVersion = 3;
    uint16_t settings = 0;
    uint16_t mode = 0;
    std::string magic = "SNO";
    uint32_t reserved = 0;
    uint16_t entryCount = 2;
    std::array<SerialEntry, kMaxEntries> entries{};
};

class CSnoFile {
public:
    enum ParseResult {
        PARSE_OK,          // a version-3 file
        PARSE_OLD_VERSION, // version 1 or 2: readable once converted
        PARSE_INVALID,     // another version, or a file cut short or with impossible entries
    };
    static constexpr uint16_t kVersion = 3;
    static constexpr size_t kHeaderSize = 64;
    static constexpr size_t kEntryHeaderSize = 16;
    // The most a file written here holds: every entry the model keeps, each full.
    static constexpr size_t kLargestFile =
        kHeaderSize + SnoContents::kMaxEntries * (kEntryHeaderSize + SerialEntry::kDataSize);

    // Reads a file's bytes over the contents, which hold the defaults of what the file does
    // not give. Invalid: data past the end of the file, an entry count other than 2 or 3, an
    // unknown format or adjust field, a base or width the format does not allow, a mode
    // other than 0 or 1, a length of bytes the format does not take, a text in entry 0 of
    // another length, with characters outside its base's upper-case digits or a number too
    // large for its bytes, or an adjust field without its entry. An old file is judged as
    // it would be converted.
    static ParseResult Parse(const std::string& bytes, SnoContents& contents);
    // A file of version 1 or 2 as version 3: the settings word rebuilt, and PIC numbers of
    // version 1 reordered.
    static void Convert(SnoContents& contents);
    // The file's bytes; the entries' data offsets are recomputed (data right after the
    // headers, entry by entry).
    static std::string Serialise(SnoContents& contents);
};
