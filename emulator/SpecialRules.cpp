#include "emulator/SpecialRules.h"
#include "specials/AvrFuseLayout.h"
#include "specials/SectorTables.h"

#include <initializer_list>
#include <optional>

namespace {

// Places that depend on the variant: where the host keeps the bytes in its object buffer and
// reads them back from the device.

// Family 17: sector-lock data behind the memory; the host's table.
uint32_t SectorOffset(int v) { return Family17DataOffset(v); }

// Family 28: the fuse and lock bytes follow an EEPROM image of e bytes.
uint32_t Eeprom28(int v) { return Family28EepromSize(v).value_or(0); }

// Family 40: fuse bytes behind the EEPROM image, the lock byte behind the fuses.
uint32_t Eeprom40(int v) {
    const std::optional<AvrFuseLayout> layout = GetAvrFuseLayout(v);
    return layout ? layout->fuseOffset : 0;
}
uint32_t Lock40(int v) {
    const std::optional<AvrFuseLayout> layout = GetAvrFuseLayout(v);
    return layout ? layout->lockOffset : 1;
}

// Family 42: the bytes from b on, as the host lays them out by variant (lock and clock at
// b and b + 1 in variant 3; the lock at b + 4 in variant 4; else lock b + 2, clock b + 3).
uint32_t Base42(int v) { return v == 2 ? 0x1000 : 0; }

struct Row {
    int family;
    int variant; // -1: every variant
    int index;
    SpecialRule rule;
    uint32_t (*at)(int variant) = nullptr; // Store: a place that depends on the variant
};

SpecialRule Store(uint32_t offset) { return {SpecialAction::Store, offset}; }
SpecialRule StoreAt() { return {SpecialAction::Store}; }
SpecialRule StoreFromBuffer(uint32_t offset, uint8_t length) {
    return {SpecialAction::Store, offset, false, -1, 0, length};
}
SpecialRule StoreAbsolute(uint32_t address) { return {SpecialAction::Store, address, true}; }
SpecialRule Keep() { return {SpecialAction::Keep}; }
SpecialRule Lock() { return {SpecialAction::Lock}; }
SpecialRule LockBlock() { return {SpecialAction::LockBlock}; }
SpecialRule Unlock() { return {SpecialAction::Unlock}; }
SpecialRule ReadBack(int source, uint8_t length) {
    return {SpecialAction::ReadBack, 0, false, source, 0, length};
}
SpecialRule ReadMirrored(int source, uint8_t length) {
    return {SpecialAction::ReadMirrored, 0, false, source, 0, length};
}
SpecialRule StoreFromBufferAbsolute(uint32_t address, uint8_t length) {
    return {SpecialAction::Store, address, true, -1, 0, length};
}
SpecialRule Clear(int source, uint8_t fill) {
    return {SpecialAction::Clear, 0, false, source, fill};
}
// A lock that also shows in the lock byte at the offset.
SpecialRule LockIn(uint32_t offset, uint8_t mask) {
    return {SpecialAction::Lock, offset, false, -1, 0, 0, mask};
}
SpecialRule ClearBits(uint32_t offset, uint8_t mask) {
    return {SpecialAction::ClearBits, offset, false, -1, 0, 0, mask};
}

// The first row that matches wins.
const Row kRows[] = {
    {1, -1, 0, Lock()},
    {45, -1, 0, Lock()},
    {4, -1, 0, Lock()},
    {4, -1, 1, Lock()},
    {4, -1, 3, Store(0)}, // encryption table
    {5, -1, 0, Lock()},
    {5, -1, 1, Lock()},
    {5, -1, 2, Lock()},
    {5, -1, 3, Store(0)}, // encryption table
    {6, -1, 0, Lock()},
    {6, -1, 1, Lock()},
    {7, -1, 0, Lock()},
    {7, -1, 1, Lock()},
    {7, -1, 2, Lock()},
    {9, -1, 2, StoreAbsolute(0x400E)}, // configuration word
    {30, -1, 2, StoreAbsolute(0x400E)},
    {10, -1, 2, StoreAbsolute(0x1FFE)},
    {14, -1, 0, Store(2)}, // high-endurance block
    {14, -1, 1, Store(0)}, // protected blocks
    {15, -1, 1, Keep()},   // lowest locked address
    {15, -1, 0, ReadBack(1, 2)},
    {15, -1, 2, Clear(1, 0xFF)},
    {15, -1, 3, Lock()},                // locked for good
    {16, -1, 0, StoreFromBuffer(0, 1)}, // status byte
    {17, -1, 1, StoreAt(), SectorOffset},
    {17, -1, 0, Clear(1, 0x00)},
    {17, -1, 2, LockBlock()}, // the HI-ROM or OTP block; master lock of variant 45
    {17, -1, 3, LockBlock()}, // permanent lock
    {22, -1, 1, Store(0)},
    {22, -1, 0, Clear(1, 0x00)},
    {24, -1, 1, Store(0)},
    {24, -1, 0, Clear(1, 0x00)},
    {18, -1, 0, Lock()}, // ST6: the lock of the EEPROM devices without option bytes
    {18, -1, 1, Keep()}, // option word, high byte first
    {18, -1, 2, ReadMirrored(1, 5)},
    {19, -1, 0, Lock()},   // EPROM
    {19, -1, 1, Lock()},   // RAM
    {23, -1, 3, Store(0)}, // status and vector
    // The lock levels show in the lock byte behind them (a bit each, cleared when
    // programmed), the clock option in the byte after it: the host reads both back.
    {23, -1, 0, LockIn(2, 0x01)},
    {23, -1, 1, LockIn(2, 0x02)},
    {23, -1, 2, LockIn(2, 0x04)},
    {23, -1, 4, ClearBits(3, 0x01)},
    {27, -1, 0, Store(0)},
    {25, -1, 0, StoreFromBufferAbsolute(0x1FC00, 2)}, // PIC17 configuration word, from the RAM copy
    {28, -1, 1, StoreAt(), Eeprom28},
    {28, -1, 2, StoreAt(), [](int v) { return Eeprom28(v) + 1; }},
    {32, -1, 0, Lock()},
    {32, -1, 1, Lock()},
    {32, -1, 2, Lock()},
    {40, -1, 1, StoreAt(), Eeprom40},
    {40, -1, 2, StoreAt(), Lock40},
    {42, 3, 0, StoreAt(), Base42},
    {42, 3, 2, StoreAt(), [](int v) { return Base42(v) + 1; }},
    {42, 4, 1, StoreAt(), Base42},
    {42, 4, 0, StoreAt(), [](int v) { return Base42(v) + 4; }},
    {42, -1, 1, StoreAt(), Base42},
    {42, -1, 2, StoreAt(), [](int v) { return Base42(v) + 3; }},
    {42, -1, 0, StoreAt(), [](int v) { return Base42(v) + 2; }},
    {48, -1, 2, Lock()},
    // Family 46: the configuration byte 4 KiB behind the memory; a programmer with a RAM
    // buffer programs it from there.
    {46, -1, 0, StoreFromBuffer(0x1000, 1)},
    // The lock bits of the switch-only families.
    {2, 0, 0, Unlock()}, // software data protection off
    {2, 0, 1, Lock()},
    {3, -1, 0, Lock()},
    {3, -1, 1, Lock()},
    {11, -1, 0, Lock()},
    {11, -1, 1, Lock()},
    {11, -1, 2, Lock()},
    {12, -1, 1, Lock()},
    {26, 1, 0, Unlock()},
    {26, 1, 1, Lock()},
    {26, -1, 0, Lock()},
    {34, -1, 0, Lock()},
    {34, -1, 1, Lock()},
    {34, -1, 2, Lock()},
};

bool Matches(const Row& row, int family, int variant, int index) {
    return row.family == family && row.index == index &&
           (row.variant < 0 || row.variant == variant);
}

// Special functions that run before the programming, by family (variant -1: any).
struct PreProgram {
    int family;
    int variant;
    int index;
};
constexpr PreProgram kPreProgram[] = {{2, 0, 0}, {15, -1, 2}, {22, -1, 0}, {26, 1, 0}};

} // namespace

std::optional<SpecialRule> FindSpecialRule(int family, int variant, int index) {
    for (const Row& row : kRows) {
        if (!Matches(row, family, variant, index))
            continue;
        SpecialRule rule = row.rule;
        if (row.at)
            rule.offset = row.at(variant);
        return rule;
    }
    return std::nullopt;
}

bool IsPreProgramSpecial(int family, int variant, int index) {
    for (const PreProgram& pre : kPreProgram)
        if (pre.family == family && (pre.variant < 0 || pre.variant == variant) &&
            pre.index == index)
            return true;
    return false;
}
