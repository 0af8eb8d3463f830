#pragma once
// The text record files are made of, read as their readers read it: one tokenizer for the
// readers of Intel hex and S-records and for the recognition of those formats in a file whose
// name no list holds, so that the recognition can never take or leave a file by rules of its
// own. The text is what a file holds from its start: ASCII or UTF-8 (a UTF-8 byte-order mark is
// text like any other), or UTF-16 in either byte order after its byte-order mark, whose code
// units are read as characters (one that is not ASCII as '?'). Line ends are of no account:
// the readers look for each record's mark and pass over whatever lies between records.
//
// A record is text: a byte that no text holds (a control character other than a tab, a line
// end, a form feed or the end-of-file mark 1A, or bytes that are not UTF-8) before the first
// record makes the file no record file, however many records follow: it is a binary image or
// an archive that happens to hold such a line.

#include "buffer/HexText.h"
#include "buffer/ObjFileRead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// How a format frames its records: a mark, for S-records a type digit after it, then pairs of
// hexadecimal digits, the first of which counts the record's bytes.
struct RecordGrammar {
    uint8_t mark;
    bool typeDigit;
    // The bytes of a record beyond its count's value, the count's own among them (Intel hex 5:
    // count, offset, type and checksum; S-records 1).
    uint32_t extra;
    // Lower-case letters are no digits ("LowCasOk" 0).
    bool refuseLowerCase;
};

class CRecordText {
public:
    // The text is decoded a block at a time; parsers scan records in the block in place.
    static constexpr size_t kBlockSize = 0x10000;

    explicit CRecordText(CObjFileRead& source);

    // Back to the start of the text; its encoding is found from the byte-order mark again.
    // Watching for bytes no text holds stops.
    void Rewind();
    // The next character, -1 at the end of the text.
    int NextChar() {
        if (m_nPos == m_nCount && !FillBlock())
            return -1;
        return m_pBlock[m_nPos++];
    }
    // Reads up to and including the next mark; false at the end of the text.
    bool SkipPast(int mark) {
        // Records mostly follow each other after a line end: the mark is looked for there
        // first.
        const size_t near = std::min(m_nPos + 3, m_nCount);
        for (size_t at = m_nPos; at < near; ++at) {
            if (m_pBlock[at] == mark) {
                m_nPos = at + 1;
                return true;
            }
        }
        return SearchPast(mark);
    }
    // Two hexadecimal digits, high first: their value; -1 at any other character (a lower-case
    // letter too when refuseLowerCase) and at the end.
    int ReadPair(bool refuseLowerCase);

    // The characters of the block from the read position on, how many there are, and how
    // many bytes of room the block has from there (a decoder may load past the characters).
    const uint8_t* BlockText() const { return m_pBlock.get() + m_nPos; }
    size_t BlockLeft() const { return m_nCount - m_nPos; }
    size_t BlockRoom() const { return kBlockSize - m_nPos; }
    void SkipInBlock(size_t count) { m_nPos += count; }

    // The place of the next character in the text, and a return to a place read before.
    uint64_t Position() const { return m_nOffset + m_nPos; }
    void Restore(uint64_t position);

    // From the read position on, every character passed is checked for a byte no text holds,
    // until Unwatch.
    void Watch();
    // The characters up to the read position are text, as far as they are watched: false once
    // one of them was not.
    bool TextSoFar();
    void Unwatch() { m_bWatching = false; }
    // Where in the file the first byte no text holds stands.
    uint64_t NonTextAt() const { return SourcePlace(m_nNonText); }

    bool IsUtf16() const { return m_eEncoding != Encoding::Bytes; }
    // The first chars characters of the text, ending early at its end or a NUL: the start of
    // the file as the file information shows it.
    std::string Head(size_t chars);

    // Whether the text of source, from its start, holds one whole record of the grammar (its
    // mark, a type digit where the grammar has one, then the count and every pair it asks,
    // read as the reader reads them) with no byte that text cannot hold before it. A mark that
    // starts no whole record is passed over, as text. So the reader of such a file either
    // reads it or refuses it with its reason; and of a file this finds no record in, no reader
    // loads data.
    static bool HoldsRecord(CObjFileRead& source, const RecordGrammar& grammar);
    // Whether the first most bytes of source (all of them when fewer) are text, and there are
    // some.
    static bool IsText(CObjFileRead& source, uint64_t most);

private:
    enum class Encoding { Bytes, Utf16Le, Utf16Be };

    bool FillBlock();
    bool SearchPast(int mark);
    // Checks the block's characters from the place watched so far up to end.
    void CheckThrough(size_t end);
    // The file offset of a place in the text.
    uint64_t SourcePlace(uint64_t position) const {
        return IsUtf16() ? 2 + 2 * position : position;
    }
    // Reads the block from a place in the text.
    void StartAt(uint64_t position);

    CObjFileRead& m_Source;
    std::unique_ptr<uint8_t[]> m_pBlock;
    // UTF-16 code units, read before they are decoded into the block.
    std::unique_ptr<uint8_t[]> m_pUnits;
    size_t m_nPos = 0;
    size_t m_nCount = 0;
    uint64_t m_nOffset = 0; // place in the text of the block's first character
    Encoding m_eEncoding = Encoding::Bytes;

    bool m_bWatching = false;
    // How far the text is checked, and the state of a UTF-8 sequence there: the continuation
    // bytes still due and the range the next must lie in.
    uint64_t m_nChecked = 0;
    int m_nDue = 0;
    uint8_t m_nNextLow = 0x80;
    uint8_t m_nNextHigh = 0xBF;
    bool m_bNonText = false;
    uint64_t m_nNonText = 0;
};
