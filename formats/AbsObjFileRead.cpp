#include "formats/AbsObjFileRead.h"

#include "formats/FormatRules.h"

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
    if (int r = CFormatRules::WidenRange(*this, uint64_t{address} + n))
        return r;
    uint8_t byte = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (int r = ReadBinByte(byte))
            return r;
        StoreByte(byte, address + i, wantFirst, wantSecond);
    }
    return PARSE_OK;
}

int CAbsObjFileRead::ReadChecksum() {
    uint8_t byte = 0;
    if (int r = ReadBinByte(byte))
        return r;
    return CheckChecksum();
}
