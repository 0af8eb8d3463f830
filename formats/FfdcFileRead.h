#pragma once
// Reader of free-format decimal files (format 12): numbers of decimal digits, each at most
// 255.

#include "formats/FreeFileRead.h"

class CFfdcFileRead : public CFreeFileRead {
public:
    CFfdcFileRead(CObjFile* buffer, const char* path);
};
