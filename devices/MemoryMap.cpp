/*
 * Works out which address ranges of a device belong to an area and hands them out one per call.
 * BuildRule fills a MapRule through the function of the device's family, or DefaultRule when it
 * has none. GetAddressRange rebuilds that rule on each call, passes over ranges whose auto special
 * flag is clear, and keeps only its position in a shared CRangeCursor. A walk therefore starts
 * with first nonzero and goes on with first 0 until the result is 0, as GetAreaSize and GetAreaEnd
 * do.
 */
#include "devices/MemoryMap.h"

#include "devices/DeviceImage.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/RangeCursor.h"

#include <initializer_list>

namespace {

// MapOfArea folds the areas into these three maps. Pass serves the program and verify passes,
// Buffer the buffer and manual areas, Device all the rest.
enum class MapKind { Device, Pass, Buffer };

constexpr int kAreaCount = 7;
constexpr int kFormatPofTag17 = 22;
constexpr int kOperationProgram = 1;

// Everything a rule may read, gathered once per call.
struct Ctx {
    // The map picks the column of a rule; the area is kept beside it because some rules treat the
    // verify pass differently from the program pass.
    MapKind map;
    int area;
    unsigned v; // variant
    // The device's bottom and top addresses, both inclusive. Rules write extra space as an offset
    // from E.
    uint32_t S, E;
    const MapDevice& device;
    const IDeviceTypeOwner* owner;

    // Without a controller every flag reads as clear.
    bool Flag(int n) const { return owner && owner->GetAutoSpecial(n) != 0; }
    bool In(std::initializer_list<unsigned> variants) const {
        for (unsigned x : variants)
            if (v == x)
                return true;
        return false;
    }
    bool Between(unsigned low, unsigned high) const { return v >= low && v <= high; }
    bool VerifyArea() const { return area == MA_VERIFY_PASS; }
};

// ---- Default rules -------------------------------------------------------------------------

void DefaultRule(const Ctx& c, MapRule& r) {
    if (c.map != MapKind::Device) {
        r.Add(c.S, c.E);
        return;
    }
    // The listed codes return before the fuse test, so their ends are never divided. For a POF
    // device with a top of 0x7FFF, the test below gives 0x8000 / 8 - 1 = 0xFFF.
    switch (c.device.code) {
    case 0xB22D:
    case 0xB23D: r.Add(c.S, c.E + 0x8000); return;
    case 0xEE20:
    case 0xEE2D:
    case 0xEE4D:
    case 0xEE6D:
    case 0xEEBD:
    case 0xEEED:
    case 0xEEFD: r.Add(0x0000, 0xFFFF); return;
    default: break;
    }
    // A POF (tag 17) device counts fuses: the image holds a byte for eight of them.
    if (c.device.requiredFormat == kFormatPofTag17)
        r.Add(c.S, (c.E + 1) / 8 - 1);
    else
        r.Add(c.S, c.E);
}

// A family whose device map extends E by x and whose buffer map extends it by y.
void Extended(const Ctx& c, MapRule& r, uint32_t x, uint32_t y = 0) {
    // The pass map stays at S to E whatever x and y are; a family that programs its extra space in
    // the pass adds that range itself. With y left at 0, the buffer also ends at E.
    switch (c.map) {
    case MapKind::Device: r.Add(c.S, c.E + x); break;
    case MapKind::Pass: r.Add(c.S, c.E); break;
    case MapKind::Buffer: r.Add(c.S, c.E + y); break;
    }
}

// ---- Families ------------------------------------------------------------------------------

void Family1(const Ctx& c, MapRule& r) {
    if (c.v == 4) {
        r.Add(c.S, c.E);
        // The pass starts two addresses later than the device and buffer maps, but ends at the
        // same place.
        r.Add(c.map == MapKind::Pass ? 0x10002 : 0x10000, 0x1001F);
    } else if (c.v == 5) {
        r.Add(c.S, c.E + 0x2);
    } else {
        r.Add(c.S, c.E);
    }
}

void Family8(const Ctx& c, MapRule& r) {
    switch (c.map) {
    case MapKind::Device:
        r.Add(c.S, c.v == 1 ? c.E : c.E + 0x8);
        r.Add(0x1FFE, 0x1FFF);
        break;
    // Flag 2 lengthens the one range instead of adding a second, so it is read here and not stored
    // as a condition. The two addresses at 0x1FFE are left out of the pass altogether.
    case MapKind::Pass: r.Add(c.S, c.v != 1 && c.Flag(2) ? c.E + 0x8 : c.E); break;
    case MapKind::Buffer:
        r.Add(c.S, c.E + 0x8);
        r.Add(0x1FFE, 0x1FFF);
        break;
    }
}

// Family 9: the end W of the configuration words and the data EEPROM D by variant.
struct Family9Layout {
    uint32_t deviceW, bufferW, dataEnd; // dataEnd 0: no data EEPROM
};

// Variants in no list get words up to 0x400F and no data EEPROM. The two ends differ for some:
// variant 34 reaches 0x4013 in the device map but only 0x400F in the buffer map.
Family9Layout Family9Of(unsigned v) {
    auto in = [v](std::initializer_list<unsigned> list) {
        for (unsigned x : list)
            if (v == x)
                return true;
        return false;
    };
    if (in({6, 12, 15, 23}))
        return {0x400F, 0x400F, 0x427F};
    if (in({13, 18, 19, 26, 28, 29, 32}))
        return {0x400F, 0x400F, 0x42FF};
    if (v == 34)
        return {0x4013, 0x400F, 0x42FF};
    if (in({22, 27, 30, 33}))
        return {0x400F, 0x400F, 0x43FF};
    if (v == 31)
        return {0x4011, 0x4011, 0x43FF};
    if (v == 35)
        return {0x4013, 0x400F, 0x43FF};
    if (v == 36)
        return {0x4011, 0x400F, 0x43FF};
    if (v == 37)
        return {0x4011, 0x4011, 0};
    return {0x400F, 0x400F, 0};
}

void Family9(const Ctx& c, MapRule& r) {
    constexpr uint32_t kDataStart = 0x4200;
    Family9Layout l = Family9Of(c.v);
    if (c.map == MapKind::Pass) {
        // Only the verify pass of variant 28 stops two short: a top of 0x1FFF gives 0x1FFD, while
        // its program pass still runs to 0x1FFF.
        r.Add(c.S, c.VerifyArea() && c.v == 28 ? c.E - 0x2 : c.E);
        // In the pass these addresses need flag 2 and the data EEPROM flag 4. The range from
        // 0x400E is not part of the pass.
        r.Add(0x4000, 0x4007, 2);
        if (l.dataEnd)
            r.Add(kDataStart, l.dataEnd, 4);
        return;
    }
    r.Add(c.S, c.E);
    r.Add(0x4000, 0x4007);
    r.Add(0x400E, c.map == MapKind::Device ? l.deviceW : l.bufferW);
    if (l.dataEnd)
        r.Add(kDataStart, l.dataEnd);
}

// Only variants 0 to 3 have extra space; the others take S to E in every map.
void Family10(const Ctx& c, MapRule& r) {
    bool low = c.v <= 2, three = c.v == 3;
    if (!low && !three) {
        r.Add(c.S, c.E);
        return;
    }
    switch (c.map) {
    case MapKind::Device:
        r.Add(c.S, c.E + (three ? 0xA : 0x8));
        r.Add(0x1FFE, 0x1FFF);
        break;
    // Variants 0, 1 and 3 are verified two addresses short of E; variant 2 is verified in full,
    // and programming always reaches E.
    case MapKind::Pass: r.Add(c.S, c.VerifyArea() && (c.v <= 1 || three) ? c.E - 0x2 : c.E); break;
    case MapKind::Buffer: r.Add(c.S, c.E); break;
    }
}

constexpr uint8_t kNoVariant = 0xFF;

// Family 17: X, Y and the pass range added with A3, by variant.
struct Family17Layout {
    uint8_t variants[4]; // unused places hold kNoVariant
    uint32_t x, y;
    uint32_t passFrom, passTo; // offsets from E; 0 = no pass range
};

// A variant may stand in one row only, since a later row would win in Family17. The pass range
// need not follow E directly: variants 35 and 36 start theirs at E + 0x10B.
const Family17Layout kFamily17[] = {
    {{0, 1, kNoVariant, kNoVariant}, 0x1C, 0, 0, 0},
    {{2, 3, kNoVariant, kNoVariant}, 0xA, 0, 0, 0},
    {{4, 5, kNoVariant, kNoVariant}, 0xE, 0, 0, 0},
    {{6, 7, 13, 14}, 0x16, 0, 0, 0},
    {{8, 9, kNoVariant, kNoVariant}, 0x26, 0, 0, 0},
    {{10, 11, kNoVariant, kNoVariant}, 0x2C, 0, 0, 0},
    {{12, 20, kNoVariant, kNoVariant}, 0x4, 0, 0, 0},
    {{15, 16, kNoVariant, kNoVariant}, 0x46, 0, 0, 0},
    {{17, kNoVariant, kNoVariant, kNoVariant}, 0x40, 0, 0, 0},
    {{18, 19, kNoVariant, kNoVariant}, 0x50, 0, 0, 0},
    {{21, 22, kNoVariant, kNoVariant}, 0x10036, 0x10000, 0x1, 0x10000},
    {{23, kNoVariant, kNoVariant, kNoVariant}, 0x2, 0, 0, 0},
    {{24, kNoVariant, kNoVariant, kNoVariant}, 0x144, 0x100, 0x1, 0x100},
    {{25, 26, kNoVariant, kNoVariant}, 0x10034, 0x10000, 0x1, 0x10000},
    {{27, 28, kNoVariant, kNoVariant}, 0x134, 0x100, 0x1, 0x100},
    {{29, kNoVariant, kNoVariant, kNoVariant}, 0x190, 0x100, 0x1, 0x100},
    {{30, 31, kNoVariant, kNoVariant}, 0x136, 0x100, 0x1, 0x100},
    {{32, kNoVariant, kNoVariant, kNoVariant}, 0x164, 0x100, 0x1, 0x100},
    {{33, 34, kNoVariant, kNoVariant}, 0x10110, 0x10000, 0x1, 0x10000},
    {{35, 36, kNoVariant, kNoVariant}, 0x2090, 0x2000, 0x10B, 0x2000},
    {{37, kNoVariant, kNoVariant, kNoVariant}, 0x52, 0, 0xB, 0x12},
    {{38, 39, kNoVariant, kNoVariant}, 0x86, 0, 0, 0},
    {{40, kNoVariant, kNoVariant, kNoVariant}, 0x210, 0x100, 0x1, 0x100},
    {{41, kNoVariant, kNoVariant, kNoVariant}, 0x150, 0x100, 0x1, 0x100},
    {{42, 43, kNoVariant, kNoVariant}, 0x154, 0x100, 0x1, 0x100},
    {{44, kNoVariant, kNoVariant, kNoVariant}, 0x130, 0x100, 0x1, 0x100},
    {{45, kNoVariant, kNoVariant, kNoVariant}, 0x82, 0, 0, 0},
};

void Family17(const Ctx& c, MapRule& r) {
    // The fallback for variants without a row: all offsets are 0, so every map is S to E.
    static const Family17Layout kNone{{kNoVariant}, 0, 0, 0, 0};
    const Family17Layout* l = &kNone;
    for (const Family17Layout& row : kFamily17)
        for (uint8_t v : row.variants)
            if (v != kNoVariant && v == c.v)
                l = &row;
    // Variant 24 with a top of 0x7FFF gives a device end of 0x8143 and a buffer end of 0x80FF. The
    // pass has S to 0x7FFF, and with flag 3 also 0x8000 to 0x80FF.
    Extended(c, r, l->x, l->y);
    if (c.map == MapKind::Pass && l->passTo)
        r.Add(c.E + l->passFrom, c.E + l->passTo, 3);
}

void Family18(const Ctx& c, MapRule& r) {
    // Only the low four bits choose the extents, so variant 0x15 is laid out like variant 5: E +
    // 0x41 in the device map, E + 0x40 in the buffer map.
    unsigned low = c.v & 0x0F;
    uint32_t x = 0, y = 0;
    switch (low) {
    case 1: x = 0x1; break;
    case 2: x = 0x2; break;
    case 5: x = 0x41, y = 0x40; break;
    case 8: x = 0x80, y = 0x80; break;
    case 9: x = 0x81, y = 0x80; break;
    case 13: x = 0x201, y = 0x200; break;
    default: break;
    }
    Extended(c, r, x, y);
}

// The extra addresses exist in the device map only, as no y is passed on. Variant 1 and those
// above 3 have none.
void Family23(const Ctx& c, MapRule& r) {
    uint32_t x = c.v == 0 ? 0x3 : c.v == 2 ? 0x4 : c.v == 3 ? 0x1004 : 0;
    Extended(c, r, x);
}

void Family24(const Ctx& c, MapRule& r) {
    // Stays 0 for variant 12 and for those above 18, which therefore end at E in every map.
    uint32_t x = 0;
    if (c.Between(0, 1))
        x = 0xA;
    else if (c.Between(2, 5))
        x = 0x7;
    else if (c.Between(6, 11))
        x = 0x1;
    else if (c.v == 13)
        x = 0x20;
    else if (c.Between(14, 15))
        x = 0xB;
    else if (c.Between(16, 17))
        x = 0x13;
    else if (c.v == 18)
        x = 0x80;
    Extended(c, r, x);
}

void Family25(const Ctx& c, MapRule& r) {
    r.Add(c.S, c.E);
    // These two addresses belong to the device and buffer maps but not to the pass.
    if (c.map != MapKind::Pass)
        r.Add(0x1FC00, 0x1FC01);
}

// Families 28 and 40 share the first eight variants.
void ExtentsOf28(unsigned v, uint32_t& x, uint32_t& y) {
    // Both tables are indexed by variant and must keep eight entries to suit the test below. Each
    // device extent is two more than the buffer extent.
    static const uint32_t kX[] = {0x42, 0x82, 0x82, 0x102, 0x102, 0x202, 0x802, 0x1002};
    static const uint32_t kY[] = {0x40, 0x80, 0x80, 0x100, 0x100, 0x200, 0x800, 0x1000};
    x = y = 0;
    if (v < 8) {
        x = kX[v];
        y = kY[v];
    }
}

void Family28(const Ctx& c, MapRule& r) {
    uint32_t x, y;
    ExtentsOf28(c.v, x, y);
    Extended(c, r, x, y);
}

// The same range serves all three maps. With flag 1 set, a top of 0x7FFF and 0x2000 bytes of RAM,
// it ends at 0x9FFF.
void Family29(const Ctx& c, MapRule& r) {
    uint32_t ram = c.owner ? c.owner->GetCartridgeRamSize() : 0;
    r.Add(c.S, c.Flag(1) ? c.E + ram : c.E);
}

void Family30(const Ctx& c, MapRule& r) {
    if (c.map == MapKind::Pass) {
        // Variants 16 and 17 are verified two addresses short of E but programmed in full.
        r.Add(c.S, c.VerifyArea() && c.In({16, 17}) ? c.E - 0x2 : c.E);
        return;
    }
    r.Add(c.S, c.E);
    r.Add(0x4000, 0x4007);
    r.Add(0x400E, 0x400F);
}

// The pass is settled first, with extra ranges for variants 3 and 5 only. Below that, the device
// map lists just the ranges that exist, while the buffer map often runs straight through the gap
// between them.
void Family31(const Ctx& c, MapRule& r) {
    if (c.map == MapKind::Pass) {
        r.Add(c.S, c.E);
        if (c.v == 3)
            r.Add(0xFCE0, 0xFD00);
        else if (c.v == 5)
            r.Add(0x20000, 0x207FF, 2);
        return;
    }
    bool device = c.map == MapKind::Device;
    switch (c.v) {
    case 0: r.Add(c.S, c.E + 0x3); break;
    case 1: r.Add(c.S, 0xFFFF); break;
    case 2: r.Add(c.S, c.E + 0x2); break;
    case 3:
        if (device) {
            r.Add(c.S, c.E);
            // The device map goes one address beyond the pass, which stops at 0xFD00. The buffer
            // map covers everything from S to 0xFD01 in one range.
            r.Add(0xFCE0, 0xFD01);
        } else {
            r.Add(c.S, 0xFD01);
        }
        break;
    case 5:
        if (device) {
            r.Add(c.S, c.E + 0x3);
            r.Add(0x20000, 0x207FF);
        } else {
            r.Add(c.S, 0x207FF);
        }
        break;
    case 6: r.Add(c.S, device ? c.E + 0x2 : c.E); break;
    // For variants 7 to 9 the device map leaves out S to E and lists only what follows. With a top
    // of 0xFFF, variant 7 has 0x1000 to 0x100B in the device map and S to 0x100B in the buffer
    // map.
    case 7: device ? r.Add(c.E + 0x1, c.E + 0xC) : r.Add(c.S, c.E + 0xC); break;
    case 8: device ? r.Add(c.E + 0x1, c.E + 0x10) : r.Add(c.S, c.E + 0x10); break;
    case 9: device ? r.Add(c.E + 0x1, c.E + 0xA) : r.Add(c.S, c.E + 0xA); break;
    default: r.Add(c.S, c.E); break;
    }
}

void Family35(const Ctx& c, MapRule& r) {
    // The variants fall into groups: a range at 0xF00000 of 0x100 addresses, one of 0x400, or none
    // at all. The groups must not overlap, because flashEnd holds a single value.
    bool withFlash = c.Between(3, 8) || c.Between(12, 17) || c.In({26, 27});
    bool withBigFlash = c.Between(18, 25) || c.Between(29, 32);
    bool withIds = withFlash || withBigFlash || c.Between(9, 11) || c.v == 28 || c.In({0, 2});
    uint32_t flashEnd = withBigFlash ? 0xF003FF : 0xF000FF;
    if (c.map == MapKind::Pass) {
        // Variant 1 and the variants without a row have no pass map.
        if (!withIds)
            return;
        r.Add(c.S, c.E);
        // In the pass this range needs flag 2 and the one at 0xF00000 flag 3. The range at
        // 0x300000 is never part of the pass.
        r.Add(0x200000, 0x200007, 2);
        if (withFlash || withBigFlash)
            r.Add(0xF00000, flashEnd, 3);
        return;
    }
    // Variant 1 has this one range in both the device and buffer maps, without S to E.
    if (c.v == 1) {
        r.Add(0x300000, 0x300007);
        return;
    }
    r.Add(c.S, c.E);
    r.Add(0x200000, 0x200007);
    r.Add(0x300000, c.In({0, 2}) ? 0x300007 : 0x30000D);
    if (withFlash || withBigFlash)
        r.Add(0xF00000, flashEnd);
}

void Family36(const Ctx& c, MapRule& r) {
    bool pass = c.map == MapKind::Pass;
    r.Add(c.S, c.E);
    // Variants above 1 pass over 0xFCE0 to 0xFD00 only, though their device and buffer maps list
    // all of 0xF000 to 0xFFFF.
    if (c.v > 1) {
        if (pass) {
            r.Add(0xFCE0, 0xFD00);
        } else {
            r.Add(0xF000, 0xF7FF);
            r.Add(0xF800, 0xFFFF);
        }
        return;
    }
    // Condition 0 means unconditional, so the device and buffer maps always show these ranges,
    // while in the pass each waits for its own flag.
    r.Add(0xF000, 0xF7FF, pass ? 1 : 0);
    r.Add(0xF800, 0xFFFF, pass ? 2 : 0);
    uint8_t a3 = pass ? 3 : 0;
    if (c.v == 0) {
        // The pass ends one address before the other maps, here and in the last range of variant
        // 1.
        r.Add(0x10000, pass ? 0x10005 : 0x10006, a3);
    } else {
        r.Add(0x10000, 0x10001, a3);
        r.Add(0x10005, pass ? 0x10006 : 0x10007, a3);
    }
}

void Family37(const Ctx& c, MapRule& r) {
    r.Add(c.S, c.E);
    r.Add(0xFCE0, c.map == MapKind::Pass ? 0xFD00 : 0xFD01);
}

void Family39(const Ctx& c, MapRule& r) { Extended(c, r, 0x20, 0x20); }

void Family40(const Ctx& c, MapRule& r) {
    uint32_t x, y;
    // Sets x and y for variants 0 to 7; the switch then fills in 8 to 17. Variants 8 and 10 leave
    // y at 0, so flag 1 makes no difference to their pass.
    ExtentsOf28(c.v, x, y);
    switch (c.v) {
    case 8: x = 0x5; break;
    case 9: x = 0x45, y = 0x40; break;
    case 10: x = 0x2; break;
    case 11: x = 0x86, y = 0x80; break;
    case 12: x = 0x1008, y = 0x1000; break;
    case 13: x = 0x87, y = 0x80; break;
    case 14: x = 0x84, y = 0x80; break;
    case 15: x = 0x104, y = 0x100; break;
    case 16: x = 0x204, y = 0x200; break;
    case 17: x = 0x804, y = 0x800; break;
    default: break;
    }
    // Flag 1 brings the buffer's extra space into the pass. Variant 11 with a top of 0x7FFF then
    // passes to 0x807F, the same end as its buffer map, while the device map ends at 0x8085.
    if (c.map == MapKind::Pass)
        r.Add(c.S, c.Flag(1) ? c.E + y : c.E);
    else
        Extended(c, r, x, y);
}

void Family42(const Ctx& c, MapRule& r) {
    static const uint32_t kX[] = {0x3, 0x4, 0x1004, 0x2, 0x5};
    // Keeps the variant inside kX; higher variants have no extra space.
    if (c.v > 4) {
        r.Add(c.S, c.E);
        return;
    }
    switch (c.map) {
    case MapKind::Device: r.Add(c.S, c.E + kX[c.v]); break;
    case MapKind::Pass:
        r.Add(c.S, c.E);
        // The second range starts at E + 2, so address E + 1 lies in the device and buffer maps
        // but in no pass range.
        if (c.v == 2)
            r.Add(c.E + 0x2, c.E + 0x1000, 4);
        break;
    case MapKind::Buffer: r.Add(c.S, c.v == 2 ? c.E + 0x1000 : c.E); break;
    }
}

void Family43(const Ctx& c, MapRule& r) {
    bool pass = c.map == MapKind::Pass;
    switch (c.v) {
    case 0:
    case 1:
        // Even the main range depends on a flag here: with flags 1 and 2 both clear, the pass of
        // these variants is empty.
        r.Add(c.S, c.E, pass ? 1 : 0);
        r.Add(0xF000, 0xFFFF, pass ? 2 : 0);
        break;
    case 2:
    case 4:
        if (pass) {
            r.Add(c.S, c.E);
            // The pass stops at E + 0x20, one or two addresses before the device and buffer maps
            // of variants 2 and 4.
            r.Add(c.E + 0x1, c.E + 0x20, 1);
        } else {
            r.Add(c.S, c.E + (c.v == 2 ? 0x21 : 0x22));
        }
        break;
    case 3: r.Add(c.S, c.E); break;
    default: break; // no ranges at all
    }
}

void Family45(const Ctx& c, MapRule& r) {
    switch (c.map) {
    case MapKind::Device:
        r.Add(c.S, 0xFFFF);
        r.Add(0x40000, 0x41FFF);
        break;
    case MapKind::Pass: {
        // A verify pass, or any pass while programming is in progress, covers only as much as the
        // operation's buffer defines. Otherwise the pass is plain S to E and the ranges after the
        // switch are not added.
        bool scan = c.area == MA_VERIFY_PASS ||
                    (c.owner && c.owner->GetReportOperation() == kOperationProgram);
        if (!scan) {
            r.Add(c.S, c.E);
            return;
        }
        // The end of 0 in this range and the next is not used: EndOf replaces it with the last
        // defined address when the range is handed out.
        r.Add(c.S, 0, 0, MapRange::LastDefinedLow);
        r.Add(0x40000, 0, 0, MapRange::LastDefinedHigh);
        break;
    }
    case MapKind::Buffer: r.Add(c.S, c.E); return;
    }
    // Reached only by the device map and by a pass that follows the defined data; the other cases
    // have returned.
    r.Add(0x50000, 0x5367D);
    r.Add(0x54000, 0x54101);
}

void Family46(const Ctx& c, MapRule& r) {
    // The device map has one address more than the pass and the buffer.
    r.Add(c.S, c.E + (c.map == MapKind::Device ? 0x1001 : 0x1000));
}

void Family47(const Ctx& c, MapRule& r) {
    if (c.v != 0) {
        r.Add(c.S, c.E);
        return;
    }
    switch (c.map) {
    case MapKind::Device: r.Add(c.S, c.E + 0x12); break;
    case MapKind::Pass:
        r.Add(c.S, c.E);
        // With flag 1 the pass takes up again at E + 9, leaving E + 1 to E + 8 out, although the
        // device map holds them.
        r.Add(c.E + 0x9, c.E + 0x10, 1);
        break;
    case MapKind::Buffer: r.Add(c.S, c.E); break;
    }
}

void Family48(const Ctx& c, MapRule& r) {
    if (c.map == MapKind::Buffer) {
        r.Add(c.S, c.E + 0x2000);
        return;
    }
    // Variants other than 0 have a buffer map but no device or pass ranges.
    if (c.v != 0)
        return;
    if (c.map == MapKind::Device)
        r.Add(c.S, c.E + 0x2001);
    else
        r.Add(c.S, c.Flag(1) ? c.E + 0x2000 : c.E);
}

void Family50(const Ctx& c, MapRule& r) {
    if (c.map == MapKind::Buffer) {
        r.Add(c.S, c.E);
        return;
    }
    // The fixed ranges exist for variants 0 and 1 only; higher ones have just the buffer map.
    if (c.v > 1)
        return;
    uint32_t low = c.v == 0 ? 0xF800 : 0xEE00;
    if (c.map == MapKind::Pass) {
        r.Add(low, 0xFFFF);
        return;
    }
    // The device map leaves gaps at 0xFE00 to 0xFFAF and 0xFFBE to 0xFFC1, which the pass runs
    // across in one range.
    r.Add(low, 0xFDFF);
    r.Add(0xFFB0, 0xFFBD);
    r.Add(0xFFC2, 0xFFFF);
}

void Family51(const Ctx& c, MapRule& r) {
    if (c.v != 0)
        return;
    if (c.map != MapKind::Pass) {
        r.Add(c.S, c.E + 0x842);
        return;
    }
    r.Add(c.S, c.E);
    // The two extra parts adjoin but have separate flags, so either can be passed over without the
    // other. The device and buffer maps go two addresses further, to E + 0x842.
    r.Add(c.E + 0x1, c.E + 0x800, 1);
    r.Add(c.E + 0x801, c.E + 0x840, 2);
}

using FamilyRule = void (*)(const Ctx&, MapRule&);

// The families with rows of their own; every other family takes the default rule.
FamilyRule RuleOfFamily(unsigned family) {
    // The lambdas capture nothing, which lets them be returned as plain function pointers. A null
    // result sends BuildRule to DefaultRule.
    switch (family) {
    case 1: return Family1;
    case 8: return Family8;
    case 9: return Family9;
    case 10: return Family10;
    case 14: return [](const Ctx& c, MapRule& r) { Extended(c, r, 0x3); };
    case 16: return [](const Ctx& c, MapRule& r) { Extended(c, r, 0x1); };
    case 17: return Family17;
    case 18: return Family18;
    case 20: return [](const Ctx& c, MapRule& r) { Extended(c, r, 0x82); };
    case 22: return [](const Ctx& c, MapRule& r) { Extended(c, r, c.v <= 1 ? 0x8 : 0); };
    case 23: return Family23;
    case 24: return Family24;
    case 25: return Family25;
    case 26: return [](const Ctx& c, MapRule& r) { Extended(c, r, 0x2); };
    case 27: return [](const Ctx& c, MapRule& r) { Extended(c, r, 0x1); };
    case 28: return Family28;
    case 29: return Family29;
    case 30: return Family30;
    case 31: return Family31;
    case 35: return Family35;
    case 36: return Family36;
    case 37: return Family37;
    case 39: return Family39;
    case 40: return Family40;
    case 42: return Family42;
    case 43: return Family43;
    case 45: return Family45;
    case 46: return Family46;
    case 47: return Family47;
    case 48: return Family48;
    case 50: return Family50;
    case 51: return Family51;
    default: return nullptr;
    }
}

MapKind MapOfArea(int area) {
    if (area == MA_PROGRAM_PASS || area == MA_VERIFY_PASS)
        return MapKind::Pass;
    if (area == MA_BUFFER || area == MA_MANUAL)
        return MapKind::Buffer;
    return MapKind::Device;
}

bool ConditionMet(const MapRange& range, const IDeviceTypeOwner* owner) {
    // Without a controller the conditional ranges are dropped and the unconditional ones stay.
    return range.condition == 0 || (owner && owner->GetAutoSpecial(range.condition) != 0);
}

uint32_t EndOf(const MapRange& range, const IDeviceTypeOwner* owner) {
    switch (range.endKind) {
    // Searches down from 0x3FFFF to 0; the high part searches from 0x4FFFF to 0x40000.
    case MapRange::LastDefinedLow: return CMemoryMap::LastDefined(owner, 0x40000, 0);
    case MapRange::LastDefinedHigh: return CMemoryMap::LastDefined(owner, 0x50000, 0x40000);
    case MapRange::Fixed: break;
    }
    return range.end;
}

} // namespace

void MapRule::Add(uint32_t start, uint32_t end, uint8_t condition, MapRange::End endKind) {
    // A range beyond kMaxRanges is dropped without notice, so a rule with more ranges needs a
    // larger limit.
    if (count < kMaxRanges)
        ranges[count++] = {start, end, condition, endKind};
}

bool CMemoryMap::BuildRule(const MapDevice& device, const IDeviceTypeOwner* owner, int area,
                           MapRule& rule) {
    rule.count = 0;
    // The cast turns a negative area into a large number, so one comparison rejects both sides.
    if (static_cast<unsigned>(area) >= kAreaCount)
        return false;
    Ctx c{MapOfArea(area), area, device.variant, device.bottom, device.top, device, owner};
    if (FamilyRule family = RuleOfFamily(device.family))
        family(c, rule);
    else
        DefaultRule(c, rule);
    // True even when the rule came out empty: having no ranges is a valid map, and callers find it
    // by the count.
    return true;
}

// Returns 1 with start and end filled in, or 0 when the walk is over or refused; on 0 both are
// left as they were.
int CMemoryMap::GetAddressRange(const void* iterator, const MapDevice& device,
                                const IDeviceTypeOwner* owner, int area, uint32_t& start,
                                uint32_t& end, int first) {
    CRangeCursor& cursor = CRangeCursor::Ranges();
    unsigned position = 0;
    if (!cursor.Begin(first, iterator, area, position))
        return 0;
    MapRule rule;
    if (!BuildRule(device, owner, area, rule))
        return 0;
    auto skipUnmet = [&](unsigned p) {
        while (p < static_cast<unsigned>(rule.count) && !ConditionMet(rule.ranges[p], owner))
            ++p;
        return p;
    };
    // Tested again although the last call skipped ahead, because the flags are read afresh on each
    // call and the first call has skipped nothing yet.
    position = skipUnmet(position);
    if (position >= static_cast<unsigned>(rule.count)) {
        cursor.SetPosition(position);
        return 0;
    }
    const MapRange& range = rule.ranges[position];
    start = range.start;
    end = EndOf(range, owner);
    // Steps over unmet ranges at once. Family 36 variant 0 in a pass with only flag 2 set returns
    // range 0 and stores 2, returns range 2 and stores 4, then ends.
    cursor.SetPosition(skipUnmet(position + 1));
    return 1;
}

int CMemoryMap::GetAreaSize(const void* iterator, const MapDevice& device,
                            const IDeviceTypeOwner* owner, int area) {
    CRangeCursor::CScan scan(CRangeCursor::Ranges());
    if (scan.Refused())
        return 0;
    uint32_t size = 0, start = 0, end = 0;
    // Both ends are inclusive, hence the + 1: 0x4000 to 0x4007 counts as 8. Ranges that overlap
    // are counted twice.
    for (int first = 1; GetAddressRange(iterator, device, owner, area, start, end, first);
         first = 0)
        size += end - start + 1;
    return static_cast<int>(size);
}

// Gives the end of the last range handed out, not the highest end, so the order in which a rule
// adds its ranges matters. An empty map gives 0.
uint32_t CMemoryMap::GetAreaEnd(const void* iterator, const MapDevice& device,
                                const IDeviceTypeOwner* owner, int area) {
    CRangeCursor::CScan scan(CRangeCursor::Ranges());
    if (scan.Refused())
        return 0;
    uint32_t last = 0, start = 0, end = 0;
    for (int first = 1; GetAddressRange(iterator, device, owner, area, start, end, first);
         first = 0)
        last = end;
    return last;
}

// Finds the highest defined address below limit by stepping down through the operation's buffer.
// Without a buffer, or with nothing defined, the answer is floor, so a range that starts at floor
// still holds one address.
uint32_t CMemoryMap::LastDefined(const IDeviceTypeOwner* owner, uint32_t limit, uint32_t floor) {
    IDeviceImage* image = owner ? owner->GetOperationImage() : nullptr;
    uint32_t a = limit - 1;
    if (!image)
        return floor;
    for (;;) {
        int defined = 0;
        image->GetByte(a, &defined);
        // The floor test comes before the decrement; with a floor of 0 the address would otherwise
        // wrap round to the top.
        if (defined || a <= floor)
            return a;
        --a;
    }
}
