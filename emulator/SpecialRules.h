#pragma once
// What a special function does to a device, by the device's special-function family and
// variant: the state bytes it writes (at the device size plus an offset, where the host reads
// them back with an upload), the functions that answer state bytes in their reply, the lock
// functions, and the functions that run before programming. Functions without a rule are
// only recorded as performed.

#include <cstdint>
#include <optional>

enum class SpecialAction {
    Store,     // its data bytes become state bytes at the place
    Keep,      // its data bytes are kept for a later read request only
    ReadBack,  // a read request: the reply carries the bytes another function kept
    Clear,     // sets the bytes another function kept back to a fill value
    Lock,      // locks the device (one lock bit per function)
    LockBlock, // locks a block beside the memory (its lock bit); the memory stays programmable
    Unlock,    // takes every lock off the device
};

struct SpecialRule {
    SpecialAction action = SpecialAction::Keep;
    // Store: the place, from the device size or absolute.
    uint32_t offset = 0;
    bool absolute = false;
    // ReadBack, Clear: the function whose bytes; Clear: the value they become.
    int source = -1;
    uint8_t fill = 0;
    // ReadBack: bytes answered; those the source did not keep read 0xFF. Store: the bytes a
    // packet without data takes from the programmer's RAM buffer at the same place (a gang
    // programmer performs the function from its buffer).
    uint8_t length = 0;
};

// The rule of special function index (0 to 4) for the family and variant.
std::optional<SpecialRule> FindSpecialRule(int family, int variant, int index);
// Whether the function belongs before the programming (the gang programmer's step "Y");
// the others of an enabled set run after it (step "Z").
bool IsPreProgramSpecial(int family, int variant, int index);
