#pragma once
// Reader of Intel hexadecimal files (format 6): records ":LLAAAATT<data>CC" of data (00), end
// of file (01), extended segment (02) and linear (04) addresses and start addresses (03, 05).
// Both bases add to a record's offset; while a segment address was the last given, an offset
// past FFFF wraps to the start of its segment, under a linear address it runs on.

#include "formats/RecordFileRead.h"

class CIhexFileRead : public CRecordFileRead {
public:
    CIhexFileRead(CObjFile* buffer, const char* path);

    int ParsePages(int firstPage, int secondPage) override;
    // How Intel hex records are framed, with the case rule of the user's settings.
    static CCountedGrammar Grammar();
    // The options from "File Formats"\"Intel Hex"; a value other than 0 or 1 takes its
    // default.
    void LoadPreferences();

    // "ZLRecEof": a data record of length zero ends the file.
    int m_nZLRecEof = 0;

private:
    struct ParseState {
        uint32_t segmentBase = 0;
        uint32_t linearBase = 0;
        // The last address record was an extended segment address (02): offsets wrap within
        // their segment.
        bool segmentMode = false;
        bool endSeen = false;
        bool zeroLengthSeen = false;
        // A data record stands after the end record: the format ends there, so it was not
        // read, which the file information says.
        bool dataAfterEnd = false;
    };

    int ParseRecords(ParseState& state);
#if defined(QEL_HEX_AVX2)
    // Data records one after another, the bulk of a file, from just after a ':', while each is
    // plain: held whole in the block, "LLAAAA00", 11 or more data bytes and a right checksum
    // in upper-case digits, ending within the address space. Each is decoded with AVX2; records
    // that follow on from each other go to the page store as one run. True when it stopped
    // just after the ':' of a record it left for ParseRecord; false when it stopped elsewhere
    // in the block, with no ':' of a next record within the three characters after a record.
    bool TakePlainRecords(ParseState& state);
#endif
    int ParseRecord(ParseState& state);
    // A data record's count bytes from offset, decoded and counted in the record sum with its
    // checksum, stored where the addressing puts them.
    int StoreAt(const ParseState& state, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // An extended linear address record, its head "02000004" seen in the block, read whole from
    // the block, its ParseResult in result; false, with nothing read, when the block does not
    // hold it whole in upper-case digits.
    inline bool ParseLinearRecord(ParseState& state, int& result);
    int ReadAddressRecord(uint32_t& base);
    // Whether a whole data record of some data follows the end record, left unread.
    bool DataFollowsEnd();
    int SkipStartRecord(int count);
    int ComposeReport(const ParseState& state);
};
