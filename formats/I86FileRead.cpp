/*
 * Dispatches each record by type and loads the two data kinds by different routes. Enumerated data
 * goes straight to ReadDataRecord, while iterated data is first read whole, checked and parsed,
 * and then only the span the wanted pages need is expanded into StoreByte. Both take their load
 * address from ReadRecordHead.
 */
#include "formats/I86FileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/IteratedData.h"

#include <algorithm>

namespace {
enum RecordType : int {
    RECORD_ENUMERATED = 0x84,
    RECORD_ITERATED = 0x86,
    RECORD_MODULE_END = 0x8A,
};

bool IsOverlayType(int type) { return type == 0x6E || type == 0x76 || type == 0x78; }

bool IsOtherKnownType(int type) {
    switch (type) {
    case 0x70:
    case 0x72:
    case 0x74:
    case 0x7A:
    case 0x7C:
    case 0x7E:
    case 0x80:
    case 0x82:
    case 0x88:
    case 0x8C:
    case 0x8E:
    case 0x90:
    case 0x92:
    case 0x94:
    case 0x96:
    case 0x98:
    case 0x9A:
    case 0x9C: return true;
    default: return false;
    }
}
} // namespace

CI86FileRead::CI86FileRead(CObjFile* buffer, const char* path) : CAbsObjFileRead(buffer, path) {
    SetFormat(FORMAT_INTEL_8086);
}

int CI86FileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = BeginParse();
    bool wantFirst = firstPage >= 0, wantSecond = secondPage >= 0;
    SetRecordsFound(0);
    if (int r = ReadRecords(
            [&](int type, bool& ended) { return ParseRecord(type, wantFirst, wantSecond, ended); }))
        return r;
    int result = compose ? CFormatRules::CloseDiagnostics(*this) : PARSE_OK;
    SetInfoComposed(1);
    return result;
}

int CI86FileRead::ParseRecord(int type, bool wantFirst, bool wantSecond, bool& ended) {
    if (IsOverlayType(type))
        return PARSE_OVERLAYS;
    if (type == RECORD_ENUMERATED)
        return ReadEnumerated(wantFirst, wantSecond);
    if (type == RECORD_ITERATED)
        return ReadIterated(wantFirst, wantSecond);
    if (type == RECORD_MODULE_END)
        ended = true;
    else if (!IsOtherKnownType(type))
        return PARSE_FORMAT_RULE;
    return SkipRecord();
}

// The length also counts the 3 bytes read here and the checksum, so callers pass a shortest of at
// least 4 to keep their length - 4u from wrapping.
int CI86FileRead::ReadRecordHead(uint16_t shortest, uint16_t& length, uint32_t& address) {
    uint16_t frame = 0;
    uint8_t offset = 0;
    if (int r = ReadBinWord(length))
        return r;
    if (length < shortest)
        return PARSE_NOT_THIS_FORMAT;
    if (int r = ReadBinWord(frame))
        return r;
    if (int r = ReadBinByte(offset))
        return r;
    // Frame 0x1234 with offset 5 gives 0x12345. The offset is a full byte and may exceed 15, so
    // the highest address is 0x1000EF.
    address = frame * 16u + offset;
    return PARSE_OK;
}

int CI86FileRead::ReadEnumerated(bool wantFirst, bool wantSecond) {
    uint16_t length = 0;
    uint32_t address = 0;
    if (int r = ReadRecordHead(4, length, address))
        return r;
    return ReadDataRecord(address, length - 4u, wantFirst, wantSecond);
}

int CI86FileRead::ReadIterated(bool wantFirst, bool wantSecond) {
    uint16_t length = 0;
    uint32_t address = 0;
    if (int r = ReadRecordHead(9, length, address))
        return r;
    std::vector<uint8_t> blocks;
    if (int r = ReadBytes(length - 4u, blocks))
        return r;
    // The checksum is verified before the blocks are parsed, so a damaged record is not expanded.
    if (int r = ReadChecksum())
        return r;
    CIteratedData iterated;
    if (int r = iterated.Parse(blocks.data(), blocks.size()))
        return r;
    uint64_t end = address + iterated.ExpandedSize();
    if (end > CFormatRules::kAddressSpace)
        return PARSE_TOO_BIG;
    // The range takes in the whole expansion, even the part outside the wanted pages.
    if (int r = CFormatRules::WidenRange(*this, address, end))
        return r;
    uint64_t lo = 0, hi = 0;
    // Both bounds are narrowed to 32 bits below: lo must already fit, and hi is capped, since
    // 0x100000000 would otherwise become 0.
    if (CFormatRules::WantedFileSpan(*this, wantFirst, wantSecond, lo, hi) && lo <= hi &&
        lo < CFormatRules::kAddressSpace) {
        iterated.Expand(
            address, static_cast<uint32_t>(lo),
            static_cast<uint32_t>(std::min<uint64_t>(hi, 0xFFFFFFFF)),
            [&](uint32_t at, uint8_t value) { StoreByte(value, at, wantFirst, wantSecond); });
    }
    // Set even when nothing was stored because no wanted page overlaps the record.
    SetRecordsFound(1);
    return PARSE_OK;
}
