/*
 * Reads the file in three steps over one running checksum: the header yields the number of block
 * bytes, the block loop uses up exactly that many, and the last byte closes the sum. A nonzero
 * result from a step ends ParsePages at once, before the information is marked as composed.
 */
#include "formats/I286FileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

namespace {
constexpr uint8_t kRecordType = 0xA2;
constexpr uint32_t kHeaderSize = 96;
constexpr uint32_t kBlockHead = 5;
// Bytes between the record type and the length field, and after the length field.
constexpr uint32_t kBeforeLength = 83;
// The type byte, 83 bytes, the 4-byte length and these 8 make up the 96 of kHeaderSize, so these
// constants must change together.
constexpr uint32_t kAfterLength = 8;
} // namespace

CI286FileRead::CI286FileRead(CObjFile* buffer, const char* path) : CAbsObjFileRead(buffer, path) {
    SetFormat(FORMAT_INTEL_80286);
}

int CI286FileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = BeginParse();
    // Reset once only, because the sum runs over the header and all blocks.
    ResetChecksum();
    uint32_t blockBytes = 0;
    if (int r = ReadHeader(blockBytes))
        return r;
    if (int r = ReadBlocks(blockBytes, firstPage >= 0, secondPage >= 0))
        return r;
    if (int r = ReadChecksum())
        return r;
    int result = PARSE_OK;
    if (compose) {
        CFormatRules::RangeWarning(*this);
        result = GetBuffer()->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
    }
    SetInfoComposed(1);
    return result;
}

int CI286FileRead::ReadHeader(uint32_t& blockBytes) {
    uint8_t type = 0;
    if (int r = ReadBinByte(type))
        return r;
    if (type != kRecordType) {
        GetBuffer()->AppendDescription(IDS_INFO_NO_RECORD);
        return PARSE_NOT_THIS_FORMAT;
    }
    uint32_t length = 0;
    if (int r = SkipBytes(kBeforeLength))
        return r;
    if (int r = ReadBin32(length))
        return r;
    if (int r = SkipBytes(kAfterLength))
        return r;
    // Checked before the unsigned subtraction, which would wrap to a huge block size; exactly 96
    // means no blocks.
    if (length < kHeaderSize)
        return PARSE_FORMAT_RULE;
    blockBytes = length - kHeaderSize;
    return PARSE_OK;
}

int CI286FileRead::ReadBlocks(uint32_t remaining, bool wantFirst, bool wantSecond) {
    while (remaining != 0) {
        uint32_t address = 0;
        uint16_t count = 0;
        if (remaining < kBlockHead)
            return PARSE_FORMAT_RULE;
        if (int r = ReadBin24(address))
            return r;
        if (int r = ReadBinWord(count))
            return r;
        // With 10 bytes remaining and a count of 6, the block needs 11 and is refused; this also
        // keeps the subtraction from wrapping past the loop's zero test.
        if (remaining < kBlockHead + count)
            return PARSE_FORMAT_RULE;
        remaining -= kBlockHead + count;
        if (int r = ReadData(address, count, wantFirst, wantSecond))
            return r;
        SetRecordsFound(1);
    }
    return PARSE_OK;
}
