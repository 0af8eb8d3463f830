#pragma once
// Reader of extended Tektronix hex files (format 18): records "%LLTCC" followed, for data
// records (type 6) and the termination record (type 8), by the length of the address in digits
// (1 to F), the address and the data (CEThxRecord); type 3 (symbols) is passed over. Records
// after a termination record (files joined one after another) are read too, and the file
// information says so.

#include "formats/TextFileRead.h"

class CEThxRecord;

class CEThxFileRead : public CTextFileRead {
public:
    CEThxFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    struct ParseState {
        bool terminated = false;
        bool afterEnd = false;
    };

    int ParseRecords(ParseState& state, bool wantFirst, bool wantSecond);
    int StoreRecord(const CEThxRecord& record, bool wantFirst, bool wantSecond);
    void ComposeReport(const ParseState& state);
};
