#include "controllers/SelectScriptDlg.h"

#include "controllers/ModelSettingsKey.h"
#include "platform/RegistryKey.h"

namespace {
constexpr const char* kSection = "Script File";
constexpr const char* kFileName = "Filename";
} // namespace

void CSelectScriptDlg::LoadScriptSetting(int slot) {
    CRegistryKey key;
    if (OpenModelSettings(key, kSection, slot))
        key.GetStringDefault(kFileName, m_activeScript, "");
}

void CSelectScriptDlg::SaveScriptSetting(int slot) const {
    CRegistryKey key;
    if (OpenModelSettings(key, kSection, slot))
        key.SetString(kFileName, m_activeScript);
}
