#pragma once
// "Device Type Selection by KVX Code": the user types a device code of four hexadecimal
// digits and the controller of the family in force selects the device with that code.

#include <cstdint>
#include <optional>
#include <string>

class IDeviceTypeOwner;

class CTypeByCodeDlg {
public:
    static constexpr size_t kCodeLength = 4;

    void SetDialogOwner(IDeviceTypeOwner* owner) { m_owner = owner; }
    void SetDialogFamily(int family) { m_family = family; }

    // Runs the dialog through the installed windows; IDOK when a device was selected.
    int DoModal();
    // The code of the leading hexadecimal digits (at most four); nothing without any.
    static std::optional<uint16_t> ParseCode(const std::string& text);
    // OK with the text of the code box: true when the dialog is to close.
    bool Ok(const std::string& text);

private:
    IDeviceTypeOwner* m_owner = nullptr;
    int m_family = 0;
};
