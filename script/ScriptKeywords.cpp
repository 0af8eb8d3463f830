#include "script/ScriptKeywords.h"

#include "platform/ShellState.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

struct ScriptFormat {
    const char* keyword;
    int format;
};

// The tables: statements with their codes, then the sets. Codes are unique within a family
// except for the spellings of one verify level; the Garnet leaves gaps where the others have
// sets it lacks.
// clang-format off
constexpr ScriptKeyword kVireoKeywords[] = {
    // Statements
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
    // IfConditions
    {"OTHERREPLY", 66}, {"YES", 67}, {"NO", 68}, {"ESC", 69}, {"MORENEEDED", 70},
    {"ERRORLEVEL", 71},
    // OffOn
    {"OFF", 72}, {"ON", 73},
    // Polarity
    {"TRUE", 74}, {"INVERTED", 75},
    // MessageOption
    {"GETYESNO", 76},
    // Formats
    {"BINARY", 77}, {"HOLT", 78}, {"INTHEX", 79}, {"MOTHEX", 80}, {"FREEHEX", 81}, {"FREEDEC", 82},
    {"INTOBJ80", 83}, {"INTOBJ51", 84}, {"INTOBJ86", 85}, {"INTOBJ286", 86}, {"TEXTAG", 87},
    {"TEKHEX", 88}, {"TEKHEXEXT", 89}, {"MITHEX", 90}, {"JEDEC", 91}, {"POF", 92}, {"POFTAG7", 93},
    {"POFTAG17", 94}, {"JAM", 95}, {"SVF", 96}, {"XSVF", 97},
    // ByteSelect
    {"NORMAL", 98}, {"REVERSED", 99}, {"ODD", 100}, {"EVEN", 101},
    // VerifyLevels
    {"+/-0%", 102}, {"+/-5%", 103}, {"+/-10%", 104}, {"+/-20%", 105}, {"0%", 102}, {"5%", 103},
    {"10%", 104}, {"20%", 105}, {"0", 102}, {"5", 103}, {"10", 104}, {"20", 105},
    // SerialNumbering
    {"FILE", 106}, {"CHANGE", 107}, {"AUTO", 108}, {"OFF", 109},
    // AccessTime
    {"NORMAL", 110}, {"SLOW", 111}, {"USEOE", 112},
    // SpecialMode
    {"MANUAL", 113}, {"AUTO", 114},
    // NoStop
    {"NOSTOP", 115},
    // ChecksumWidth
    {"ASDEVICE", 116}, {"8", 117}, {"16", 118}, {"32", 119},
    // Sounds
    {"EXCLAMATION", 120}, {"ASTERISK", 121}, {"EXIT", 122}, {"HAND", 123}, {"QUESTION", 124},
    {"START", 125},
};

constexpr ScriptSetSize kVireoSets[] = {
    {ScriptKeywordSet::Statements, 66}, {ScriptKeywordSet::IfConditions, 6},
    {ScriptKeywordSet::OffOn, 2}, {ScriptKeywordSet::Polarity, 2},
    {ScriptKeywordSet::MessageOption, 1}, {ScriptKeywordSet::Formats, 21},
    {ScriptKeywordSet::ByteSelect, 4}, {ScriptKeywordSet::VerifyLevels, 12},
    {ScriptKeywordSet::SerialNumbering, 4}, {ScriptKeywordSet::AccessTime, 3},
    {ScriptKeywordSet::SpecialMode, 2}, {ScriptKeywordSet::NoStop, 1},
    {ScriptKeywordSet::ChecksumWidth, 4}, {ScriptKeywordSet::Sounds, 6},
};

constexpr ScriptKeyword kHalcyonKeywords[] = {
    // Statements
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
    // IfConditions
    {"OTHERREPLY", 63}, {"YES", 64}, {"NO", 65}, {"ESC", 66}, {"MORENEEDED", 67},
    {"ERRORLEVEL", 68},
    // OffOn
    {"OFF", 69}, {"ON", 70},
    // Polarity
    {"TRUE", 71}, {"INVERTED", 72},
    // MessageOption
    {"GETYESNO", 73},
    // Formats
    {"BINARY", 74}, {"HOLT", 75}, {"INTHEX", 76}, {"MOTHEX", 77}, {"FREEHEX", 78}, {"FREEDEC", 79},
    {"INTOBJ80", 80}, {"INTOBJ51", 81}, {"INTOBJ86", 82}, {"INTOBJ286", 83}, {"TEXTAG", 84},
    {"TEKHEX", 85}, {"TEKHEXEXT", 86}, {"MITHEX", 87}, {"POF", 88}, {"POFTAG7", 89},
    {"POFTAG17", 90},
    // ByteSelect
    {"NORMAL", 91}, {"REVERSED", 92}, {"ODD", 93}, {"EVEN", 94},
    // VerifyLevels
    {"+/-0%", 95}, {"+/-5%", 96}, {"+/-10%", 97}, {"+/-20%", 98}, {"0%", 95}, {"5%", 96},
    {"10%", 97}, {"20%", 98}, {"0", 95}, {"5", 96}, {"10", 97}, {"20", 98},
    // SerialNumbering
    {"FILE", 99}, {"CHANGE", 100}, {"AUTO", 101}, {"OFF", 102},
    // AccessTime
    {"NORMAL", 103}, {"SLOW", 104}, {"USEOE", 105},
    // SpecialMode
    {"MANUAL", 106}, {"AUTO", 107},
    // NoStop
    {"NOSTOP", 108},
    // MasterSplit
    {"ROM", 109}, {"1NONE", 110}, {"2NONE", 111}, {"2SINGLE", 112}, {"4NONE", 113},
    {"4SINGLE", 114}, {"4DOUBLE", 115}, {"8NONE", 116}, {"8SINGLE", 117}, {"8DOUBLE", 118},
    // ChecksumMonitor
    {"OFF", 119}, {"ON", 120}, {"AUTO", 121}, {"MANUAL", 122},
    // ChecksumWidth
    {"ASDEVICE", 123}, {"8", 124}, {"16", 125}, {"32", 126},
    // Sounds
    {"EXCLAMATION", 127}, {"ASTERISK", 128}, {"EXIT", 129}, {"HAND", 130}, {"QUESTION", 131},
    {"START", 132},
};

constexpr ScriptSetSize kHalcyonSets[] = {
    {ScriptKeywordSet::Statements, 61}, {ScriptKeywordSet::IfConditions, 6},
    {ScriptKeywordSet::OffOn, 2}, {ScriptKeywordSet::Polarity, 2},
    {ScriptKeywordSet::MessageOption, 1}, {ScriptKeywordSet::Formats, 17},
    {ScriptKeywordSet::ByteSelect, 4}, {ScriptKeywordSet::VerifyLevels, 12},
    {ScriptKeywordSet::SerialNumbering, 4}, {ScriptKeywordSet::AccessTime, 3},
    {ScriptKeywordSet::SpecialMode, 2}, {ScriptKeywordSet::NoStop, 1},
    {ScriptKeywordSet::MasterSplit, 10}, {ScriptKeywordSet::ChecksumMonitor, 4},
    {ScriptKeywordSet::ChecksumWidth, 4}, {ScriptKeywordSet::Sounds, 6},
};

constexpr ScriptKeyword kGarnetKeywords[] = {
    // Statements
    {"HEADING", 0}, {"HEADINGEND", 1}, {"REQUIRED", 2}, {"PROGRAMMED", 3}, {"FAILURES", 4},
    {"EXIT", 5}, {"NOEXIT", 6}, {"GOTO", 7}, {"IF", 8}, {"WAIT", 9}, {"PROGKEY", 10},
    {"READKEY", 11}, {"VERIFYKEY", 12}, {"CKSUMKEY", 13}, {"BLANKKEY", 14}, {"TYPE", 16},
    {"MESSAGE", 17}, {"MESSAGEEND", 18}, {"STATUS", 19}, {"APPEND", 20}, {"DELETE", 23},
    {"RENAME", 24}, {"AGAIN?", 30}, {"ELSE", 31}, {"ENDIF", 32}, {"FORMAT", 33},
    {"FILEADDRESS", 34}, {"POLARITY", 35}, {"BYTESELECT", 36}, {"MENU", 37}, {"MENUEND", 38},
    {"NOOPTION", 39}, {"TYPENAME", 40}, {"SERNO", 41}, {"RUN", 42}, {"RUNSTDIO", 43}, {"NEW", 45},
    {"ERASEKEY", 46}, {"EMPTYFILL", 47}, {"SPECIAL", 52}, {"SOUND", 56}, {"FILENAMESTATUS", 61},
    // IfConditions
    {"OTHERREPLY", 62}, {"YES", 63}, {"NO", 64}, {"ESC", 65}, {"MORENEEDED", 66},
    {"ERRORLEVEL", 67},
    // OffOn
    {"OFF", 68}, {"ON", 69},
    // Polarity
    {"TRUE", 70}, {"INVERTED", 71},
    // MessageOption
    {"GETYESNO", 72},
    // Formats
    {"BINARY", 73}, {"HOLT", 74}, {"INTHEX", 75}, {"MOTHEX", 76}, {"FREEHEX", 77}, {"FREEDEC", 78},
    {"INTOBJ80", 79}, {"INTOBJ51", 80}, {"INTOBJ86", 81}, {"INTOBJ286", 82}, {"TEXTAG", 83},
    {"TEKHEX", 84}, {"TEKHEXEXT", 85}, {"MITHEX", 86},
    // ByteSelect
    {"NORMAL", 87}, {"REVERSED", 88}, {"ODD", 89}, {"EVEN", 90},
    // SerialNumbering
    {"FILE", 95}, {"CHANGE", 96}, {"AUTO", 97}, {"OFF", 98},
    // SpecialMode
    {"MANUAL", 102},
    // NoStop
    {"NOSTOP", 104},
    // Sounds
    {"EXCLAMATION", 109}, {"ASTERISK", 110}, {"EXIT", 111}, {"HAND", 112}, {"QUESTION", 113},
    {"START", 114},
};

constexpr ScriptSetSize kGarnetSets[] = {
    {ScriptKeywordSet::Statements, 42}, {ScriptKeywordSet::IfConditions, 6},
    {ScriptKeywordSet::OffOn, 2}, {ScriptKeywordSet::Polarity, 2},
    {ScriptKeywordSet::MessageOption, 1}, {ScriptKeywordSet::Formats, 14},
    {ScriptKeywordSet::ByteSelect, 4}, {ScriptKeywordSet::SerialNumbering, 4},
    {ScriptKeywordSet::SpecialMode, 1}, {ScriptKeywordSet::NoStop, 1},
    {ScriptKeywordSet::Sounds, 6},
};

constexpr ScriptFormat kFormats[] = {
    {"BINARY", 4}, {"HOLT", 5}, {"INTHEX", 6}, {"MOTHEX", 7}, {"FREEHEX", 11}, {"FREEDEC", 12},
    {"INTOBJ80", 13}, {"INTOBJ51", 13}, {"INTOBJ86", 14}, {"INTOBJ286", 15}, {"TEXTAG", 16},
    {"TEKHEX", 17}, {"TEKHEXEXT", 18}, {"MITHEX", 8}, {"JEDEC", 19}, {"POF", 20}, {"POFTAG7", 21},
    {"POFTAG17", 22}, {"JAM", 23}, {"SVF", 25}, {"XSVF", 26},
};
// clang-format on

// The statements each family's table holds but its dispatch refuses.
constexpr const char* kVireoRefused[] = {"UPLOAD",   "PROGRESS",  "MASTERSPLIT",  "NOOPTION",
                                         "WAITTIME", "ADDRRANGE", "MONITORCKSUM", "CLEARRAM",
                                         "FEATURE",  "PLAYXSVF"};
constexpr const char* kHalcyonRefused[] = {"PROGRESS", "NOOPTION", "FEATURE", "POWERUPDELAY"};
constexpr const char* kGarnetRefused[] = {"NOOPTION"};

constexpr ScriptKeyword kJamActions[] = {
    {"ACTIONPROGRAM", 0},     {"ACTIONVERIFY", 1},     {"ACTIONBLANKCHECK", 2},
    {"ACTIONBLANKCHECK2", 3}, {"ACTIONERASE", 4},      {"ACTIONREADUSERCODE", 5},
    {"ACTIONCHECKCHAIN", 6},  {"ACTIONREADIDCODE", 7}, {"ACTIONREADUES", 8},
    {"ACTIONCHECKSUM", 9},    {"ACTIONSECURE", 10},    {"ACTIONQUERYSECURITY", 11},
    {"ACTIONTEST", 12},
};

bool EndsWord(std::string_view text, size_t p) {
    return p >= text.size() || text[p] == ' ' || text[p] == '\t';
}

} // namespace

// ---- Lookup
// --------------------------------------------------------------------------------------

const ScriptKeyword* ScriptFind(std::span<const ScriptKeyword> entries, std::string_view text,
                                size_t& consumed) {
    for (const ScriptKeyword& entry : entries) {
        const char* keyword = entry.keyword;
        size_t p = 0;
        size_t n = 0;
        while (true) {
            if (keyword[n] == '\0' && EndsWord(text, p)) {
                consumed = p;
                return &entry;
            }
            if (p < text.size() && text[p] == '_')
                ++p;
            else if (p < text.size() && keyword[n] != '\0' && keyword[n] == text[p]) {
                ++p;
                ++n;
            } else
                break;
        }
    }
    consumed = 0;
    return nullptr;
}

int ScriptLookup(std::span<const ScriptKeyword> entries, std::string_view text, size_t& consumed,
                 int notFound) {
    const ScriptKeyword* entry = ScriptFind(entries, text, consumed);
    return entry ? entry->code : notFound;
}

// ---- Tables
// --------------------------------------------------------------------------------------

CScriptKeywordTable::CScriptKeywordTable(int family, std::span<const ScriptKeyword> entries,
                                         std::span<const ScriptSetSize> sets,
                                         std::span<const char* const> refused)
    : m_family(family), m_entries(entries), m_refused(refused) {
    size_t first = 0;
    for (const ScriptSetSize& size : sets) {
        const auto set = static_cast<size_t>(size.set);
        m_first[set] = first;
        m_count[set] = static_cast<size_t>(size.count);
        first += m_count[set];
    }
    for (const ScriptKeyword& entry : entries)
        if (entry.code >= m_notFound)
            m_notFound = entry.code + 1;
}

std::span<const ScriptKeyword> CScriptKeywordTable::Set(ScriptKeywordSet set) const {
    const auto index = static_cast<size_t>(set);
    return m_entries.subspan(m_first[index], m_count[index]);
}

int CScriptKeywordTable::Lookup(ScriptKeywordSet set, std::string_view text,
                                size_t& consumed) const {
    return ScriptLookup(Set(set), text, consumed, m_notFound);
}

const ScriptKeyword* CScriptKeywordTable::Find(ScriptKeywordSet set, std::string_view text,
                                               size_t& consumed) const {
    return ScriptFind(Set(set), text, consumed);
}

int CScriptKeywordTable::StatementCode(std::string_view keyword) const {
    for (const ScriptKeyword& entry : Set(ScriptKeywordSet::Statements))
        if (keyword == entry.keyword)
            return entry.code;
    return m_notFound;
}

bool CScriptKeywordTable::IsRefused(int code) const {
    for (const char* keyword : m_refused)
        if (StatementCode(keyword) == code)
            return true;
    return false;
}

const CScriptKeywordTable& VireoScriptKeywords() {
    static const CScriptKeywordTable table(FAMILY_VIREO, kVireoKeywords, kVireoSets, kVireoRefused);
    return table;
}

const CScriptKeywordTable& HalcyonScriptKeywords() {
    static const CScriptKeywordTable table(FAMILY_HALCYON, kHalcyonKeywords, kHalcyonSets,
                                           kHalcyonRefused);
    return table;
}

const CScriptKeywordTable& GarnetScriptKeywords() {
    static const CScriptKeywordTable table(FAMILY_GARNET, kGarnetKeywords, kGarnetSets,
                                           kGarnetRefused);
    return table;
}

const CScriptKeywordTable* ScriptKeywordsOf(int family) {
    switch (family) {
    case FAMILY_VIREO: return &VireoScriptKeywords();
    case FAMILY_HALCYON: return &HalcyonScriptKeywords();
    case FAMILY_GARNET: return &GarnetScriptKeywords();
    default: return nullptr;
    }
}

int ScriptFormatCode(std::string_view keyword) {
    for (const ScriptFormat& format : kFormats)
        if (keyword == format.keyword)
            return format.format;
    return 0;
}

std::span<const ScriptKeyword> ScriptJamActions() { return kJamActions; }

int GetScriptJamActionCount() { return static_cast<int>(std::size(kJamActions)); }

int ScriptLookupAction(std::string_view text, size_t& consumed) {
    return ScriptLookup(kJamActions, text, consumed, -1);
}

// ---- Words and numbers
// ---------------------------------------------------------------------------

size_t ScriptSkipWord(std::string_view text) {
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text.size() : blank;
}

bool ScriptReadDecimal(std::string_view text, int64_t& value, size_t& consumed) {
    size_t p = 0;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    const size_t digits = p;
    uint64_t magnitude = 0;
    constexpr uint64_t kLimit = uint64_t{INT64_MAX};
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
        magnitude =
            magnitude > (kLimit - 9) / 10 ? kLimit : magnitude * 10 + uint64_t(text[p] - '0');
    if (p == digits)
        return false;
    if (magnitude > kLimit)
        magnitude = kLimit;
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
    if (p < text.size() && text[p] == '+')
        ++p;
    double volts = 0;
    const auto [end, error] = std::from_chars(text.data() + p, text.data() + text.size(), volts);
    if (error != std::errc())
        return false;
    const size_t rest = static_cast<size_t>(end - text.data());
    if (rest < text.size() && text[rest] == 'V' && rest + 1 < text.size())
        return false;
    // Negative and absurd voltages are refused, not turned into nonsense settings.
    if (!(volts >= 0 && volts <= 99.99))
        return false;
    hundredths = static_cast<int>((volts + 0.005) * 100);
    return true;
}
