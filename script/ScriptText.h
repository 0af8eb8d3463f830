#pragma once
// The text of a running script, held whole, with the reader's position: the file followed by
// CR, LF and Ctrl-Z, so that the last line always ends and a Ctrl-Z anywhere ends the script.
// The reader makes a script line into the text the statements see: at most 132 characters
// from the file, runs of blanks outside quotes made one, tabs inside quotes widened to the
// next multiple of 8; preprocessing cuts the comment after ";" and upper-cases everything
// outside quotes.

#include <cstddef>
#include <string>

class CScriptText {
public:
    // Characters a line takes from the file; the rest of the line is passed over.
    static constexpr size_t kLineLimit = 132;
    // Characters an excerpt of the line shows in an error report.
    static constexpr size_t kExcerptLimit = 30;

    // Holds the file's bytes; the next read is of the first line.
    void Load(std::string fileBytes);
    void Clear();
    size_t Length() const { return m_length; }

    // Reads the next line into line and counts it; false when the line ended at the Ctrl-Z
    // (line then holds the text before it, which is not to be run).
    bool ReadLine(std::string& line);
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
    // The line read last as the file has it, up to the next CR: at most 30 characters, or
    // the first 30 followed by "...".
    std::string Excerpt() const;

private:
    char At(size_t position) const;

    std::string m_text;
    size_t m_length = 0;
    size_t m_readPointer = 0;
    size_t m_lineStart = 0;
    int m_lineNumber = 0;
};
