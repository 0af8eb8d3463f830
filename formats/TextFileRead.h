#pragma once
// Base of the readers of text record formats (Intel hex, S-records, Tektronix, extended
// Tektronix, TI-Tagged): they read the file's text through one CRecordText, as the recognition
// of their formats reads it, and refuse a file in which a byte no text holds comes before the
// first data record: such a file is a binary image or an archive that happens to hold a line
// of records.

#include "buffer/ObjFileRead.h"
#include "formats/RecordText.h"

#include <cstdint>

class CTextFileRead : public CObjFileRead {
public:
    CTextFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

protected:
    // Starts reading the source's text from its beginning. Until the first data record every
    // character is watched.
    void Rewind();
    // The next character of the text, -1 at its end.
    int NextChar() { return m_Text.NextChar(); }
    // Reads up to and including the next mark that starts a record of the grammar; false at
    // the end of the text.
    bool NextRecord(const CRecordGrammar& grammar) { return m_Text.NextMark(grammar); }
    // Called as each data record is taken: the first ends the watch, with PARSE_NOT_TEXT when a
    // character before it was no text.
    int DataRecordMet() { return m_bBeforeData ? EndWatch() : PARSE_OK; }
    // No data record is read yet: the characters before it are still watched.
    bool BeforeData() const { return m_bBeforeData; }
    CRecordText& Text() { return m_Text; }
    const CRecordText& Text() const { return m_Text; }
    // Text 7018, the start of the text as the reader reads it (also of a file in UTF-16) and
    // "...\r\n": the end of the file information.
    void AppendStartOfText();
    // A text of the file information with the warning state.
    void AppendWarning(uint32_t id);
    // The end of a parse whose records were read: when it composes the file information, the
    // closing diagnostics (7029 or the range warning), the warning (none when 0) and the start
    // of the text; the information counts as composed from then on. The closing diagnostics'
    // result, else PARSE_OK.
    int EndParse(bool compose, uint32_t warning);

private:
    int EndWatch();

    // Records are read from large blocks of the source's text, scanned in place.
    CRecordText m_Text{*this};
    bool m_bBeforeData = false;
};
