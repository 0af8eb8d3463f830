#pragma once
// Writer of assembler DB statements (format 9): an "ORG" line with the address before each
// run of defined bytes that follows a hole or starts a chunk, then "DB" lines of up to 8
// values such as "001H, 0A5H".

#include "buffer/ObjFileWrite.h"

class CDbFileWrite : public CObjFileWrite {
public:
    explicit CDbFileWrite(CObjFile* buffer);

    int BeginData(uint32_t lowAddress, uint32_t highAddress) override;
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override;
    int End() override;

private:
    uint32_t m_nAddress = 0;
};
