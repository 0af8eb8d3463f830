#pragma once
// Reader of Motorola S-record files (format 7): data records S1, S2 and S3 with 16-, 24- and
// 32-bit addresses, end records S7, S8 and S9; the header S0 and the counts S5 and S6 are
// checked and give no data, S4 is passed over. Records after an end record (files joined one
// after another) are read too, and the file information says so.

#include "formats/RecordFileRead.h"

class CMhexFileRead : public CRecordFileRead {
public:
    CMhexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // How S-records are framed.
    static CCountedGrammar Grammar();
    // The options from "File Formats"\"Mot Hex". Lower-case digits are read whatever
    // "LowCasOk" says.
    void LoadPreferences();

private:
    struct ParseState {
        bool endSeen = false;
        // A record came after an end record.
        bool afterEnd = false;
        // Data records read so far, and what the first record count that disagrees said.
        uint32_t dataRecords = 0;
        bool countDiffers = false;
        uint32_t countSaid = 0;
        uint32_t countRead = 0;
    };

    int ParseRecords(ParseState& state);
    int ParseDataRecord(int addressBytes);
    // The record after its type digit: a data record stored, any other read and its checksum
    // tested.
    int ParseTyped(ParseState& state, int type);
    // An S5 or S6 record (a count of countBytes bytes), its checksum tested: when it holds such
    // a count, the count is held against the data records read before it.
    int CheckRecordCount(ParseState& state, int countBytes);
};
