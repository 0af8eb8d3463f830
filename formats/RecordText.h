#pragma once
// The text record files are made of, read as their readers read it: one tokenizer for the
// readers of the record formats and for the recognition of those formats in a file whose name
// no list holds, so that the recognition can never take or leave a file by rules of its own.
// The text is what a user's editor writes, from the file's start: ASCII, UTF-8, Latin-1 or
// Windows-1252 (a byte above 7F is a character of one of them), or UTF-16 in either byte order
// after its byte-order mark, whose code units are read as characters (one that is not ASCII as
// '?'). Line ends are of no account: the readers look for each record's mark and pass over
// whatever lies between records.
//
// A record is text: a byte that no text holds (NUL, DEL and the control characters other than
// tab, line feed, vertical tab, form feed and carriage return; the end-of-file mark 1A only
// where nothing but more of it follows) before the first record makes the file no record file,
// however many records follow: it is a binary image or an archive that happens to hold such a
// line. So does a run of eight or more bytes above 7F in text that is no UTF-8: an editor's
// Latin-1 puts an accented letter among others, a chip read back holds runs of FF.

#include "buffer/HexText.h"
#include "buffer/ObjFileRead.h"
#include "formats/RecordGrammar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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
    // Reads up to and including the next mark that starts a record of the grammar: one that
    // begins its line (after blanks), or any other that starts a whole record. A mark within a
    // line of text that starts none is text. False at the end of the text.
    bool NextMark(const CRecordGrammar& grammar);
    // Whether the mark just read (by SkipPast) begins its line: only blanks lie between it and
    // the line end or the text's start before it.
    bool MarkStartsLine() const;
    // Two hexadecimal digits, high first: their value; -1 at any other character (a lower-case
    // letter too when refuseLowerCase) and at the end.
    int ReadPair(bool refuseLowerCase);
    // count hexadecimal digits of either case, most significant first (at most 15): their value,
    // with the sum of their values added to nibbleSum; -1 at any other character and at the end.
    int64_t ReadDigits(int count, uint32_t& nibbleSum);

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

    bool IsUtf16() const { return m_eEncoding != Encoding::Bytes; }
    // The first chars characters of the text, ending early at its end or a NUL: the start of
    // the file as the file information shows it.
    std::string Head(size_t chars);

    // Whether the text of source, from its start, holds one whole record of the grammar (its
    // mark, then every field the reader reads) with no byte that text cannot hold before it. A
    // mark that starts no whole record is passed over, as text. So the reader of such a file
    // either reads it or refuses it with its reason; and of a file this finds no record in, no
    // reader loads data.
    static bool HoldsRecord(CObjFileRead& source, const CRecordGrammar& grammar);
    // Whether the first most characters of source (all of them when fewer) are text, and there
    // are some.
    static bool IsText(CObjFileRead& source, uint64_t most);

private:
    enum class Encoding { Bytes, Utf16Le, Utf16Be };

    bool FillBlock();
    bool SearchPast(int mark);
    // Whether the place at in the block begins a line: only blanks lie between it and the line
    // end or the text's start before it.
    bool LineStartsBefore(size_t at) const;
    // Checks the block's characters from the place watched so far up to end.
    void CheckThrough(size_t end);
    // Follows a byte above 7F through UTF-8's rules and the run it stands in.
    void CheckHigh(uint8_t c);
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
    // Where the text's characters start: after a UTF-8 byte-order mark, which begins no line.
    uint64_t m_nTextStart = 0;
    // The block's first character begins a line.
    bool m_bBlockStartsLine = true;

    bool m_bWatching = false;
    // How far the text is checked; whether an end-of-file mark was met, which only more of it
    // may follow; whether the text so far is UTF-8, and the run of bytes above 7F it ends in.
    uint64_t m_nChecked = 0;
    bool m_bAfterEndMark = false;
    bool m_bNonText = false;
    bool m_bUtf8 = true;
    int m_nUtf8Due = 0;
    uint8_t m_nUtf8Low = 0x80;
    uint8_t m_nUtf8High = 0xBF;
    uint32_t m_nHighRun = 0;
    bool m_bLongHighRun = false;
};
