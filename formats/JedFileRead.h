#pragma once
// Reader of JEDEC fuse-map files (format 19): a free-text design header up to the first "*",
// then fields, each a letter, its contents and "*", up to ETX, then the four hexadecimal
// digits of the transmission checksum. The whole file becomes a fuse map in the buffer's
// window (fuse n is bit n mod 8 of byte n / 8) with the E field's bits held behind it, and
// the buffer's fuse-map fields (fuse count, E bits, fuse checksum, transmission checksum,
// user signature, security fuse).

#include "buffer/ObjFileRead.h"

#include <cstdint>
#include <string>
#include <vector>

class CJedFileRead : public CObjFileRead {
public:
    static constexpr int kStx = 0x02;
    static constexpr int kEtx = 0x03;
    // The E field's text, its "E" and closing "*" included, and the U field's text.
    static constexpr size_t kMaxEText = 510;
    static constexpr size_t kMaxUserText = 509;
    // What a number reader gives when its digits are not numbers of its base.
    static constexpr int kBadDigit = PARSE_FORMAT_RULE;

    CJedFileRead(CObjFile* buffer, const char* path);

    // Parses the whole file; the page arguments are not used.
    int ParsePages(int firstPage, int secondPage) override;

    // The next character; its code counts into the buffer's transmission checksum until ETX.
    // 0, or 1 at the end of the file.
    int GetChar(int* c);
    // A number up to "*", space, carriage return or line feed, which is consumed with it and
    // given in *end when asked. 0, 1 at the end of the file, or kBadDigit for a character
    // that is no digit of the base. Values too big for 32 bits stay at 0xFFFFFFFF.
    int ReadDecimal(unsigned* value, int* end = nullptr);
    // Hexadecimal digits, upper or lower case.
    int ReadHex(unsigned* value, int* end = nullptr);

    // Fuse n of the window; fuses at or beyond the window's capacity are not stored.
    void SetFuse(unsigned n, int value);
    // Shift one bit, or the four bits of a hexadecimal digit, into the E area.
    void AppendEBits(unsigned value, unsigned width);
    uint16_t SumFuseBytes() const;
    uint16_t SumEBytes() const;

    // The same sums over any fuse map of a window: the object view after fuse edits, the
    // device reads that build JEDEC buffers, and the writer use them.
    static uint16_t SumFuseBytes(const uint8_t* window, uint32_t windowSize, uint32_t fuseCount);
    static uint16_t SumEBytes(const uint8_t* window, uint32_t windowSize, uint32_t fuseCount,
                              uint32_t eBits);
    // The first byte of the E area: the E bits lie behind the fuse array.
    static uint32_t EAreaStart(uint32_t fuseCount) { return (fuseCount + 7) / 8; }
    // Whether one more bit (or nibble) can be shifted into the E area of a window.
    static bool EAreaHasRoom(uint32_t windowSize, uint32_t fuseCount, uint32_t eBits);

private:
    int ReadHeader();
    int ReadFields();
    int ReadField(int letter);
    int ReadEField();
    int ReadDefaultField();
    int ReadFuseField();
    int ReadQField();
    int ReadUserField();
    int SkipField();
    int DecodeEField();
    int ApplyDefault(unsigned value);
    void CheckFuseChecksum() const;
    void ExtractUserSignature();
    int ReadNumber(unsigned base, unsigned* value, int* end);
    uint32_t FuseCapacity() const;
    void MarkGiven(unsigned n);
    bool IsGiven(unsigned n) const;

    // Parse state: the F value seen before the fuse count was known, the E field's text,
    // whether the transmission checksum still counts, the highest fuse an L field gave + 1
    // and which fuses L fields gave (a default state applies only to the others).
    bool m_bDeferredDefault = false;
    unsigned m_nDeferredDefault = 0;
    bool m_bESeen = false;
    std::string m_sEText;
    bool m_bCounting = true;
    uint32_t m_nFusesGiven = 0;
    std::vector<uint8_t> m_Given;
};
