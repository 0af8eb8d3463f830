#pragma once
// Reader of XSVF files (format 26): the compact binary JTAG programs are not decoded; their
// bytes are loaded as they stand, page by page, honouring the file address offset, byte
// select and polarity of the file, as a binary image is.

#include "formats/BinFileRead.h"

class CXsvfFileRead : public CBinFileRead {
public:
    CXsvfFileRead(CObjFile* buffer, const char* path);

protected:
    // An XSVF file is named as such; the binary recognisers do not run over it.
    void ComposeStartOfFile() override;
};
