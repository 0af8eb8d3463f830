/*
 * Turns the character stream into normalised statements and offers stateless helpers that take
 * them apart by index. Reading goes on from the current position of the shared text, and the start
 * and end offsets of the last statement are kept for jumps and messages. Finding a line number
 * moves that same position, so a caller must seek back before it reads the next statement.
 */
#include "jtag/JamStatementReader.h"

#include "jtag/JamChars.h"
#include "jtag/JamTypes.h"

#include <iterator>

namespace {

// The index plus one is the instruction code, so the order must follow the enumeration; the
// assertion below checks only the number of entries.
constexpr const char* kInstructions[] = {
    "ACTION",  "BOOLEAN", "CALL",   "CRC",   "DATA",      "DRSCAN",  "DRSTOP", "ENDDATA",
    "ENDPROC", "EXIT",    "EXPORT", "FOR",   "FREQUENCY", "GOTO",    "IF",     "INTEGER",
    "IRSCAN",  "IRSTOP",  "LET",    "NEXT",  "NOTE",      "PADDING", "POP",    "POSTDR",
    "POSTIR",  "PREDR",   "PREIR",  "PRINT", "PROCEDURE", "PUSH",    "REM",    "RETURN",
    "STATE",   "TRST",    "VECTOR", "VMAP",  "WAIT",
};
static_assert(std::size(kInstructions) == JAM_WAIT_INSTR);

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

int CJamStatementReader::JamGetStatement(std::string& statement, std::string& label) {
    statement.clear();
    label.clear();
    m_hadLabel = false;
    bool comment = false, quote = false, labelSeen = false, started = false;
    bool compressed = false, keepCase = false;
    m_statementStart = m_text.GetPosition();
    for (;;) {
        const int32_t position = m_text.GetPosition();
        int c = m_text.JamGetc();
        if (c < 0)
            return JAMC_UNEXPECTED_END;
        if (comment) {
            if (c != '\n' && c != '\r')
                continue;
            // The line end that closes a comment counts as a blank, so the words on both sides
            // stay apart.
            comment = false;
            c = ' ';
        } else if (quote) {
            quote = c != '"';
        } else if (c == '\'') {
            comment = true;
            continue;
        } else if (c == '"') {
            quote = true;
        } else if (c == ':') {
            if (labelSeen)
                return JAMC_SYNTAX_ERROR;
            if (statement.size() > static_cast<size_t>(kJamMaxName))
                return JAMC_ILLEGAL_SYMBOL;
            labelSeen = m_hadLabel = true;
            // What was gathered so far was the label; clearing started makes the statement start
            // move on to the first character after the colon.
            label.swap(statement);
            statement.clear();
            started = false;
            c = ' ';
        } else if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
        // Runs of blanks outside quotes collapse, and nothing leads the statement.
        if (c == ' ' && !quote && (!started || statement.back() == ' '))
            continue;
        if (c == ';' && !quote) {
            // Text beyond the limit is dropped, the ';' included, but reading still goes on to the
            // real ';' so that the next statement begins in the right place.
            if (statement.size() < static_cast<size_t>(kJamMaxStatement)) {
                if (!started)
                    m_statementStart = position;
                statement.push_back(';');
            }
            m_nextStatementStart = position + 1;
            return JAMC_SUCCESS;
        }
        if (statement.size() >= static_cast<size_t>(kJamMaxStatement))
            continue;
        // Set together with the first stored character, so the blank test above may use back()
        // whenever started is true.
        if (!started) {
            started = true;
            m_statementStart = position;
        }
        // The closing quote has already cleared the flag, so the character itself is tested too.
        const bool quoted = quote || c == '"';
        // A compressed run starts at '@' and ends at the first character that is not a letter,
        // digit, '@', '_' or blank: a@xY,b is stored as A@xY,B.
        if (compressed && !quoted && !(JamIsalnum(c) || c == '@' || c == '_' || c == ' '))
            compressed = false;
        if (c == '@' && !quoted && !keepCase)
            compressed = true;
        const bool asWritten = quoted || compressed || keepCase;
        statement.push_back(static_cast<char>(asWritten ? c : JamToupper(c)));
        // From the first ']' of a BOOLEAN statement to its end letters keep their case, since
        // array data may follow.
        if (c == ']' && !quoted && !keepCase && StartsWith(statement, "BOOLEAN"))
            keepCase = true;
    }
}

int CJamStatementReader::JamGetLineOfPosition(int32_t offset) {
    if (m_text.JamSeek(0) != 0)
        return 0;
    int line = 1;
    for (int32_t i = 0; i < offset; ++i) {
        const int c = m_text.JamGetc();
        if (c < 0)
            break;
        line += c == '\n';
    }
    return line;
}

int CJamStatementReader::JamGetInstruction(const std::string& statement) {
    size_t length = 0;
    while (length < statement.size() && JamIsalpha(static_cast<unsigned char>(statement[length])))
        ++length;
    // The longest keywords have nine letters, so a longer word needs no search.
    if (length == 0 || length >= 10)
        return JAM_ILLEGAL_INSTR;
    const std::string word = statement.substr(0, length);
    for (size_t i = 0; i < std::size(kInstructions); ++i)
        if (word == kInstructions[i])
            return static_cast<int>(i) + 1;
    return JAM_ILLEGAL_INSTR;
}

size_t CJamStatementReader::SkipSpace(const std::string& text, size_t from) {
    while (from < text.size() && JamIsspace(static_cast<unsigned char>(text[from])))
        ++from;
    return from;
}

size_t CJamStatementReader::NameEnd(const std::string& text, size_t from) {
    while (from < text.size() && JamIsNameChar(static_cast<unsigned char>(text[from])))
        ++from;
    return from;
}

// The end is clamped to the text, and a range that is empty or all blanks gives an empty string.
std::string CJamStatementReader::Trimmed(const std::string& text, size_t from, size_t to) {
    from = SkipSpace(text, from);
    to = std::min(to, text.size());
    while (to > from && JamIsspace(static_cast<unsigned char>(text[to - 1])))
        --to;
    return from < to ? text.substr(from, to - from) : std::string();
}

size_t CJamStatementReader::JamSkipInstructionName(const std::string& statement) {
    const size_t limit = std::min(statement.size(), static_cast<size_t>(kJamMaxStatement));
    size_t i = SkipSpace(statement, 0);
    while (i < limit && JamIsNameChar(static_cast<unsigned char>(statement[i])))
        ++i;
    return std::min(SkipSpace(statement, i), limit);
}

// Both neighbours must not be name characters: TO in "STOP TO 5" is found at 5, not inside STOP at
// 1.
int CJamStatementReader::JamFindKeyword(const std::string& text, const char* keyword, size_t from) {
    const size_t length = std::char_traits<char>::length(keyword);
    for (size_t i = from; i + length <= text.size(); ++i) {
        if (text.compare(i, length, keyword) != 0)
            continue;
        const bool before = i == 0 || !JamIsNameChar(static_cast<unsigned char>(text[i - 1]));
        const bool after = i + length == text.size() ||
                           !JamIsNameChar(static_cast<unsigned char>(text[i + length]));
        if (before && after)
            return static_cast<int>(i);
    }
    return -1;
}

// For " A ,B;" from 0 it gives start 1, end 2 and separator 3; the next search begins at separator
// + 1. On failure only start has been set. Commas inside brackets or quotes separate as well.
int CJamStatementReader::JamFindArgument(const std::string& text, size_t from, size_t& start,
                                         size_t& end, size_t& separator) {
    start = SkipSpace(text, from);
    const size_t limit = std::min(text.size(), start + static_cast<size_t>(kJamMaxStatement));
    size_t i = start;
    while (i < limit && text[i] != ',' && text[i] != ';')
        ++i;
    if (i >= limit)
        return JAMC_SYNTAX_ERROR;
    separator = i;
    end = i;
    while (end > start && JamIsspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return JAMC_SUCCESS;
}
