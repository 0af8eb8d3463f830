#pragma once
// Reader of the Intel hex variant of the M34280 (format 8): Intel hex records whose address
// space 0x0000..0x1FFF holds the two bytes of each program word in two halves: record
// address a below 0x1000 is the odd byte of word a, record address 0x1000 + w the even byte
// of word w. Buffer word w sits at bytes 2w (even) and 2w + 1 (odd).

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CMithexFileRead : public CObjFileRead {
public:
    CMithexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // 6 when the low byte of the record's sum is not 0.
    int CheckRecordSum() const;

private:
    struct ParseState {
        uint32_t segmentBase = 0;
        uint32_t linearBase = 0;
        bool ended = false;
        bool wantFirst = false;
        bool wantSecond = false;
    };

    int ParseRecord(ParseState& state);
    int ReadDataRecord(uint32_t address, uint32_t count, const ParseState& state);
    void WidenRange(uint64_t address, uint32_t count);
    int ReadChecksum();
};
