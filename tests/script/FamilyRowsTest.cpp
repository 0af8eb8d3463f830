// Every family a programmer has: what its row names is there. A host-protocol family has its
// models' devices in the sample database, a script language with its keyword sets, device
// statements and FORMAT words, adapter codes with their designations and a kind of special
// dialog; another family's scripts follow the rules of a plain single-socket programmer.

#include "devices/AdapterCodes.h"
#include "devices/DeviceTables.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "script/ScriptDeviceStatements.h"
#include "script/ScriptFamilyRules.h"
#include "script/ScriptKeywords.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialLaunch.h"
#include "tests/support/SampleDatabaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using FamilyRowsTest = CSampleDatabaseFixture;

// The visible devices of the sample database that list a model.
size_t DevicesOf(const std::vector<DeviceRecord>& records, int model) {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(), [model](auto& r) {
        return (r.ModelSupport & ModelSupportBit(model)) && !(r.ModelSupport & MS_HIDDEN);
    }));
}

TEST_F(FamilyRowsTest, EveryModelListsDevices) {
    for (const ProgrammerModelRow& row : ProgrammerModels()) {
        if (row.model == MODEL_NONE)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(IsProgrammerFamily(row.family));
        EXPECT_GT(DevicesOf(records, row.model), 0u);
    }
}

TEST_F(FamilyRowsTest, EveryFamilyHasWhatItsRowNames) {
    for (const ProgrammerFamilyRow& row : ProgrammerFamilies()) {
        if (!IsProgrammerFamily(row.family))
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_NE(FirstModelOf(row.family), MODEL_NONE);
        // Its devices' adapters: the column's code, and a designation for it.
        EXPECT_NE(row.adapterColumn, COLUMN_NONE);
        const uint16_t adapter = AdapterForFamily(row.family, 11, 12, 13);
        EXPECT_EQ(adapter, 11 + row.adapterColumn);
        EXPECT_FALSE(AdapterDesignation(72, row.family).empty());
        if (!row.hostProtocol) {
            EXPECT_EQ(ScriptKeywordsOf(row.family), nullptr);
            EXPECT_TRUE(ScriptDeviceStatementNames(row.family).empty());
            EXPECT_EQ(ScriptRulesOf(row.family).level, ScriptLevelRule::SingleSocket);
            continue;
        }
        const CScriptKeywordTable* keywords = ScriptKeywordsOf(row.family);
        ASSERT_NE(keywords, nullptr);
        EXPECT_GT(keywords->StatementCount(), 0);
        for (ScriptKeywordSet set : {ScriptKeywordSet::IfConditions, ScriptKeywordSet::OffOn,
                                     ScriptKeywordSet::Formats, ScriptKeywordSet::Sounds})
            EXPECT_FALSE(keywords->Set(set).empty()) << static_cast<int>(set);
        // Each device statement is a statement of its keyword table.
        const std::vector<std::string_view> statements = ScriptDeviceStatementNames(row.family);
        EXPECT_FALSE(statements.empty());
        for (std::string_view name : statements)
            EXPECT_NE(keywords->StatementCode(name), keywords->NotFoundCode()) << name;
        EXPECT_EQ(ScriptRulesOf(row.family).family, row.family);
        // Its special functions open a dialog of its kind: family 2's exist in every column.
        EXPECT_NE(CSpecialDlg::KindOfColumn(row.specialColumn), CSpecialDlg::KIND_NONE);
        EXPECT_NE(SpecialDialogFor(row.family, 2), 0);
        EXPECT_NE(row.protocolColumn, COLUMN_NONE);
    }
}

TEST(FamilyRulesTest, RulesOfEachFamily) {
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
