#pragma once
// Writer of C source data (format 10): one line "\t0x01, 0x02, ...," of up to 16 constants for
// each run of defined bytes. No addresses are written: the bytes after a hole move down when
// the file is read back.

#include "formats/RunFileWrite.h"

class CCSrcFileWrite : public CRunFileWrite {
public:
    explicit CCSrcFileWrite(CObjFile* buffer);

private:
    void PutRun(const uint8_t* data, uint32_t n, bool startsBlock) override;
};
