#pragma once
// Reader of C source data (format 10): every "0x" constant of the file, in order, is one byte
// at the next address from 0. Other characters are passed over, but a "0" must start a "0x"
// constant.

#include "formats/ListingFileRead.h"

class CCSrcFileRead : public CListingFileRead {
public:
    CCSrcFileRead(CObjFile* buffer, const char* path);

protected:
    int ScanLine(const char* line) override;
};
