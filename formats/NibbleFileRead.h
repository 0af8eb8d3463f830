#pragma once
// Base of the two Tektronix readers: their records carry checksums that are sums of the
// values of hexadecimal digits (nibbles), not of bytes.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CNibbleFileRead : public CObjFileRead {
public:
    CNibbleFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

    // One hexadecimal digit of either case, added to the nibble sum; 3 on any other
    // character and at end of file.
    int ReadNibble(int* value);
    // digits hexadecimal digits, most significant first (at most 8).
    int ReadDigits(int digits, uint32_t* value);
    // A byte of two digits, compared with the nibble sum before it (the checksum digits do
    // not count); 6 when they differ.
    int CheckNibbleSum();
    void ResetNibbleSum() { m_nNibbleSum = 0; }
    uint8_t GetNibbleSum() const { return m_nNibbleSum; }
    void SetNibbleSum(uint8_t sum) { m_nNibbleSum = sum; }

protected:
    // Reads up to and including the next mark; false at end of file.
    bool SkipPast(int mark);

private:
    uint8_t m_nNibbleSum = 0;
};
