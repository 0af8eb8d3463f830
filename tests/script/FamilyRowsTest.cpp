// Every family that speaks the host protocol runs scripts: it has a keyword table and script
// rules of its own; another family's rules are those of a plain single-socket programmer.

#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "script/ScriptFamilyRules.h"
#include "script/ScriptKeywords.h"

#include <gtest/gtest.h>

namespace {

TEST(FamilyRowsTest, EveryHostProtocolFamilyHasScriptsOfItsOwn) {
    for (const ProgrammerFamilyRow& row : ProgrammerFamilies()) {
        SCOPED_TRACE(row.name);
        const ScriptFamilyRules& rules = ScriptRulesOf(row.family);
        if (row.hostProtocol) {
            EXPECT_NE(ScriptKeywordsOf(row.family), nullptr);
            EXPECT_EQ(rules.family, row.family);
        } else {
            EXPECT_EQ(rules.family, FAMILY_NONE);
            EXPECT_EQ(rules.level, ScriptLevelRule::SingleSocket);
        }
    }
}

TEST(FamilyRowsTest, RulesOfEachFamily) {
    // The Halcyon alone reports every socket and takes IF ERRORLEVEL alone as "not 0"; the
    // Garnet keeps no copies of the checks and has no TYPE AUTO; the Vireo shows its JTAG
    // voltage.
    const ScriptFamilyRules& vireo = ScriptRulesOf(FAMILY_VIREO);
    const ScriptFamilyRules& halcyon = ScriptRulesOf(FAMILY_HALCYON);
    const ScriptFamilyRules& garnet = ScriptRulesOf(FAMILY_GARNET);
    EXPECT_EQ(halcyon.level, ScriptLevelRule::Gang);
    EXPECT_EQ(vireo.level, ScriptLevelRule::SingleSocket);
    EXPECT_EQ(garnet.level, ScriptLevelRule::SingleSocket);
    EXPECT_TRUE(halcyon.levelAloneTestsNonZero);
    EXPECT_FALSE(vireo.levelAloneTestsNonZero || garnet.levelAloneTestsNonZero);
    EXPECT_FALSE(garnet.resendAfterType || garnet.typeAuto);
    EXPECT_TRUE(vireo.resendAfterType && halcyon.resendAfterType);
    EXPECT_TRUE(vireo.typeShowsJtag);
    EXPECT_FALSE(halcyon.typeShowsJtag || garnet.typeShowsJtag);
    EXPECT_EQ(halcyon.noTypeLevel, 1);
    EXPECT_EQ(vireo.noTypeLevel, 2);
}

} // namespace
