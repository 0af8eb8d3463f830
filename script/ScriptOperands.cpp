// The operand cursor of the script statements.

#include "script/ScriptOperands.h"

#include "script/ScriptInterpreter.h"
#include "script/ScriptMessages.h"

#include <algorithm>
#include <cctype>
#include <utility>

bool CScriptOperands::Fail(uint32_t id) const {
    m_run.ScriptError(id);
    return false;
}

bool CScriptOperands::Open() {
    if (m_rest.empty())
        return Fail(IDS_TOO_FEW_PARAMETERS);
    m_rest.remove_prefix(1);
    return true;
}

bool CScriptOperands::LeadingNoStop(bool setNoStop) {
    size_t consumed = 0;
    if (!m_run.ScriptIsNoStop(m_rest, consumed))
        return false;
    if (setNoStop)
        m_run.SetNoStop(true);
    // The extra 1 takes the blank after NOSTOP. When NOSTOP ends the line there is no blank: 6
    // consumed of 6 left gives min(6, 7) = 6, which keeps remove_prefix within the text.
    m_rest.remove_prefix(std::min(m_rest.size(), consumed + 1));
    return true;
}

bool CScriptOperands::OptionalNoStop() {
    if (m_rest.empty())
        return true;
    size_t consumed = 0;
    // The length test makes NOSTOP the last thing on the line: for " NOSTOP" with 6 consumed, 1 +
    // 6 equals the 7 characters left. Anything longer falls through to the error.
    if (m_rest[0] == ' ' && m_run.ScriptIsNoStop(m_rest.substr(1), consumed) &&
        1 + consumed == m_rest.size()) {
        m_run.SetNoStop(true);
        m_rest = {};
        return true;
    }
    return Fail(IDS_TOO_MANY_PARAMETERS);
}

const ScriptKeyword* CScriptOperands::Keyword(ScriptKeywordSet set) {
    size_t consumed = 0;
    const ScriptKeyword* word = m_run.Keywords().Find(set, m_rest, consumed);
    // The cursor moves only on a match, so a caller can try another set at the same place.
    if (word)
        m_rest.remove_prefix(consumed);
    return word;
}

int CScriptOperands::KeywordIndex(ScriptKeywordSet set) {
    const ScriptKeyword* word = Keyword(set);
    // The subtraction gives an index only as long as Find answers with an element of the same
    // array that Set returns.
    return word ? static_cast<int>(word - m_run.Keywords().Set(set).data()) : -1;
}

int CScriptOperands::OnOff() {
    const ScriptKeyword* word = Keyword(ScriptKeywordSet::OffOn);
    if (!word)
        return -1;
    return std::string_view(word->keyword) == "ON" ? 1 : 0;
}

bool CScriptOperands::Statement(const char* keyword) {
    size_t consumed = 0;
    // Words are compared by statement code, not by their text.
    if (m_run.ScriptLookupStatement(m_rest, consumed) != m_run.StatementCode(keyword))
        return false;
    m_rest.remove_prefix(consumed);
    return true;
}

char CScriptOperands::Mark(std::string_view marks) {
    if (m_rest.empty() || marks.find(m_rest[0]) == std::string_view::npos)
        return '\0';
    const char mark = m_rest[0];
    m_rest.remove_prefix(1);
    return mark;
}

bool CScriptOperands::Hex(uint32_t& value, bool* tooLarge) {
    size_t consumed = 0;
    if (!ReadHex(m_rest, value, consumed, tooLarge))
        return false;
    m_rest.remove_prefix(consumed);
    return true;
}

bool CScriptOperands::Decimal(int64_t& value) {
    size_t consumed = 0;
    if (!ScriptReadDecimal(m_rest, value, consumed))
        return false;
    m_rest.remove_prefix(consumed);
    return true;
}

bool CScriptOperands::Quoted(std::string& text) {
    // The search starts at 1 to pass over the opening quote. For "AB"C the closing quote is at 3,
    // the text is the 2 characters AB, and 4 characters are removed, which leaves C.
    const size_t close = AtQuote() ? m_rest.find('"', 1) : std::string_view::npos;
    if (close == std::string_view::npos)
        return Fail(IDS_INVALID_BATCH_COMMAND);
    text = m_rest.substr(1, close - 1);
    m_rest.remove_prefix(close + 1);
    return true;
}

bool CScriptOperands::Name(std::string& name) {
    if (AtQuote()) {
        // Read into a local first, so that name stays untouched when the quote is not closed or
        // something follows it.
        std::string quoted;
        if (!Quoted(quoted) || !End())
            return false;
        name = std::move(quoted);
        return true;
    }
    if (m_rest.find('"') != std::string_view::npos)
        return Fail(IDS_INVALID_BATCH_COMMAND);
    // A bare name as the script has it, not as upper-cased for the statement.
    name = m_run.WrittenAs(m_rest);
    m_rest = {};
    return true;
}

bool CScriptOperands::Blank() {
    if (m_rest.empty() || m_rest[0] != ' ')
        return false;
    m_rest.remove_prefix(1);
    return true;
}

bool CScriptOperands::End() { return AtEnd() || Fail(IDS_TOO_MANY_PARAMETERS); }

bool CScriptOperands::EndAfterBlanks() {
    return m_rest.find_first_not_of(' ') == std::string_view::npos || Fail(IDS_TOO_MANY_PARAMETERS);
}

bool CScriptOperands::ReadHex(std::string_view text, uint32_t& value, size_t& consumed,
                              bool* tooLarge) {
    size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    const size_t first = p;
    uint64_t number = 0;
    bool large = false;
    for (; p < text.size() && std::isxdigit(static_cast<unsigned char>(text[p])); ++p) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[p])));
        // Digits sort before letters, so one comparison tells them apart: 1F gives 1 * 16 + 15 =
        // 31.
        number = number * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        // Clamping at each digit also keeps the 64-bit sum from overflowing, however long the
        // number is. For 100000000 the ninth digit passes the limit, and number becomes FFFFFFFFh.
        if (number > 0xFFFFFFFFu) {
            large = true;
            number = 0xFFFFFFFFu;
        }
    }
    // Without a digit, value, consumed and tooLarge are all left as the caller had them.
    if (p == first)
        return false;
    value = static_cast<uint32_t>(number);
    // Counts the leading white space too, so the caller can step over the whole number at once.
    consumed = p;
    if (tooLarge)
        *tooLarge = large;
    return true;
}
