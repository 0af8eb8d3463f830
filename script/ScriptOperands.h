#pragma once
// A cursor over the operands of one statement: the blank that opens them, a keyword of a set,
// ON or OFF, a mark character, a hexadecimal or decimal number, a quoted text or a file name,
// NOSTOP before or after them, and the end of the line. Each check reports the error the
// statements have always shown for it (too few or too many parameters, an invalid command)
// and answers false, so that a handler reads as the steps of its statement.

#include "script/ScriptKeywords.h"

#include <cstdint>
#include <string>
#include <string_view>

class CScriptInterpreter;

class CScriptOperands {
public:
    // text: what follows the statement's keyword, its first blank included.
    CScriptOperands(CScriptInterpreter& run, std::string_view text) : m_run(run), m_rest(text) {}

    // Steps over the character that opens the operands; "Too few parameters" when the line
    // ends at the keyword.
    bool Open();
    // NOSTOP at the cursor, taken with the blank after it; the run goes on after errors when
    // setNoStop is set. False when there is none (nothing reported).
    bool LeadingNoStop(bool setNoStop = true);
    // NOSTOP, when present, as all that is left: " NOSTOP" or nothing. "Too many parameters"
    // for anything else.
    bool OptionalNoStop();
    // The keyword of the set at the cursor, taken; null when none (nothing reported).
    const ScriptKeyword* Keyword(ScriptKeywordSet set);
    // The keyword's place in its set; -1 when none.
    int KeywordIndex(ScriptKeywordSet set);
    // ON or OFF at the cursor, taken: 1 ON, 0 OFF; -1 when neither (nothing reported).
    int OnOff();
    // The word of the statement keyword ("GOTO") at the cursor, taken; false when another word
    // stands there (nothing reported).
    bool Statement(const char* keyword);
    // The character at the cursor when it is one of marks, taken; '\0' when not.
    char Mark(std::string_view marks);
    // A hexadecimal number at the cursor, blanks before it skipped, as "%lx" reads it; a value
    // beyond 32 bits reads as FFFFFFFFh and sets tooLarge. False without a digit.
    bool Hex(uint32_t& value, bool* tooLarge = nullptr);
    // A decimal number at the cursor, blanks before it skipped, as "%d" reads it. False
    // without a digit.
    bool Decimal(int64_t& value);
    // A quote at the cursor.
    bool AtQuote() const { return !m_rest.empty() && m_rest[0] == '"'; }
    // The text between a quote at the cursor and the next, both quotes taken; "Invalid batch
    // command" when no quote opens or closes it.
    bool Quoted(std::string& text);
    // A file name as all that is left: in quotes with nothing after them ("Too many
    // parameters"), or bare, blanks and all, without a quote ("Invalid batch command"); the
    // letters of a bare name as the script file has them.
    bool Name(std::string& name);
    // One blank at the cursor, taken.
    bool Blank();
    // "Too many parameters" unless the line ends at the cursor.
    bool End();
    // "Too many parameters" unless only blanks are left.
    bool EndAfterBlanks();
    bool AtEnd() const { return m_rest.empty(); }
    std::string_view Rest() const { return m_rest; }
    // A hexadecimal number as "%lx" reads it (white space first); false without a digit. A
    // value beyond 32 bits reads as FFFFFFFFh and sets tooLarge.
    static bool ReadHex(std::string_view text, uint32_t& value, size_t& consumed,
                        bool* tooLarge = nullptr);
    // Reports the error; false, for the caller to stop.
    bool Fail(uint32_t id) const;

private:
    CScriptInterpreter& m_run;
    std::string_view m_rest;
};
