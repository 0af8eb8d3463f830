#include "controllers/SerialNumDlg.h"

#include "controllers/ModelSettingsKey.h"
#include "platform/RegistryKey.h"

namespace {
constexpr const char* kSection = "Serial Numbering";
constexpr const char* kFileName = "Filename";
} // namespace

void CSerialNumDlg::LoadFavourite(int slot) {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    key.GetStringDefault(kFileName, m_fileName, "");
    // The control file is read again when it is next needed.
    m_fileLoaded = false;
}

void CSerialNumDlg::SaveFavourite(int slot) const {
    CRegistryKey key;
    if (OpenModelSettings(key, kSection, slot))
        key.SetString(kFileName, m_fileName);
}

int CSerialNumDlg::IsActive() const {
    return m_fileLoaded && m_family >= 1 && m_family <= 3 && m_autoProgram ? 1 : 0;
}

int CSerialNumDlg::CloseFile() {
    m_fileName.clear();
    m_fileLoaded = false;
    SaveFavourite(-1);
    return 1;
}
