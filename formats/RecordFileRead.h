#pragma once
// Base of the readers of record formats (Intel hex, Motorola S-records and their kin): text
// files of records that each carry a load address and a run of data bytes. It works out the
// span of the page pair being produced, widens the buffer's range, and takes each record's data
// into the window or, in the one pass that produces every page, to the page store, so every
// record format stores its bytes the same way.

#include "buffer/HexText.h"
#include "buffer/ObjFileRead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class CRecordFileRead : public CObjFileRead {
public:
    CRecordFileRead(CObjFile* buffer, const char* path);

    // Two hexadecimal digits, high first, added to the record sum; 3 on any other character
    // (also on a lower-case letter while lower case is refused) and at end of file.
    int ReadRecordByte(int* value);
    int ReadRecordWord(uint16_t* value);
    // count record bytes, each as ReadRecordByte, from the block at once when it holds them.
    int ReadRecordBytes(uint8_t* bytes, uint32_t count);
    // A big-endian number of bytes record bytes (1 to 4).
    int ReadRecordNumber(int bytes, uint32_t* value);
    // 0 when the low byte of the record sum is what the format wants; otherwise, unless
    // checksum errors are to be ignored, text 7026 in the file information and 6.
    int CheckRecordSum() {
        return (m_nRecordSum & 0xFF) == m_nSumTarget ? PARSE_OK : RecordSumMissed();
    }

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
    // Ends the records of a parse, however it ended (result): the buffer's range takes in
    // every data record read, from 0 to the highest end. Gives back result.
    int EndRecords(int result);
    // Starts reading the source from its beginning.
    void Rewind();
    // The next character of the source, -1 at its end.
    int NextChar() {
        if (m_nBlockPos == m_nBlockCount && !FillBlock())
            return -1;
        return m_Block[m_nBlockPos++];
    }
    // Reads up to and including the next mark; false at end of input.
    bool SkipPast(int mark) {
        // Records mostly follow each other after a line end: the mark is looked for there
        // first.
        const size_t near = std::min(m_nBlockPos + 3, m_nBlockCount);
        for (size_t at = m_nBlockPos; at < near; ++at) {
            if (m_Block[at] == mark) {
                m_nBlockPos = at + 1;
                return true;
            }
        }
        return SearchPast(mark);
    }

    // The count data bytes of a record that loads at address, read from the source and
    // stored; with byte select 0 or 1 the record's checksum is then read and tested, and a
    // record that lies wholly outside the span is passed over unread. Returns a ParseResult;
    // a record running past the end of the 32-bit address space breaks the format's rules.
    int StoreDataRecord(uint32_t address, uint32_t count) {
        return StoreRecord(address, count, nullptr);
    }
    // The same for a record whose data and checksum are decoded already and counted in the
    // record sum (TakeCounted).
    int StoreDecodedRecord(uint32_t address, const uint8_t* bytes, uint32_t count) {
        return StoreRecord(address, count, bytes);
    }
    // A record whose first byte counts the bytes after it, less extra, decoded whole from the
    // block without taking it: the first byte, and first + extra bytes in all, into bytes
    // (room for 256 + extra), their number in total and their sum in sum. False when the block
    // ends first or any character is not an upper-case digit; the record is then read as
    // usual.
    bool PeekCounted(uint32_t extra, uint8_t* bytes, uint32_t& total, uint32_t& sum) const;
    // Whether the text at the block position starts with these eight characters.
    bool TextStartsWith(const char (&head)[9]) const {
        return m_nBlockCount - m_nBlockPos >= 8 && std::memcmp(m_Block + m_nBlockPos, head, 8) == 0;
    }
    // count bytes (at most four) decoded from the block after its next skip characters,
    // without taking them: into bytes, their sum added to sum. False when the block holds fewer
    // than skip + 8 characters more or a character is not an upper-case digit.
    bool PeekShort(size_t skip, uint8_t* bytes, uint32_t count, uint32_t& sum) const {
        return m_nBlockCount - m_nBlockPos >= skip + 8 &&
               DecodeUpperHexShort(m_Block + m_nBlockPos + skip, count, bytes, sum);
    }
    // Takes the record bytes peeked, adding their sum to the record sum.
    void TakeCounted(uint32_t total, uint32_t sum) {
        m_nBlockPos += 2 * size_t{total};
        m_nRecordSum += sum;
    }
    // The characters of the block from the read position on, and how many there are, for a
    // parser that scans records there itself; it passes them with SkipInBlock.
    const uint8_t* BlockText() const { return m_Block + m_nBlockPos; }
    size_t BlockLeft() const { return m_nBlockCount - m_nBlockPos; }
    void SkipInBlock(size_t count) { m_nBlockPos += count; }
    // Whether this parse's data records go to the page store as they are: the one pass, every
    // byte, none inverted. Set as the parse begins.
    bool StoresDirect() const { return m_bStoresDirect; }
    // A data record read whole, its checksum right, ending within the address space, stored as
    // StoreDecodedRecord stores it while the parse stores directly.
    void StoreDirect(uint32_t address, const uint8_t* bytes, uint32_t count) {
        if (count > 0)
            m_nRecordsEnd = std::max(m_nRecordsEnd, uint64_t{address} + count);
        SetRecordsFound(1);
        StoreRun(bytes, count, address, true, true);
    }
    // The file information a parse composes: the text openedAs; 7029 when no record was
    // found, else the range warning, the note (none when 0) and 7022 when no end record was
    // seen; 7025 when checksum errors were ignored; then the start of the source. Each but
    // openedAs and the start of the source with the warning state.
    void AppendReport(uint32_t openedAs, uint32_t note, bool endSeen);

private:
    // Records are read from large blocks of the source, scanned in place.
    static constexpr size_t kBlockSize = 0x10000;

    // Notes the buffer span that the page pair being produced covers.
    void BeginSpan(int firstPage, int secondPage);
    // A text of the file information with the warning state.
    void AppendWarning(uint32_t id);
    bool FillBlock();
    // SkipPast beyond the next few characters.
    bool SearchPast(int mark);
    // CheckRecordSum when the sum is not what the format wants.
    int RecordSumMissed();
    void SeekToPlace(uint64_t position);
    // A record's data into the window, outside the one pass.
    void StoreData(const uint8_t* bytes, uint32_t address, uint32_t count);
    // StoreDataRecord, reading the data and checksum here when decoded is null.
    int StoreRecord(uint32_t address, uint32_t count, const uint8_t* decoded);
    // count bytes of upper-case digit pairs held whole in the block, added to the record sum;
    // false, reading nothing, when the block ends first or any other character comes.
    bool DecodeInBlock(uint8_t* bytes, uint32_t count);

    uint8_t m_Block[kBlockSize] = {};
    size_t m_nBlockPos = 0;
    size_t m_nBlockCount = 0;
    uint64_t m_nBlockOffset = 0; // source position of the block's first byte

    // The highest end of a data record this parse has read.
    uint64_t m_nRecordsEnd = 0;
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
    bool m_bStoresDirect = false;
};
