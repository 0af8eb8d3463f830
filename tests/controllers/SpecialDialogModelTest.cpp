// The special dialogs' shared rules without windows: the typed and filtered value boxes, the
// dialog table and the launch table.

#include "specials/SpecialDefaults.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialLaunch.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the text, the base, the highest value allowed, the verdict and the number. A
// leading space is passed over, but a letter after the digits or a minus sign makes the whole text
// invalid.
TEST(SpecialDialogModel, TypedValuesConvertOnlyWhenNothingFollowsTheNumber) {
    const struct {
        const char* text;
        bool hex;
        uint32_t limit;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"12", false, 100, true, 12}, {"12a", false, 100, false, 0}, {" 7", false, 100, true, 7},
        {"", false, 100, false, 0},   {"101", false, 100, false, 0}, {"1F", true, 0xFF, true, 0x1F},
        {"1G", true, 0xFF, false, 0}, {"-1", false, 100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 55 is no row's expected value, so a refused text that still wrote its number would show:
        // "101" is over the limit of 100 and must leave 55 behind.
        uint32_t value = 55;
        EXPECT_EQ(CSpecialDlg::ParseEntry(c.text, c.hex, c.limit, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 55u);
    }
}

TEST(SpecialDialogModel, AFilteredBoxKeepsTheStoredValueUnlessItHoldsHexDigits) {
    const struct {
        const char* text;
        bool ok;
        uint32_t stored;
    } cases[] = {
        // An emptied box must not program an unknown fuse or lock value.
        {"", false, 0xC3},
        {"3f", true, 0x3F},
        {"7E", true, 0x7E},
        {"x1", false, 0xC3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set again for each text, so that a value kept after a refusal is this one and not what
        // an earlier row stored.
        uint32_t stored = 0xC3;
        EXPECT_EQ(CSpecialDlg::FilterHexEntry(c.text, stored), c.ok);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(SpecialDialogModel, EveryFamilyOpensItsDialogOnItsProgrammers) {
    const struct {
        int family;
        int vireo, halcyon, garnet;
    } cases[] = {
        {1, 188, 132, 132}, {3, 136, 136, 0},  {15, 163, 0, 163}, {19, 253, 155, 155},
        {30, 169, 169, 0},  {40, 257, 264, 0}, {45, 188, 0, 0},   {33, 0, 0, 0},
        {50, 0, 0, 0},      {0, 0, 0, 0},
    };
    // The first argument picks the programmer, 1 to 3, and 0 means that it opens no dialog: family
    // 3 has 136 on the first two and nothing on the third.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(SpecialDialogFor(1, c.family), c.vireo);
        EXPECT_EQ(SpecialDialogFor(2, c.family), c.halcyon);
        EXPECT_EQ(SpecialDialogFor(3, c.family), c.garnet);
    }
    // The twelve switch-only dialogs come from their tables.
    for (int idd :
         {132, 135, 136, 145, 153, 154, 155, 156, 162, 178, 187, 252, 188, 253, 138, 139, 140, 141})
        EXPECT_NE(CreateSpecialDialog(idd), nullptr) << idd;
    // Every dialog a programmer opens for a family has its model.
    for (int programmer = 1; programmer <= 3; ++programmer)
        for (int family = 0; family < 64; ++family)
            if (const int idd = SpecialDialogFor(programmer, family)) {
                // Reached only for a nonzero id, so a new entry in the launch table fails here
                // until CreateSpecialDialog knows its dialog too.
                EXPECT_NE(CreateSpecialDialog(idd), nullptr) << programmer << " " << family;
            }
}

TEST(SpecialDialogModel, SectorLockDataAndFamily40Layouts) {
    EXPECT_EQ(SectorLockDataLength(17, 15), 70u);
    EXPECT_EQ(SectorLockDataLength(17, 33), 270u); // more than one packet holds
    EXPECT_EQ(SectorLockDataLength(24, 18), 128u);
    EXPECT_EQ(SectorLockDataOffset(33), 0x10000u);
    // Starts at 0, so the 2048 checked below can only come from the call for 17.
    uint32_t eeprom = 0;
    EXPECT_TRUE(Family40Eeprom(17, eeprom));
    EXPECT_EQ(eeprom, 2048u);
    EXPECT_FALSE(Family40Eeprom(18, eeprom));
}

} // namespace
