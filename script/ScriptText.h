#pragma once
// The text of a running script, held whole, with the reader's position: the file followed by
// CR, LF and Ctrl-Z, so that the last line always ends and a Ctrl-Z anywhere ends the script.
// CR LF, LF alone and CR alone each end a line.
// The reader makes a script line into the text the statements see: at most 132 characters
// from the file (a longer line is marked, never cut silently), runs of blanks outside quotes
// made one, tabs inside quotes widened to the next multiple of 8; preprocessing cuts the
// comment after ";" and upper-cases everything outside quotes.

#include <cstddef>
#include <string>
#include <string_view>

class CScriptText {
public:
    // Characters a line takes from the file; the rest of the line is passed over.
    static constexpr size_t kLineLimit = 132;
    // Characters an excerpt of the line shows in an error report.
    static constexpr size_t kExcerptLimit = 30;
    // Bytes at the start of a file in which a script has its first line end.
    static constexpr size_t kFirstLineLimit = 4096;
    // What an editor may put before UTF-8 text.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    // A file a script can be: no NUL byte, and a line end (CR, LF or both) in its first few
    // KiB (a shorter file may have none). Anything else is some other kind of file.
    static bool IsText(const std::string& fileBytes);

    // Holds the file's bytes, less a leading byte-order mark; the next read is of the first
    // line.
    void Load(std::string fileBytes);
    void Clear();
    size_t Length() const { return m_length; }

    // Reads the next line into line and counts it; false when the line ended at the Ctrl-Z
    // (line then holds the text before it, which is not to be run).
    bool ReadLine(std::string& line);
    // The line read last went on past 132 characters (line holds its first 132).
    bool TooLong() const { return m_tooLong; }
    // Outside quotes ";" cuts the line and letters become upper case; trailing blanks go.
    static void Preprocess(std::string& line);

    // The position of the next line to read, and the number of lines read so far.
    size_t ReadPointer() const { return m_readPointer; }
    int LineNumber() const { return m_lineNumber; }
    void SetPosition(size_t readPointer, int lineNumber) {
        m_readPointer = readPointer;
        m_lineNumber = lineNumber;
    }
    // Back to the first line.
    void Rewind() { SetPosition(0, 0); }
    // The whole reading state: where the next line starts, and which line was read last
    // (for its number and excerpt).
    struct Place {
        size_t readPointer = 0;
        size_t lineStart = 0;
        int lineNumber = 0;
    };
    Place Where() const { return {m_readPointer, m_lineStart, m_lineNumber}; }
    void Back(const Place& place) {
        m_readPointer = place.readPointer;
        m_lineStart = place.lineStart;
        m_lineNumber = place.lineNumber;
    }
    // The line read last as the file has it, up to its line end: at most 30 characters, or
    // the first 30 followed by "...".
    std::string Excerpt() const;

private:
    char At(size_t position) const;

    std::string m_text;
    size_t m_length = 0;
    size_t m_readPointer = 0;
    size_t m_lineStart = 0;
    int m_lineNumber = 0;
    bool m_tooLong = false;
};
