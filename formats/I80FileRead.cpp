/*
 * Walks the module record by record: ParsePages hands ReadRecords a callback, and ParseRecord
 * picks the handler by type. Each handler has to consume its record through the checksum, or the
 * next type byte would be taken from the wrong place. The ended flag carries the module end back
 * to the loop, and a nonzero result leaves before the closing report.
 */
#include "formats/I80FileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

#include <algorithm>
#include <string>

namespace {
// The length byte allows names of up to 255 characters; longer ones than this are cut and marked
// with dots.
constexpr size_t kNameShown = 128;

enum RecordType : int {
    RECORD_MODULE_HEADER = 0x02,
    RECORD_MODULE_END = 0x04,
    RECORD_CONTENT = 0x06,
};

// Types that are skipped without being interpreted; a type neither here nor handled in ParseRecord
// fails the parse.
bool IsOtherKnownType(int type) {
    switch (type) {
    case 0x08:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x16:
    case 0x18:
    case 0x20:
    case 0x22:
    case 0x24:
    case 0x26:
    case 0x28:
    case 0x2A:
    case 0x2C:
    case 0x2E: return true;
    default: return false;
    }
}
} // namespace

CI80FileRead::CI80FileRead(CObjFile* buffer, const char* path) : CAbsObjFileRead(buffer, path) {
    SetFormat(FORMAT_INTEL_8080);
}

int CI80FileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = BeginParse();
    bool wantFirst = firstPage >= 0, wantSecond = secondPage >= 0;
    SetRecordsFound(0);
    if (int r = ReadRecords([&](int type, bool& ended) {
            return ParseRecord(type, compose, wantFirst, wantSecond, ended);
        }))
        return r;
    int result = PARSE_OK;
    if (compose) {
        GetBuffer()->AppendDescriptionText("\r\n");
        result = CFormatRules::CloseDiagnostics(*this);
    }
    SetInfoComposed(1);
    return result;
}

int CI80FileRead::ParseRecord(int type, bool compose, bool wantFirst, bool wantSecond,
                              bool& ended) {
    switch (type) {
    case RECORD_MODULE_HEADER: return ReadModuleHeader(compose);
    case RECORD_CONTENT: return ReadContent(wantFirst, wantSecond);
    // The end record is still read through, so an error in it is returned even though ended is
    // set.
    case RECORD_MODULE_END: ended = true; return SkipRecord();
    default: return IsOtherKnownType(type) ? SkipRecord() : PARSE_FORMAT_RULE;
    }
}

int CI80FileRead::ReadModuleHeader(bool compose) {
    uint16_t length = 0;
    uint8_t nameLength = 0;
    if (int r = ReadBinWord(length))
        return r;
    // Keeps length - 1u below from wrapping to a huge read.
    if (length < 1)
        return PARSE_COUNT_EXHAUSTED;
    if (int r = ReadBinByte(nameLength))
        return r;
    // The name must lie inside its record.
    if (nameLength > length - 1)
        return PARSE_FORMAT_RULE;
    // Takes everything after the name length byte, checksum included, so CheckChecksum needs no
    // further read. A length of 19 leaves 18 bytes here: a 15-character name, 2 more bytes and the
    // checksum.
    std::vector<uint8_t> rest;
    if (int r = ReadBytes(length - 1u, rest))
        return r;
    if (compose) {
        std::string name(rest.begin(), rest.begin() + std::min<size_t>(nameLength, kNameShown));
        if (nameLength > kNameShown)
            name += "...";
        GetBuffer()->SetDescription(name.c_str());
    }
    return CheckChecksum();
}

int CI80FileRead::ReadContent(bool wantFirst, bool wantSecond) {
    uint16_t length = 0, offset = 0;
    uint8_t segment = 0;
    if (int r = ReadBinWord(length))
        return r;
    // Segment (1), offset (2) and checksum (1) are counted in the length, so 4 is a record without
    // data and less would wrap the subtraction below.
    if (length < 4)
        return PARSE_COUNT_EXHAUSTED;
    if (int r = ReadBinByte(segment))
        return r;
    // Only absolute content can be loaded.
    if (segment != 0)
        return PARSE_NOT_THIS_FORMAT;
    if (int r = ReadBinWord(offset))
        return r;
    return ReadDataRecord(offset, length - 4u, wantFirst, wantSecond);
}
