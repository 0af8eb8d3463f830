#include "specials/DataSpecialDlg.h"

#include "platform/UiServices.h"
#include "specials/RamSpecialBytes.h"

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
    } else if (ISpecialWindow* window = IsVireo() ? Controller()->SpecialWindow(kind) : nullptr) {
        read = LoadFrom(*window);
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
    ISpecialWindow* window = IsVireo() ? Controller()->SpecialWindow(kKindActive) : nullptr;
    return window && StoreTo(*window, false);
}

void CDataSpecialDlg::UpdateEditState() {
    if (IsHalcyon()) {
        // The data must have been read to be edited.
        m_editEnabled = m_loaded;
        m_fieldsEnabled = m_loaded && m_editChecked;
        return;
    }
    ISpecialWindow* window = IsVireo() ? Controller()->SpecialWindow(kKindActive) : nullptr;
    m_editEnabled = window != nullptr;
    // Prog works on the window's data; an Auto box only marks the function for the next
    // programming runs, which need no window yet.
    for (int row = 1; row <= kRows; ++row)
        Row(row).progEnabled = window != nullptr;
    if (!window) {
        m_fieldsEnabled = false;
        return;
    }
    m_editChecked = window->EditMode();
    if (m_editChecked && RaiseRange(*window))
        window->Refresh();
    m_fieldsEnabled = m_editChecked && m_loaded;
}

bool CDataSpecialDlg::RaiseRange(ISpecialWindow& window) {
    if (!window.RaiseRange(TopAddress()))
        return false;
    OnRangeRaised();
    return true;
}

void CDataSpecialDlg::OnEnableEdit(bool on) {
    m_editChecked = on;
    if (IsVireo()) {
        ISpecialWindow* window = Controller()->SpecialWindow(kKindActive);
        if (!window)
            return;
        RaiseRange(*window);
        // The same flag is the object window's edit mode: its box follows at once.
        window->SetEditMode(on);
        window->Refresh();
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
