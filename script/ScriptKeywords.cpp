/*
 * Builds one keyword table for each script language and turns words of script text into integer
 * codes. A table is a single list of entries, statements first and then the word sets, with a
 * start and a count per set, so a lookup scans only the run of the set it is asked for. The tables
 * are built on first use from the constant arrays and the format table, and then only read. All
 * text matching goes through ScriptFind, which also tells how far the word reached, so a caller
 * can go on behind it. The number readers at the end work on text alone and share no state with
 * the tables.
 */
#include "script/ScriptKeywords.h"

#include "formats/FormatTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The statements of each family with their codes. A family leaves the codes of the statements
// it lacks free, up to CKSUMWIDTH; from there on each numbers its own.
// clang-format off
constexpr ScriptKeyword kVireoStatements[] = {
    {"HEADING", 0}, {"HEADINGEND", 1}, {"REQUIRED", 2}, {"PROGRAMMED", 3}, {"FAILURES", 4},
    {"EXIT", 5}, {"NOEXIT", 6}, {"GOTO", 7}, {"IF", 8}, {"WAIT", 9}, {"PROGKEY", 10},
    {"READKEY", 11}, {"VERIFYKEY", 12}, {"CKSUMKEY", 13}, {"BLANKKEY", 14}, {"AUTOKEY", 15},
    {"TYPE", 16}, {"MESSAGE", 17}, {"MESSAGEEND", 18}, {"STATUS", 19}, {"APPEND", 20},
    {"UPLOAD", 21}, {"PROGRESS", 22}, {"DELETE", 23}, {"RENAME", 24}, {"MASTERSPLIT", 25},
    {"BLANKCHECK", 26}, {"IDCHECK", 27}, {"MOUNTCHECK", 28}, {"REVCHECK", 29}, {"AGAIN?", 30},
    {"ELSE", 31}, {"ENDIF", 32}, {"FORMAT", 33}, {"FILEADDRESS", 34}, {"POLARITY", 35},
    {"BYTESELECT", 36}, {"MENU", 37}, {"MENUEND", 38}, {"NOOPTION", 39}, {"TYPENAME", 40},
    {"SERNO", 41}, {"RUN", 42}, {"RUNSTDIO", 43}, {"WAITTIME", 44}, {"NEW", 45}, {"ERASEKEY", 46},
    {"EMPTYFILL", 47}, {"VERIFYLEVEL", 48}, {"ADDRRANGE", 49}, {"ACCESSTIME", 50},
    {"MONITORCKSUM", 51}, {"SPECIAL", 52}, {"CLEARRAM", 53}, {"VERIFYLOW", 54}, {"VERIFYHIGH", 55},
    {"SOUND", 56}, {"FEATURE", 57}, {"POWERUPDELAY", 58}, {"VERIFYCHECK", 59}, {"CKSUMWIDTH", 60},
    {"PLAYJAM", 61}, {"PLAYXSVF", 62}, {"JTAGVOLTAGE", 63}, {"FILENAMESTATUS", 64},
    {"HWADDRESS", 65},
};

// A code means something only together with its language. Code 20 is DOWNLOAD here but APPEND in
// the other two, and 61 is CKSUMWIDTH here, PLAYJAM for the Vireo and FILENAMESTATUS for the
// Garnet. Codes 44 and 60 have no statement here.
constexpr ScriptKeyword kHalcyonStatements[] = {
    {"HEADING", 0}, {"HEADINGEND", 1}, {"REQUIRED", 2}, {"PROGRAMMED", 3}, {"FAILURES", 4},
    {"EXIT", 5}, {"NOEXIT", 6}, {"GOTO", 7}, {"IF", 8}, {"WAIT", 9}, {"PROGKEY", 10},
    {"READKEY", 11}, {"VERIFYKEY", 12}, {"CKSUMKEY", 13}, {"BLANKKEY", 14}, {"AUTOKEY", 15},
    {"TYPE", 16}, {"MESSAGE", 17}, {"MESSAGEEND", 18}, {"STATUS", 19}, {"DOWNLOAD", 20},
    {"UPLOAD", 21}, {"PROGRESS", 22}, {"DELETE", 23}, {"RENAME", 24}, {"MASTERSPLIT", 25},
    {"BLANKCHECK", 26}, {"IDCHECK", 27}, {"MOUNTCHECK", 28}, {"REVCHECK", 29}, {"AGAIN?", 30},
    {"ELSE", 31}, {"ENDIF", 32}, {"FORMAT", 33}, {"FILEADDRESS", 34}, {"POLARITY", 35},
    {"BYTESELECT", 36}, {"MENU", 37}, {"MENUEND", 38}, {"NOOPTION", 39}, {"TYPENAME", 40},
    {"SERNO", 41}, {"RUN", 42}, {"RUNSTDIO", 43}, {"NEW", 45}, {"ERASEKEY", 46}, {"EMPTYFILL", 47},
    {"VERIFYLEVEL", 48}, {"ADDRRANGE", 49}, {"ACCESSTIME", 50}, {"MONITORCKSUM", 51},
    {"SPECIAL", 52}, {"CLEARRAM", 53}, {"VERIFYLOW", 54}, {"VERIFYHIGH", 55}, {"SOUND", 56},
    {"FEATURE", 57}, {"POWERUPDELAY", 58}, {"VERIFYCHECK", 59}, {"CKSUMWIDTH", 61},
    {"FILENAMESTATUS", 62},
};

constexpr ScriptKeyword kGarnetStatements[] = {
    {"HEADING", 0}, {"HEADINGEND", 1}, {"REQUIRED", 2}, {"PROGRAMMED", 3}, {"FAILURES", 4},
    {"EXIT", 5}, {"NOEXIT", 6}, {"GOTO", 7}, {"IF", 8}, {"WAIT", 9}, {"PROGKEY", 10},
    {"READKEY", 11}, {"VERIFYKEY", 12}, {"CKSUMKEY", 13}, {"BLANKKEY", 14}, {"TYPE", 16},
    {"MESSAGE", 17}, {"MESSAGEEND", 18}, {"STATUS", 19}, {"APPEND", 20}, {"DELETE", 23},
    {"RENAME", 24}, {"AGAIN?", 30}, {"ELSE", 31}, {"ENDIF", 32}, {"FORMAT", 33},
    {"FILEADDRESS", 34}, {"POLARITY", 35}, {"BYTESELECT", 36}, {"MENU", 37}, {"MENUEND", 38},
    {"NOOPTION", 39}, {"TYPENAME", 40}, {"SERNO", 41}, {"RUN", 42}, {"RUNSTDIO", 43}, {"NEW", 45},
    {"ERASEKEY", 46}, {"EMPTYFILL", 47}, {"SPECIAL", 52}, {"SOUND", 56}, {"FILENAMESTATUS", 61},
};

// The word sets as the language defines them.
constexpr const char* kIfConditions[] = {"OTHERREPLY", "YES", "NO", "ESC", "MORENEEDED",
                                         "ERRORLEVEL"};
// The order of the words in these arrays fixes their codes: OFF gets the first code of its set and
// ON the next. Inserting or moving a word shifts the codes behind it.
constexpr const char* kOffOn[] = {"OFF", "ON"};
constexpr const char* kPolarity[] = {"TRUE", "INVERTED"};
constexpr const char* kMessageOption[] = {"GETYESNO"};
constexpr const char* kByteSelect[] = {"NORMAL", "REVERSED", "ODD", "EVEN"};
// Four levels, each written three ways.
constexpr const char* kVerifyLevels[] = {"+/-0%", "+/-5%", "+/-10%", "+/-20%", "0%", "5%",
                                         "10%",   "20%",   "0",      "5",      "10", "20"};
// The words must stay listed as one full run of levels per spelling, in the same order each time,
// because the constructor pairs spellings by index modulo the number of levels.
constexpr size_t kVerifyLevelSpellings = 3;
// OFF and AUTO also occur in other sets, with a different code in each. They don't clash because a
// lookup searches one set only.
constexpr const char* kSerialNumbering[] = {"FILE", "CHANGE", "AUTO", "OFF"};
constexpr const char* kAccessTime[] = {"NORMAL", "SLOW", "USEOE"};
// MANUAL must stay first: the Garnet takes one word of this set, and words are taken from the
// front.
constexpr const char* kSpecialMode[] = {"MANUAL", "AUTO"};
constexpr const char* kNoStop[] = {"NOSTOP"};
constexpr const char* kMasterSplit[] = {"ROM",     "1NONE",   "2NONE",   "2SINGLE", "4NONE",
                                        "4SINGLE", "4DOUBLE", "8NONE",   "8SINGLE", "8DOUBLE"};
constexpr const char* kChecksumMonitor[] = {"OFF", "ON", "AUTO", "MANUAL"};
constexpr const char* kChecksumWidth[] = {"ASDEVICE", "8", "16", "32"};
constexpr const char* kSounds[] = {"EXCLAMATION", "ASTERISK", "EXIT", "HAND", "QUESTION", "START"};

using S = ScriptKeywordSet;
constexpr size_t kAll = ScriptSetLayout::kAll;
constexpr size_t kAbsent = ScriptSetLayout::kAbsent;

// How many words of a set each script language takes, by column.
template <typename... Counts> constexpr auto ByLanguage(Counts... taken) {
    // The counts mix size_t constants with plain 0 and 1, so each argument deduces its own type
    // and the element type is named here.
    return ByColumn<size_t>(taken...);
}

// The Garnet lacks the verify levels, the access times, automatic special mode and the
// checksum widths but leaves their codes free; the master splits and checksum monitoring are
// the Halcyon's alone.
constexpr ScriptSetLayout kSets[] = {
    // set               words              spellings                         Vireo    Halcyon  Garnet
    {S::IfConditions,    kIfConditions,     1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::OffOn,           kOffOn,            1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::Polarity,        kPolarity,         1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::MessageOption,   kMessageOption,    1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::Formats,         {},                1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::ByteSelect,      kByteSelect,       1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::VerifyLevels,    kVerifyLevels,     kVerifyLevelSpellings, ByLanguage(kAll,    kAll,    0)},
    {S::SerialNumbering, kSerialNumbering,  1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::AccessTime,      kAccessTime,       1,                     ByLanguage(kAll,    kAll,    0)},
    {S::SpecialMode,     kSpecialMode,      1,                     ByLanguage(kAll,    kAll,    1)},
    {S::NoStop,          kNoStop,           1,                     ByLanguage(kAll,    kAll,    kAll)},
    {S::MasterSplit,     kMasterSplit,      1,                     ByLanguage(kAbsent, kAll,    kAbsent)},
    {S::ChecksumMonitor, kChecksumMonitor,  1,                     ByLanguage(kAbsent, kAll,    kAbsent)},
    {S::ChecksumWidth,   kChecksumWidth,    1,                     ByLanguage(kAll,    kAll,    0)},
    {S::Sounds,          kSounds,           1,                     ByLanguage(kAll,    kAll,    kAll)},
};
// clang-format on

// The statements each family's table holds but its dispatch refuses.
constexpr const char* kVireoRefused[] = {"UPLOAD",   "PROGRESS",  "MASTERSPLIT",  "NOOPTION",
                                         "WAITTIME", "ADDRRANGE", "MONITORCKSUM", "CLEARRAM",
                                         "FEATURE",  "PLAYXSVF"};
constexpr const char* kHalcyonRefused[] = {"PROGRESS", "NOOPTION", "FEATURE", "POWERUPDELAY"};
constexpr const char* kGarnetRefused[] = {"NOOPTION"};

// ACTIONBLANKCHECK may stand before ACTIONBLANKCHECK2 because a keyword matches only when the word
// in the text ends with it too.
constexpr ScriptKeyword kJamActions[] = {
    {"ACTIONPROGRAM", 0},     {"ACTIONVERIFY", 1},     {"ACTIONBLANKCHECK", 2},
    {"ACTIONBLANKCHECK2", 3}, {"ACTIONERASE", 4},      {"ACTIONREADUSERCODE", 5},
    {"ACTIONCHECKCHAIN", 6},  {"ACTIONREADIDCODE", 7}, {"ACTIONREADUES", 8},
    {"ACTIONCHECKSUM", 9},    {"ACTIONSECURE", 10},    {"ACTIONQUERYSECURITY", 11},
    {"ACTIONTEST", 12},
};

// The FORMAT words of a script language, as the format table gives them.
std::vector<const char*> FormatWords(FamilyColumn language) {
    // The order of the format rows, and of the words within a row, decides the codes of the
    // Formats set, so reordering the rows renumbers it. Only the pointers are collected; the
    // characters must live as long as the table that receives them.
    std::vector<const char*> words;
    for (const FormatRow& row : CFormatTable::Rows())
        if (row.scriptColumns & ScriptColumnBit(language))
            for (const char* word : row.scriptWords)
                if (word)
                    words.push_back(word);
    return words;
}

// The bounds test comes first so that the end of the text counts as a word end and is never
// indexed. Only a space or a tab ends a word otherwise; a line break does not.
bool EndsWord(std::string_view text, size_t p) {
    return p >= text.size() || text[p] == ' ' || text[p] == '\t';
}

} // namespace

// ---- Lookup
// --------------------------------------------------------------------------------------

const ScriptKeyword* ScriptFind(std::span<const ScriptKeyword> entries, std::string_view text,
                                size_t& consumed) {
    // Each entry is tried from the start of the text, with p walking the text and n the keyword.
    // The comparison is exact in case, so text in lower case matches nothing, and so does text
    // that starts with a blank.
    for (const ScriptKeyword& entry : entries) {
        const char* keyword = entry.keyword;
        size_t p = 0;
        size_t n = 0;
        while (true) {
            // Both sides must end together. For "HEADING_END" the entry HEADING is used up at p =
            // 7, but an underscore stands there; it is skipped, the E finds no keyword character
            // left, and the search moves on to HEADINGEND, which matches with consumed = 11.
            if (keyword[n] == '\0' && EndsWord(text, p)) {
                consumed = p;
                return &entry;
            }
            // An underscore advances only the text, even after the last letter: "GOTO_ X" matches
            // GOTO with consumed = 5. A keyword stored with an underscore could therefore never
            // match.
            if (p < text.size() && text[p] == '_')
                ++p;
            else if (p < text.size() && keyword[n] != '\0' && keyword[n] == text[p]) {
                ++p;
                ++n;
            } else
                break;
        }
    }
    // On failure consumed is set to 0, so a caller that advances by it stays where it was.
    consumed = 0;
    return nullptr;
}

// The caller chooses the answer for a miss because the code ranges differ: the language tables
// pass their own not-found code, the actions pass -1.
int ScriptLookup(std::span<const ScriptKeyword> entries, std::string_view text, size_t& consumed,
                 int notFound) {
    const ScriptKeyword* entry = ScriptFind(entries, text, consumed);
    return entry ? entry->code : notFound;
}

// ---- Tables
// --------------------------------------------------------------------------------------

size_t ScriptSetLayout::Taken(int column) const {
    // A column outside the array is answered as an absent set instead of being used as an index.
    return column >= 0 && column < kFamilyColumns ? taken[static_cast<size_t>(column)] : kAbsent;
}

// The order of the sets matters, since each one takes its codes where the previous one stopped.
// Every layout needs spellings of at least 1, as it is a divisor. The refused list is kept as a
// view, so its array must outlive the table.
CScriptKeywordTable::CScriptKeywordTable(FamilyColumn language,
                                         std::span<const ScriptKeyword> statements,
                                         std::span<const ScriptSetLayout> sets,
                                         std::span<const char* const> refused)
    : m_entries(statements.begin(), statements.end()), m_refused(refused) {
    m_count[static_cast<size_t>(ScriptKeywordSet::Statements)] = statements.size();
    // Codes of the sets start above the highest statement code, not at the statement count,
    // because the statement codes have gaps. The Garnet has 42 statements but its highest code is
    // 61, so OTHERREPLY gets 62; for the Vireo it gets 66.
    int code = 0;
    for (const ScriptKeyword& statement : statements)
        code = std::max(code, statement.code + 1);
    const std::vector<const char*> formats = FormatWords(language);
    for (const ScriptSetLayout& layout : sets) {
        // The absent marker has to be caught before the count is capped below: it is a huge number
        // and would otherwise be taken as all words.
        const size_t taken = layout.Taken(language);
        if (taken == ScriptSetLayout::kAbsent)
            continue;
        const std::span<const char* const> words = layout.set == ScriptKeywordSet::Formats
                                                       ? std::span<const char* const>(formats)
                                                       : layout.words;
        // The twelve verify level words with three spellings make four values. With one spelling
        // each word is a value of its own.
        const size_t values = words.size() / layout.spellings;
        const auto set = static_cast<size_t>(layout.set);
        m_first[set] = m_entries.size();
        // Capping turns kAll into the real number of words.
        m_count[set] = std::min(taken, words.size());
        // The remainder gives every spelling of a value the same code: "+/-5%", "5%" and "5" have
        // indexes 1, 5 and 9, and all give 1 when divided by four values. If a language has no
        // format words, values is 0, but then the loop doesn't run and nothing is divided.
        for (size_t i = 0; i < m_count[set]; ++i)
            m_entries.push_back({words[i], code + static_cast<int>(i % values)});
        // Codes advance by all values of the set, not by the words taken. The Garnet stores only
        // MANUAL of the special modes, yet two codes are used up, so NOSTOP comes after the one
        // kept for AUTO.
        code += static_cast<int>(values);
    }
    // Only stored entries count here, so codes kept free at the very end would not be covered.
    // Sounds, the last set, is taken whole by each language, which puts the not-found code above
    // the reserved ones as well.
    for (const ScriptKeyword& entry : m_entries)
        if (entry.code >= m_notFound)
            m_notFound = entry.code + 1;
}

std::span<const ScriptKeyword> CScriptKeywordTable::Set(ScriptKeywordSet set) const {
    // An absent set still has first and count at 0 and gives an empty run. Count is not a set and
    // must not be passed, as it lies one past both arrays. The span points into this table's own
    // entries and is valid only as long as the table.
    const auto index = static_cast<size_t>(set);
    return std::span<const ScriptKeyword>(m_entries).subspan(m_first[index], m_count[index]);
}

int CScriptKeywordTable::Lookup(ScriptKeywordSet set, std::string_view text,
                                size_t& consumed) const {
    return ScriptLookup(Set(set), text, consumed, m_notFound);
}

const ScriptKeyword* CScriptKeywordTable::Find(ScriptKeywordSet set, std::string_view text,
                                               size_t& consumed) const {
    return ScriptFind(Set(set), text, consumed);
}

// Compares the whole string with the stored form, unlike Lookup: "HEADING_END" or trailing text is
// not found here.
int CScriptKeywordTable::StatementCode(std::string_view keyword) const {
    for (const ScriptKeyword& entry : Set(ScriptKeywordSet::Statements))
        if (keyword == entry.keyword)
            return entry.code;
    return m_notFound;
}

// The refused statements are listed by name and translated on each call, since the same statement
// can have different codes in different languages. A listed name must exist in the table's
// statements; otherwise it would translate to the not-found code, and that code would count as
// refused.
bool CScriptKeywordTable::IsRefused(int code) const {
    for (const char* keyword : m_refused)
        if (StatementCode(keyword) == code)
            return true;
    return false;
}

const CScriptKeywordTable& VireoScriptKeywords() {
    // Being a local static, the table is built at the first call, once even with several threads,
    // and reads the format rows only then. The returned reference stays valid until the program
    // ends.
    static const CScriptKeywordTable table(COLUMN_VIREO, kVireoStatements, kSets, kVireoRefused);
    return table;
}

const CScriptKeywordTable& HalcyonScriptKeywords() {
    static const CScriptKeywordTable table(COLUMN_HALCYON, kHalcyonStatements, kSets,
                                           kHalcyonRefused);
    return table;
}

const CScriptKeywordTable& GarnetScriptKeywords() {
    static const CScriptKeywordTable table(COLUMN_GARNET, kGarnetStatements, kSets, kGarnetRefused);
    return table;
}

const CScriptKeywordTable* ScriptKeywordsOf(int family) {
    // There is no default case, so a column without a table of its own ends in the null return,
    // which callers have to check.
    switch (FamilyRow(family).scriptColumn) {
    case COLUMN_VIREO: return &VireoScriptKeywords();
    case COLUMN_HALCYON: return &HalcyonScriptKeywords();
    case COLUMN_GARNET: return &GarnetScriptKeywords();
    case COLUMN_NONE: break;
    }
    return nullptr;
}

// The result is not the code that a lookup in the Formats set gives: that one is a position in a
// language's numbering, while this one depends on the word alone.
int ScriptFormatCode(std::string_view keyword) { return CFormatTable::FromScriptWord(keyword); }

int GetScriptJamActionCount() { return static_cast<int>(std::size(kJamActions)); }

// -1 can mark a miss because the action codes start at 0.
int ScriptLookupAction(std::string_view text, size_t& consumed) {
    return ScriptLookup(kJamActions, text, consumed, -1);
}

// ---- Words and numbers
// ---------------------------------------------------------------------------

size_t ScriptSkipWord(std::string_view text) {
    // Text that starts with a space gives 0, so blanks before the word must be skipped first. A
    // tab doesn't end the word here.
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text.size() : blank;
}

bool ScriptReadDecimal(std::string_view text, int64_t& value, size_t& consumed) {
    size_t p = 0;
    // The cast keeps characters above 127 from reaching isspace as negative values, for which its
    // behavior is undefined.
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    // Remembers where the digits should begin, so that a sign alone, or a sign followed by a
    // blank, is recognized as no number. In that case value and consumed stay as the caller left
    // them.
    const size_t digits = p;
    uint64_t magnitude = 0;
    constexpr uint64_t kLimit = uint64_t{INT64_MAX};
    // Above (kLimit - 9) / 10 another digit might pass the limit, so the magnitude jumps to
    // kLimit. That is itself above the threshold, so it stays there while the remaining digits are
    // still consumed.
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
        magnitude =
            magnitude > (kLimit - 9) / 10 ? kLimit : magnitude * 10 + uint64_t(text[p] - '0');
    if (p == digits)
        return false;
    if (magnitude > kLimit)
        magnitude = kLimit;
    // The magnitude is at most INT64_MAX, so the negation can't overflow; the lowest result is
    // -INT64_MAX, not INT64_MIN.
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    consumed = p;
    return true;
}

bool ScriptParseVoltage(std::string_view text, int& hundredths) {
    // As "%fV%c" reads it: leading white space, a number, then only a V that ends the text.
    size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' ||
                               text[p] == '\r' || text[p] == '\f' || text[p] == '\v'))
        ++p;
    // from_chars accepts neither leading white space nor a plus sign, so both are stepped over
    // before it is called. A minus is left to it, and the range check then refuses the negative
    // number.
    if (p < text.size() && text[p] == '+')
        ++p;
    double volts = 0;
    // The parse doesn't depend on the locale: the decimal sign is always a point. It also accepts
    // "nan" and "inf", which is why the range check below is a negated "within range" test: every
    // comparison with NaN is false, so NaN is refused too.
    const auto [end, error] = std::from_chars(text.data() + p, text.data() + text.size(), volts);
    if (error != std::errc())
        return false;
    const size_t rest = static_cast<size_t>(end - text.data());
    if (rest < text.size() && text[rest] == 'V' && rest + 1 < text.size())
        return false;
    // Negative and absurd voltages are refused, not turned into nonsense settings.
    if (!(volts >= 0 && volts <= 99.99))
        return false;
    // Adding half a hundredth before the cast cuts off the fraction rounds to the nearest: 4.756
    // becomes 476.1 and then 476. It also protects values such as 4.75, which might otherwise land
    // just below 475 in floating point.
    hundredths = static_cast<int>((volts + 0.005) * 100);
    return true;
}
