#pragma once
// Reader of Tektronix hex files (format 17): records "/AAAANNHH<data>DD" with a 16-bit
// address, a byte count, a nibble sum of address and count and a nibble sum of the data; a
// record with count 0 ends the file and must be there.

#include "formats/NibbleFileRead.h"

class CThexFileRead : public CNibbleFileRead {
public:
    CThexFileRead(CObjFile* buffer, const char* path);

    // The source stays open after a parse: a reload or a settings change parses it again
    // with this same reader.
    int ParsePages(int firstPage, int secondPage) override;

private:
    int ParseRecords(bool wantFirst, bool wantSecond);
};
