#pragma once
// Reader of Holtek OTP program files (format 5), a binary format of records: a header (0xC0)
// whose byte 18 names the target device, data records (0x65) of 16-bit words, and the end
// (0x88). Only the first two data records are loaded. The format is read only: such buffers
// are saved as Intel hex.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CHoltFileRead : public CObjFileRead {
public:
    CHoltFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;

    // The next byte added to the running checksum; 1 at end of file (b is then 0x55).
    int ReadByte(uint8_t* b);
    int ReadWord(uint32_t* w);
    int ReadDword(uint32_t* d);
    // 6, with text 7026 in the file information, when the record's sum is not 0.
    int CheckRecordSum();
    // The part number of a device code; null for a code the table does not know.
    static const char* DeviceName(int code);

private:
    struct ParseState {
        int deviceCode = 0;
        bool ended = false;
        bool wantFirst = false;
        bool wantSecond = false;
    };

    int ParseRecord(int type, ParseState& state);
    int ReadHeader(ParseState& state);
    int ReadDataRecord(ParseState& state);
    int SkipBytes(uint32_t n);
    int ComposeReport(const ParseState& state);

    int m_nDataRecords = 0;
};
