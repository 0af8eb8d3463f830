#pragma once
// Writer of Motorola S-record files (format 7): S1, S2 or S3 data records by the address of
// each record's first byte, and the end record S9.

#include "buffer/ObjFileWrite.h"

class CMhexFileWrite : public CObjFileWrite {
public:
    explicit CMhexFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;
    // "BytPerRec" from "File Formats"\"Mot Hex"; 16 when outside 1..128.
    void LoadOptions();
    void PutRecordChecksum();

private:
    void PutDataRecord(const uint8_t* data, uint32_t count);

    uint32_t m_nAddress = 0;
    int m_nBytPerRec = 16;
};
