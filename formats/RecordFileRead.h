#pragma once
// Base of the readers of record formats (Intel hex, Motorola S-records and their kin): text
// files of records that each carry a load address and a run of data bytes. It works out the
// span of the page pair being produced, widens the buffer's range, and takes each record's data
// into the window or, in the one pass that produces every page, to the page store, so every
// record format stores its bytes the same way.

#include "buffer/HexText.h"
#include "formats/CountedGrammar.h"
#include "formats/TextFileRead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CRecordFileRead : public CTextFileRead {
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
    int CheckRecordSum() { return RecordSumRight() ? PARSE_OK : RecordSumMissed(); }
    // The low byte of the record sum is what the format wants.
    bool RecordSumRight() const { return (m_nRecordSum & 0xFF) == m_nSumTarget; }

    // "CsErrOk": a checksum error is counted and ignored.
    int m_nCsErrOk = 0;
    // "LowCasOk".
    int m_nLowCasOk = 1;
    // A checksum error was ignored in the current parse.
    int m_bChecksumErrorIgnored = 0;

protected:
    // The low byte the record sum must end on (0 for Intel hex, 0xFF for S-records), how the
    // records are framed, and whether lower-case digits are bad characters.
    void SetRecordRules(uint8_t sumTarget, const CCountedGrammar& grammar, bool refuseLowerCase);
    void ResetRecordSum() { m_nRecordSum = 0; }

    // Starts a parse of the page pair being produced: notes the span it covers and, when this
    // parse composes the file information, clears it; no checksum error ignored and no record
    // found yet. Whether the information is composed this time.
    bool BeginParse(int firstPage, int secondPage);
    // Ends the records of a parse, however it ended (result): the buffer's range takes in
    // every data record read, from 0 to the highest end. Gives back result.
    int EndRecords(int result);
    // Reads up to and including the next mark that starts a record of the format; false at
    // the end of the text.
    bool NextRecord() { return CTextFileRead::NextRecord(m_Grammar); }
    // A mark that starts a record of the format was met (not only text that holds the mark):
    // a file of such records and no data record holds no data, which the information says.
    void NoteRecord() { m_bRecordMet = true; }
    // The rest of a record that gives no data (a header, a count, an end): count bytes and the
    // checksum, tested as every record's is.
    int ReadNoDataRecord(uint32_t count);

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
        return Text().BlockLeft() >= 8 && std::memcmp(Text().BlockText(), head, 8) == 0;
    }
    // count bytes (at most four) decoded from the block after its next skip characters,
    // without taking them: into bytes, their sum added to sum. False when the block holds fewer
    // than skip + 8 characters more or a character is not an upper-case digit.
    bool PeekShort(size_t skip, uint8_t* bytes, uint32_t count, uint32_t& sum) const {
        return Text().BlockLeft() >= skip + 8 &&
               DecodeUpperHexShort(Text().BlockText() + skip, count, bytes, sum);
    }
    // Takes the record bytes peeked, adding their sum to the record sum.
    void TakeCounted(uint32_t total, uint32_t sum) {
        Text().SkipInBlock(2 * size_t{total});
        m_nRecordSum += sum;
    }
    // The characters of the block from the read position on, and how many there are, for a
    // parser that scans records there itself; it passes them with SkipInBlock.
    const uint8_t* BlockText() const { return Text().BlockText(); }
    size_t BlockLeft() const { return Text().BlockLeft(); }
    void SkipInBlock(size_t count) { Text().SkipInBlock(count); }
    // Whether this parse's data records go to the page store as they are: the one pass, every
    // byte, none inverted. Set as the parse begins.
    bool StoresDirect() const { return m_bStoresDirect; }
    // A data record read whole, its checksum right, ending within the address space, stored as
    // StoreDecodedRecord stores it while the parse stores directly; never the first data
    // record of the file (BeforeData).
    void StoreDirect(uint32_t address, const uint8_t* bytes, uint32_t count) {
        if (count > 0) {
            m_nRecordsStart = std::min<uint64_t>(m_nRecordsStart, address);
            m_nRecordsEnd = std::max(m_nRecordsEnd, uint64_t{address} + count);
        }
        SetRecordsFound(1);
        StoreRun(bytes, count, address, true, true);
    }
    // The file information a parse composes: the text openedAs; when no data record was
    // found, 7029 (or, where records of the format were met, that none of them holds data),
    // else the range warning, the notes (none when 0), the warning (none when empty) and 7022
    // when no end record was seen; 7025 when checksum errors were ignored; then the start of
    // the text. Each but openedAs and the start of the text with the warning state.
    void AppendReport(uint32_t openedAs, std::initializer_list<uint32_t> notes, bool endSeen,
                      const std::string& warning = std::string());

private:
    // Notes the buffer span that the page pair being produced covers.
    void BeginSpan(int firstPage, int secondPage);
    // CheckRecordSum when the sum is not what the format wants.
    int RecordSumMissed();
    // A record's data into the window, outside the one pass.
    void StoreData(const uint8_t* bytes, uint32_t address, uint32_t count);
    // StoreDataRecord, reading the data and checksum here when decoded is null.
    int StoreRecord(uint32_t address, uint32_t count, const uint8_t* decoded);
    // count bytes of upper-case digit pairs held whole in the block, added to the record sum;
    // false, reading nothing, when the block ends first or any other character comes.
    bool DecodeInBlock(uint8_t* bytes, uint32_t count);
    CCountedGrammar m_Grammar{':', false, 5, false};
    bool m_bRecordMet = false;

    // The lowest start and the highest end of a data record this parse has read.
    uint64_t m_nRecordsStart = UINT64_MAX;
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
