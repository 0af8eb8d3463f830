#pragma once
// Base of the readers of the Intel absolute object formats (8080, 8086, 80286): binary
// records of little-endian numbers whose bytes sum to 0 modulo 256. It steps over bytes while
// summing them, and stores a run of data bytes read from the file.

#include "buffer/ObjFileRead.h"

#include <cstdint>
#include <vector>

class CAbsObjFileRead : public CObjFileRead {
public:
    CAbsObjFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

protected:
    // Reads n bytes into the running checksum; 1 at end of file.
    int SkipBytes(uint32_t n);
    // Reads n bytes into bytes, summing them.
    int ReadBytes(uint32_t n, std::vector<uint8_t>& bytes);
    // Reads n data bytes that load at a file address: the range rule for them, then each
    // byte through StoreByte. PARSE_FORMAT_RULE when they would pass the 32-bit space.
    int ReadData(uint32_t address, uint32_t n, bool wantFirst, bool wantSecond);
    // Reads the checksum byte and tests the record's sum.
    int ReadChecksum();
};
