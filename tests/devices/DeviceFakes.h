#pragma once
// Stand-ins for the controller that owns a device model and for the object buffer.

#include "devices/DeviceImage.h"
#include "devices/DeviceTypeOwner.h"

#include <map>

class CFakeOwner : public IDeviceTypeOwner {
public:
    int GetAutoSpecial(int n) const override { return n >= 1 && n <= 4 ? flags[n] : 0; }
    uint32_t GetCartridgeRamSize() const override { return ramSize; }
    int GetReportOperation() const override { return operation; }
    IDeviceImage* GetOperationImage() const override { return image; }
    int GetChecksumWidth() const override { return width; }

    int flags[5] = {};
    uint32_t ramSize = 0;
    int operation = 0;
    IDeviceImage* image = nullptr;
    int width = 8;
};

// A buffer whose window is [base, base + size): bytes default to fill and are undefined
// until set; outside the window every byte reads 0x55 and its defined bit is left alone.
class CFakeImage : public IDeviceImage {
public:
    CFakeImage(uint32_t base, uint32_t size, uint8_t fill = 0)
        : base(base), size(size), fill(fill) {}

    uint8_t GetByte(uint32_t address, int* defined) override {
        ++reads;
        if (address < base || address - base >= size)
            return 0x55;
        auto it = bytes.find(address);
        if (defined)
            *defined = it != bytes.end() ? 1 : 0;
        return it != bytes.end() ? it->second : fill;
    }
    void Set(uint32_t address, std::initializer_list<uint8_t> values) {
        for (uint8_t v : values)
            bytes[address++] = v;
    }

    uint32_t base, size;
    uint8_t fill;
    std::map<uint32_t, uint8_t> bytes;
    long reads = 0;
};
