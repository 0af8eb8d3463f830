#pragma once
// What core code asks of the selected device of the connected family's controller, without
// knowing the controllers: the device model registers itself per family.

#include <cstdint>

class ICurrentDevice {
public:
    virtual ~ICurrentDevice() = default;
    // A device type is selected.
    virtual bool HasDeviceType() const = 0;
    // The device's data mask: its blank value (0xFF for bytes, 0x3FFF for 14-bit words...).
    virtual uint16_t GetDataMask() const = 0;
};

// Registers the device model of a family (1 to 4); null removes it.
void SetFamilyDevice(int family, ICurrentDevice* device);
ICurrentDevice* GetFamilyDevice(int family);
// The device model of the family stored in the shell; null when there is none.
ICurrentDevice* GetCurrentDevice();
