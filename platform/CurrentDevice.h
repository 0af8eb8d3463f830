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
    // The device's data width: 0 bytes (also when no device is set), 1 16-bit, 2 32-bit.
    // New and opened object buffers take it as their data width.
    virtual int GetWidthCode() const = 0;
    // The file format the device requires (19 JEDEC, 21/22 POF, 23 JAM, 26 XSVF...), 3 when
    // it requires none; a buffer made for a device read takes it.
    virtual int GetFileKind() const = 0;
    // The format proposed for new object buffers of the device; 3 when none.
    virtual int GetDefaultFormat() const = 0;
};

// Registers the device model of a family (1 to 4); null removes it.
void SetFamilyDevice(int family, ICurrentDevice* device);
ICurrentDevice* GetFamilyDevice(int family);
// The device model of the family stored in the shell; null when there is none.
ICurrentDevice* GetCurrentDevice();
