/*
 * Turns the typed text into a device code and has the owner select that device.
 */
#include "devices/TypeByCodeDlg.h"

#include "devices/DeviceTypeOwner.h"
#include "devices/DeviceWindows.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

int CTypeByCodeDlg::DoModal() { return DeviceWindows().RunTypeByCode(*this); }

std::optional<uint16_t> CTypeByCodeDlg::ParseCode(const std::string& text) {
    uint16_t code = 0;
    size_t digits = 0;
    for (char c : text) {
        const int value = HexDigitValue(static_cast<unsigned char>(c));
        if (value < 0 || digits == kCodeLength)
            break;
        // Earlier digits move up one place: "1A" gives 1, then 1 * 16 + 10 = 26. Four digits at
        // most fit 16 bits exactly.
        code = static_cast<uint16_t>(code * 16 + value);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return code;
}

bool CTypeByCodeDlg::Ok(const std::string& text) {
    // A family without selection by code closes the dialog and selects nothing.
    if (!FamilyRow(m_family).typeByCode)
        return true;
    // A box without a code names no device: it stays open for one.
    const std::optional<uint16_t> code = ParseCode(text);
    if (!code) {
        MessageBeep(BeepKind::Exclamation);
        return false;
    }
    if (!m_owner || !m_owner->SelectDeviceByCode(*code))
        return false;
    // Runs only after a successful selection, so a refused code leaves the settings alone.
    m_owner->ResetSettingsToDevice();
    return true;
}
