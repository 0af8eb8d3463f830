// The AVR special bytes: where each variant keeps its fuse, lock and calibration bytes,
// checked against avrdude's part descriptions (the EEPROM lies between the device's memory
// and the fuse bytes), and the fuse and lock byte dialog's model.

#include "FakeSpecialBytes.h"
#include "ReferenceChecks.h"
#include "specials/AvrFuseBytes.h"

#include <gtest/gtest.h>

TEST(AvrFuseLayout, AgreesWithAvrdudeParts) {
    const std::pair<const char*, int> fuseParts[] = {
        {"2313", 1}, {"2333", 2}, {"4433", 3}, {"m161", 5},  {"m103", 7},
        {"t28", 8},  {"t12", 9},  {"t26", 11}, {"m128", 12}, {"t2313", 13},
        {"t24", 14}, {"m48", 15}, {"m88", 16}, {"m644", 17}};
    for (const auto& [part, variant] : fuseParts)
        ExpectAvrFuseMatches(part, variant);
    EXPECT_FALSE(GetAvrFuseLayout(18));
}

TEST(AvrFuseLayout, Family28EepromSizesAgreeWithAvrdude) {
    const std::pair<const char*, int> parts[] = {
        {"t12", 0}, {"2313", 1}, {"4433", 3}, {"8535", 5}, {"m103", 7}};
    for (const auto& [part, variant] : parts)
        ExpectFamily28Matches(part, variant);
    EXPECT_EQ(Family28EepromSize(6), 2048u);
    EXPECT_FALSE(Family28EepromSize(8));
}

TEST(AvrFuseBytes, ThreeFusesAndAThreeByteCalibrationAddress) {
    const uint32_t size = 0x8000;
    CFakeSpecialBytes file;
    file.bytes[0x9000] = 0xE1;
    file.bytes[0x9001] = 0x99;
    file.bytes[0x9002] = 0xFD;
    file.bytes[0x9003] = 0xFC;
    file.bytes[0x9004] = 0x34; // calibration address 0x001234, low byte first
    file.bytes[0x9005] = 0x12;
    file.bytes[0x9006] = 0x00;
    file.bytes[0x9007] = 0x01; // any nonzero flag: off
    CAvrFuseBytes dlg(12, size);
    ASSERT_TRUE(dlg.Load(file));
    EXPECT_EQ(dlg.ByteText(0), "E1");
    EXPECT_EQ(dlg.Byte(2), 0xFD);
    EXPECT_EQ(dlg.Byte(3), 0xFC);
    EXPECT_EQ(dlg.CalibrationText(), "001234");
    EXPECT_FALSE(dlg.CalibrationOn());
    EXPECT_EQ(dlg.EditEnd(), 0x9007u);

    EXPECT_FALSE(dlg.EditCalibrationAddress("9000")) << "at or above the fuse bytes";
    EXPECT_EQ(dlg.CalibrationText(), "008FFF");
    dlg.SetCalibrationOn(true);
    ASSERT_TRUE(dlg.Store(file));
    EXPECT_EQ(file.At(0x9004), 0xFF);
    EXPECT_EQ(file.At(0x9005), 0x8F);
    EXPECT_EQ(file.At(0x9006), 0x00);
    EXPECT_EQ(file.At(0x9007), 0x00);
}

TEST(AvrFuseBytes, ByteEntries) {
    CAvrFuseBytes dlg(8, 0x800);
    EXPECT_EQ(dlg.CalibrationMaximum(), 0x7FFu);
    struct Case {
        const char* text;
        bool accepted;
        uint8_t value;
    };
    const Case cases[] = {{"a", true, 0x0A},
                          {"3f", true, 0x3F},
                          {"", false, 0x3F},
                          {"G1", false, 0x3F},
                          {"100", false, 0x3F}};
    for (const Case& c : cases) {
        EXPECT_EQ(dlg.EditByte(0, c.text), c.accepted) << c.text;
        EXPECT_EQ(dlg.Byte(0), c.value) << c.text;
    }
}

// A variant without a layout edits and writes nothing.
TEST(AvrFuseBytes, VariantsWithoutALayout) {
    CAvrFuseBytes dlg(18, 0x2000);
    CFakeSpecialBytes file;
    EXPECT_FALSE(dlg.IsSupported());
    EXPECT_FALSE(dlg.Load(file));
    EXPECT_FALSE(dlg.Store(file));
    EXPECT_TRUE(file.writes.empty());
}
