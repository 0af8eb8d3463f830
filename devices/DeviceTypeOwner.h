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

    // What the selection dialogs ask of the controller. The device decoded in the model
    // becomes the programmer's: 1, or 0 when it could not (the controller has said why).
    virtual int ApplySelectedDevice() { return 0; }
    // Looks a device code up (adapter 0) and applies it: 1, or 0 when it could not.
    virtual int SelectDeviceByCode(uint16_t /*code*/) { return 0; }
    // After a selection: the programmer settings take the device's defaults.
    virtual void ResetSettingsToDevice() {}
    // The automatic type selection by silicon signature: 1 when it selected a device. A
    // controller that cannot select automatically says so, and the dialog offers no Auto.
    virtual bool CanAutoTypeSelect() const { return false; }
    virtual int AutoTypeSelect() { return 0; }
    // Favourites: the current settings into slot 0 to 9, and a slot's settings back (1 when
    // its device could be selected again).
    virtual void SaveToFavourite(int /*slot*/) {}
    virtual int LoadFromFavourite(int /*slot*/) { return 0; }
};
