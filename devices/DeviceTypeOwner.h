#pragma once
// The controller that embeds a current-device model. The memory maps and checksums ask it
// about the operation in force; a controller that keeps none of this answers with the
// defaults (flags clear, no cartridge, no operation, 8-bit checksums).

#include <cstdint>

class IDeviceImage;

class IDeviceTypeOwner {
public:
    virtual ~IDeviceTypeOwner() = default;
    // Auto special flag n (1 to 4): nonzero when that special runs in the programming cycle.
    virtual int GetAutoSpecial(int /*n*/) const { return 0; }
    // The cartridge RAM size in bytes chosen in the family-29 special functions.
    virtual uint32_t GetCartridgeRamSize() const { return 0; }
    // The ReportOperation in progress (1 program).
    virtual int GetReportOperation() const { return 0; }
    // The object buffer of the operation in progress; null when there is none.
    virtual IDeviceImage* GetOperationImage() const { return nullptr; }
    // The checksum width of the programmer settings: 8, 16 or 32 bits.
    virtual int GetChecksumWidth() const { return 8; }
};
