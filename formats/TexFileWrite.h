#pragma once
// Writer of Texas Instruments tagged object files (format 16): a module header field, the
// load address, every byte from the low to the high address as data words "B" (9 words in
// the first record, 13 in each later one), each record closed by its checksum and "F", and
// the end of module ":". Addresses have 16 bits.

#include "buffer/ObjFileWrite.h"

#include <cstdint>

class CTexFileWrite : public CObjFileWrite {
public:
    explicit CTexFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;

    // Writes a character and adds it to the record's character sum.
    void PutChar(int c);
    // Four upper-case digits, most significant first.
    void PutWord(uint32_t word);

private:
    // "7", the checksum word, "F" and the line end; the next record starts its own sum.
    void CloseRecord();
    // The byte after a chunk of odd length, which completes its last word.
    uint8_t ByteAfter(const uint8_t* data, uint32_t count) const;

    uint32_t m_nAddress = 0;
    uint32_t m_nCharSum = 0;
    bool m_bFirstRecord = true;
    bool m_bRecordOpen = false;
};
