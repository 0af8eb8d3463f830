#pragma once
// The bytes of a device image as the memory maps and checksums read them: the object buffer
// gives each byte with its defined bit, and 0x55 (defined bit untouched) outside its window.

#include <cstdint>

class IDeviceImage {
public:
    virtual ~IDeviceImage() = default;
    virtual uint8_t GetByte(uint32_t address, int* defined = nullptr) = 0;
    // Every byte read so far was the image's own: false once one could not be had (fill stood
    // in for it), and nothing computed from them may be shown as the image's.
    virtual bool Whole() const { return true; }
};
