// The keyword tables of the three families and the lookups over them: codes by table, whole
// words with underscores anywhere, the sets each family has, the formats, the PLAYJAM
// actions, voltages and numbers.

#include "script/ScriptKeywords.h"
#include "formats/FormatTable.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The pointer is dereferenced unchecked, so pass only a family that has a table. FAMILY_PELICAN
// gives null.
const CScriptKeywordTable& Table(int family) { return *ScriptKeywordsOf(family); }

TEST(ScriptKeywords, FamiliesHaveTheirStatementCountsAndNotFoundCodes) {
    struct Case {
        int family;
        int statements;
        int notFound;
    };
    // The statement count is not always the highest code plus one. The Vireo's 66 statements end
    // just before its first condition, code 66, but the Garnet has 42 statements while
    // FILENAMESTATUS there is 61, so its codes have gaps. The not-found code lies right behind the
    // sounds: 120 + 6 = 126 for the Vireo.
    for (const Case c : {Case{FAMILY_VIREO, 66, 126}, Case{FAMILY_HALCYON, 61, 133},
                         Case{FAMILY_GARNET, 42, 115}}) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(Table(c.family).StatementCount(), c.statements);
        // The not-found code belongs to one table. 115 means "not found" in the Garnet's but is
        // NO_STOP in the Vireo's, so a lookup result must be compared with the code of the table
        // that gave it.
        EXPECT_EQ(Table(c.family).NotFoundCode(), c.notFound);
    }
    // A family without scripts yields null and not an empty table, so a caller must check before
    // using the result.
    EXPECT_EQ(ScriptKeywordsOf(FAMILY_PELICAN), nullptr);
}

TEST(ScriptKeywords, StatementsHaveTheirCodes) {
    struct Case {
        int family;
        const char* keyword;
        int code; // -1: the family has no such statement
    };
    // The same number can stand for different statements: 20 is APPEND for the Vireo and DOWNLOAD
    // for the Halcyon. A code has a meaning only together with its family.
    const Case cases[] = {
        {FAMILY_VIREO, "HEADING", 0},        {FAMILY_VIREO, "AGAIN?", 30},
        {FAMILY_VIREO, "APPEND", 20},        {FAMILY_VIREO, "WAITTIME", 44},
        {FAMILY_VIREO, "CKSUMWIDTH", 60},    {FAMILY_VIREO, "FILENAMESTATUS", 64},
        {FAMILY_VIREO, "HWADDRESS", 65},     {FAMILY_VIREO, "DOWNLOAD", -1},
        {FAMILY_HALCYON, "DOWNLOAD", 20},    {FAMILY_HALCYON, "APPEND", -1},
        {FAMILY_HALCYON, "WAITTIME", -1},    {FAMILY_HALCYON, "PLAYJAM", -1},
        {FAMILY_HALCYON, "CKSUMWIDTH", 61},  {FAMILY_HALCYON, "FILENAMESTATUS", 62},
        {FAMILY_HALCYON, "VERIFYCHECK", 59}, {FAMILY_HALCYON, "NEW", 45},
        {FAMILY_GARNET, "BLANKKEY", 14},     {FAMILY_GARNET, "AUTOKEY", -1},
        {FAMILY_GARNET, "TYPE", 16},         {FAMILY_GARNET, "RENAME", 24},
        {FAMILY_GARNET, "RUNSTDIO", 43},     {FAMILY_GARNET, "SPECIAL", 52},
        {FAMILY_GARNET, "SOUND", 56},        {FAMILY_GARNET, "FILENAMESTATUS", 61},
        {FAMILY_GARNET, "VERIFYLEVEL", -1},  {FAMILY_GARNET, "MASTERSPLIT", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + c.keyword);
        const CScriptKeywordTable& table = Table(c.family);
        // An absent statement is expected as the table's own not-found code, not as -1: DOWNLOAD
        // gives 126 with the Vireo and 20 with the Halcyon.
        EXPECT_EQ(table.StatementCode(c.keyword), c.code < 0 ? table.NotFoundCode() : c.code);
    }
}

TEST(ScriptKeywords, SetsFollowTheStatementsWithTheirCodes) {
    struct Case {
        int family;
        ScriptKeywordSet set;
        int first; // code of the first entry; -1: absent
        int count;
    };
    using S = ScriptKeywordSet;
    // Codes run on from set to set. The Garnet's formats start at 73 with 14 words, and 73 + 14 =
    // 87 is where its byte selects start. The verify levels are different: the Vireo's 12 entries
    // share four codes from 102 on.
    const Case cases[] = {
        {FAMILY_VIREO, S::IfConditions, 66, 6},
        {FAMILY_VIREO, S::Formats, 77, 21},
        {FAMILY_VIREO, S::VerifyLevels, 102, 12},
        {FAMILY_VIREO, S::NoStop, 115, 1},
        {FAMILY_VIREO, S::MasterSplit, -1, 0},
        {FAMILY_VIREO, S::ChecksumWidth, 116, 4},
        {FAMILY_VIREO, S::Sounds, 120, 6},
        {FAMILY_HALCYON, S::IfConditions, 63, 6},
        {FAMILY_HALCYON, S::Formats, 74, 17},
        {FAMILY_HALCYON, S::MasterSplit, 109, 10},
        {FAMILY_HALCYON, S::ChecksumMonitor, 119, 4},
        {FAMILY_HALCYON, S::Sounds, 127, 6},
        {FAMILY_GARNET, S::IfConditions, 62, 6},
        {FAMILY_GARNET, S::Formats, 73, 14},
        {FAMILY_GARNET, S::ByteSelect, 87, 4},
        {FAMILY_GARNET, S::VerifyLevels, -1, 0},
        {FAMILY_GARNET, S::SerialNumbering, 95, 4},
        {FAMILY_GARNET, S::SpecialMode, 102, 1},
        {FAMILY_GARNET, S::NoStop, 104, 1},
        {FAMILY_GARNET, S::Sounds, 109, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " set " + std::to_string(int(c.set)));
        const auto entries = Table(c.family).Set(c.set);
        // A wrong size ends the test here, before front() could be called on an empty set.
        ASSERT_EQ(static_cast<int>(entries.size()), c.count);
        // A set the family lacks is empty and has no first entry, so the -1 in its row is not
        // compared.
        if (c.count) {
            EXPECT_EQ(entries.front().code, c.first);
        }
    }
}

TEST(ScriptKeywords, CodesAreUniqueButForTheSpellingsOfAVerifyLevel) {
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET}) {
        SCOPED_TRACE(family);
        const CScriptKeywordTable& table = Table(family);
        const auto levels = table.Set(ScriptKeywordSet::VerifyLevels);
        std::set<int> seen;
        for (const ScriptKeyword& entry : table.Entries()) {
            // Membership is decided by address, not by code. This needs Set() to return a view
            // into the same array that Entries() walks; with copies no entry would count as a
            // level. For a family without levels the range is empty and every code has to be
            // unique.
            const bool level = &entry >= levels.data() && &entry < levels.data() + levels.size();
            // The insert comes first in the condition so that the code of every entry is recorded,
            // levels included. A repeated code passes only when the entry that repeats it is a
            // level.
            EXPECT_TRUE(seen.insert(entry.code).second || level) << entry.keyword;
            // Keywords are stored without underscores, since the lookup passes over those in the
            // script's text.
            EXPECT_EQ(std::string(entry.keyword).find('_'), std::string::npos);
        }
        // The levels: four values, each spelt three ways.
        if (!levels.empty()) {
            // The spellings lie in three blocks of four, so entries i, i + 4 and i + 8 mean the
            // same level: 0, 4 and 8 share the first code, 3 and 11 the last.
            EXPECT_EQ(levels[0].code, levels[4].code);
            EXPECT_EQ(levels[0].code, levels[8].code);
            EXPECT_EQ(levels[3].code, levels[11].code);
        }
    }
}

TEST(ScriptKeywords, LookupTakesWholeWordsWithUnderscoresAnywhere) {
    struct Case {
        const char* text;
        const char* keyword; // null: not found
        size_t consumed;
    };
    // The consumed length counts characters of the text, not of the keyword: "_HEADING__END_"
    // takes 14 for a keyword of 10. It stops before the blank or tab behind the word. A longer
    // word does not match by its beginning, lower case does not match, and the question mark is
    // part of AGAIN?.
    const Case cases[] = {
        {"HEADING_END", "HEADINGEND", 11},
        {"HEADINGEND", "HEADINGEND", 10},
        {"_HEADING__END_", "HEADINGEND", 14},
        {"HEADINGENDX", nullptr, 0},
        {"HEADING", "HEADING", 7},
        {"HEADING \"X\"", "HEADING", 7},
        {"MESSAGE_END", "MESSAGEEND", 11},
        {"MESSAGE\tX", "MESSAGE", 7},
        {"AGAIN? GOTO A", "AGAIN?", 6},
        {"AGAIN", nullptr, 0},
        {"PROG_KEY FILE.HEX", "PROGKEY", 8},
        {"progkey", nullptr, 0},
        {"", nullptr, 0},
        {"RUN_STDIO LS", "RUNSTDIO", 9},
    };
    const CScriptKeywordTable& table = VireoScriptKeywords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 99 is no expected length, so a successful Find that left the variable alone would fail
        // the comparison below.
        size_t consumed = 99;
        const ScriptKeyword* found = table.Find(ScriptKeywordSet::Statements, c.text, consumed);
        // Find reports a missing word as null, Lookup as the table's not-found code, 126 here. The
        // consumed length is not checked for missing words.
        if (!c.keyword) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(table.Lookup(ScriptKeywordSet::Statements, c.text, consumed), 126);
            continue;
        }
        // Ends the test on null, because the next line dereferences the result.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->keyword, c.keyword);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(ScriptKeywords, SetsAreLookedUpOnTheirOwn) {
    const CScriptKeywordTable& table = VireoScriptKeywords();
    size_t consumed = 0;
    // NORMAL is a byte select and an access time, each with its own code.
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::ByteSelect, "NORMAL", consumed), 98);
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::AccessTime, "NORMAL", consumed), 110);
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::OffOn, "ON", consumed), 73);
    // NO_STOP takes seven characters with its underscore; the blank and FILE are left for the
    // caller to read on from.
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::NoStop, "NO_STOP FILE", consumed), 115);
    EXPECT_EQ(consumed, 7u);
    // Two spellings of the second level: both give 103, one above the set's first code, 102.
    // Signs, slash and percent are part of the word.
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::VerifyLevels, "+/-5%", consumed), 103);
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::VerifyLevels, "5", consumed), 103);
    // A statement is no word of a set.
    EXPECT_EQ(table.Lookup(ScriptKeywordSet::Sounds, "GOTO", consumed), 126);
}

TEST(ScriptKeywords, RefusedStatementsByFamily) {
    struct Case {
        int family;
        const char* keyword;
        bool refused;
    };
    // Refused is not the same as not found: WAITTIME has its own code, 44, in the Vireo's table
    // and is refused all the same.
    const Case cases[] = {
        {FAMILY_VIREO, "UPLOAD", true},         {FAMILY_VIREO, "PLAYXSVF", true},
        {FAMILY_VIREO, "WAITTIME", true},       {FAMILY_VIREO, "POWERUPDELAY", false},
        {FAMILY_HALCYON, "POWERUPDELAY", true}, {FAMILY_HALCYON, "UPLOAD", false},
        {FAMILY_GARNET, "NOOPTION", true},      {FAMILY_GARNET, "GOTO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const CScriptKeywordTable& table = Table(c.family);
        EXPECT_EQ(table.IsRefused(table.StatementCode(c.keyword)), c.refused);
    }
}

TEST(ScriptKeywords, FormatsNameTheirFileFormats) {
    struct Case {
        const char* keyword;
        int format;
    };
    // Different words may name one format, as INTOBJ51 and INTOBJ80 both give 13. Zero means that
    // the word names no format, as for HEX.
    for (const Case c : {Case{"BINARY", 4}, Case{"INTHEX", 6}, Case{"MITHEX", 8},
                         Case{"INTOBJ51", 13}, Case{"INTOBJ80", 13}, Case{"POFTAG17", 22},
                         Case{"SVF", 25}, Case{"XSVF", 26}, Case{"HEX", 0}})
        EXPECT_EQ(ScriptFormatCode(c.keyword), c.format) << c.keyword;
    // Every format word of every family names a format.
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET})
        for (const ScriptKeyword& entry : Table(family).Set(ScriptKeywordSet::Formats))
            EXPECT_NE(ScriptFormatCode(entry.keyword), 0) << entry.keyword;
}

TEST(ScriptKeywords, EachFamilyTakesTheFormatWordsItsRowsGiveIt) {
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET}) {
        SCOPED_TRACE(family);
        // The expected list is rebuilt from the format table: a row counts when its column mask
        // has the family's bit, and its empty word slots are skipped.
        std::vector<std::string> expected;
        for (const FormatRow& row : CFormatTable::Rows())
            if (row.scriptColumns & ScriptColumnBit(FamilyRow(family).scriptColumn))
                for (const char* word : row.scriptWords)
                    if (word)
                        expected.push_back(word);
        std::vector<std::string> words;
        for (const ScriptKeyword& entry : Table(family).Set(ScriptKeywordSet::Formats))
            words.push_back(entry.keyword);
        // Comparing vectors checks the order too, so the keyword table must list its format words
        // in the order of the format rows.
        EXPECT_EQ(words, expected);
    }
    // The families' own choices: JTAG files in the Vireo's scripts alone, POF files in the
    // Halcyon's too, and neither in the Garnet's.
    size_t consumed = 0;
    const int vireoMissing = VireoScriptKeywords().NotFoundCode();
    EXPECT_NE(VireoScriptKeywords().Lookup(ScriptKeywordSet::Formats, "XSVF", consumed),
              vireoMissing);
    EXPECT_EQ(HalcyonScriptKeywords().Lookup(ScriptKeywordSet::Formats, "JEDEC", consumed),
              HalcyonScriptKeywords().NotFoundCode());
    EXPECT_NE(HalcyonScriptKeywords().Lookup(ScriptKeywordSet::Formats, "POF_TAG17", consumed),
              HalcyonScriptKeywords().NotFoundCode());
    EXPECT_EQ(GarnetScriptKeywords().Lookup(ScriptKeywordSet::Formats, "POF", consumed),
              GarnetScriptKeywords().NotFoundCode());
    EXPECT_NE(GarnetScriptKeywords().Lookup(ScriptKeywordSet::Formats, "INT_OBJ51", consumed),
              GarnetScriptKeywords().NotFoundCode());
}

TEST(ScriptKeywords, JamActions) {
    EXPECT_EQ(GetScriptJamActionCount(), 13);
    size_t consumed = 0;
    // Actions are numbered from 0, so the 13 of them end at 12. The underscore counts as consumed:
    // ACTION_PROGRAM is 14 characters. An unknown action gives -1, not a table's not-found code.
    EXPECT_EQ(ScriptLookupAction("ACTION_PROGRAM \"X.JAM\"", consumed), 0);
    EXPECT_EQ(consumed, 14u);
    EXPECT_EQ(ScriptLookupAction("ACTIONBLANKCHECK2", consumed), 3);
    EXPECT_EQ(ScriptLookupAction("ACTIONTEST", consumed), 12);
    EXPECT_EQ(ScriptLookupAction("ACTIONFLY", consumed), -1);
}

TEST(ScriptKeywords, Voltages) {
    struct Case {
        const char* text;
        int hundredths; // -1: refused
    };
    // Values come back as whole hundredths of a volt, so "4.75" gives 475. A single V may end the
    // text, with or without a blank before it. 99.99 is accepted and 100 refused. "nan" and "1e3"
    // are listed because a general parser such as strtod would take both.
    const Case cases[] = {
        {"4.75", 475},   {"4.75V", 475}, {"5", 500},    {"5.0V", 500}, {"5.0 V", 500},
        {"99.99", 9999}, {"0", 0},       {"100", -1},   {"5VX", -1},   {"V", -1},
        {"", -1},        {"-5", -1},     {"-0.5V", -1}, {"nan", -1},   {"1e3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = -7;
        const bool accepted = ScriptParseVoltage(c.text, value);
        EXPECT_EQ(accepted, c.hundredths >= 0);
        // The value is compared only after success; what a refused text leaves in it is not
        // checked.
        if (accepted) {
            EXPECT_EQ(value, c.hundredths);
        }
    }
}

TEST(ScriptKeywords, DecimalNumbersAndWords) {
    struct Case {
        const char* text;
        bool read;
        int64_t value;
        size_t consumed;
    };
    // Leading blanks and the sign count as consumed, so " +7" takes 3. Reading stops at the first
    // character that is no digit. A sign alone is no number. A number too large for 64 bits is
    // still read: it is held at INT64_MAX and all 23 digits are consumed.
    const Case cases[] = {
        {"12", true, 12, 2},
        {"-3 GOTO X", true, -3, 2},
        {" +7", true, 7, 3},
        {"X", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"99999999999999999999999", true, INT64_MAX, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t value = 0;
        size_t consumed = 0;
        EXPECT_EQ(ScriptReadDecimal(c.text, value, consumed), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(consumed, c.consumed);
        }
    }
    // Returns the length of the first word without the blank behind it; the end of the text ends a
    // word as well.
    EXPECT_EQ(ScriptSkipWord("GOTO LABEL"), 4u);
    EXPECT_EQ(ScriptSkipWord("LABEL"), 5u);
}

} // namespace
