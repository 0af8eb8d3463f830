#pragma once
// Base of the readers of record formats (Intel hex, Motorola S-records and their kin): text
// files of records that each carry a load address and a run of data bytes. It works out the
// span of the page pair being produced, widens the buffer's range, and takes each record's data
// into the window, straight or through StoreByte, so every record format stores its bytes the
// same way and a faster page producer needs to change only this class.

#include "buffer/ObjFileRead.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRecordFileRead : public CObjFileRead {
public:
    CRecordFileRead(CObjFile* buffer, const char* path);

    // Two hexadecimal digits, high first, added to the record sum; 3 on any other character
    // (also on a lower-case letter while lower case is refused) and at end of file.
    int ReadRecordByte(int* value);
    int ReadRecordWord(uint16_t* value);
    // A big-endian number of bytes record bytes (1 to 4).
    int ReadRecordNumber(int bytes, uint32_t* value);
    // 0 when the low byte of the record sum is what the format wants; otherwise, unless
    // checksum errors are to be ignored, text 7026 in the file information and 6.
    int CheckRecordSum();

    // "CsErrOk": a checksum error is counted and ignored.
    int m_nCsErrOk = 0;
    // "LowCasOk".
    int m_nLowCasOk = 1;
    // A checksum error was ignored in the current parse.
    int m_bChecksumErrorIgnored = 0;

protected:
    // The low byte the record sum must end on (0 for Intel hex, 0xFF for S-records), and
    // whether lower-case digits are bad characters.
    void SetRecordRules(uint8_t sumTarget, bool refuseLowerCase);
    void ResetRecordSum() { m_nRecordSum = 0; }

    // Starts a parse of the page pair being produced: notes the span it covers and, when this
    // parse composes the file information, clears it; no checksum error ignored and no record
    // found yet. Whether the information is composed this time.
    bool BeginParse(int firstPage, int secondPage);
    // Starts reading the source from its beginning.
    void Rewind();
    // The next character of the source, -1 at its end.
    int NextChar() {
        if (m_nBlockPos == m_nBlockCount && !FillBlock())
            return -1;
        return m_Block[m_nBlockPos++];
    }
    // Reads up to and including the next mark; false at end of input.
    bool SkipPast(int mark);

    // A scan of the records for one parse. It reads the source from its start, unless a whole
    // scan has found the file's data records in ascending address order: then it starts at
    // the last place known to lie before the span and may stop at the first record beyond
    // it. The format's address state at the starting place (its base addresses) comes back
    // in state.
    static constexpr int kStateWords = 2;
    void BeginRecordScan(uint32_t (&state)[kStateWords]);
    // A data record of count bytes at address, read under the format's state: noted for the
    // scan, then stored as StoreDataRecord. When the scan may stop before it, it is left unread
    // and stopped is set.
    int TakeDataRecord(uint32_t address, uint32_t count, const uint32_t (&state)[kStateWords],
                       bool& stopped);
    // Ends the scan with its ParseResult, which it returns: a whole scan that succeeded makes
    // its places usable by the next parses.
    int EndRecordScan(int result);
    // The file information a parse composes: the text openedAs; 7029 when no record was
    // found, else the range warning, the note (none when 0) and 7022 when no end record was
    // seen; 7025 when checksum errors were ignored; then the start of the source. Each but
    // openedAs and the start of the source with the warning state.
    void AppendReport(uint32_t openedAs, uint32_t note, bool endSeen);

private:
    // Records are read from large blocks of the source, scanned in place: a parse reads the
    // whole file for every page pair, and most of it is passed over looking for a mark.
    static constexpr size_t kBlockSize = 0x10000;

    // A place to start a scan: the mark of a data record, its address and the state then.
    struct Checkpoint {
        uint64_t position;
        uint64_t address;
        uint32_t state[kStateWords];
    };
    static constexpr uint64_t kCheckpointSpacing = 0x10000;

    // Notes the buffer span that the page pair being produced covers.
    void BeginSpan(int firstPage, int secondPage);
    // Called for each data record, with the state it is read under, before it is stored;
    // false when the scan may stop here.
    bool NoteDataRecord(uint32_t address, uint32_t count, const uint32_t (&state)[kStateWords]);
    // A text of the file information with the warning state.
    void AppendWarning(uint32_t id);
    // The count data bytes of a record that loads at address, read from the source and
    // stored; with byte select 0 or 1 the record's checksum is then read and tested, and a
    // record that lies wholly outside the span is passed over unread. Returns a ParseResult;
    // a record running past the end of the 32-bit address space breaks the format's rules.
    int StoreDataRecord(uint32_t address, uint32_t count);
    bool FillBlock();
    void SeekToPlace(uint64_t position);
    bool CanStartFromCheckpoint() const;
    int ReadDataDirect(uint32_t address, uint32_t count);

    uint8_t m_Block[kBlockSize] = {};
    size_t m_nBlockPos = 0;
    size_t m_nBlockCount = 0;
    uint64_t m_nBlockOffset = 0;  // source position of the block's first byte
    uint64_t m_nMarkPosition = 0; // source position of the last mark found

    std::vector<Checkpoint> m_Checkpoints;
    bool m_bCheckpointsReady = false; // a whole scan that succeeded made them
    bool m_bInOrder = true;           // each data record starts at or after the previous end
    bool m_bBuilding = false;         // the current scan is a whole one
    bool m_bFromCheckpoint = false;   // the current scan started at a checkpoint
    uint64_t m_nPreviousEnd = 0;

    uint32_t m_nRecordSum = 0;
    uint8_t m_nSumTarget = 0;
    bool m_bRefuseLowerCase = false;
    // The span: buffer addresses [m_nSpanBase, + m_nSpanLength), file addresses from
    // m_nSpanStart, held in the window from offset m_nSpanOffset.
    uint64_t m_nSpanBase = 0;
    uint64_t m_nSpanLength = 0;
    uint64_t m_nSpanStart = 0;
    uint32_t m_nSpanOffset = 0;
    bool m_bWantFirst = false;
    bool m_bWantSecond = false;
};
