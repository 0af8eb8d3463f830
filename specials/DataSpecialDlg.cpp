#include "specials/DataSpecialDlg.h"

#include "buffer/ObjFile.h"
#include "platform/UiServices.h"
#include "specials/ControllerSpecialBytes.h"

namespace {

constexpr int kKindActive = 2, kKindOpen = 3;
constexpr uint32_t kRamReadFailed = 11040, kRamWriteFailed = 11041;

} // namespace

void CDataSpecialDlg::OpenData(uint32_t helpVireo, uint32_t helpHalcyon, const char* ramEditText) {
    SetHelpText(IsHalcyon() ? helpHalcyon : helpVireo);
    if (IsHalcyon())
        m_editText = ramEditText;
    LoadAutoBoxes();
    if (!Load(kKindActive) && IsHalcyon())
        ErrorBox(kRamReadFailed);
    UpdateEditState();
}

bool CDataSpecialDlg::Load(int kind) {
    bool read = false;
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        read = LoadFrom(ram);
    } else if (CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kind) : nullptr) {
        CObjFileSpecialBytes bytes(*file);
        read = LoadFrom(bytes);
    }
    m_loaded = m_loaded || read;
    return read;
}

bool CDataSpecialDlg::Store() {
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        if (StoreTo(ram, true))
            return true;
        ErrorBox(kRamWriteFailed);
        return false;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    if (!file)
        return false;
    CObjFileSpecialBytes bytes(*file);
    return StoreTo(bytes, false);
}

void CDataSpecialDlg::UpdateEditState() {
    if (IsHalcyon()) {
        // The data must have been read to be edited.
        m_editEnabled = m_loaded;
        m_fieldsEnabled = m_loaded && m_editChecked;
        return;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    m_editEnabled = file != nullptr;
    // Prog works on the window's data; an Auto box only marks the function for the next
    // programming runs, which need no window yet.
    for (int row = 1; row <= kRows; ++row)
        Row(row).progEnabled = file != nullptr;
    if (!file) {
        m_fieldsEnabled = false;
        return;
    }
    m_editChecked = file->GetEditFlag() != 0;
    if (m_editChecked && RaiseRange(*file))
        Controller()->RefreshSpecialDataViews();
    m_fieldsEnabled = m_editChecked && m_loaded;
}

bool CDataSpecialDlg::RaiseRange(CObjFile& file) {
    if (file.GetHighAddress() >= TopAddress())
        return false;
    file.SetRange(0, TopAddress());
    OnRangeRaised();
    return true;
}

void CDataSpecialDlg::OnEnableEdit(bool on) {
    m_editChecked = on;
    if (IsVireo()) {
        CObjFile* file = Controller()->SpecialDataFile(kKindActive);
        if (!file)
            return;
        RaiseRange(*file);
        // The same flag is the object window's edit mode: its box follows at once.
        file->SetEditFlag(on ? 1 : 0);
        Controller()->RefreshSpecialDataViews();
    }
    UpdateEditState();
}

void CDataSpecialDlg::OnReadDevice() {
    if (!IsVireo())
        return;
    Controller()->ReadDeviceForSpecials();
    Load(kKindActive);
    UpdateEditState();
}

void CDataSpecialDlg::OnOpenFile() {
    if (!IsVireo())
        return;
    Load(kKindOpen);
    UpdateEditState();
}
