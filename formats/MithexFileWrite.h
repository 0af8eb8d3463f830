#pragma once
// Writer of the Intel hex variant of the M34280 (format 8): for each run of up to 16 words
// whose even bytes are defined, a record of their odd bytes at the word address and a record
// of their even bytes at the word address + 0x1000; then the end record. The buffer holds at
// most 4096 words, buffer bytes 0 to 0x1FFF.

#include "buffer/ObjFileWrite.h"

#include <cstdint>

class CMithexFileWrite : public CObjFileWrite {
public:
    static constexpr uint32_t kHighestByte = 0x1FFF;

    explicit CMithexFileWrite(CObjFile* buffer);

    // The low byte address becomes the first word address, low / 2.
    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;

private:
    uint32_t m_nWordAddress = 0;
    uint32_t m_nByteAddress = 0;
};
