#pragma once
// The object buffer seen as a device image by the memory maps and checksums.

#include "buffer/ObjFile.h"
#include "devices/DeviceImage.h"

class CObjFileImage : public IDeviceImage {
public:
    // The device's address 0 is the buffer's address offset (a later device of a set).
    explicit CObjFileImage(CObjFile& buffer, uint32_t offset = 0)
        : m_buffer(buffer), m_offset(offset) {}
    uint8_t GetByte(uint32_t address, int* defined = nullptr) override {
        return m_buffer.GetByte(address + m_offset, defined);
    }

private:
    CObjFile& m_buffer;
    uint32_t m_offset;
};
