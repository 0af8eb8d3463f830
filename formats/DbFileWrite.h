#pragma once
// Writer of assembler DB statements (format 9): an "ORG" line with the address before each
// run of defined bytes that follows a hole or starts a chunk, then "DB" lines of up to 8
// values such as "001H, 0A5H".

#include "formats/RunFileWrite.h"

class CDbFileWrite : public CRunFileWrite {
public:
    explicit CDbFileWrite(CObjFile* buffer);

private:
    void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) override;
};
