#include "formats/CSrcFileRead.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

CCSrcFileRead::CCSrcFileRead(CObjFile* buffer, const char* path) : CListingFileRead(buffer, path) {
    SetFormat(FORMAT_C_SOURCE);
}

int CCSrcFileRead::ScanLine(const char* line) {
    const char* p = line;
    while (*p == ' ')
        ++p;
    while (*p) {
        if (*p != '0') {
            ++p;
            continue;
        }
        if (p[1] != 'X')
            return PARSE_COUNT_EXHAUSTED;
        p += 2;
        uint32_t value = 0;
        for (; HexDigit(*p) >= 0; ++p) {
            value = value * 16 + static_cast<uint32_t>(HexDigit(*p));
            if (value > 0xFF)
                return PARSE_COUNT_EXHAUSTED;
        }
        if (int r = StoreValue(value))
            return r;
    }
    return PARSE_OK;
}
