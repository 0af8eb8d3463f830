/*
 * Checks and consumes length-prefixed binary records. Bytes pass through ReadBinByte into one
 * running sum, which ReadRecords restarts before each type byte, so the closing test covers the
 * whole record. A nonzero result from any step is returned at once.
 */
#include "formats/AbsObjFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

bool CAbsObjFileRead::RecordFramedAt(const uint8_t* data, uint32_t n) {
    if (n < 3)
        return false;
    const uint32_t length = data[1] | uint32_t{data[2]} << 8;
    // The bytes 02 01 00 FD give length 1, need n of at least 4, and sum to 0x100, which passes.
    if (uint64_t{length} + 3 > n)
        return false;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length + 3; ++i)
        sum += data[i];
    return (sum & 0xFF) == 0;
}

bool CAbsObjFileRead::BeginParse() {
    bool compose = StartComposing();
    SeekTo(0);
    return compose;
}

int CAbsObjFileRead::SkipRecord() {
    uint16_t length = 0;
    if (int r = ReadBinWord(length))
        return r;
    if (int r = SkipBytes(length))
        return r;
    // The length counts the checksum byte, already skipped here; ReadChecksum would consume the
    // next record's first byte.
    return CheckChecksum();
}

int CAbsObjFileRead::SkipBytes(uint32_t n) {
    uint8_t byte = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (int r = ReadBinByte(byte))
            return r;
    return PARSE_OK;
}

int CAbsObjFileRead::ReadBytes(uint32_t n, std::vector<uint8_t>& bytes) {
    bytes.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i)
        if (int r = ReadBinByte(bytes[i]))
            return r;
    return PARSE_OK;
}

int CAbsObjFileRead::ReadData(uint32_t address, uint32_t n, bool wantFirst, bool wantSecond) {
    // The end is computed in 64 bits: 0xFFFFFFF0 + 0x20 gives 0x100000010, not a wrapped 0x10.
    if (int r = CFormatRules::WidenRange(*this, address, uint64_t{address} + n))
        return r;
    uint8_t byte = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (int r = ReadBinByte(byte))
            return r;
        StoreByte(byte, address + i, wantFirst, wantSecond);
    }
    return PARSE_OK;
}

int CAbsObjFileRead::ReadDataRecord(uint32_t address, uint32_t n, bool wantFirst, bool wantSecond) {
    if (int r = ReadData(address, n, wantFirst, wantSecond))
        return r;
    if (int r = ReadChecksum())
        return r;
    // Reached only after the checksum passes, though the bytes are already stored.
    SetRecordsFound(1);
    return PARSE_OK;
}

int CAbsObjFileRead::ReadChecksum() {
    uint8_t byte = 0;
    if (int r = ReadBinByte(byte))
        return r;
    return CheckChecksum();
}
