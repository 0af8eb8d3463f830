// The status-byte, PIC17 and Fix File Size models: lists and masks by variant, the PIC17
// word against gputils' device headers, and the addresses a saved file must carry.

#include "FakeSpecialBytes.h"
#include "ReferenceChecks.h"
#include "specials/FixFileSize.h"
#include "specials/Pic17ConfigDlg.h"
#include "specials/StatusByteDlg.h"

#include <gtest/gtest.h>

// An entry's index in the lock list is the value of the lock bits, which start at bit 2 of the
// status byte, so the lists have 4, 8 or 16 entries. A variant past 7 has an empty list.
TEST(Special16Dlg, ListsAndBitsByVariant) {
    struct Case {
        int variant;
        size_t items;
        bool writeProtect;
    };
    const Case cases[] = {{0, 4, false}, {1, 4, true}, {2, 4, true}, {3, 8, true},
                          {4, 8, true},  {5, 8, true}, {6, 8, true}, {7, 16, true}};
    for (const Case& c : cases) {
        const CSpecial16Dlg dlg(c.variant);
        EXPECT_EQ(dlg.LockItems().size(), c.items) << c.variant;
        EXPECT_EQ(dlg.ShowsWriteProtect(), c.writeProtect) << c.variant;
    }
    // The invalid code keeps its entry, since the index must go on matching the bits.
    EXPECT_EQ(CSpecial16Dlg(2).LockItems()[3], "-Invalid-");
    EXPECT_TRUE(CSpecial16Dlg(8).LockItems().empty());
}

TEST(Special16Dlg, ReadShowsAndWritesTheLockBits) {
    CFakeSpecialBytes file;
    file.bytes[0x1FFF] = 0xFF;
    CSpecial16Dlg v0(0);
    ASSERT_TRUE(v0.Read(file, 0x1FFF));
    EXPECT_EQ(v0.LockItems()[v0.LockSelection()], "Lock all");
    // Of FF only bits 2 and 3 are kept: 0C, which is index 3 shifted up by two.
    EXPECT_EQ(v0.Status(), 0x0C);
    EXPECT_TRUE(file.writes.empty());
    v0.SelectLock(1);
    ASSERT_TRUE(v0.Write(file, 0x1FFF));
    EXPECT_EQ(file.At(0x1FFF), 0x04) << "bit 7 cleared by the read's mask";

    CSpecial16Dlg v7(7);
    v7.SelectLock(7);
    EXPECT_EQ(v7.LockItems()[7], "Lock upper 1/2");
    // 7 shifted up by two is 1C; write protection then adds bit 7 for 9C.
    EXPECT_EQ(v7.Status(), 0x1C);
    v7.SetWriteProtect(true);
    EXPECT_EQ(v7.StatusText(), "9C");

    CFakeSpecialBytes failing;
    // Transfers count from zero, so the very first read fails and the status must stay as it was.
    failing.failAtTransfer = 0;
    EXPECT_FALSE(v7.Read(failing, 0));
    EXPECT_EQ(v7.Status(), 0x9C);
}

TEST(Special25Dlg, AgreesWithGputilsHeaders) {
    ExpectPic17Matches("p17c42", 0);
    ExpectPic17Matches("p17c44", 1);
    ExpectPic17Matches("p17c756a", 2);
}

TEST(Special25Dlg, HighByteRules) {
    CFakeSpecialBytes file;
    file.bytes[0x1FC00] = 0x3C;
    CSpecial25Dlg v0(0);
    ASSERT_TRUE(v0.Read(file));
    v0.Select(1498, 3);
    ASSERT_TRUE(v0.Write(file));
    EXPECT_EQ(file.At(0x1FC00), 0x3C) << "variant 0 writes the high byte as read";

    // The file still holds 3C here, but variant 2 does not carry it over: choice 3 of 1498 writes
    // the high byte as 00, choice 0 as ones. Bit 14 follows the brown-out choice through both
    // writes, so the second gives BF, not FF.
    CSpecial25Dlg v2(2);
    ASSERT_TRUE(v2.Read(file));
    v2.Select(1016, 1); // brown-out off: bit 14 clear
    v2.Select(1498, 3);
    ASSERT_TRUE(v2.Write(file));
    EXPECT_EQ(file.At(0x1FC00), 0x00);
    v2.Select(1498, 0);
    ASSERT_TRUE(v2.Write(file));
    EXPECT_EQ(file.At(0x1FC00), 0xBF);

    EXPECT_EQ(CSpecial25Dlg(1).Rows().size(), 3u);
    EXPECT_EQ(CSpecial25Dlg(2).Rows().size(), 4u);
    EXPECT_TRUE(CSpecial25Dlg(3).Rows().empty());
}

TEST(FixFileSize, AddressesByVariant) {
    const uint32_t s = 0x10000, end = 0x10FFF;
    EXPECT_EQ(FixFileSizeAddresses(0, s, end), (std::vector<uint32_t>{end - 2, end - 1, end}));
    // These addresses lie below the start passed in, so a result need not fall between start and
    // end.
    EXPECT_EQ(FixFileSizeAddresses(3, s, end), (std::vector<uint32_t>{0xFD00, 0xFD01}));
    const auto v8 = FixFileSizeAddresses(8, s, end);
    // Four addresses from the start, a gap of four, then eight more up to offset 15.
    ASSERT_EQ(v8.size(), 12u);
    EXPECT_EQ(v8[3], s + 3);
    EXPECT_EQ(v8[4], s + 8);
    EXPECT_EQ(v8.back(), s + 15);
    EXPECT_TRUE(FixFileSizeAddresses(4, s, end).empty());
    EXPECT_TRUE(FixFileSizeAddresses(10, s, end).empty());
}
