#pragma once
// Writer of JEDEC fuse-map files (format 19): STX, the description as the design header,
// the fuse count, the fuses in L fields of 512, the E bits, the fuse checksum, the user
// signature, ETX and the transmission checksum. Always saved through the fuse path.

#include "buffer/ObjFileWrite.h"

#include <cstdint>

class CJedFileWrite : public CObjFileWrite {
public:
    static constexpr uint32_t kFusesPerField = 512;
    static constexpr uint32_t kFusesPerLine = 32;
    static constexpr uint32_t kEBitsPerLine = 64;

    explicit CJedFileWrite(CObjFile* buffer);

    int BeginFuses() override;
    int WriteFuses() override;
    int End() override;

    // Every character goes through PutChar, which adds it to the buffer's transmission
    // checksum.
    void PutChar(int c);
    void PutString(const char* text);
    // At least six decimal digits with leading zeros; seven for fuse numbers of a million
    // and more, so that no digit is lost.
    void PutDecimal6(uint32_t value);
    void PutHex4(uint32_t value);
    void PutHexDigit(uint32_t digit);
    void PutCrLf();
    static uint16_t SumBytes(const uint8_t* data, uint32_t n);
    uint16_t SumEBytes() const;

private:
    // A text inside a field, without the characters that would end the field or the file
    // early when it is read back.
    void PutFieldText(const char* text);
    void PutFuseFields(uint32_t fuseCount);
    void PutEField(uint32_t fuseCount, uint32_t eBits);
    // The fuse count and E bits, cut to what the window holds.
    uint32_t FuseCount() const;
    uint32_t EBits(uint32_t fuseCount) const;
    int Fuse(uint32_t n) const;
};
