#pragma once
// Where a dialog of the data shape finds its special bytes: the object buffer of the active
// object window (Vireo) or the programmer's RAM buffer (Halcyon), at the same byte addresses.
// Each call is one transfer; false when it failed (a RAM transfer can).

#include <cstdint>

class ISpecialBytes {
public:
    virtual ~ISpecialBytes() = default;
    virtual bool Read(uint32_t address, uint8_t* bytes, uint32_t count) = 0;
    virtual bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) = 0;
};
