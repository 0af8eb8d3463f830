#pragma once
// Reader of Intel 80286 absolute object files (format 15): one record of a 96-byte header
// whose length field counts the data blocks that follow (24-bit address, 16-bit count, the
// bytes), and one checksum byte for the whole file.

#include "formats/AbsObjFileRead.h"

class CI286FileRead : public CAbsObjFileRead {
public:
    CI286FileRead(CObjFile* buffer, const char* path);

    // A block that runs past the length field, or a length field shorter than the header,
    // breaks the format.
    int ParsePages(int firstPage, int secondPage) override;

private:
    int ReadHeader(uint32_t& blockBytes);
    int ReadBlocks(uint32_t blockBytes, bool wantFirst, bool wantSecond);
};
