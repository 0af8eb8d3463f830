#pragma once
// Reads the program one statement at a time: comments dropped, white space collapsed to
// single blanks, letters upper-cased outside quotes, compressed data and Boolean array data,
// a label before ':' taken apart. Also the small text helpers the statement handlers share.

#include "jtag/JamText.h"

#include <cstdint>
#include <string>

class CJamStatementReader {
public:
    explicit CJamStatementReader(CJamText& text) : m_text(text) {}

    // 0, 3 (a second label), 4 (end of text) or 17 (a label over 32 characters).
    int JamGetStatement(std::string& statement, std::string& label);
    // Whether the statement last read had a label (its text may be empty).
    bool HadLabel() const { return m_hadLabel; }

    // Offset of the first stored character of the statement last read.
    int32_t GetStatementStart() const { return m_statementStart; }
    void SetStatementStart(int32_t position) { m_statementStart = position; }
    // Offset just after the ';' of the statement last read.
    int32_t GetNextStatementStart() const { return m_nextStatementStart; }
    void SetNextStatementStart(int32_t position) { m_nextStatementStart = position; }
    // The 1-based line of a text offset; 0 when the text cannot be rewound.
    int JamGetLineOfPosition(int32_t offset);

    CJamText& Text() { return m_text; }

    // The instruction keyword of a statement (JamInstruction), 0 when there is none.
    static int JamGetInstruction(const std::string& statement);
    // Index of the first character of the statement's arguments.
    static size_t JamSkipInstructionName(const std::string& statement);
    // Index of a whole-word keyword in the text from a position on, or -1.
    static int JamFindKeyword(const std::string& text, const char* keyword, size_t from = 0);
    // The next argument from a position: skips white space (start), scans to the first ',' or
    // ';' (separator), end is after the last non-blank before it. 0, or 3 without separator.
    static int JamFindArgument(const std::string& text, size_t from, size_t& start, size_t& end,
                               size_t& separator);
    // Skips white space from a position.
    static size_t SkipSpace(const std::string& text, size_t from);
    // The end of a name (letters, digits, '_') starting at a position.
    static size_t NameEnd(const std::string& text, size_t from);
    // The text between two positions without its surrounding white space.
    static std::string Trimmed(const std::string& text, size_t from, size_t to);

private:
    CJamText& m_text;
    int32_t m_statementStart = 0;
    int32_t m_nextStatementStart = 0;
    bool m_hadLabel = false;
};
