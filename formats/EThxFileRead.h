#pragma once
// Reader of extended Tektronix hex files (format 18): records "%LLTCC" followed, for data
// records (type 6), by the length of the address in digits (1 to F), the address and the data;
// type 3 (symbols) is passed over and type 8 ends the file. The checksum CC is the nibble sum of
// every other digit of the record.

#include "formats/NibbleFileRead.h"

class CEThxFileRead : public CNibbleFileRead {
public:
    CEThxFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    // Reads the records; terminated tells whether a termination record ended them.
    int ParseRecords(bool wantFirst, bool wantSecond, bool& terminated);
    int ParseDataRecord(uint32_t length, bool wantFirst, bool wantSecond);
    void ComposeReport(bool terminated);
};
