#pragma once
// Base of the readers of the Intel absolute object formats (8080, 8086, 80286): binary
// records of little-endian numbers whose bytes sum to 0 modulo 256. It starts a parse, walks
// the records of a module, steps over bytes while summing them, and stores a run of data
// bytes read from the file.

#include "buffer/ObjFileRead.h"

#include <cstdint>
#include <vector>

class CAbsObjFileRead : public CObjFileRead {
public:
    CAbsObjFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

    // Whether the first n bytes of data start with one record framed as every record of these
    // formats is: a type byte, a little-endian length L, then L bytes whose last is the
    // checksum, all of the record's bytes summing to 0 modulo 256.
    static bool RecordFramedAt(const uint8_t* data, uint32_t n);

protected:
    // Clears the file information when this parse is to compose it, and goes to the file's
    // start; whether the information is composed this time.
    bool BeginParse();
    // Reads records until one ends the module: each time a type byte, with the checksum
    // restarted, then parseRecord(type, ended) for the rest; its first failure is returned.
    template <class ParseRecord> int ReadRecords(ParseRecord parseRecord);
    // Steps over the rest of a record that loads nothing: its length, its bytes and the
    // checksum test.
    int SkipRecord();
    // Reads n bytes into the running checksum; 1 at end of file.
    int SkipBytes(uint32_t n);
    // Reads n bytes into bytes, summing them.
    int ReadBytes(uint32_t n, std::vector<uint8_t>& bytes);
    // Reads n data bytes that load at a file address: the range rule for them, then each
    // byte through StoreByte. PARSE_FORMAT_RULE when they would pass the 32-bit space.
    int ReadData(uint32_t address, uint32_t n, bool wantFirst, bool wantSecond);
    // The end of a data record: its n data bytes as ReadData, then its checksum; the record
    // counts as found.
    int ReadDataRecord(uint32_t address, uint32_t n, bool wantFirst, bool wantSecond);
    // Reads the checksum byte and tests the record's sum.
    int ReadChecksum();
};

template <class ParseRecord> int CAbsObjFileRead::ReadRecords(ParseRecord parseRecord) {
    for (bool ended = false; !ended;) {
        ResetChecksum();
        uint8_t type = 0;
        if (int r = ReadBinByte(type))
            return r;
        if (int r = parseRecord(type, ended))
            return r;
    }
    return PARSE_OK;
}
