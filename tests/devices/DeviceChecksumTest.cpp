/*
 * Tests how a device's family and variant decide which address ranges enter its checksum and how
 * they are combined. GetMaskRange yields the ranges one after another, each with element size,
 * mask and added value; the masked sum, the CRC and the signature are then checked against fake
 * images. Families without a layout of their own get one generic range whose element size follows
 * the owner's checksum width. The expected sums are worked out by hand from the few bytes each
 * test places.
 */
#include "devices/DeviceChecksum.h"
#include "tests/devices/DeviceFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const int kModel = 0;

// Both s and e are inclusive: 0 and 2 cover three bytes. The last two fields are the same for
// every device here.
MapDevice Device(uint8_t family, uint8_t variant, uint32_t s, uint32_t e) {
    return {family, variant, s, e, 0x1234, 3};
}

std::vector<MaskRange> Masks(const MapDevice& d, const IDeviceTypeOwner& owner) {
    std::vector<MaskRange> out;
    MaskRange r;
    // The first call passes 1 to start the walk and the later ones 0 to go on. Each range is
    // copied out because the next call overwrites r.
    for (int first = 1; CDeviceChecksum::GetMaskRange(&kModel, d, &owner, r, first); first = 0)
        out.push_back(r);
    return out;
}

CFakeImage Holding(const char* text) {
    // The image is longer than the text and the rest reads as 0, which the tests with wider
    // elements rely on when they read past the end.
    CFakeImage image(0, 0x100);
    for (size_t i = 0; text[i]; ++i)
        image.Set(static_cast<uint32_t>(i), {static_cast<uint8_t>(text[i])});
    return image;
}

TEST(DeviceChecksum, GenericRangeFollowsTheChecksumWidth) {
    CFakeImage abc = Holding("abc");
    CFakeOwner owner;
    MapDevice d = Device(0, 0, 0, 2);
    struct Case {
        int width;
        int kind;
        uint32_t mask;
        uint32_t sum;
    };
    // Elements are read most significant byte first. The 16-bit word at address 2 is 0x63 followed
    // by a 0, hence 0x6300. A width of 12 is treated like 8.
    const Case cases[] = {
        {8, 1, 0xFF, 0x126},
        {16, 2, 0xFFFF, 0x6162 + 0x6300}, // the byte after the end is read
        {32, 4, 0xFFFFFFFF, 0x61626300},
        {12, 1, 0xFF, 0x126},
    };
    for (const Case& c : cases) {
        owner.width = c.width;
        auto masks = Masks(d, owner);
        ASSERT_EQ(masks.size(), 1u);
        EXPECT_EQ(masks[0].devFlag, 0);
        EXPECT_EQ(masks[0].kind, c.kind);
        EXPECT_EQ(masks[0].andMask, c.mask);
        EXPECT_EQ(masks[0].start, 0u);
        EXPECT_EQ(masks[0].end, 2u);
        int method = -1;
        EXPECT_EQ(CDeviceChecksum::CalcChecksum(&kModel, d, &owner, abc, method), c.sum) << c.width;
        EXPECT_EQ(method, CSM_MASKED_SUM);
    }
}

TEST(DeviceChecksum, CrcIsCrc16Modbus) {
    // The catalogue's check value of CRC-16/MODBUS over "123456789".
    CFakeImage digits = Holding("123456789");
    CFakeOwner owner;
    EXPECT_EQ(CDeviceChecksum::CalcCrc16(&kModel, Device(0, 0, 0, 8), &owner, digits), 0x4B37u);
    uint16_t crc = 0xFFFF;
    // Feeds the same digits one at a time from 0xFFFF, so an error in the range walk can be told
    // from an error in the CRC step.
    for (const char* p = "123456789"; *p; ++p)
        crc = CDeviceChecksum::Crc16Update(crc, static_cast<uint8_t>(*p));
    EXPECT_EQ(crc, 0x4B37);
    // Of no bytes at all: the initial value, and the high half is always 0.
    EXPECT_EQ(CDeviceChecksum::Crc16Update(0xFFFF, 0x00) >> 16, 0);
}

TEST(DeviceChecksum, CrcTakesWordsMostSignificantByteFirst) {
    CFakeImage image(0, 0x10);
    image.Set(0, {0x12, 0x34});
    CFakeOwner owner;
    owner.width = 16;
    uint16_t expected =
        CDeviceChecksum::Crc16Update(CDeviceChecksum::Crc16Update(0xFFFF, 0x12), 0x34);
    EXPECT_EQ(CDeviceChecksum::CalcCrc16(&kModel, Device(0, 0, 0, 1), &owner, image), expected);
    // The masked and added value, cut to the word, enters: family 8 variant 0 turns the
    // configuration word 0x1234 into 0x0FF4.
    CFakeImage config(0, 0x2000);
    // The layout of family 8 variant 0 reads this word although the device's range is only address
    // 0. Masking leaves 4, and adding 0x0FF0 gives 0x0FF4.
    config.Set(0x1FFE, {0x12, 0x34});
    uint16_t configCrc = 0xFFFF;
    for (uint8_t b : {0x00, 0x00, 0x0F, 0xF4}) // the main word 0, then 0x0FF4
        configCrc = CDeviceChecksum::Crc16Update(configCrc, b);
    EXPECT_EQ(CDeviceChecksum::CalcCrc16(&kModel, Device(8, 0, 0, 0), &owner, config), configCrc)
        << "word 0 then the configuration word";
}

TEST(DeviceChecksum, Signature) {
    CFakeImage abc = Holding("abc");
    CFakeOwner owner;
    // Starting from 0, the three bytes take the signature through 0x00012001 and 0x0003600A to
    // 0x0007E01D: each step shifts left by one bit and mixes in the next byte, its bits spread
    // out.
    EXPECT_EQ(CDeviceChecksum::CalcSignature32(&kModel, Device(0, 0, 0, 2), &owner, abc),
              0x0007E01Du);
    CFakeImage one(0, 1);
    one.Set(0, {0x80});
    EXPECT_EQ(CDeviceChecksum::CalcSignature32(&kModel, Device(0, 0, 0, 0), &owner, one),
              0x00040000u);
    // When the shift pushes out the top bit, 0x00400007 is fed back; 0x40000000 has no top bit to
    // lose and simply doubles. The third line shows the eight bits of a byte landing on eight
    // separate places.
    EXPECT_EQ(CDeviceChecksum::SignatureUpdate(0x80000000u, 0x00), 0x00400007u);
    EXPECT_EQ(CDeviceChecksum::SignatureUpdate(0x40000000u, 0x00), 0x80000000u);
    EXPECT_EQ(CDeviceChecksum::SignatureUpdate(0, 0xFF), 0x00052529u);
}

TEST(DeviceChecksum, Family31SignatureVariants) {
    CFakeImage abc = Holding("abc");
    CFakeOwner owner;
    for (uint8_t v : {7, 8, 9}) {
        int method = -1;
        EXPECT_EQ(CDeviceChecksum::CalcChecksum(&kModel, Device(31, v, 0, 2), &owner, abc, method),
                  0x0007E01Du);
        EXPECT_EQ(method, CSM_SIGNATURE);
    }
    // With 16-bit elements the word that starts at the end brings the byte after it along.
    owner.width = 16;
    uint32_t expected = 0;
    // The last word covers addresses 2 and 3, so four bytes enter although the range ends at 2.
    for (uint8_t b : {0x61, 0x62, 0x63, 0x00})
        expected = CDeviceChecksum::SignatureUpdate(expected, b);
    int method = -1;
    EXPECT_EQ(CDeviceChecksum::CalcChecksum(&kModel, Device(31, 8, 0, 2), &owner, abc, method),
              expected);
    // Variant 6 is the neighbour just below the signature variants and must still use the plain
    // sum.
    CDeviceChecksum::CalcChecksum(&kModel, Device(31, 6, 0, 2), &owner, abc, method);
    EXPECT_EQ(method, CSM_MASKED_SUM);
}

TEST(DeviceChecksum, DeviceDefinedLayouts) {
    CFakeOwner owner;
    // A width of 32 would change the sums if a layout followed it by mistake.
    owner.width = 32; // device layouts fix their own widths
    struct Case {
        const char* what;
        MapDevice device;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> bytes;
        uint32_t sum;
    };
    // Bytes not listed are 0, so each sum comes from the listed ones plus the layout's added
    // values. For 9/16 the words at 0 and 2 count and the 4 at the end does not. For 10/2 the
    // 0x2222 is likewise left out. In 50/0 the values 1, 2 and 4 make it visible which range is
    // absent when the sum is not 7.
    const Case cases[] = {
        {"8/0 configuration word", Device(8, 0, 0, 1), {{0x1FFE, {0x12, 0x34}}}, 0x0FF4},
        {"8/1 configuration word", Device(8, 1, 0, 1), {{0x1FFE, {0x12, 0x3F}}}, 0x000B},
        {"9/2 configuration word", Device(9, 2, 0, 1), {{0x400E, {0xFF, 0xFF}}}, 0x3FBF},
        {"9/31 extra word",
         Device(9, 31, 0, 1),
         {{0x400E, {0xFF, 0xFF, 0xFF, 0xFF}}},
         0x3FFF + 0x0003},
        {"9/16 main range ends two before E",
         Device(9, 16, 0, 5),
         {{0, {0, 1, 0, 2, 0, 4}}},
         0x0001 + 0x0002},
        {"30/2 shares the family-9 masks", Device(30, 2, 0, 1), {{0x400E, {0xFF, 0xFF}}}, 0x3FBF},
        {"10/2 word",
         Device(10, 2, 0, 3),
         {{0, {0x11, 0x11, 0x22, 0x22}}, {0x1FFE, {0xFF, 0xFF}}},
         0x1111 + 0x000F + 0x0FF0},
        {"25/0 word", Device(25, 0, 0, 1), {{0x1FC00, {0x00, 0xFF}}}, 0x005F + 0xFFA0},
        {"1/4 bytes", Device(1, 4, 0, 1), {{0, {0xF0, 0x0F}}}, 0xFF},
        {"46 bytes", Device(46, 0, 0, 0), {{0x1001, {0x07}}}, 0x07},
        {"50/0 three ranges",
         Device(50, 0, 0, 0),
         {{0xF800, {1}}, {0xFFB0, {2}}, {0xFFC2, {4}}},
         7},
    };
    for (const Case& c : cases) {
        // Large enough to hold the highest address listed above, so no byte falls outside and
        // reads as something other than 0.
        CFakeImage image(0, 0x400000);
        for (auto& [address, values] : c.bytes)
            for (size_t i = 0; i < values.size(); ++i)
                image.Set(address + static_cast<uint32_t>(i), {values[i]});
        EXPECT_EQ(CDeviceChecksum::SumMaskedRanges(&kModel, c.device, &owner, image), c.sum)
            << c.what;
    }
}

TEST(DeviceChecksum, BytesOutsideTheBufferReadAs55) {
    // Two bytes of 0x01 are followed by two addresses outside the image, so the sum is 0xAC. A
    // range longer than the buffer is no error.
    CFakeImage image(0, 2, 0x01);
    CFakeOwner owner;
    EXPECT_EQ(CDeviceChecksum::SumMaskedRanges(&kModel, Device(0, 0, 0, 3), &owner, image),
              0x01u + 0x01 + 0x55 + 0x55);
}

TEST(DeviceChecksum, Family35ConfigurationBytes) {
    CFakeOwner owner;
    auto v1 = Masks(Device(35, 1, 0, 0xFF), owner);
    // Variant 1 has no main range: its first range is already a single configuration byte, even
    // one whose mask lets nothing through. Variant 28 has the main range in front.
    ASSERT_EQ(v1.size(), 7u);
    EXPECT_EQ(v1[0].start, 0x300001u);
    EXPECT_EQ(v1[0].end, 0x300001u);
    EXPECT_EQ(v1[0].andMask, 0x00u);
    EXPECT_EQ(v1[0].kind, 1);
    EXPECT_EQ(v1[0].devFlag, 1);
    int kind = 0;
    EXPECT_EQ(CDeviceChecksum::GetFirstMaskKind(&kModel, Device(35, 1, 0, 0xFF), &owner, kind), 1);
    EXPECT_EQ(kind, 1);

    auto v28 = Masks(Device(35, 28, 0, 0xFF), owner);
    // The configuration bytes come in swapped pairs, the odd address before the even one. The
    // masks below are in this same order, so masks[0] belongs to address 0x300001, not 0x300000.
    const uint32_t order[] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 0xB, 0xA, 0xD, 0xC};
    const uint32_t masks[] = {0x3F, 0xCF, 0x3F, 0x1F, 0x00, 0x86, 0xED,
                              0x00, 0x03, 0x40, 0x03, 0x60, 0x03, 0x40};
    ASSERT_EQ(v28.size(), 15u);
    EXPECT_EQ(v28[0].kind, 2); // words, as the row says
    EXPECT_EQ(v28[0].end, 0xFFu);
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(v28[i + 1].start, 0x300000 + order[i]) << i;
        EXPECT_EQ(v28[i + 1].andMask, masks[i]) << i;
        EXPECT_EQ(v28[i + 1].kind, 1);
    }
    auto v40 = Masks(Device(35, 40, 0, 0xFF), owner);
    ASSERT_EQ(v40.size(), 1u);
    EXPECT_EQ(v40[0].kind, 2);
    EXPECT_EQ(v40[0].devFlag, 1);
    EXPECT_EQ(Masks(Device(35, 0, 0, 0xFF), owner).size(), 8u);
}

TEST(DeviceChecksum, Family17FollowsAutoSpecialThree) {
    CFakeOwner owner;
    MapDevice d = Device(17, 35, 0, 0xFF);
    auto without = Masks(d, owner);
    ASSERT_EQ(without.size(), 1u);
    // The flag adds a second range placed relative to the device's end: with an end of 0xFF it
    // runs from 0x20A to 0x20FF.
    owner.flags[3] = 1;
    auto with = Masks(d, owner);
    ASSERT_EQ(with.size(), 2u);
    EXPECT_EQ(with[1].start, 0xFFu + 0x10B);
    EXPECT_EQ(with[1].end, 0xFFu + 0x2000);
    EXPECT_EQ(with[0].kind, 2);
    EXPECT_EQ(with[1].kind, 2);
    // The flag is still set here, yet variant 21 has just one range, which reaches 0x10000 past
    // the end.
    auto v21 = Masks(Device(17, 21, 0, 0xFF), owner);
    ASSERT_EQ(v21.size(), 1u);
    EXPECT_EQ(v21[0].end, 0xFFu + 0x10000);
    // A variant without a row is generic.
    auto v23 = Masks(Device(17, 23, 0, 0xFF), owner);
    ASSERT_EQ(v23.size(), 1u);
    EXPECT_EQ(v23[0].devFlag, 0);
}

TEST(DeviceChecksum, FirstMaskKindFixesTheWidth) {
    CFakeOwner owner;
    owner.width = 32;
    struct Case {
        uint8_t family, variant;
        uint8_t flag;
        int kind;
    };
    // Rows with flag 1 keep their own element size despite the width of 32. Rows with flag 0 have
    // no layout, even within families that have one for other variants, and take size 4 from the
    // width.
    const Case cases[] = {{8, 0, 1, 2},  {9, 3, 1, 2},  {10, 0, 1, 2}, {25, 1, 1, 2}, {30, 0, 1, 2},
                          {36, 0, 1, 1}, {36, 2, 0, 4}, {1, 4, 1, 1},  {1, 3, 0, 4},  {0, 0, 0, 4}};
    for (const Case& c : cases) {
        int kind = 0;
        EXPECT_EQ(CDeviceChecksum::GetFirstMaskKind(&kModel, Device(c.family, c.variant, 0, 9),
                                                    &owner, kind),
                  c.flag)
            << int(c.family) << '/' << int(c.variant);
        EXPECT_EQ(kind, c.kind) << int(c.family) << '/' << int(c.variant);
    }
}

TEST(DeviceChecksum, EndOfMaskIterationStillWritesFlagAndAdd) {
    CFakeOwner owner;
    MapDevice d = Device(8, 0, 0, 1);
    MaskRange r;
    ASSERT_EQ(CDeviceChecksum::GetMaskRange(&kModel, d, &owner, r, 1), 1);
    ASSERT_EQ(CDeviceChecksum::GetMaskRange(&kModel, d, &owner, r, 0), 1);
    EXPECT_EQ(r.addValue, 0x0FF0u);
    // The call that reports the end still clears addValue and sets devFlag, so a caller that needs
    // the last range has to copy it before asking for the next.
    EXPECT_EQ(CDeviceChecksum::GetMaskRange(&kModel, d, &owner, r, 0), 0);
    EXPECT_EQ(r.addValue, 0u);
    EXPECT_EQ(r.devFlag, 1);
}

} // namespace
