/*
 * Pins down the 128-byte layout of a device record and of the database header. HandMadeRecord
 * writes the bytes at literal offsets, without using Encode, so Decode is measured against an
 * independent layout rather than against its own counterpart. Encode is then checked by turning
 * the decoded record back into the same bytes. The remaining tests cover the limits of the name
 * field and the header's version number.
 */
#include "devices/DeviceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A record laid out byte by byte from the file format's table, so a slip in the record's
// own offsets or byte orders shows here.
std::vector<uint8_t> HandMadeRecord() {
    // Bytes not written below stay zero, which the round trip through Encode relies on.
    std::vector<uint8_t> b(128, 0);
    // The record mixes byte orders, so each field must go through the right helper: be16(0,
    // 0x0102) stores 01 02, while le16(100, 0xB22D) stores 2D B2. The fields up to offset 62 are
    // big-endian except Availability at 13; those from 64 on are little-endian.
    auto be16 = [&](int at, uint16_t v) { b[at] = v >> 8, b[at + 1] = v & 0xFF; };
    auto be32 = [&](int at, uint32_t v) { be16(at, v >> 16), be16(at + 2, v & 0xFFFF); };
    auto le16 = [&](int at, uint16_t v) { b[at] = v & 0xFF, b[at + 1] = v >> 8; };
    auto le32 = [&](int at, uint32_t v) { le16(at, v & 0xFFFF), le16(at + 2, v >> 16); };
    be16(0, 0x0102);      // LogicNumber
    be16(2, 0x0304);      // ExtensionNumber
    b[4] = 35;            // Family
    b[5] = 7;             // Variant
    b[6] = 0x8C;          // FileKind
    be32(7, 0x00010203);  // BottomAddress
    be16(11, 0x0A0B);     // NoteNumber
    le32(13, 0x11223344); // Availability
    b[17] = 0x21;         // TransformNumber
    b[18] = 0x22;         // EMapNumber
    b[19] = 0xEE;         // reserved
    be32(20, 0xB0B1B2B3); // SelectorParamB
    be32(24, 0xA0A1A2A3); // SelectorParamA
    be16(28, 0x0909);     // GarnetParam9
    be16(30, 0x1010);     // GarnetParam10
    be16(34, 0x4321);     // GarnetTypeCode
    be32(36, 0x00123456); // Size
    b[40] = 16;           // DataBits
    b[42] = 0xF5;         // Flags1
    b[43] = 0x09;         // Flags2
    b[44] = 0xBE;         // Flags3
    be16(45, 0x00FF);     // GarnetAdapter
    be16(48, 0x0103);     // DataMaskCode
    be16(50, 0x1275);     // ProgVoltage
    be16(52, 0x0303);     // GarnetParam3
    be16(54, 0x0404);     // GarnetParam4
    b[56] = 0xC8;         // AlgorithmA
    be16(57, 0xBBBB);     // AlgorithmB
    be16(59, 0xCCCC);     // AlgorithmC
    b[61] = 0x80;         // AlgorithmFlags
    be16(62, 0x0FFE);     // GarnetParamMask
    le16(64, 53);         // Manufacturer
    // Byte 0xFA stands for a blank inside the name. Ten bytes are copied, and the zeros after them
    // end the name within its 24-byte field at 66 to 89.
    std::memcpy(&b[66], "27C256\xFA(A)", 10);
    le16(90, 44);         // Pins
    le32(92, 0x00A20000); // ModelSupport
    b[98] = 161;          // Package
    le16(100, 0xB22D);    // DeviceCode
    le16(102, 0x0001);    // RecordFlags
    le16(104, 0x0091);    // Category
    le16(114, 9995);      // VireoAdapter
    le16(116, 570);       // HalcyonAdapter
    return b;
}

// Nearly all multi-byte values have unequal bytes, so a field read in the wrong order gives a
// different number instead of passing by chance.
TEST(DeviceRecordTest, DecodesEveryFieldFromItsOffsetAndByteOrder) {
    std::vector<uint8_t> bytes = HandMadeRecord();
    DeviceRecord r;
    r.Decode(bytes.data());
    EXPECT_EQ(r.LogicNumber, 0x0102);
    EXPECT_EQ(r.ExtensionNumber, 0x0304);
    EXPECT_EQ(r.Family, 35);
    EXPECT_EQ(r.Variant, 7);
    EXPECT_EQ(r.FileKind, 0x8C);
    EXPECT_EQ(r.BottomAddress, 0x00010203u);
    EXPECT_EQ(r.NoteNumber, 0x0A0B);
    EXPECT_EQ(r.Availability, 0x11223344u);
    EXPECT_EQ(r.TransformNumber, 0x21);
    EXPECT_EQ(r.EMapNumber, 0x22);
    EXPECT_EQ(r.SelectorParamB, 0xB0B1B2B3u);
    EXPECT_EQ(r.SelectorParamA, 0xA0A1A2A3u);
    EXPECT_EQ(r.GarnetParam9, 0x0909);
    EXPECT_EQ(r.GarnetParam10, 0x1010);
    EXPECT_EQ(r.GarnetTypeCode, 0x4321);
    EXPECT_EQ(r.Size, 0x00123456u);
    EXPECT_EQ(r.DataBits, 16);
    EXPECT_EQ(r.Flags1, 0xF5);
    EXPECT_EQ(r.Flags2, 0x09);
    EXPECT_EQ(r.Flags3, 0xBE);
    EXPECT_EQ(r.GarnetAdapter, 0x00FF);
    EXPECT_EQ(r.DataMaskCode, 0x0103);
    EXPECT_EQ(r.ProgVoltage, 0x1275);
    EXPECT_EQ(r.GarnetParam3, 0x0303);
    EXPECT_EQ(r.GarnetParam4, 0x0404);
    EXPECT_EQ(r.AlgorithmA, 0xC8);
    EXPECT_EQ(r.AlgorithmB, 0xBBBB);
    EXPECT_EQ(r.AlgorithmC, 0xCCCC);
    EXPECT_EQ(r.AlgorithmFlags, 0x80);
    EXPECT_EQ(r.GarnetParamMask, 0x0FFE);
    EXPECT_EQ(r.Manufacturer, 53);
    EXPECT_EQ(r.GetName(), "27C256 (A)");
    EXPECT_EQ(r.Pins, 44);
    EXPECT_EQ(r.ModelSupport, 0x00A20000u);
    EXPECT_EQ(r.Package, 161);
    EXPECT_EQ(r.DeviceCode, 0xB22D);
    EXPECT_EQ(r.RecordFlags, 0x0001);
    EXPECT_EQ(r.Category, 0x0091);
    EXPECT_EQ(r.VireoAdapter, 9995);
    EXPECT_EQ(r.HalcyonAdapter, 570);
}

TEST(DeviceRecordTest, EncodeWritesTheSameBytesBackWithReservedBytesZero) {
    std::vector<uint8_t> bytes = HandMadeRecord();
    DeviceRecord r;
    r.Decode(bytes.data());
    // The buffer starts uninitialised, so the comparison holds only if Encode writes all 128
    // bytes, including the gaps between fields.
    uint8_t again[128];
    r.Encode(again);
    bytes[19] = 0; // reserved bytes are not kept
    EXPECT_EQ(std::vector<uint8_t>(again, again + 128), bytes);
}

// A name may fill its field completely. GetName must then stop after 24 characters; if it looked
// for a zero byte alone, the Z placed in the next field would show up in the result.
TEST(DeviceRecordTest, NameOfTwentyFourCharactersHasNoTerminator) {
    std::vector<uint8_t> bytes = HandMadeRecord();
    std::memcpy(&bytes[66], "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
    bytes[90] = 'Z'; // the pin count's first byte follows the name directly
    DeviceRecord r;
    r.Decode(bytes.data());
    EXPECT_EQ(r.GetName(), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(DeviceRecordTest, SetNameStoresBlanksAsTheBlankByteAndRefusesLongNames) {
    DeviceRecord r;
    ASSERT_TRUE(r.SetName("27C256 (A)"));
    EXPECT_EQ(r.Name[6], 0xFA);
    EXPECT_EQ(r.Name[10], 0);
    EXPECT_EQ(r.GetName(), "27C256 (A)");
    // 25 characters are one more than the field holds. The refusal must leave the stored name as
    // it was, not cut or cleared.
    EXPECT_FALSE(r.SetName(std::string(25, 'X')));
    EXPECT_EQ(r.GetName(), "27C256 (A)");
}

TEST(DeviceRecordTest, HeaderCarriesVersionOneLittleEndian) {
    uint8_t header[128];
    // The nonzero fill makes a header byte that EncodeDatabaseHeader fails to write show up as
    // 0xAA.
    std::memset(header, 0xAA, sizeof header);
    EncodeDatabaseHeader(header);
    EXPECT_EQ(header[0], 1);
    EXPECT_EQ(header[1], 0);
    for (int i = 2; i < 128; ++i)
        EXPECT_EQ(header[i], 0) << i;
}

} // namespace
