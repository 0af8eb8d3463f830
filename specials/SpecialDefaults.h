#pragma once
// What a device-type change puts into a controller's five Auto flags and five special values,
// by programmer family (as its row's special-function column), special-function family and
// variant; and the data lengths that the sector-locking families keep behind the device's
// memory.

#include <array>
#include <cstdint>
#include <vector>

struct SpecialDefaults {
    std::array<int, 5> flags{};
    std::array<uint32_t, 5> values{};
};

SpecialDefaults DefaultSpecials(int programmerFamily, int family, int variant, uint32_t size);

// The indexes (0 to 4) of the programmer's Auto enables that a programming run switches off
// before its download, by programmer family (as its row's special-function column),
// special-function family and variant: all five whether or not they are on, unless the
// family has only some of them.
std::vector<int> ClearedSpecialEnables(int programmerFamily, int family, int variant);

// The bytes of sector-lock data of a family-17 device (two per sector) and of a family-24
// device (one per sector); 0 for a variant without sectors.
uint32_t SectorLockDataLength(int family, int variant);
// Where a family-17 device keeps that data, from the end of its memory.
uint32_t SectorLockDataOffset(int variant);
// The EEPROM image of a family-40 device (fuses and lock behind it); false for a variant that
// has no layout.
bool Family40Eeprom(int variant, uint32_t& bytes);
