#include "buffer/FileDefaults.h"

#include "buffer/FileParams.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"

#include <cctype>
#include <cstdlib>

namespace {
constexpr const char* kSection = "File Parameters";
constexpr const char* kFillModeValue = "EmptyValSet";
constexpr const char* kFillWordValue = "EmptyValCustom";
} // namespace

void CFileDefaults::LoadSettings() {
    std::string key = GetProfileString(kSection, "format", "ByExtn");
    m_nFormat = CFileParams::FormatFromKey(key.c_str());
    m_nByteSelect = GetProfileInt(kSection, "byteSelect", 0);
    if (m_nByteSelect < 0 || m_nByteSelect > 4)
        m_nByteSelect = 0;
    m_nPolarity = GetProfileInt(kSection, "polarity", 0);
    if (m_nPolarity < 0 || m_nPolarity > 1)
        m_nPolarity = 0;
    std::string address = GetProfileString(kSection, "fileAddr", "0");
    if (!address.empty() && std::isxdigit(static_cast<unsigned char>(address[0])))
        m_nFileAddress = static_cast<uint32_t>(std::strtoul(address.c_str(), nullptr, 16));
    m_nFillMode = GetProfileInt(kSection, kFillModeValue, 0);
    if (m_nFillMode < 0 || m_nFillMode > 2)
        m_nFillMode = 0;
    m_nFillWord = static_cast<uint16_t>(GetProfileInt(kSection, kFillWordValue, 0x1234));
    m_bReadAutoClose = GetProfileInt(kSection, "readAutoClose", 0) != 0;
}

void CFileDefaults::SaveSettings() const {
    const char* key = CFileParams::GetFormatKey(m_nFormat);
    WriteProfileString(kSection, "format", key ? key : "");
    WriteProfileInt(kSection, "byteSelect", m_nByteSelect);
    WriteProfileInt(kSection, "polarity", m_nPolarity);
    WriteProfileString(kSection, "fileAddr", Format("%08X", m_nFileAddress));
    WriteProfileInt(kSection, kFillModeValue, m_nFillMode);
    WriteProfileInt(kSection, kFillWordValue, m_nFillWord);
    WriteProfileInt(kSection, "readAutoClose", m_bReadAutoClose ? 1 : 0);
}

int CFileDefaults::SetByteSelect(int value) {
    if (value >= 4)
        return 0;
    m_nByteSelect = value;
    return 1;
}

int CFileDefaults::SetFillMode(int value) {
    if (value >= 2)
        return 0;
    m_nFillMode = value;
    return 1;
}

CFileDefaults& FileDefaults() {
    static CFileDefaults defaults = [] {
        CFileDefaults loaded;
        loaded.LoadSettings();
        return loaded;
    }();
    return defaults;
}
