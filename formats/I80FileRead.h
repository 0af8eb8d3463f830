#pragma once
// Reader of Intel 8080 absolute object modules (format 13): the absolute content records
// (0x06) are loaded, the module header's name goes into the file information, the other
// record types of the format are stepped over and the module end (0x04) ends the parse.

#include "formats/AbsObjFileRead.h"

class CI80FileRead : public CAbsObjFileRead {
public:
    CI80FileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

private:
    int ParseRecord(int type, bool compose, bool wantFirst, bool wantSecond, bool& ended);
    int ReadModuleHeader(bool compose);
    int ReadContent(bool wantFirst, bool wantSecond);
};
