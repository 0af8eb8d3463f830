#pragma once
// Reader of Motorola S-record files (format 7): data records S1, S2 and S3 with 16-, 24- and
// 32-bit addresses, end records S7, S8 and S9; every other record is passed over.

#include "formats/RecordFileRead.h"

class CMhexFileRead : public CRecordFileRead {
public:
    CMhexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // How S-records are framed.
    static RecordGrammar Grammar();
    // The options from "File Formats"\"Mot Hex". Lower-case digits are read whatever
    // "LowCasOk" says.
    void LoadPreferences();

private:
    struct ParseState {
        bool endSeen = false;
        // Data records read so far, and what the first record count that disagrees said.
        uint32_t dataRecords = 0;
        bool countDiffers = false;
        uint32_t countSaid = 0;
        uint32_t countRead = 0;
    };

    int ParseRecords(ParseState& state);
    int ParseDataRecord(int addressBytes);
    // An S5 or S6 record (a count of countBytes bytes): when it is whole and its checksum right,
    // its count is held against the data records read before it. Any other is passed over, as
    // the records a reader does not know are.
    void CheckRecordCount(ParseState& state, int countBytes);
};
