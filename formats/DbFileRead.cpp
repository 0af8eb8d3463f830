/*
 * Sorts each line by its first characters into a comment, a list of bytes or a new address.
 * ScanOrigin sets the address from which the values found by later ScanBytes calls are stored.
 */
#include "formats/DbFileRead.h"

#include "platform/TextUtil.h"

#include <cstring>

CDbFileRead::CDbFileRead(CObjFile* buffer, const char* path) : CListingFileRead(buffer, path) {
    SetFormat(FORMAT_ASM_HEX);
}

int CDbFileRead::ScanLine(const char* line) {
    const char* p = line;
    while (*p == ' ')
        ++p;
    if (*p == 0 || *p == ';')
        return PARSE_OK;
    if (std::strncmp(p, "DB ", 3) == 0)
        return ScanBytes(p + 3);
    if (std::strncmp(p, "ORG ", 4) == 0)
        return ScanOrigin(p + 4);
    return PARSE_COUNT_EXHAUSTED;
}

int CDbFileRead::ScanBytes(const char* p) {
    while (*p) {
        // Whatever is not a hexadecimal digit separates values, commas and blanks included.
        if (HexDigitValue(*p) < 0) {
            ++p;
            continue;
        }
        uint32_t value = 0;
        if (int r = ScanByteValue(p, value))
            return r;
        // p must now stand on the closing H, which the next turn passes over as a separator.
        if (*p != 'H')
            return PARSE_COUNT_EXHAUSTED;
        if (int r = StoreValue(value))
            return r;
    }
    return PARSE_OK;
}

int CDbFileRead::ScanOrigin(const char* p) {
    while (*p && HexDigitValue(*p) < 0)
        ++p;
    if (*p == 0)
        return PARSE_COUNT_EXHAUSTED;
    uint32_t address = 0;
    // High digits shift out beyond 32 bits, so the ninth digit in 0FFFF0000H, a leading 0, does no
    // harm.
    for (; HexDigitValue(*p) >= 0; ++p)
        address = address * 16 + static_cast<uint32_t>(HexDigitValue(*p));
    if (*p != 'H')
        return PARSE_COUNT_EXHAUSTED;
    SetAddress(address);
    return PARSE_OK;
}
