#pragma once
// Reader of free-format hexadecimal files (format 11): numbers of hexadecimal digits, each at
// most FF.

#include "formats/FreeFileRead.h"

class CFfhxFileRead : public CFreeFileRead {
public:
    CFfhxFileRead(CObjFile* buffer, const char* path);
};
