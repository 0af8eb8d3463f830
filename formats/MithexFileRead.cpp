/*
 * Reads Intel hex records and interleaves the two halves of their address space into program words
 * in the buffer. ParsePages looks for each colon and passes the record to ParseRecord, which keeps
 * the address bases or sends data on to ReadDataRecord. That method widens the range, stores byte
 * by byte and then tests the checksum. The loop stops at an end record or at the first error, and
 * input that runs out before an end record is an error.
 */
#include "formats/MithexFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/IntelRecordTypes.h"

namespace {
constexpr uint64_t kUpperHalf = 0x1000;

// The file address a record byte is stored at: the odd byte of its word in the lower half of
// the record space, the even byte in the upper half.
uint64_t FileAddressOf(uint64_t recordAddress) {
    // Record address 0x0005 goes to byte 11 and 0x1005 to byte 10, the two halves of word 5.
    return recordAddress < kUpperHalf ? 2 * recordAddress + 1 : 2 * (recordAddress - kUpperHalf);
}
} // namespace

CMithexFileRead::CMithexFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_M34280_HEX);
}

int CMithexFileRead::CheckRecordSum() const {
    return (GetChecksum() & 0xFF) != 0 ? PARSE_BAD_CHECKSUM : PARSE_OK;
}

int CMithexFileRead::ParsePages(int firstPage, int secondPage) {
    SeekTo(0);
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    bool compose = StartComposing();
    SetRecordsFound(0);
    ParseState state;
    state.wantFirst = firstPage >= 0;
    state.wantSecond = secondPage >= 0;
    while (!state.ended) {
        // A file must end with its end record.
        int c = ReadChar();
        if (c < 0)
            return PARSE_EOF_IN_BINARY;
        if (c != ':')
            continue;
        if (int r = ParseRecord(state))
            return r;
    }
    return CFormatRules::EndParse(*this, compose);
}

int CMithexFileRead::ParseRecord(ParseState& state) {
    // The sum starts after the colon, so it takes in the count, offset, type, contents and
    // checksum byte, which together must give a low byte of 0.
    ResetChecksum();
    uint8_t count = 0, type = 0;
    uint16_t offset = 0, word = 0;
    if (int r = ReadHexByte(count))
        return r;
    if (int r = ReadHexWord(offset))
        return r;
    if (int r = ReadHexByte(type))
        return r;
    switch (type) {
    case IHEX_DATA:
        // A data record without bytes ends the file just as an end record does; in both cases the
        // checksum is not read.
        if (count == 0) {
            state.ended = true;
            return PARSE_OK;
        }
        // Both bases stay in force until a later record replaces them, and they add up: linear 1,
        // segment 0x10 and offset 5 give 0x10105.
        return ReadDataRecord(state.linearBase * 0x10000u + state.segmentBase * 16u + offset, count,
                              state);
    case IHEX_END: state.ended = true; return PARSE_OK;
    case IHEX_SEGMENT:
    case IHEX_LINEAR:
        if (int r = ReadHexWord(word))
            return r;
        (type == IHEX_SEGMENT ? state.segmentBase : state.linearBase) = word;
        return ReadChecksum();
    case IHEX_START_SEGMENT:
    case IHEX_START_LINEAR:
        if (count != 0) {
            for (int i = 0; i < 2; ++i)
                if (int r = ReadHexWord(word))
                    return r;
        }
        return ReadChecksum();
    default: return PARSE_COUNT_EXHAUSTED;
    }
}

int CMithexFileRead::ReadDataRecord(uint32_t address, uint32_t count, const ParseState& state) {
    if (FileAddressOf(uint64_t{address} + count) > CFormatRules::kAddressSpace)
        return PastAddressSpace(static_cast<uint32_t>(FileAddressOf(address)));
    WidenRange(address, count);
    int byteSelect = GetByteSelect();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t value = 0;
        // Read before the byte select is applied, because a skipped byte still has to be consumed
        // and counted in the sum.
        if (int r = ReadHexByte(value))
            return r;
        uint64_t recordAddress = uint64_t{address} + i;
        bool lower = recordAddress < kUpperHalf;
        // Odd bytes come only from the lower half, even bytes only from the upper half.
        if ((byteSelect == BYTESEL_ODD && !lower) || (byteSelect == BYTESEL_EVEN && lower))
            continue;
        StoreByte(value, static_cast<uint32_t>(FileAddressOf(recordAddress)), state.wantFirst,
                  state.wantSecond);
    }
    // The bytes are already stored when the checksum is tested; a mismatch ends the parse with an
    // error but does not take them back.
    if (int r = ReadChecksum())
        return r;
    SetRecordsFound(1);
    return PARSE_OK;
}

// Grows the range from 0 to the last address the record reaches, less the file offset, unless the
// range is already known. With one byte of each word selected, a word counts as one address: 16
// bytes at 0x1000 with the even select and offset 0 give 0 to 15. Otherwise a word counts as two,
// and the same record gives 0 to 31.
void CMithexFileRead::WidenRange(uint64_t a, uint32_t count) {
    if (IsRangeKnown())
        return;
    uint64_t offset = GetFileAddress();
    uint64_t end = a + count;
    uint64_t high = 0;
    switch (GetByteSelect()) {
    case BYTESEL_ODD:
        if (a >= kUpperHalf || end <= offset)
            return;
        high = end - offset - 1;
        break;
    case BYTESEL_EVEN:
        if (a < kUpperHalf || end - kUpperHalf <= offset)
            return;
        high = end - offset - kUpperHalf - 1;
        break;
    default: {
        // One past the last byte of the record's last word, whichever half the record fills.
        uint64_t e = a < kUpperHalf ? 2 * end : 2 * (end - kUpperHalf);
        if (e <= offset)
            return;
        high = e - offset - 1;
    }
    }
    GetBuffer()->IncludeRange(0, static_cast<uint32_t>(high));
}

int CMithexFileRead::ReadChecksum() {
    uint8_t checksum = 0;
    if (int r = ReadHexByte(checksum))
        return r;
    return CheckRecordSum();
}
