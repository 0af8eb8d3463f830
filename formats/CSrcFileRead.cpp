/*
 * Picks the byte constants out of one line at a time and stops at the first error.
 */
#include "formats/CSrcFileRead.h"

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
        // A plain 0 or 10 fails here. At the line's end p[1] is the terminator, still inside the
        // string.
        if (p[1] != 'X')
            return PARSE_COUNT_EXHAUSTED;
        p += 2;
        uint32_t value = 0;
        if (int r = ScanByteValue(p, value))
            return r;
        if (int r = StoreValue(value))
            return r;
    }
    return PARSE_OK;
}
