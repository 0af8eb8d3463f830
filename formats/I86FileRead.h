#pragma once
// Reader of Intel 8086 absolute object modules (format 14): physical enumerated (0x84) and
// iterated (0x86) data records are loaded, the other record types of the format are stepped
// over, overlay records refuse the file and the module end (0x8A) ends the parse.

#include "formats/AbsObjFileRead.h"

class CI86FileRead : public CAbsObjFileRead {
public:
    CI86FileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    int ParseRecord(int type, bool wantFirst, bool wantSecond, bool& ended);
    // The head of a data record: its length (at least shortest, else not this format) and
    // the frame and offset of its load address.
    int ReadRecordHead(uint16_t shortest, uint16_t& length, uint32_t& address);
    int ReadEnumerated(bool wantFirst, bool wantSecond);
    // Expands the record's blocks; an expansion beyond the 32-bit address space is refused as
    // too big for the buffer.
    int ReadIterated(bool wantFirst, bool wantSecond);
};
