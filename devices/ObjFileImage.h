#pragma once
// The object buffer seen as a device image by the memory maps and checksums.

#include "buffer/ObjFile.h"
#include "devices/DeviceImage.h"

class CObjFileImage : public IDeviceImage {
public:
    explicit CObjFileImage(CObjFile& buffer) : m_buffer(buffer) {}
    uint8_t GetByte(uint32_t address, int* defined = nullptr) override {
        return m_buffer.GetByte(address, defined);
    }

private:
    CObjFile& m_buffer;
};
