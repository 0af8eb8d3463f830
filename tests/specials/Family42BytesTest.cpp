// The special bytes of families 42 and 46: places by variant, masked bits, entries.

#include "specials/Family42Bytes.h"
#include "FakeSpecialBytes.h"
#include "specials/Family46Byte.h"

#include <gtest/gtest.h>

TEST(Family42Bytes, PlacesByVariant) {
    const uint32_t s = 0x10000;
    EXPECT_EQ(CFamily42Bytes(2, s).Base(), s + 0x1000);
    EXPECT_STREQ(CFamily42Bytes(2, s).ClockCaption(), "Clock x6");
    EXPECT_EQ(CFamily42Bytes(0, s).Base(), s);
    EXPECT_STREQ(CFamily42Bytes(0, s).ClockCaption(), "Clock x12");
    const CFamily42Bytes v4(4, s);
    EXPECT_EQ(v4.OffsetOf(Byte42::Lock), 4);
    EXPECT_EQ(v4.OffsetOf(Byte42::Clock), -1);
    EXPECT_EQ(v4.BytesCovered(), 5);
    EXPECT_EQ(CFamily42Bytes(3, s).OffsetOf(Byte42::Status), -1);
}

TEST(Family42Bytes, Variant3KeepsOnlyItsBits) {
    const uint32_t s = 0x8000;
    CFakeSpecialBytes file;
    CFamily42Bytes dlg(3, s);
    ASSERT_TRUE(dlg.Load(file));
    EXPECT_TRUE(file.writes.empty());
    dlg.SetBit(Byte42::Lock, 1, false);
    ASSERT_TRUE(dlg.Store(file));
    EXPECT_EQ(file.At(s), 0x0C);
    EXPECT_EQ(file.At(s + 1), 0x80);
    EXPECT_EQ(file.writes.size(), 2u);
}

TEST(Family42Bytes, EntriesAndRoundTrip) {
    const uint32_t s = 0x8000;
    CFakeSpecialBytes file;
    CFamily42Bytes dlg(0, s);
    EXPECT_TRUE(dlg.EditByte(Byte42::Vector, "fc"));
    EXPECT_FALSE(dlg.EditByte(Byte42::Vector, "G1"));
    EXPECT_FALSE(dlg.EditByte(Byte42::Vector, ""));
    EXPECT_EQ(dlg.Value(Byte42::Vector), 0xFC);
    ASSERT_TRUE(dlg.Store(file));
    CFamily42Bytes back(0, s);
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(back.Value(Byte42::Vector), 0xFC);

    CFakeSpecialBytes failing;
    failing.failAtTransfer = 1;
    EXPECT_FALSE(back.Load(failing));
    EXPECT_EQ(back.Value(Byte42::Vector), 0xFC);
}

TEST(Family46Byte, EmptyEntryKeepsTheByte) {
    CFamily46Byte dlg(0x400);
    EXPECT_EQ(dlg.Address(), 0x1400u);
    EXPECT_TRUE(dlg.EditByte("3c"));
    EXPECT_TRUE(dlg.EditByte(""));
    EXPECT_EQ(dlg.Value(), 0x3C);
    EXPECT_FALSE(dlg.EditByte("xy"));
    EXPECT_EQ(dlg.Value(), 0x3C);
}
