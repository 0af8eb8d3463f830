/*
 * Checks the texts that CDeviceDetails::FromRecord makes of a device record, and the fixed-width
 * line that OutputListLine makes of a device match. The record tests start from MakeRecord's
 * 28-pin memory device of 0x8000 bytes, overwrite the fields under test and compare the resulting
 * strings. Fields that a test leaves alone keep MakeRecord's values, so a change to those defaults
 * changes expected texts here.
 */
#include "devices/DeviceDetails.h"
#include "devices/DeviceTypeDlg.h"
#include "formats/FormatRules.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceDetailsTest, MemoryDeviceShowsAddressesVoltageAndAlgorithm) {
    DeviceRecord r = MakeRecord(0x1256, 0x20000, "27C256");
    r.FileKind = 0x02;
    r.BottomAddress = 0x100;
    r.Size = 0x8000;
    r.ProgVoltage = 0x1275;
    r.AlgorithmA = 100;
    r.AlgorithmB = 25;
    r.AlgorithmC = 3;
    r.Family = 35;
    r.Variant = 7;
    r.NoteNumber = 0x12;
    r.Availability = 0xA1B2C3;
    r.LogicNumber = 0x1FF;
    r.Flags1 = 0x5;
    CDeviceDetails d = CDeviceDetails::FromRecord(r);
    EXPECT_EQ(d.title, "AMD 27C256");
    EXPECT_EQ(d.category, "EPROM - Parallel");
    EXPECT_EQ(d.pins, "28");
    EXPECT_EQ(d.bottomLabel, "Bottom Address:");
    EXPECT_EQ(d.bottom, "00000100");
    EXPECT_EQ(d.fileFormat, "Memory Mapped");
    EXPECT_EQ(d.topLabel, "Top Address:");
    // The top address is inclusive: 0x100 + 0x8000 - 1 = 0x80FF.
    EXPECT_EQ(d.top, "000080FF");
    // ProgVoltage holds decimal digits in hex positions, two before the point and two after.
    EXPECT_EQ(d.voltage, "12.75V");
    EXPECT_EQ(d.algorithm, "100/25/3N");
    EXPECT_EQ(d.code, "1256");
    EXPECT_EQ(d.specials, "Yes");
    EXPECT_EQ(d.familyVariant, "35/07");
    EXPECT_EQ(d.noteNumber, 0x12);
    EXPECT_EQ(d.package, 17);
    EXPECT_EQ(d.availability, "00A1B2C3");
    // Two digits is the least width, not the greatest: 0x1FF prints three digits, while the zero
    // below prints 00.
    EXPECT_EQ(d.logicNumber, "1FF");
    EXPECT_EQ(d.extensionNumber, "00");
    EXPECT_EQ(d.flags1, "05");
}

TEST(DeviceDetailsTest, DetailsByRequiredFormat) {
    struct Case {
        const char* what;
        uint8_t kind;
        uint8_t bits;
        const char* bottomLabel;
        const char* bottom;
        const char* format;
        const char* topLabel;
        const char* top;
        bool voltageShown;
    };
    // Size is in bytes but memory is addressed in data words: 0x8000 bytes make 0x4000 words of 16
    // bits, top 0x3FFF, or 0x2000 words of 32 bits, top 0x1FFF. The JEDEC and POF rows show the
    // size itself in decimal, 0x8000 = 32768.
    const Case cases[] = {
        {"16-bit memory in words", 0x02, 16, "Bottom Address:", "00000000", "Memory Mapped",
         "Top Address:", "00003FFF", true},
        {"32-bit memory in words", 0x02, 32, "Bottom Address:", "00000000", "Memory Mapped",
         "Top Address:", "00001FFF", true},
        {"JEDEC", 0x0C, 8, "", "", "JEDEC", "Fuses:", "32768", false},
        {"POF tag 17", 0x0E, 8, "", "", "POF", "Fuses:", "32768", false},
        {"POF tag 7", 0x0F, 8, "", "", "POF", "Bytes:", "32768", false},
        {"JAM/STAPL", 0x0D, 8, "", "", "JAM/STAPL", "", "", true},
        {"XSVF", 0x14, 8, "", "", "XSVF", "Top Address:", "00007FFF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRecord r = MakeRecord(0x1234, 0x20000);
        r.FileKind = c.kind;
        r.DataBits = c.bits;
        // Voltage and algorithm are both set, so an empty text below comes from the file kind and
        // not from an empty field.
        r.ProgVoltage = 0x0500;
        r.AlgorithmA = 1;
        CDeviceDetails d = CDeviceDetails::FromRecord(r);
        EXPECT_EQ(d.bottomLabel, c.bottomLabel);
        EXPECT_EQ(d.bottom, c.bottom);
        EXPECT_EQ(d.fileFormat, c.format);
        EXPECT_EQ(d.topLabel, c.topLabel);
        EXPECT_EQ(d.top, c.top);
        EXPECT_EQ(d.voltage, c.voltageShown ? "05.00V" : "");
        EXPECT_EQ(d.algorithm.empty(), !c.voltageShown);
    }
}

TEST(DeviceDetailsTest, RequiredDataFormatShowsItsName) {
    DeviceRecord r = MakeRecord(0x1234, 0x20000);
    // Bit 0x80 turns the format that kind 0x02 merely proposes into a required one.
    r.FileKind = 0x82;
    CDeviceDetails d = CDeviceDetails::FromRecord(r);
    EXPECT_EQ(d.bottomLabel, "Bottom Address:");
    EXPECT_FALSE(d.fileFormat.empty());
    EXPECT_NE(d.fileFormat, "Memory Mapped");
    EXPECT_EQ(d.fileFormat, LoadString(IDS_FORMAT_NAME_INTEL_HEX));
}

TEST(DeviceDetailsTest, EmptyFieldsAndAlgorithmSuffix) {
    struct Case {
        uint8_t a;
        uint16_t c;
        uint8_t flags;
        const char* algorithm;
    };
    // An AlgorithmA of 0 empties the whole text, whatever C holds. The N follows a nonzero C while
    // flag 0x80 is clear.
    const Case cases[] = {
        {0, 5, 0, ""}, {10, 0, 0, "10/2/0"}, {10, 5, 0, "10/2/5N"}, {10, 5, 0x80, "10/2/5"}};
    for (const Case& c : cases) {
        DeviceRecord r = MakeRecord(0x00AB, 0x20000);
        r.Pins = 0;
        r.ProgVoltage = 0;
        r.AlgorithmA = c.a;
        r.AlgorithmB = 2;
        r.AlgorithmC = c.c;
        r.AlgorithmFlags = c.flags;
        CDeviceDetails d = CDeviceDetails::FromRecord(r);
        EXPECT_EQ(d.algorithm, c.algorithm);
        EXPECT_EQ(d.pins, "");
        EXPECT_EQ(d.voltage, "");
        // Short codes are padded to four places with blanks, not zeros.
        EXPECT_EQ(d.code, "  AB");
        EXPECT_EQ(d.specials, "No");
    }
}

TEST(DeviceDetailsTest, OutputListLinePadsItsColumns) {
    DeviceMatch m;
    m.name = "27C256";
    m.manufacturer = 1;
    m.package = 17;
    m.adapter = 7;
    // The name is padded to 26 characters and the socket to five; a longer socket name such as
    // JTAG Socket runs on uncut.
    EXPECT_EQ(OutputListLine(m, FAMILY_VIREO),
              "27C256                    AMD     DIP         SK7  \r\n");
    m.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; // as long as its field: not cut, no blank after
    m.adapter = 9995;
    EXPECT_EQ(OutputListLine(m, FAMILY_VIREO),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZAMD     DIP         JTAG Socket\r\n");
}

} // namespace
