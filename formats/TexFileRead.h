#pragma once
// Reader of Texas Instruments tagged object files (format 16): records of tagged fields, each
// closed by a checksum field "7" (the 16-bit two's complement of the sum of the record's
// character codes) and "F"; the module ends with ":" (CTexTokens). Absolute data words ("B",
// "C", "T") and bytes ("*") load from the address of the last "9" field; the program's name
// ("K") is passed over; relocatable content is refused or warned about. The format ends at the
// module's end: data records after it are not read, which the file information says.

#include "formats/TextFileRead.h"

#include <cstdint>

class CTexFileRead : public CTextFileRead {
public:
    CTexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    struct ParseState {
        uint32_t loadAddress = 0;
        bool relocationWarned = false;
        bool dataAfterEnd = false;
    };

    int ParseRecords(ParseState& state, bool compose, bool wantFirst, bool wantSecond);
    // count data bytes at the load address, which moves on.
    int StoreData(ParseState& state, const uint8_t* bytes, uint32_t count, bool wantFirst,
                  bool wantSecond);
};
