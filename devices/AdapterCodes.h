#pragma once
// Adapter codes of the device records: plain adapter numbers 1 to 999 ("SK" and the number),
// group codes that stand for several adapters or one adapter fitted in a particular way, and
// a few special codes (as required, JTAG socket, third party).

#include <cstdint>
#include <string>

enum : uint16_t {
    ADAPTER_NONE = 0,
    ADAPTER_AS_REQUIRED = 255,
    ADAPTER_AS_REQUIRED_GROUP = 9969,
    ADAPTER_UNKNOWN = 9977,
    ADAPTER_TBA = 9993,
    ADAPTER_JTAG = 9995,
    ADAPTER_THIRD_PARTY = 9999,
};

// The designation of an adapter code with the given programmer family connected.
std::string AdapterDesignation(uint16_t code, int family);
// Whether a record's adapter code passes the adapter number the user typed (1 to 999).
bool AdapterCodeMatches(uint32_t typed, uint16_t code, int family);
// The adapter of a record for a programmer family: Vireo and Pelican share one, Halcyon and
// Garnet have their own, any other family has none.
uint16_t AdapterForFamily(int family, uint16_t vireo, uint16_t halcyon, uint16_t garnet);
