/*
 * Moves the default file settings between the members and the "File Parameters" section. Loading
 * checks each value by itself, so one bad entry falls back to its default without affecting the
 * others. FileDefaults loads the shared object once; later changes stay in memory until
 * SaveSettings is called.
 */
#include "buffer/FileDefaults.h"

#include "buffer/FileParams.h"
#include "buffer/ObjFileTypes.h"
#include "platform/DataExchange.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"

namespace {
constexpr const char* kSection = "File Parameters";
constexpr const char* kFillModeValue = "EmptyValSet";
constexpr const char* kFillWordValue = "EmptyValCustom";
constexpr int kByteSelects = 4;
constexpr int kFillModes = 2;
constexpr int kDefaultFillWord = 0x1234;

// A number of the section that must lie from lo to hi, else its default.
int RangeInt(const char* name, int def, int lo, int hi) {
    // A value out of range is replaced, not clamped: a stored byteSelect of 7 reads as 0, not 3.
    int value = GetProfileInt(kSection, name, def);
    return value >= lo && value <= hi ? value : def;
}
} // namespace

void CFileDefaults::LoadSettings() {
    std::string key = GetProfileShortString(kSection, "format", "ByExtn");
    m_nFormat = CFileParams::FormatFromKey(key.c_str());
    // A key that matches no format must not leave the defaults without one.
    if (m_nFormat == FORMAT_NONE)
        m_nFormat = FORMAT_BY_EXTENSION;
    m_nByteSelect = RangeInt("byteSelect", 0, 0, kByteSelects - 1);
    m_nPolarity = RangeInt("polarity", 0, 0, 1);
    uint32_t address = 0;
    std::string text = GetProfileShortString(kSection, "fileAddr", "0");
    // The result of the parse decides, so text that is not a hex number of at most 8 digits gives
    // address 0.
    m_nFileAddress = ParseHexDigits(text, 8, address) ? address : 0;
    m_nFillMode = RangeInt(kFillModeValue, FILL_AS_DEVICE, 0, kFillModes - 1);
    m_nFillWord = static_cast<uint16_t>(RangeInt(kFillWordValue, kDefaultFillWord, 0, 0xFFFF));
    m_bReadAutoClose = RangeInt("readAutoClose", 0, 0, 1);
}

void CFileDefaults::SaveSettings() const {
    // A null key means the format cannot be stored by name. Removing the old entry keeps an
    // earlier choice from coming back at the next load.
    if (const char* key = CFileParams::GetFormatKey(m_nFormat))
        WriteProfileString(kSection, "format", key);
    else
        DeleteProfileValue(kSection, "format");
    WriteProfileInt(kSection, "byteSelect", m_nByteSelect);
    WriteProfileInt(kSection, "polarity", m_nPolarity);
    // Written as eight hex digits, the form LoadSettings parses: 0x1F00 is stored as "00001F00".
    WriteProfileString(kSection, "fileAddr", Format("%08X", m_nFileAddress));
    WriteProfileInt(kSection, kFillModeValue, m_nFillMode);
    WriteProfileInt(kSection, kFillWordValue, m_nFillWord);
    WriteProfileInt(kSection, "readAutoClose", m_bReadAutoClose ? 1 : 0);
}

int CFileDefaults::SetByteSelect(int value) {
    // The same limit as in LoadSettings, so a value accepted here is also accepted when read back.
    if (value < 0 || value >= kByteSelects)
        return 0;
    m_nByteSelect = value;
    return 1;
}

int CFileDefaults::SetFillMode(int value) {
    if (value < 0 || value >= kFillModes)
        return 0;
    m_nFillMode = value;
    return 1;
}

CFileDefaults& FileDefaults() {
    // The lambda loads the settings before the object is first handed out, so no caller sees the
    // unloaded values.
    static CFileDefaults defaults = [] {
        CFileDefaults loaded;
        loaded.LoadSettings();
        return loaded;
    }();
    return defaults;
}
