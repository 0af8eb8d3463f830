#pragma once
// Reader of Intel hexadecimal files (format 6): records ":LLAAAATT<data>CC" of data (00), end
// of file (01), extended segment (02) and linear (04) addresses and start addresses (03, 05).

#include "formats/RecordFileRead.h"

class CIhexFileRead : public CRecordFileRead {
public:
    CIhexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // The options from "File Formats"\"Intel Hex"; a value other than 0 or 1 takes its
    // default.
    void LoadPreferences();

    // "ZLRecEof": a data record of length zero ends the file.
    int m_nZLRecEof = 0;

private:
    struct ParseState {
        uint32_t segmentBase = 0;
        uint32_t linearBase = 0;
        bool endSeen = false;
        bool zeroLengthSeen = false;
    };

    int ParseRecords(ParseState& state);
    int ParseRecord(ParseState& state);
    // An extended linear address record, its head "02000004" seen in the block, read whole from
    // the block, its ParseResult in result; false, with nothing read, when the block does not
    // hold it whole in upper-case digits.
    inline bool ParseLinearRecord(ParseState& state, int& result);
    int ReadAddressRecord(uint32_t& base);
    int SkipStartRecord(int count);
    int ComposeReport(const ParseState& state);
};
