#pragma once
// Writer of Motorola S-record files (format 7): S1, S2 or S3 data records by the address of
// each record's first byte, and the end record S9.

#include "formats/RunFileWrite.h"

class CMhexFileWrite : public CRunFileWrite {
public:
    explicit CMhexFileWrite(CObjFile* buffer);

    // Takes "BytPerRec" afresh for each chunk.
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;
    // "BytPerRec" from "File Formats"\"Mot Hex"; 16 when outside 1..128.
    void LoadOptions();

private:
    void PutRun(const uint8_t* data, uint32_t count, bool startsBlock) override;
    void PutDefined(const uint8_t* data, uint32_t count, bool startsBlock) override;
    // One record of count bytes at the current address, built at at (room for the longest
    // line); where it ends.
    char* PutRecord(char* at, const uint8_t* data, uint32_t count);
    // The digits of the address's bytes above its lowest, for a record of addressBytes.
    void TakeHighDigits(uint32_t address, int addressBytes);

    int m_nBytPerRec = 16;
    // The digits of the bytes above the lowest of the current address (eight characters, the
    // unused ones last), their sum and the address bits they are for: records run on through
    // 256 addresses before they change.
    uint32_t m_nHighAddress = UINT32_MAX;
    uint64_t m_nHighDigits = 0;
    uint32_t m_nHighSum = 0;
};
