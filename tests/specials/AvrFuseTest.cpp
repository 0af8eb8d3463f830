// The AVR special bytes: where each variant keeps its fuse, lock and calibration bytes,
// checked against avrdude's part descriptions (the EEPROM lies between the device's memory
// and the fuse bytes), and the fuse and lock byte dialog's model.

#include "FakeSpecialBytes.h"
#include "ReferenceFiles.h"
#include "specials/Special40Dlg.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int FuseCount(const std::string& part) {
    if (AvrdudeMemorySize(part, "fuse") == 1)
        return 1;
    int count = 0;
    for (const char* fuse : {"lfuse", "hfuse", "efuse"})
        count += AvrdudeMemorySize(part, fuse) == 1;
    return count;
}

} // namespace

TEST(AvrFuseLayout, AgreesWithAvrdudeParts) {
    struct Case {
        int variant;
        const char* part;
    };
    const Case cases[] = {
        {1, "2313"}, {2, "2333"}, {3, "4433"}, {5, "m161"},  {7, "m103"},
        {8, "t28"},  {9, "t12"},  {11, "t26"}, {12, "m128"}, {13, "t2313"},
        {14, "t24"}, {15, "m48"}, {16, "m88"}, {17, "m644"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const auto layout = GetAvrFuseLayout(c.variant);
        ASSERT_TRUE(layout);
        const int eeprom = std::max(0, AvrdudeMemorySize(c.part, "eeprom"));
        EXPECT_EQ(layout->fuseOffset, static_cast<uint32_t>(eeprom));
        EXPECT_EQ(layout->dataEeprom, eeprom > 0);
        EXPECT_EQ(layout->fuseCount, FuseCount(c.part));
        EXPECT_EQ(AvrdudeMemorySize(c.part, "lock"), 1);
        EXPECT_EQ(layout->lockOffset, layout->fuseOffset + layout->fuseCount);
        if (layout->calibrationWidth) {
            EXPECT_GT(AvrdudeMemorySize(c.part, "calibration"), 0);
            EXPECT_EQ(layout->calibrationOffset, layout->lockOffset + 1);
            // The address of a calibration byte in the program memory needs three bytes
            // only beyond 64K.
            EXPECT_EQ(layout->calibrationWidth,
                      AvrdudeMemorySize(c.part, "flash") > 0x10000 ? 3 : 2);
        }
    }
    EXPECT_FALSE(GetAvrFuseLayout(18));
}

TEST(AvrFuseLayout, Family28EepromSizesAgreeWithAvrdude) {
    struct Case {
        int variant;
        const char* part;
    };
    const Case cases[] = {{0, "t12"}, {1, "2313"}, {3, "4433"}, {5, "8535"}, {7, "m103"}};
    for (const Case& c : cases)
        EXPECT_EQ(Family28EepromSize(c.variant),
                  static_cast<uint32_t>(AvrdudeMemorySize(c.part, "eeprom")))
            << c.part;
    EXPECT_EQ(Family28EepromSize(6), 2048u);
    EXPECT_FALSE(Family28EepromSize(8));
}

TEST(Special40Dlg, ThreeFusesAndAThreeByteCalibrationAddress) {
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
    CSpecial40Dlg dlg(12, size);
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

TEST(Special40Dlg, ByteEntries) {
    CSpecial40Dlg dlg(8, 0x800);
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
TEST(Special40Dlg, VariantsWithoutALayout) {
    CSpecial40Dlg dlg(18, 0x2000);
    CFakeSpecialBytes file;
    EXPECT_FALSE(dlg.IsSupported());
    EXPECT_FALSE(dlg.Load(file));
    EXPECT_FALSE(dlg.Store(file));
    EXPECT_TRUE(file.writes.empty());
}
