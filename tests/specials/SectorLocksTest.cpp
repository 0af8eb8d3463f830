// The sector-locking dialogs' model: the sector tables, the pages of boxes, the lock data in
// the programmer's RAM, and flags that were never read.

#include "specials/SectorLocks.h"
#include "FakeSpecialBytes.h"
#include "specials/SectorTables.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every variant with sectors has one start address per sector, rising from 0.
TEST(SectorLocks, StartTablesMatchTheSectorCounts) {
    // The range takes in variants without sectors too: their table must be as empty as their count
    // is 0, and front() may not be called on it.
    for (int v = 0; v < 50; ++v) {
        SCOPED_TRACE(v);
        const auto starts17 = Family17SectorStarts(v);
        EXPECT_EQ(static_cast<int>(starts17.size()), Family17SectorCount(v));
        // Sorted with no equal neighbours means strictly rising. Family 24 below is checked for
        // order alone, so equal starts would pass there.
        EXPECT_TRUE(std::is_sorted(starts17.begin(), starts17.end()) &&
                    std::adjacent_find(starts17.begin(), starts17.end()) == starts17.end());
        if (!starts17.empty()) {
            EXPECT_EQ(starts17.front(), 0u);
        }
        const auto starts24 = Family24SectorStarts(v);
        EXPECT_EQ(static_cast<int>(starts24.size()), Family24SectorCount(v));
        EXPECT_TRUE(std::is_sorted(starts24.begin(), starts24.end()));
    }
    // The length is the sector count times the bytes per flag: variant 33 of family 17 has 135
    // sectors of two bytes, hence 270.
    EXPECT_EQ(CSectorLocks(17, 33).GetSectorDataLength(), 270);
    EXPECT_EQ(CSectorLocks(24, 18).GetSectorDataLength(), 128);
    EXPECT_EQ(CSectorLocks(22, 1).GetSectorDataLength(), 8);
    EXPECT_EQ(CSectorLocks(22, 2).GetSectorDataLength(), 0);
}

// A page holds 40 boxes, so 135 sectors make three full pages and a fourth with 15. Labels are
// sector starts: box 0 of page 3 is sector 120 at 3C0000, seven steps of 8000 lead to 3F8000, and
// from there the steps are 1000.
TEST(SectorLocks, PagesOfBoxes) {
    const CSectorLocks big(17, 33);
    ASSERT_EQ(big.PageCount(), 4);
    EXPECT_EQ(big.TabText(0), "Sectors 0-39");
    EXPECT_EQ(big.TabText(3), "Sectors 120-134");
    EXPECT_EQ(big.BoxesOnPage(2), 40);
    ASSERT_EQ(big.BoxesOnPage(3), 15);
    EXPECT_EQ(big.BoxLabel(3, 0), "3C0000");
    EXPECT_EQ(big.BoxLabel(3, 7), "3F8000");
    EXPECT_EQ(big.BoxLabel(3, 8), "3F9000");
    EXPECT_EQ(big.BoxLabel(3, 14), "3FF000");

    // Exactly 40 sectors must fill one page without opening an empty second one.
    for (int v : {18, 19, 42, 43}) {
        const CSectorLocks forty(17, v);
        EXPECT_EQ(forty.PageCount(), 1);
        EXPECT_EQ(forty.BoxesOnPage(0), 40);
    }
    const CSectorLocks none(24, 12);
    EXPECT_EQ(none.PageCount(), 0);
    EXPECT_EQ(none.BoxesOnPage(0), 0);
}

TEST(SectorLocks, RamCopyAtTheDeviceSizeAndOffset) {
    struct Case {
        int family, variant;
        uint32_t address;
        uint32_t bytes;
    };
    // The copy lies behind the device's own data, at its size plus an offset that depends on the
    // variant.
    const uint32_t size = 0x200000;
    const Case cases[] = {
        {17, 33, size + 0x10000, 270},
        {17, 35, size + 0x2000, 142},
        {17, 37, size + 0x12, 64},
        {17, 15, size, 70},
        {24, 13, size, 32},
        {22, 1, size, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.variant));
        CFakeSpecialBytes ram;
        // A flag's value is in its last byte, so the final byte of the data belongs to the last
        // sector. The byte after it must be neither taken as a flag nor written back.
        ram.bytes[c.address + c.bytes - 1] = 1; // the last sector locked
        ram.bytes[c.address + c.bytes] = 1;     // past the data
        CSectorLocks locks(c.family, c.variant);
        ASSERT_TRUE(locks.ReadFrom(ram, size));
        EXPECT_TRUE(locks.IsLocked(locks.SectorCount() - 1));
        EXPECT_FALSE(locks.IsLocked(0));
        ASSERT_TRUE(locks.SetLocked(0, true));
        ASSERT_TRUE(locks.WriteTo(ram, size));
        EXPECT_EQ(ram.writes.size(), c.bytes);
        EXPECT_EQ(ram.writes.front(), c.address);
        EXPECT_EQ(ram.At(c.address + locks.Unit() - 1), 1);
    }
}

TEST(SectorLocks, FlagsAreNormalised) {
    CSectorLocks locks(17, 23);
    // A byte of 0x55 becomes 0 and 0x01 stays, so being nonzero does not make a byte a lock.
    locks.TakeDeviceData({0x55, 0x01});
    EXPECT_EQ(locks.Data(), (std::vector<uint8_t>{0, 1}));
    locks.TakeDeviceData({0x00, 0xFF});
    EXPECT_FALSE(locks.IsLocked(0));
}

// A failed read of the RAM copy leaves the flags unread: no box click can write all-zero
// flags over the locks the programmer holds.
TEST(SectorLocks, UnreadFlagsCannotBeChanged) {
    CFakeSpecialBytes ram;
    ram.failAtTransfer = 0;
    CSectorLocks locks(17, 15);
    EXPECT_FALSE(locks.ReadFrom(ram, 0x200000));
    EXPECT_FALSE(locks.IsLoaded());
    EXPECT_FALSE(locks.SetLocked(3, false));
    EXPECT_FALSE(locks.SetLocked(3, true));

    CFakeSpecialBytes failingWrite;
    // Transfers count from 0 and the block read is one transfer, so number 1 is the write that
    // follows.
    failingWrite.failAtTransfer = 1;
    ASSERT_TRUE(locks.ReadFrom(failingWrite, 0x200000));
    ASSERT_TRUE(locks.SetLocked(3, true));
    EXPECT_FALSE(locks.WriteTo(failingWrite, 0x200000)) << "a failed write is reported";
}

TEST(SectorLocks, BlockLabelsOfFamily22) {
    // Blocks of 4000h put block 7 at 7 * 4000h = 1C000h; the end address is inclusive.
    EXPECT_EQ(Family22BlockLabels(0)[7], "1C000-1FFFF");
    EXPECT_EQ(Family22BlockLabels(1)[1], "10000-1FFFF");
    EXPECT_TRUE(Family22BlockLabels(2).empty());
}
