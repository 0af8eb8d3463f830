// The PIC18 configuration dialog's model: the settings and protection boxes against gputils'
// device headers, the exchanged byte pairs of the buffer, the layouts by variant, and reads
// and writes that fail part way.

#include "specials/Pic18Config.h"
#include "FakeSpecialBytes.h"
#include "ReferenceChecks.h"

#include <gtest/gtest.h>

// Each item or box state, written on an erased device and stored into a buffer, leaves at
// the buffer address of the header's configuration byte exactly the header's symbol; read
// back, the byte shows the same item again.
TEST(Pic18Config, SettingsAgreeWithGputilsHeaders) {
    ExpectPic18Matches("p18f452", 3);
    ExpectPic18Matches("p18f4550", 16);
}

TEST(Pic18Config, ReadExchangesPairsAndShowsTheBytes) {
    CFakeSpecialBytes file;
    file.bytes[0x300001] = 0xFE; // device byte 0x300000, bit 0 clear
    file.bytes[0x200000] = 0x34; // device byte 0x200001
    file.bytes[0x200001] = 0x12; // device byte 0x200000
    CPic18Config dlg(0);
    ASSERT_TRUE(dlg.Read(file));
    EXPECT_EQ(dlg.Selection(1016), 1) << "Code Protect shows Enabled";
    EXPECT_EQ(dlg.UserIdText(), "24FFFFFF");
    EXPECT_EQ(dlg.ConfigBytesText(), "Config bytes: FE FF FF FF FF FF FF FF");
    EXPECT_TRUE(file.writes.empty()) << "reading writes nothing back";

    dlg.Select(1016, 0);
    ASSERT_TRUE(dlg.Write(file, false));
    EXPECT_EQ(file.At(0x300001), 0xFF);

    CPic18Config wide(3);
    ASSERT_TRUE(wide.Read(file));
    EXPECT_EQ(wide.ConfigBytesText(), "Config bytes: FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
}

TEST(Pic18Config, WriteOrderAndTheBytesOfEightByteVariants) {
    CPic18Config small(2);
    CFakeSpecialBytes ram;
    ASSERT_TRUE(small.Write(ram, true));
    ASSERT_EQ(ram.writes.size(), 16u);
    EXPECT_EQ(ram.writes.front(), 0x300000u);
    EXPECT_EQ(ram.writes[7], 0x300007u);
    EXPECT_EQ(ram.writes[8], 0x200000u);

    CPic18Config full(3);
    CFakeSpecialBytes file;
    ASSERT_TRUE(full.Write(file, false));
    ASSERT_EQ(file.writes.size(), 22u);
    EXPECT_EQ(file.writes.front(), 0x200000u);
    EXPECT_EQ(file.writes.back(), 0x30000Du);
}

// A read that fails part way leaves the working copy as it was, so the next edit cannot
// write half-read bytes out.
TEST(Pic18Config, FailedReadKeepsTheWorkingCopy) {
    CFakeSpecialBytes ram;
    for (uint32_t a = 0; a < 14; ++a)
        ram.bytes[0x300000 + a] = 0x00;
    ram.failAtTransfer = 12; // after the ID and four configuration bytes
    CPic18Config dlg(3);
    EXPECT_FALSE(dlg.Read(ram));
    for (int i = 0; i < kPic18ConfigBytes; ++i)
        EXPECT_EQ(dlg.ConfigByte(i), 0xFF) << i;
    EXPECT_EQ(dlg.UserIdText(), "FFFFFFFF");

    CFakeSpecialBytes failingWrite;
    failingWrite.failAtTransfer = 3;
    EXPECT_FALSE(dlg.Write(failingWrite, true));
    EXPECT_EQ(failingWrite.writes.size(), 3u);
}

TEST(Pic18Config, UserIdEntries) {
    CPic18Config dlg(3);
    ASSERT_TRUE(dlg.EditUserId("12"));
    const uint8_t expected[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF1, 0xF2};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(dlg.IdByte(k), expected[k]) << k;
    for (const char* refused : {"", "123456789", "G"}) {
        EXPECT_FALSE(dlg.EditUserId(refused)) << refused;
        EXPECT_EQ(dlg.UserIdText(), "00000012");
    }
}

namespace {

const Pic18Placement* Placed(const Pic18Layout& layout, int id) {
    for (const Pic18Placement& p : layout.placements)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

TEST(Pic18Config, LayoutsByVariant) {
    const Pic18Layout v0 = GetPic18Layout(0);
    EXPECT_EQ(v0.pageCount, 1);
    EXPECT_EQ(v0.placements.size(), 20u); // ten rows of label and list
    EXPECT_FALSE(v0.showDataEepromAuto);
    EXPECT_TRUE(v0.showIdAuto);
    EXPECT_EQ(v0.rangeEnd, 0x300007u);

    const Pic18Layout v1 = GetPic18Layout(1);
    EXPECT_EQ(Placed(v1, 1022)->y, 42 + 14 * 6) << "Bus Width is the seventh row";
    EXPECT_FALSE(v1.showUserId);
    EXPECT_FALSE(v1.showIdAuto);

    // Variant 4 is variant 3 without CCP2 Mux: Stack Overflow Reset moves up a row.
    EXPECT_EQ(Placed(GetPic18Layout(3), 1021)->y, 42 + 14 * 10);
    EXPECT_EQ(Placed(GetPic18Layout(4), 1021)->y, 42 + 14 * 9);
    EXPECT_EQ(Placed(GetPic18Layout(3), 1494)->page, 1);

    const Pic18Layout v14 = GetPic18Layout(14);
    EXPECT_EQ(v14.pageCount, 3);
    EXPECT_EQ(Placed(v14, 1461)->y, 44 + 14 * 10) << "Watchdog Timer's label, the last row";

    const Pic18Layout v29 = GetPic18Layout(29);
    EXPECT_EQ(Placed(v29, 1496)->x, 260);
    EXPECT_EQ(Placed(v29, 1496)->y, 130);
    EXPECT_EQ(Placed(v29, 1513)->page, 2) << "block 4 of five";
    EXPECT_EQ(Placed(v29, 1520), nullptr);
    EXPECT_EQ(Placed(v29, 1512)->y, 184) << "the last Table Read Protect block";

    const Pic18Layout v31 = GetPic18Layout(31);
    EXPECT_EQ(Placed(v31, 1495)->x, 160);
    EXPECT_EQ(Placed(v31, 1495)->y, 40 + 9 * 12);
    EXPECT_EQ(Placed(v31, 1511)->x, 260) << "Write Protect block 4 opens the right column";
    EXPECT_EQ(Placed(v31, 1511)->y, 40 + 9);

    const Pic18Layout v26 = GetPic18Layout(26);
    EXPECT_EQ(v26.pageCount, 1);
    EXPECT_TRUE(v26.placements.empty());
    EXPECT_TRUE(v26.showUserId);

    EXPECT_EQ(Placed(GetPic18Layout(8), 1478), nullptr) << "two blocks only";
    EXPECT_EQ(Pic18BoxText(1476, 8), "0200h-07FFh");
    EXPECT_EQ(Pic18BoxText(1477, 8), "0800h-0FFFh");
    EXPECT_EQ(Pic18BoxText(1480, 3), "0000h-01FFh");
    EXPECT_EQ(Pic18BoxText(1479, 7), "Block 3");
    EXPECT_EQ(Pic18BoxText(1476, 31), "Block 0");
    EXPECT_EQ(Pic18BoxText(1487, 3), "Data EEPROM");
}

// Two rows that edit one bit never share a layout.
TEST(Pic18Config, RowsSharingABitNeverMeet) {
    for (int v = 0; v < 40; ++v) {
        const Pic18Layout layout = GetPic18Layout(v);
        EXPECT_FALSE(Placed(layout, 1019) && Placed(layout, 1039)) << v;
        EXPECT_FALSE(Placed(layout, 1035) && Placed(layout, 1036) &&
                     Pic18Places(1036, v).Width() == 1)
            << v;
    }
}
