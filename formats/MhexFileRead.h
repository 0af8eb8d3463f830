#pragma once
// Reader of Motorola S-record files (format 7): data records S1, S2 and S3 with 16-, 24- and
// 32-bit addresses, end records S7, S8 and S9; every other record is passed over.

#include "formats/RecordFileRead.h"

class CMhexFileRead : public CRecordFileRead {
public:
    CMhexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // The options from "File Formats"\"Mot Hex". Lower-case digits are read whatever
    // "LowCasOk" says.
    void LoadPreferences();

private:
    struct ParseState {
        bool endSeen = false;
    };

    int ParseRecords(ParseState& state);
    int ParseDataRecord(int addressBytes);
};
