#pragma once
// Writer of Intel hexadecimal files (format 6, also used for Holtek buffers): data records of
// up to "BytPerRec" bytes, with extended segment records for images above 64 KiB and extended
// linear records for images above 1 MiB, and the end record.

#include "buffer/ObjFileWrite.h"

class CIhexFileWrite : public CObjFileWrite {
public:
    explicit CIhexFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;
    // Holes write nothing; each chunk starts its extended record afresh.
    bool SkipHoles(uint32_t count) override;
    // "BytPerRec" from "File Formats"\"Intel Hex"; 16 when outside 1..128.
    void LoadPreferences();

    enum AddressMode { MODE_OFFSET = 0, MODE_SEGMENT = 1, MODE_LINEAR = 2 };

private:
    void PutExtendedRecord(bool segment);
    // How many of the left bytes a run of holes may pass in one step.
    uint32_t HoleStep(uint32_t left, uint32_t run) const;

    uint32_t m_nAddress = 0;
    int m_nMode = MODE_OFFSET;
    int m_bSegmentPending = 0;
    int m_bLinearPending = 0;
    int m_nBytPerRec = 16;
    uint32_t m_nOffset = 0;
};
