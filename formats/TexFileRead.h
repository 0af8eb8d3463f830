#pragma once
// Reader of Texas Instruments tagged object files (format 16): records of tagged fields, each
// closed by a checksum field "7" (the 16-bit two's complement of the sum of the record's
// character codes) and "F"; the module ends with ":". Absolute data words ("B", "C", "T") and
// bytes ("*") load from the address of the last "9" field; the program's name ("K") is passed
// over; relocatable content is refused or warned about.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CTexFileRead : public CObjFileRead {
public:
    CTexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

    using CObjFileRead::ReadChar;
    using CObjFileRead::ReadHexByte;
    using CObjFileRead::ReadHexWord;
    // The next character, added to the record's character sum; 1 at end of file.
    int ReadChar(int* c);
    // Two characters as one hexadecimal number; 7 when they are not one.
    int ReadHexByte(unsigned* value);
    int ReadHexWord(unsigned* value);
    // Reads the checksum field's word; 6 unless it completes the record's sum to 0x10000.
    int CheckRecordChecksum();
    int SkipChars(int n);

private:
    struct ParseState {
        uint32_t loadAddress = 0;
        bool inside = false;
        bool ended = false;
        bool relocationWarned = false;
    };

    int ParseTag(int tag, ParseState& state, bool wantFirst, bool wantSecond);
    // count data bytes ("B", "C" and "T" two, "*" one) at the load address, which moves on.
    int ReadData(ParseState& state, uint32_t count, bool wantFirst, bool wantSecond);
    // The program's name ("K"): its length, then as many characters as it says are left.
    int SkipName();
    int EndRecord(ParseState& state);

    uint32_t m_nCharSum = 0;
};
