#include "specials/SpecialDefaults.h"

#include "platform/ProgrammerFamilies.h"
#include "specials/AvrFuseLayout.h"
#include "specials/SectorTables.h"

#include <cstddef>
#include <initializer_list>
#include <optional>

namespace {

bool In(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (v == x)
            return true;
    return false;
}

void On(SpecialDefaults& d, std::initializer_list<int> flags) {
    for (int n : flags)
        d.flags[static_cast<size_t>(n - 1)] = 1;
}

void Vireo(SpecialDefaults& d, int family, int v) {
    switch (family) {
    case 8: On(d, {1, 2}); break;
    case 9:
    case 30:
    case 10: On(d, {1, 2, 3}); break;
    case 23: d.values = {0, 0xFC, 0, 0, 0}; break;
    case 25:
        On(d, {1});
        d.values[0] = 0xFFFF;
        break;
    case 27: d.values[0] = 0xFF; break;
    case 28: d.values[1] = d.values[2] = 0xFF; break;
    case 29: d.values[0] = 0x8000; break;
    case 31:
    case 46: On(d, {1}); break;
    case 35:
        On(d, {1});
        if (In(v, {0, 2, 9, 10, 11}))
            On(d, {2});
        else if ((v >= 3 && v <= 8) || (v >= 12 && v <= 25) || v == 31)
            On(d, {2, 3});
        break;
    case 40:
        On(d, {2, 3});
        if (v != 8 && v != 10 && v <= 17)
            On(d, {1});
        break;
    case 42:
        if (v == 4)
            On(d, {1, 2});
        else if (v != 3)
            On(d, {1, 2, 3, 4});
        break;
    case 43:
        if (v == 0 || v == 1)
            On(d, {1, 2, 3});
        break;
    default: break;
    }
}

void Halcyon(SpecialDefaults& d, int family, int v) {
    switch (family) {
    case 8: On(d, {1, 3, 4}); break;
    case 9:
    case 30:
        On(d, {1, 2, 3});
        if (In(v, {6, 12, 13, 15, 18, 19, 22, 23}) || (v >= 26 && v <= 31))
            On(d, {4});
        break;
    case 10: On(d, {1, 2, 3}); break;
    case 31:
    case 40:
    case 46: On(d, {1}); break;
    case 35:
        On(d, {1});
        if (v == 0 || v == 2)
            On(d, {2});
        else if (v >= 3 && v <= 8)
            On(d, {2, 3});
        break;
    default: break;
    }
}

void Garnet(SpecialDefaults& d, int family, int v) {
    switch (family) {
    case 8: d.values = {0x0FFF, 0xFFFF, 0, 0, 0}; break;
    case 9: d.values = {0x3FFF, 0xFFFF, 0, 0, 0}; break;
    case 10: d.values = {v == 0 ? 0x1Fu : v == 1 ? 0x0FFFu : 0u, 0xFFFF, 0, 0, 0}; break;
    default: break;
    }
}

} // namespace

SpecialDefaults DefaultSpecials(int programmerFamily, int family, int variant, uint32_t size) {
    SpecialDefaults d;
    switch (FamilyRow(programmerFamily).specialColumn) {
    case COLUMN_VIREO: Vireo(d, family, variant); break;
    case COLUMN_HALCYON: Halcyon(d, family, variant); break;
    case COLUMN_GARNET: Garnet(d, family, variant); break;
    case COLUMN_NONE: return d;
    }
    // The values every family sets alike.
    if (family == 14)
        d.values = {15, 15, 0, 0, 0};
    if (family == 15)
        d.values[0] = size / 2 - 1;
    return d;
}

std::vector<int> ClearedSpecialEnables(int programmerFamily, int family, int variant) {
    // Families whose specials are not Auto enables of the programmer, and those with only
    // some of them.
    if ((family == 2 && variant == 1) || (family == 1 && variant == 3))
        return {};
    if (family == 26)
        return {1, 2};
    const FamilyColumn column = FamilyRow(programmerFamily).specialColumn;
    if (column == COLUMN_VIREO && family == 43)
        return {2};
    if (column == COLUMN_HALCYON && family == 35)
        return {0};
    return {0, 1, 2, 3, 4};
}

uint32_t SectorLockDataLength(int family, int v) {
    if (family == 24) {
        if (v == 0 || v == 1)
            return 10;
        if (v >= 2 && v <= 5)
            return 7;
        if (v >= 6 && v <= 11)
            return 1;
        if (v == 13)
            return 32;
        if (v == 14 || v == 15)
            return 11;
        if (v == 16 || v == 17)
            return 19;
        return v == 18 ? 128 : 0;
    }
    if (family != 17)
        return 0;
    struct Sectors {
        std::initializer_list<int> variants;
        uint32_t count;
    };
    static const Sectors kSectors[] = {
        {{0, 1}, 14},
        {{2, 3}, 5},
        {{4, 5}, 7},
        {{6, 7, 13, 14}, 11},
        {{8, 9}, 19},
        {{10, 11, 44}, 22},
        {{12, 20}, 2},
        {{15, 16}, 35},
        {{17, 24, 37}, 32},
        {{18, 19, 42, 43}, 40},
        {{21, 22, 30, 31}, 25},
        {{23}, 1},
        {{25, 26, 27, 28}, 24},
        {{29}, 70},
        {{32}, 48},
        {{33, 34}, 135},
        {{35, 36}, 71},
        {{38, 39}, 67},
        {{40}, 134},
        {{41}, 38},
        {{45}, 64},
    };
    for (const Sectors& s : kSectors)
        if (In(v, s.variants))
            return 2 * s.count;
    return 0;
}

uint32_t SectorLockDataOffset(int v) { return Family17DataOffset(v); }

bool Family40Eeprom(int v, uint32_t& bytes) {
    const std::optional<AvrFuseLayout> layout = GetAvrFuseLayout(v);
    if (!layout)
        return false;
    // The fuse bytes follow the EEPROM image.
    bytes = layout->fuseOffset;
    return true;
}
