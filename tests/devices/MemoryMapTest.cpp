/*
 * Pins the address ranges that CMemoryMap reports for a device, given its family, variant, the
 * area asked for and what the owner supplies. Iterate drives the stepwise interface to its end and
 * returns the ranges as a list; the table test compares that list with literal expectations, and
 * Show renders both for a failure message. The fake owner carries the inputs that are not part of
 * the device: special flags, RAM size, buffer image and current operation. An iteration has to
 * open with first set to 1 and go on with 0 under the same model identity, because the position is
 * kept between calls.
 */
#include "devices/MemoryMap.h"
#include "tests/devices/DeviceFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

const int kModel = 0; // the iterating model's identity; any address will do

// Collects the ranges in the order they are reported. An area without ranges makes the first call
// return 0 and gives an empty list.
Ranges Iterate(const MapDevice& device, const IDeviceTypeOwner* owner, int area) {
    Ranges out;
    uint32_t start = 0, end = 0;
    for (int first = 1;
         CMemoryMap::GetAddressRange(&kModel, device, owner, area, start, end, first); first = 0) {
        out.emplace_back(start, end);
        // Ends a runaway iteration at eleven ranges, so that it fails the comparison instead of
        // hanging the test. The longest list expected in this test program's table has five.
        if (out.size() > 10)
            break;
    }
    return out;
}

// Both ends are inclusive, so this default device holds 0x800 addresses. With a start other than
// 0, an end address (0x8FF) cannot be mistaken for one worked out from the length alone (0x7FF).
constexpr uint32_t S = 0x100, E = 0x8FF;

// Code 0x1234 and format 3 leave the default rule at plain S..E, as the family 21 row shows. The
// rows about device codes and POF tag 17 override them, since there the code or format changes the
// map.
MapDevice Device(uint8_t family, uint8_t variant, uint32_t s = S, uint32_t e = E,
                 uint16_t code = 0x1234, int format = 3) {
    return {family, variant, s, e, code, format};
}

// One row of the table. An empty expected list means that the area must yield no range at all, not
// that the row goes unchecked.
struct Case {
    const char* what;
    MapDevice device;
    // Flag numbers, not values: {2, 4} puts 1 into flags[2] and flags[4] and leaves the others as
    // the fake owner starts them. A2 and A4 in the labels are these numbers.
    std::vector<int> flags; // Auto special flags set
    // A plain int, so that 7 and -1 can be passed too. The labels pair 0 with device, 1 and 2 with
    // the program and verify passes, 3 with upload, 5 with buffer and 6 with manual.
    int area;
    Ranges expected;
};

// Turns {{0x100, 0x8FF}} into "100..8FF; ". The trailing separator lets the text of the failure
// message follow directly, and an empty list gives an empty string.
std::string Show(const Ranges& ranges) {
    std::string s;
    char buffer[32];
    for (auto [a, b] : ranges) {
        // Two 32-bit values take at most 8 hex digits each, so with the separators and the
        // terminator 21 of the 32 bytes are used.
        std::snprintf(buffer, sizeof buffer, "%X..%X; ", a, b);
        s += buffer;
    }
    return s;
}

// The same device can have a different map in each area, so a change to one rule may touch several
// rows. For 17/35 the device map ends at E + 0x2090 and the buffer map at E + 0x2000, while the
// pass with flag 3 splits off E + 0x10B..E + 0x2000 as a second range.
TEST(MemoryMap, RangesPerFamilyVariantAndArea) {
    // Ends written as E + n are offsets from the device's own end; the others are literal
    // addresses, such as 0x8FD, two below E, in the verify rows. In the POF tag 17 rows 0..0x7FFF
    // is 0x8000 fuses, eight to a byte, hence 0..0xFFF for the device, while the buffer keeps the
    // full count.
    const Case cases[] = {
        // Default rules.
        {"code B23D device", Device(0, 0, S, E, 0xB23D), {}, 0, {{S, 0x88FF}}},
        {"code B23D pass", Device(0, 0, S, E, 0xB23D), {}, 1, {{S, E}}},
        {"code B22D buffer", Device(0, 0, S, E, 0xB22D), {}, 5, {{S, E}}},
        {"code EE4D", Device(3, 0, 0, 0x7FF, 0xEE4D), {}, 0, {{0, 0xFFFF}}},
        {"code EE4D upload", Device(60, 0, 0, 0x7FF, 0xEE4D), {}, 3, {{0, 0xFFFF}}},
        {"POF tag 17 counts fuses", Device(2, 0, 0, 0x7FFF, 0x1234, 22), {}, 0, {{0, 0xFFF}}},
        {"POF tag 17 buffer", Device(2, 0, 0, 0x7FFF, 0x1234, 22), {}, 5, {{0, 0x7FFF}}},
        {"family 1 ignores the code rule", Device(1, 0, S, E, 0xB22D), {}, 0, {{S, E}}},
        // Listed families.
        {"1/4 pass", Device(1, 4), {}, 1, {{S, E}, {0x10002, 0x1001F}}},
        {"1/4 device", Device(1, 4), {}, 0, {{S, E}, {0x10000, 0x1001F}}},
        {"1/5 manual", Device(1, 5), {}, 6, {{S, 0x901}}},
        {"8/0 device", Device(8, 0), {}, 0, {{S, 0x907}, {0x1FFE, 0x1FFF}}},
        {"8/0 pass without A2", Device(8, 0), {}, 1, {{S, E}}},
        {"8/0 pass with A2", Device(8, 0), {2}, 1, {{S, 0x907}}},
        {"8/1 device", Device(8, 1), {}, 0, {{S, E}, {0x1FFE, 0x1FFF}}},
        {"8/1 buffer", Device(8, 1), {}, 5, {{S, 0x907}, {0x1FFE, 0x1FFF}}},
        {"9/34 device",
         Device(9, 34),
         {},
         0,
         {{S, E}, {0x4000, 0x4007}, {0x400E, 0x4013}, {0x4200, 0x42FF}}},
        {"9/34 buffer",
         Device(9, 34),
         {},
         5,
         {{S, E}, {0x4000, 0x4007}, {0x400E, 0x400F}, {0x4200, 0x42FF}}},
        {"9/34 pass A2 A4", Device(9, 34), {2, 4}, 1, {{S, E}, {0x4000, 0x4007}, {0x4200, 0x42FF}}},
        {"9/34 pass A4", Device(9, 34), {4}, 1, {{S, E}, {0x4200, 0x42FF}}},
        {"9/28 verify", Device(9, 28), {}, 2, {{S, 0x8FD}}},
        {"9/28 program", Device(9, 28), {}, 1, {{S, E}}},
        {"9/37 device", Device(9, 37), {}, 0, {{S, E}, {0x4000, 0x4007}, {0x400E, 0x4011}}},
        {"9/1 device", Device(9, 1), {}, 0, {{S, E}, {0x4000, 0x4007}, {0x400E, 0x400F}}},
        {"10/1 verify", Device(10, 1), {}, 2, {{S, 0x8FD}}},
        {"10/2 verify", Device(10, 2), {}, 2, {{S, E}}},
        {"10/3 device", Device(10, 3), {}, 0, {{S, 0x909}, {0x1FFE, 0x1FFF}}},
        {"10/3 verify", Device(10, 3), {}, 2, {{S, 0x8FD}}},
        {"10/4 device", Device(10, 4), {}, 0, {{S, E}}},
        {"14 device", Device(14, 9), {}, 0, {{S, 0x902}}},
        {"16 buffer", Device(16, 0), {}, 5, {{S, E}}},
        {"17/35 device", Device(17, 35), {}, 0, {{S, E + 0x2090}}},
        {"17/35 buffer", Device(17, 35), {}, 5, {{S, E + 0x2000}}},
        {"17/35 pass A3", Device(17, 35), {3}, 1, {{S, E}, {E + 0x10B, E + 0x2000}}},
        {"17/37 pass A3", Device(17, 37), {3}, 1, {{S, E}, {E + 0xB, E + 0x12}}},
        {"17/12 pass A3", Device(17, 12), {3}, 1, {{S, E}}},
        {"17/12 device", Device(17, 12), {}, 0, {{S, E + 0x4}}},
        {"17/46 device", Device(17, 46), {}, 0, {{S, E}}},
        {"18/0x15 device", Device(18, 0x15), {}, 0, {{S, E + 0x41}}},
        {"18/0x15 buffer", Device(18, 0x15), {}, 5, {{S, E + 0x40}}},
        {"18/0x11 device", Device(18, 0x11), {}, 0, {{S, E + 0x1}}},
        {"18/0x11 buffer", Device(18, 0x11), {}, 5, {{S, E}}},
        {"18/13 device", Device(18, 13), {}, 0, {{S, E + 0x201}}},
        {"20 device", Device(20, 0), {}, 0, {{S, E + 0x82}}},
        {"22/1 device", Device(22, 1), {}, 0, {{S, E + 0x8}}},
        {"22/2 device", Device(22, 2), {}, 0, {{S, E}}},
        {"23/3 device", Device(23, 3), {}, 0, {{S, E + 0x1004}}},
        {"23/1 device", Device(23, 1), {}, 0, {{S, E}}},
        {"24/13 device", Device(24, 13), {}, 0, {{S, E + 0x20}}},
        {"24/12 device", Device(24, 12), {}, 0, {{S, E}}},
        {"24/17 device", Device(24, 17), {}, 0, {{S, E + 0x13}}},
        {"25 device", Device(25, 0), {}, 0, {{S, E}, {0x1FC00, 0x1FC01}}},
        {"25 pass", Device(25, 0), {}, 1, {{S, E}}},
        {"26 device", Device(26, 0), {}, 0, {{S, E + 0x2}}},
        {"27 device", Device(27, 0), {}, 0, {{S, E + 0x1}}},
        {"28/6 device", Device(28, 6), {}, 0, {{S, E + 0x802}}},
        {"28/6 buffer", Device(28, 6), {}, 5, {{S, E + 0x800}}},
        {"28/8 device", Device(28, 8), {}, 0, {{S, E}}},
        {"30/16 verify", Device(30, 16), {}, 2, {{S, 0x8FD}}},
        {"30/16 device", Device(30, 16), {}, 0, {{S, E}, {0x4000, 0x4007}, {0x400E, 0x400F}}},
        {"31/1 buffer", Device(31, 1), {}, 5, {{S, 0xFFFF}}},
        {"31/3 device", Device(31, 3), {}, 0, {{S, E}, {0xFCE0, 0xFD01}}},
        {"31/3 pass", Device(31, 3), {}, 2, {{S, E}, {0xFCE0, 0xFD00}}},
        {"31/3 buffer", Device(31, 3), {}, 5, {{S, 0xFD01}}},
        {"31/5 device", Device(31, 5), {}, 0, {{S, E + 0x3}, {0x20000, 0x207FF}}},
        {"31/5 pass", Device(31, 5), {}, 1, {{S, E}}},
        {"31/5 pass A2", Device(31, 5), {2}, 1, {{S, E}, {0x20000, 0x207FF}}},
        {"31/5 buffer", Device(31, 5), {}, 5, {{S, 0x207FF}}},
        {"31/6 buffer", Device(31, 6), {}, 5, {{S, E}}},
        {"31/8 device", Device(31, 8), {}, 0, {{E + 0x1, E + 0x10}}},
        {"31/8 buffer", Device(31, 8), {}, 5, {{S, E + 0x10}}},
        {"35/1 device", Device(35, 1), {}, 0, {{0x300000, 0x300007}}},
        {"35/1 pass", Device(35, 1), {2, 3}, 1, {}},
        {"35/0 device", Device(35, 0), {}, 0, {{S, E}, {0x200000, 0x200007}, {0x300000, 0x300007}}},
        {"35/20 pass A2 A3",
         Device(35, 20),
         {2, 3},
         1,
         {{S, E}, {0x200000, 0x200007}, {0xF00000, 0xF003FF}}},
        {"35/5 pass A3", Device(35, 5), {3}, 1, {{S, E}, {0xF00000, 0xF000FF}}},
        {"35/10 buffer",
         Device(35, 10),
         {},
         5,
         {{S, E}, {0x200000, 0x200007}, {0x300000, 0x30000D}}},
        {"35/40 pass", Device(35, 40), {2, 3}, 1, {}},
        {"35/40 device",
         Device(35, 40),
         {},
         0,
         {{S, E}, {0x200000, 0x200007}, {0x300000, 0x30000D}}},
        {"36/1 device",
         Device(36, 1),
         {},
         0,
         {{S, E}, {0xF000, 0xF7FF}, {0xF800, 0xFFFF}, {0x10000, 0x10001}, {0x10005, 0x10007}}},
        {"36/1 pass A3", Device(36, 1), {3}, 1, {{S, E}, {0x10000, 0x10001}, {0x10005, 0x10006}}},
        {"36/0 pass A1 A3",
         Device(36, 0),
         {1, 3},
         1,
         {{S, E}, {0xF000, 0xF7FF}, {0x10000, 0x10005}}},
        {"36/5 pass", Device(36, 5), {}, 1, {{S, E}, {0xFCE0, 0xFD00}}},
        {"37 buffer", Device(37, 3), {}, 5, {{S, E}, {0xFCE0, 0xFD01}}},
        {"39 buffer", Device(39, 0), {}, 5, {{S, E + 0x20}}},
        {"40/12 device", Device(40, 12), {}, 0, {{S, E + 0x1008}}},
        {"40/12 pass A1", Device(40, 12), {1}, 1, {{S, E + 0x1000}}},
        {"40/12 pass", Device(40, 12), {}, 1, {{S, E}}},
        {"40/14 buffer", Device(40, 14), {}, 5, {{S, E + 0x80}}},
        {"40/8 buffer", Device(40, 8), {}, 5, {{S, E}}},
        {"42/2 pass A4", Device(42, 2), {4}, 1, {{S, E}, {E + 0x2, E + 0x1000}}},
        {"42/2 buffer", Device(42, 2), {}, 5, {{S, E + 0x1000}}},
        {"42/4 device", Device(42, 4), {}, 0, {{S, E + 0x5}}},
        {"42/4 buffer", Device(42, 4), {}, 5, {{S, E}}},
        {"43/0 pass A2 only", Device(43, 0), {2}, 1, {{0xF000, 0xFFFF}}},
        {"43/2 pass A1", Device(43, 2), {1}, 1, {{S, E}, {E + 0x1, E + 0x20}}},
        {"43/4 device", Device(43, 4), {}, 0, {{S, E + 0x22}}},
        {"43/5 device", Device(43, 5), {1, 2, 3, 4}, 0, {}},
        {"43/5 pass", Device(43, 5), {1, 2, 3, 4}, 1, {}},
        {"43/5 buffer", Device(43, 5), {}, 5, {}},
        {"45 device",
         Device(45, 0),
         {},
         0,
         {{S, 0xFFFF}, {0x40000, 0x41FFF}, {0x50000, 0x5367D}, {0x54000, 0x54101}}},
        {"45 buffer", Device(45, 0), {}, 5, {{S, E}}},
        {"46 pass", Device(46, 0), {}, 1, {{S, E + 0x1000}}},
        {"46 device", Device(46, 0), {}, 0, {{S, E + 0x1001}}},
        {"47/0 pass A1", Device(47, 0), {1}, 1, {{S, E}, {E + 0x9, E + 0x10}}},
        {"47/0 device", Device(47, 0), {}, 0, {{S, E + 0x12}}},
        {"48/0 pass A1", Device(48, 0), {1}, 1, {{S, E + 0x2000}}},
        {"48/1 device", Device(48, 1), {}, 0, {}},
        {"48/1 buffer", Device(48, 1), {}, 5, {{S, E + 0x2000}}},
        {"50/0 device",
         Device(50, 0),
         {},
         0,
         {{0xF800, 0xFDFF}, {0xFFB0, 0xFFBD}, {0xFFC2, 0xFFFF}}},
        {"50/1 pass", Device(50, 1), {}, 1, {{0xEE00, 0xFFFF}}},
        {"50/2 device", Device(50, 2), {}, 0, {}},
        {"50/2 pass", Device(50, 2), {}, 2, {}},
        {"50/2 buffer", Device(50, 2), {}, 5, {{S, E}}},
        {"51/0 pass A1", Device(51, 0), {1}, 1, {{S, E}, {E + 0x1, E + 0x800}}},
        {"51/0 pass A2", Device(51, 0), {2}, 1, {{S, E}, {E + 0x801, E + 0x840}}},
        {"51/0 buffer", Device(51, 0), {}, 5, {{S, E + 0x842}}},
        {"51/1 device", Device(51, 1), {}, 0, {}},
        // Unlisted families and families beyond 51 take the default rule.
        {"family 21", Device(21, 7), {}, 0, {{S, E}}},
        {"family 200", Device(200, 0, S, E, 0xB22D), {}, 0, {{S, E + 0x8000}}},
        // Areas outside 0 to 6.
        {"area 7", Device(1, 4), {}, 7, {}},
        {"area -1", Device(1, 4), {}, -1, {}},
    };
    for (const Case& c : cases) {
        // A new owner for each row keeps the flags of one row from leaking into the next.
        CFakeOwner owner;
        for (int f : c.flags)
            owner.flags[f] = 1;
        Ranges got = Iterate(c.device, &owner, c.area);
        // Compares number, order and both ends of the ranges, so two ranges that touch do not
        // equal one merged range. A mismatch is reported and the remaining rows still run.
        EXPECT_EQ(got, c.expected)
            << c.what << ": got " << Show(got) << "expected " << Show(c.expected);
    }
}

// Compares maps with each other and not with addresses, so it holds the sharing even when a map
// itself changes. For 31/5 the table gives S..E + 3 and 0x20000..0x207FF as the device map, which
// upload must repeat, and S..0x207FF as the buffer map, which manual must repeat.
TEST(MemoryMap, AreasSharingAMapGiveTheSameRanges) {
    CFakeOwner owner;
    for (uint8_t family : {1, 9, 31, 35, 45, 50}) {
        MapDevice d = Device(family, 5);
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(Iterate(d, &owner, MA_UPLOAD), Iterate(d, &owner, MA_DEVICE)) << int(family);
        EXPECT_EQ(Iterate(d, &owner, MA_MODULE_CHECK), Iterate(d, &owner, MA_DEVICE));
        EXPECT_EQ(Iterate(d, &owner, MA_MANUAL), Iterate(d, &owner, MA_BUFFER));
    }
}

// Flag 1 decides whether the owner's RAM size counts. With 8192 bytes the end moves from 0x8FF to
// 0x28FF in each of the areas 0 to 6, and the RAM lengthens the one range instead of adding a
// second.
TEST(MemoryMap, CartridgeRamExtendsEveryMapOfFamily29) {
    CFakeOwner owner;
    owner.ramSize = 8192;
    MapDevice d = Device(29, 0);
    for (int area = 0; area <= 6; ++area) {
        // The owner is shared by all passes of the loop, so the flag left at 1 by the previous
        // area has to be cleared first.
        owner.flags[1] = 0;
        EXPECT_EQ(Iterate(d, &owner, area), (Ranges{{S, E}})) << area;
        owner.flags[1] = 1;
        EXPECT_EQ(Iterate(d, &owner, area), (Ranges{{S, E + 8192}})) << area;
    }
}

// The first two ranges start at fixed addresses and end at the highest defined byte of the image
// in their region. The last two ranges do not depend on the image.
TEST(MemoryMap, Family45PassMapEndsAtTheLastDefinedBytes) {
    CFakeImage image(0, 0x60000);
    CFakeOwner owner;
    // The owner keeps a plain pointer, so an image has to stay alive for as long as the owner
    // refers to it.
    owner.image = &image;
    MapDevice d = Device(45, 0, 0, 0xFFFF);
    const Ranges fixed = {{0x50000, 0x5367D}, {0x54000, 0x54101}};
    // Takes the head by value and appends the two constant ranges to that copy, so each
    // expectation spells out only the ends that vary.
    auto with = [&](Ranges head) {
        head.insert(head.end(), fixed.begin(), fixed.end());
        return head;
    };
    // With nothing defined, each scanned range shrinks to its first address; it does not
    // disappear.
    EXPECT_EQ(Iterate(d, &owner, MA_VERIFY_PASS), with({{0, 0}, {0x40000, 0x40000}}));
    image.Set(0x1234, {0xAB});
    // A defined byte below 0x1234 must not pull the end back, since the highest one counts.
    image.Set(0x10, {0x00});
    EXPECT_EQ(Iterate(d, &owner, MA_VERIFY_PASS), with({{0, 0x1234}, {0x40000, 0x40000}}));
    // Moves only the second range: a byte at 0x4FFFF must not stretch the range that starts at 0.
    image.Set(0x4FFFF, {0x01});
    EXPECT_EQ(Iterate(d, &owner, MA_VERIFY_PASS), with({{0, 0x1234}, {0x40000, 0x4FFFF}}));
    // Program pass only while programming; otherwise the one range S..E.
    EXPECT_EQ(Iterate(d, &owner, MA_PROGRAM_PASS), (Ranges{{0, 0xFFFF}}));
    // The same image and device now give the scanned map, so the difference from the call above
    // comes from the operation alone.
    owner.operation = 1;
    EXPECT_EQ(Iterate(d, &owner, MA_PROGRAM_PASS), with({{0, 0x1234}, {0x40000, 0x4FFFF}}));
    // Bytes outside the buffer's window count as not defined.
    CFakeImage small(0x41000, 0x100);
    // The value 0 still counts as defined, which is why the second range reaches 0x41010. The
    // first region lies wholly below this window and falls back to 0..0.
    small.Set(0x41010, {0});
    owner.image = &small;
    EXPECT_EQ(Iterate(d, &owner, MA_VERIFY_PASS), with({{0, 0}, {0x40000, 0x41010}}));
    // Without an image the scan gives the same result as with an image that has no defined byte.
    owner.image = nullptr;
    EXPECT_EQ(Iterate(d, &owner, MA_VERIFY_PASS), with({{0, 0}, {0x40000, 0x40000}}));
}

// The size is the sum of the range lengths without the gaps, and the end is the last address of
// the last range. For 9/34 that is 0x800 + 8 + 6 + 0x100 = 0x90E bytes, though the map reaches up
// to 0x42FF.
TEST(MemoryMap, SizeAndEndOfAnArea) {
    CFakeOwner owner;
    struct Case {
        MapDevice device;
        int area;
        int size;
        uint32_t end;
    };
    // The last three rows have no ranges and give 0 for both. An end of 0 therefore does not by
    // itself show that address 0 belongs to the area; the size tells.
    const Case cases[] = {
        {Device(31, 5, 0, 0xFFFF), MA_BUFFER, 0x20800, 0x207FF},
        {Device(9, 34), MA_DEVICE, 0x800 + 8 + 6 + 0x100, 0x42FF},
        {Device(43, 5), MA_DEVICE, 0, 0},
        {Device(50, 2), MA_PROGRAM_PASS, 0, 0},
        {Device(1, 0), 7, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMemoryMap::GetAreaSize(&kModel, c.device, &owner, c.area), c.size);
        EXPECT_EQ(CMemoryMap::GetAreaEnd(&kModel, c.device, &owner, c.area), c.end);
    }
}

// Steps by hand through the five ranges of 36/1 to check the restart and the behaviour at the end,
// which Iterate does not show.
TEST(MemoryMap, IterationSteps) {
    CFakeOwner owner;
    MapDevice d = Device(36, 1);
    uint32_t start = 1, end = 2;
    // Asserts instead of expecting, because the later checks depend on the position this step
    // leaves behind.
    ASSERT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, 0, start, end, 1), 1);
    ASSERT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, 0, start, end, 0), 1);
    EXPECT_EQ(start, 0xF000u);
    // A restart in the middle begins again at the first range.
    ASSERT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, 0, start, end, 1), 1);
    EXPECT_EQ(start, S);
    // Four steps after the restart reach the fifth range, 0x10005..0x10007. Had the restart kept
    // the old position, the ranges would run out before the fourth step.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, 0, start, end, 0), 1);
    EXPECT_EQ(end, 0x10007u);
    // At the end: 0, and the outputs stay as they were, however often one asks.
    start = end = 0xDEAD;
    // Asks repeatedly, since a finished iteration must neither wrap round to the first range nor
    // write to the outputs.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CMemoryMap::GetAddressRange(&kModel, d, &owner, 0, start, end, 0), 0);
    EXPECT_EQ(start, 0xDEADu);
    EXPECT_EQ(end, 0xDEADu);
}

} // namespace
