// The model and family rows, and the shell's answers that read them.

#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The expected answers are spelled out by hand instead of being taken from the program's own rows,
// so a row changed by mistake disagrees with them.
struct ModelCase {
    int model;
    const char* name;
    int family;
    int sockets;
};

// What the program has always answered for each of its models; a model added later is a row
// of its own after them.
constexpr ModelCase kModels[] = {
    {MODEL_NONE, "None", FAMILY_NONE, 0},
    {MODEL_VIREO, "Vireo", FAMILY_VIREO, 1},
    {MODEL_GARNET, "Garnet", FAMILY_GARNET, 1},
    {MODEL_GARNET_A, "GarnetA", FAMILY_GARNET, 1},
    {MODEL_GARNET_B, "GarnetB", FAMILY_GARNET, 1},
    {MODEL_GARNET_C, "GarnetC", FAMILY_GARNET, 1},
    {MODEL_HALCYON10, "Halcyon10", FAMILY_HALCYON, 1},
    {MODEL_HALCYON20, "Halcyon20", FAMILY_HALCYON, 8},
    {MODEL_HALCYON30, "Halcyon30", FAMILY_HALCYON, 8},
    {MODEL_HALCYON40, "Halcyon40", FAMILY_HALCYON, 16},
    {MODEL_HALCYON50, "Halcyon50", FAMILY_HALCYON, 8},
    {MODEL_HALCYON60, "Halcyon60", FAMILY_HALCYON, 8},
    {MODEL_HALCYON90, "Halcyon90", FAMILY_HALCYON, 8},
    {MODEL_PELICAN, "Pelican", FAMILY_PELICAN, 0},
};

TEST(ProgrammerFamiliesTest, ShellAnswersEachModelFromItsRow) {
    // At least as many rows, not exactly as many: a model added later passes without a change
    // here, while a lost row stops the test before the loop.
    ASSERT_GE(ProgrammerModels().size(), std::size(kModels));
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(GetModelName(c.model), c.name);
        EXPECT_EQ(GetModelFamily(c.model), c.family);
        EXPECT_EQ(GetSocketCount(c.model), c.sockets);
        // The row found must carry the number it was asked for; an answer taken from a
        // neighbouring row shows here.
        EXPECT_EQ(ModelRow(c.model).model, c.model);
    }
}

TEST(ProgrammerFamiliesTest, UnknownNumbersHaveNoModelOrFamily) {
    // The number after the last model's.
    const int pastLast = static_cast<int>(ProgrammerModels().size());
    // The row count serves as the first unknown number, which holds only while models are numbered
    // from 0 without a gap: 14 rows would be 0 to 13, and 14 is unknown.
    for (int model : {-1, pastLast, 1000}) {
        EXPECT_STREQ(GetModelName(model), "");
        EXPECT_EQ(GetModelFamily(model), FAMILY_NONE);
        EXPECT_EQ(GetSocketCount(model), 0);
    }
    // FAMILY_NONE has a row yet counts as no programmer, so it stands among the unknown numbers.
    // It is made an int because a braced list in a range-for needs one element type.
    for (int family : {-1, int{FAMILY_NONE}, kFamilyCount, 99}) {
        EXPECT_FALSE(IsProgrammerFamily(family));
        EXPECT_FALSE(IsHostProtocolFamily(family));
        // A number outside the families still yields a row, the FAMILY_NONE one.
        EXPECT_EQ(FamilyRow(family).family, FAMILY_NONE);
    }
}

TEST(ProgrammerFamiliesTest, HostProtocolFamiliesAreTheOnesThatIdentifyThemselves) {
    EXPECT_TRUE(IsHostProtocolFamily(FAMILY_VIREO));
    EXPECT_TRUE(IsHostProtocolFamily(FAMILY_HALCYON));
    EXPECT_TRUE(IsHostProtocolFamily(FAMILY_GARNET));
    EXPECT_FALSE(IsHostProtocolFamily(FAMILY_PELICAN));
    // Each answers "D" with one of its models' names, which no other model shares.
    std::set<std::string> names;
    for (const ProgrammerModelRow& row : ProgrammerModels())
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // Runs over the family numbers themselves, so a family added below kFamilyCount is checked
    // without a change here.
    for (int family = FAMILY_NONE + 1; family < kFamilyCount; ++family) {
        SCOPED_TRACE(FamilyRow(family).name);
        EXPECT_TRUE(IsProgrammerFamily(family));
        // There and back: a family that no model belongs to cannot pass.
        EXPECT_EQ(GetModelFamily(FirstModelOf(family)), family);
    }
    EXPECT_EQ(FirstModelOf(FAMILY_VIREO), MODEL_VIREO);
    // Four models share this family, so which one comes first matters: the plain Garnet, not A, B
    // or C.
    EXPECT_EQ(FirstModelOf(FAMILY_GARNET), MODEL_GARNET);
    EXPECT_EQ(FirstModelOf(FAMILY_NONE), MODEL_NONE);
}

TEST(ProgrammerFamiliesTest, ColumnsOfEachFamily) {
    // The two columns are held apart because a family may have one without the other.
    struct ColumnCase {
        int family;
        FamilyColumn special;
        FamilyColumn adapter;
    };
    // The Pelican opens no special-function dialog but reads the Vireo's adapters.
    constexpr ColumnCase kCases[] = {
        {FAMILY_NONE, COLUMN_NONE, COLUMN_NONE},
        {FAMILY_VIREO, COLUMN_VIREO, COLUMN_VIREO},
        {FAMILY_HALCYON, COLUMN_HALCYON, COLUMN_HALCYON},
        {FAMILY_GARNET, COLUMN_GARNET, COLUMN_GARNET},
        {FAMILY_PELICAN, COLUMN_NONE, COLUMN_VIREO},
    };
    for (const ColumnCase& c : kCases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(FamilyRow(c.family).specialColumn, c.special);
        EXPECT_EQ(FamilyRow(c.family).adapterColumn, c.adapter);
    }
}

} // namespace
