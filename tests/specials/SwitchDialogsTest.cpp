// The rows of the data-driven and device-locking dialogs by family, programmer and variant.

#include "specials/SwitchDialogs.h"

#include <gtest/gtest.h>

namespace {

// Adds up what Present() gives for each row, so a row that is not present counts as nothing and an
// expected 0 means a dialog with no row to offer.
int RowsPresent(const SwitchDialog& d) {
    int n = 0;
    for (const SwitchRow& r : d.rows)
        n += r.Present();
    return n;
}

} // namespace

TEST(SwitchDialogs, DataDrivenItems) {
    const SwitchDialog lock3 = DataDrivenDialog(45, 3);
    EXPECT_EQ(lock3.rows[0].label, "Lock Device");
    EXPECT_TRUE(lock3.rows[0].autoShown);
    EXPECT_FALSE(lock3.rows[0].progShown);
    EXPECT_TRUE(DataDrivenDialog(1, 0).rows[0].progShown);

    // The first pair names its type and the other braces take theirs from it. The family and
    // variant go into the message because the loop would not otherwise tell which pair failed.
    for (auto [family, variant] : {std::pair{47, 1}, {48, 2}, {19, 2}, {43, 5}}) {
        const SwitchDialog none = DataDrivenDialog(family, variant);
        EXPECT_EQ(RowsPresent(none), 0) << family << "/" << variant;
        EXPECT_EQ(none.helpId, 3508);
    }
    EXPECT_EQ(DataDrivenDialog(51, 0).helpId, 3501);
    EXPECT_EQ(RowsPresent(DataDrivenDialog(51, 7)), 4);
    const SwitchDialog boot = DataDrivenDialog(43, 3);
    EXPECT_EQ(boot.rows[1].labelId, 3556);
    // An exclusion is listed in both directions, 0 against 1 and 1 against 0. Comparing vectors
    // also fixes the order of the entries.
    EXPECT_EQ(boot.exclusions, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
    // A row's place and its progIndex are separate values: in this one dialog row 2 has index 2
    // while row 0 has -1.
    EXPECT_EQ(DataDrivenDialog(48, 0).rows[2].progIndex, 2);
    EXPECT_EQ(DataDrivenDialog(48, 0).rows[0].progIndex, -1);
}

TEST(SwitchDialogs, DeviceLockingByModel) {
    using M = SwitchModel;
    const SwitchDialog f4v = DeviceLockingDialog(4, M::Vireo, 0);
    // The same row 2 of family 4 differs by model: Vireo shows it on the auto side alone, while
    // Halcyon shows it on the prog side too.
    EXPECT_TRUE(f4v.rows[2].autoShown);
    EXPECT_FALSE(f4v.rows[2].progShown);
    EXPECT_TRUE(DeviceLockingDialog(4, M::Halcyon, 0).rows[2].progShown);
    const SwitchDialog f4g = DeviceLockingDialog(4, M::Garnet, 0);
    EXPECT_EQ(RowsPresent(f4g), 2);
    EXPECT_FALSE(f4g.rows[0].autoShown);
    EXPECT_FALSE(f4g.autoGroupShown);
    EXPECT_EQ(f4g.helpId, 3511);

    EXPECT_EQ(RowsPresent(DeviceLockingDialog(5, M::Halcyon, 1)), 3);
    const SwitchDialog f5v1 = DeviceLockingDialog(5, M::Vireo, 1);
    EXPECT_TRUE(f5v1.rows[3].autoShown);
    EXPECT_FALSE(f5v1.rows[3].progShown);
    const SwitchDialog f5v2 = DeviceLockingDialog(5, M::Vireo, 2);
    EXPECT_EQ(f5v2.rows[4].label, "6-Clock");
    EXPECT_EQ(f5v2.rows[4].progIndex, 4);
    EXPECT_EQ(DeviceLockingDialog(5, M::Halcyon, 0).rows[3].progIndex, 3);
    EXPECT_FALSE(DeviceLockingDialog(5, M::Vireo, 0).rows[3].progShown);
    // The index need not equal the row's place: here row 2 carries 3, and in family 6 below rows 0
    // and 1 carry 1 and 2.
    EXPECT_EQ(DeviceLockingDialog(5, M::Garnet, 0).rows[2].progIndex, 3);
    EXPECT_TRUE(DeviceLockingDialog(5, M::Vireo, 0).rows[0].autoDirect);
    EXPECT_FALSE(DeviceLockingDialog(5, M::Vireo, 0).rows[1].autoDirect);
    EXPECT_FALSE(DeviceLockingDialog(5, M::Halcyon, 0).rows[0].autoDirect);

    const SwitchDialog f6g = DeviceLockingDialog(6, M::Garnet, 0);
    EXPECT_EQ(f6g.rows[0].progIndex, 1);
    EXPECT_EQ(f6g.rows[1].progIndex, 2);
    const SwitchDialog f7 = DeviceLockingDialog(7, M::Halcyon, 0);
    EXPECT_EQ(RowsPresent(f7), 5);
    EXPECT_EQ(f7.helpId, 3500);
    EXPECT_EQ(f7.exclusions, (std::vector<std::pair<int, int>>{{3, 4}, {4, 3}}));
}
