#pragma once
// Reader of Tektronix hex files (format 17): records "/AAAANNHH<data>DD" with a 16-bit
// address, a byte count, a nibble sum of address and count and a nibble sum of the data
// (CThexRecord); a record with count 0 ends the file and must be there. Records after it (files
// joined one after another) are read too, and the file information says so.

#include "formats/TextFileRead.h"

class CThexRecord;

class CThexFileRead : public CTextFileRead {
public:
    CThexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    struct ParseState {
        bool terminated = false;
        bool afterEnd = false;
    };

    int ParseRecords(ParseState& state, bool wantFirst, bool wantSecond);
    int StoreRecord(const CThexRecord& record, bool wantFirst, bool wantSecond);
};
