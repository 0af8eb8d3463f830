#pragma once
// Reader of assembler DB statements (format 9): "ORG" lines set the address of the next
// byte, "DB" lines hold byte values written as hexadecimal numbers ending in "H"; blank lines
// and lines starting with ";" are comments, and any other line breaks the format.

#include "formats/ListingFileRead.h"

class CDbFileRead : public CListingFileRead {
public:
    CDbFileRead(CObjFile* buffer, const char* path);

protected:
    // A broken line gives ParseResult 2. The source stays open, so a reload after the file
    // was mended reads it with this same reader.
    int ScanLine(const char* line) override;

private:
    int ScanBytes(const char* p);
    int ScanOrigin(const char* p);
};
