#pragma once
// Writer of JAM/STAPL files (format 23): the program's bytes back as they stand, so an
// unchanged document saves to a copy of the file it was read from.

#include "formats/XsvfFileWrite.h"

class CJamFileWrite : public CXsvfFileWrite {
public:
    explicit CJamFileWrite(CObjFile* buffer);
};
