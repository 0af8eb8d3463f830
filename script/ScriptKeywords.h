#pragma once
// The keywords of the script languages. Each language (a column of the family rows) has one
// table: its statements first, then the word sets its statements take, each keyword with the
// code the language gives it. Keywords are stored upper case and without underscores: a
// script may write underscores anywhere in a word (HEADING_END is HEADINGEND), and a keyword
// matches only a whole word. The Vireo also has the table of PLAYJAM actions.

#include "platform/ProgrammerFamilies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct ScriptKeyword {
    const char* keyword;
    int code;
};

// The word sets of a family's table, in the order they follow the statements.
enum class ScriptKeywordSet : int {
    Statements,
    IfConditions,    // IF
    OffOn,           // OFF, ON
    Polarity,        // POLARITY
    MessageOption,   // MESSAGE GETYESNO
    Formats,         // FORMAT
    ByteSelect,      // BYTESELECT
    VerifyLevels,    // VERIFYLEVEL
    SerialNumbering, // SERNO
    AccessTime,      // ACCESSTIME
    SpecialMode,     // SPECIAL
    NoStop,          // the NOSTOP option
    MasterSplit,     // MASTERSPLIT
    ChecksumMonitor, // MONITORCKSUM
    ChecksumWidth,   // CKSUMWIDTH
    Sounds,          // SOUND
    Count
};

// One set of the languages' tables, in the order the sets follow the statements: the set's
// words as the language defines them, and how many of them (from the first) each script
// language (a family's scriptColumn, platform/ProgrammerFamilies.h) takes. A language that
// takes fewer than all, or none, still keeps the codes the others give them; an absent set has
// neither words nor codes. The FORMAT words are each language's from the format table
// (formats/FormatTable.h), not from here.
struct ScriptSetLayout {
    static constexpr size_t kAll = SIZE_MAX;
    static constexpr size_t kAbsent = SIZE_MAX - 1;
    ScriptKeywordSet set;
    std::span<const char* const> words;
    // Words per value: each value keeps one code however many ways it is written.
    size_t spellings;
    // The words each language takes, by column.
    std::array<size_t, kFamilyColumns> taken;
    // The words a language takes; kAbsent for none.
    size_t Taken(int column) const;
};

class CScriptKeywordTable {
public:
    // The statements with their codes, the sets that follow them (each family takes its own
    // column), and the statements the dispatch refuses although the table holds them. The
    // sets' codes follow the highest statement code, one per value, in the order of the sets.
    CScriptKeywordTable(FamilyColumn language, std::span<const ScriptKeyword> statements,
                        std::span<const ScriptSetLayout> sets,
                        std::span<const char* const> refused);

    std::span<const ScriptKeyword> Entries() const { return m_entries; }
    // The entries of one set; empty when the family lacks it.
    std::span<const ScriptKeyword> Set(ScriptKeywordSet set) const;
    // The statements are the leading entries: 66 Vireo, 61 Halcyon, 42 Garnet.
    int StatementCount() const {
        return static_cast<int>(Set(ScriptKeywordSet::Statements).size());
    }
    // One more than the highest code: what a lookup that finds nothing answers.
    int NotFoundCode() const { return m_notFound; }

    // The code of the word at the start of the text among the set's keywords, or the
    // not-found code; consumed is what the word took of the text, its underscores included.
    int Lookup(ScriptKeywordSet set, std::string_view text, size_t& consumed) const;
    // The same, giving the entry; null when none matches.
    const ScriptKeyword* Find(ScriptKeywordSet set, std::string_view text, size_t& consumed) const;
    // The statement code of a keyword as stored ("GOTO"); the not-found code when the
    // family has no such statement.
    int StatementCode(std::string_view keyword) const;
    // The family's table holds the statement but its dispatch answers it as invalid.
    bool IsRefused(int code) const;

private:
    std::vector<ScriptKeyword> m_entries;
    std::span<const char* const> m_refused;
    size_t m_first[static_cast<size_t>(ScriptKeywordSet::Count)] = {};
    size_t m_count[static_cast<size_t>(ScriptKeywordSet::Count)] = {};
    int m_notFound = 0;
};

const CScriptKeywordTable& VireoScriptKeywords();
const CScriptKeywordTable& HalcyonScriptKeywords();
const CScriptKeywordTable& GarnetScriptKeywords();
// The table of a family's script language (its row's scriptColumn); null for a family
// without scripts.
const CScriptKeywordTable* ScriptKeywordsOf(int family);

// The lookup over any run of entries: the first entry whose keyword is the whole word at the
// start of the text wins, underscores in the text skipped anywhere; its code, or notFound.
int ScriptLookup(std::span<const ScriptKeyword> entries, std::string_view text, size_t& consumed,
                 int notFound);
const ScriptKeyword* ScriptFind(std::span<const ScriptKeyword> entries, std::string_view text,
                                size_t& consumed);

// The file format code a FORMAT keyword stands for (the same in every family); 0 for a word
// that names no format.
int ScriptFormatCode(std::string_view keyword);

// The PLAYJAM actions (Vireo): ACTIONPROGRAM 0 to ACTIONTEST 12.
int GetScriptJamActionCount();
// The action code of the word at the start of the text, or -1.
int ScriptLookupAction(std::string_view text, size_t& consumed);

// A decimal number as "%d" reads it: white space, a sign, digits; false when no digit
// follows. consumed: the characters it took. A number too large for 64 bits reads as the
// largest value of its sign, so that a range check refuses it.
bool ScriptReadDecimal(std::string_view text, int64_t& value, size_t& consumed);
// The index of the first blank of the text, or its length.
size_t ScriptSkipWord(std::string_view text);
// A voltage: a number, optionally followed by the letter V, from 0 to 99.99, in hundredths
// of a volt rounded to the nearest ("4.75V" is 475). False for anything else, a negative
// value included.
bool ScriptParseVoltage(std::string_view text, int& hundredths);
