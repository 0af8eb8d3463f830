#include "specials/Special9Dlg.h"

#include "buffer/ObjFile.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/UiServices.h"
#include "specials/ControllerSpecialBytes.h"
#include "specials/SpecialMessages.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3513, kHelpRam = 3514;
constexpr int kKindActive = 2, kKindOpen = 3;
constexpr uint32_t kRamReadFailed = 11040, kRamWriteFailed = 11041;

} // namespace

void CSpecial9Dlg::OnInitDialog() {
    m_data = CPicConfigWord(Variant());
    SetHelpText(IsHalcyon() ? kHelpRam : kHelpObjectFile);
    if (IsHalcyon())
        m_editText = "Enable RAM Buffer Edit";
    static const char* const labels[4] = {"Configuration", "User ID", "Protect", "Data EE"};
    const bool eeprom = Layout().hasDataEeprom;
    for (int row = 1; row <= 4; ++row) {
        SpecialRow& r = Row(row);
        r.visible = row < 4 || eeprom;
        r.label = labels[row - 1];
        r.progVisible = row < 4 || IsHalcyon();
    }
    m_hasHelp = true;
    m_centres = false;
    LoadAutoBoxes();
    if (!Load(kKindActive) && IsHalcyon())
        ErrorBox(kRamReadFailed);
    UpdateEditState();
}

uint32_t CSpecial9Dlg::TopAddress() const { return Controller()->SpecialDevice().GetAreaEnd(0); }

bool CSpecial9Dlg::Load(int kind) {
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        return m_data.Load(ram);
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kind) : nullptr;
    if (!file)
        return false;
    CObjFileSpecialBytes bytes(*file);
    return m_data.Load(bytes);
}

bool CSpecial9Dlg::Store() {
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        if (m_data.Store(ram, true))
            return true;
        ErrorBox(kRamWriteFailed);
        return false;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    if (!file)
        return false;
    CObjFileSpecialBytes bytes(*file);
    return m_data.Store(bytes, false);
}

void CSpecial9Dlg::UpdateEditState() {
    if (IsHalcyon()) {
        // The box starts cleared in every dialog; the data must have been read to be edited.
        m_editEnabled = m_data.IsLoaded();
        m_fieldsEnabled = m_editEnabled && m_editChecked;
        for (int row = 1; row <= kRows; ++row)
            Row(row).progEnabled = true;
        return;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    for (int row = 1; row <= kRows; ++row)
        Row(row).progEnabled = file != nullptr;
    m_editEnabled = file != nullptr;
    if (!file) {
        m_fieldsEnabled = false;
        return;
    }
    m_editChecked = file->GetEditFlag() != 0;
    if (m_editChecked && file->GetHighAddress() < TopAddress())
        file->SetRange(0, TopAddress());
    m_fieldsEnabled = m_editChecked && m_data.IsLoaded();
}

void CSpecial9Dlg::OnEnableEdit(bool on) {
    m_editChecked = on;
    if (IsVireo()) {
        CObjFile* file = Controller()->SpecialDataFile(kKindActive);
        if (!file)
            return;
        if (file->GetHighAddress() < TopAddress())
            file->SetRange(0, TopAddress());
        file->SetEditFlag(on ? 1 : 0);
    }
    UpdateEditState();
}

void CSpecial9Dlg::OnSelect(PicSetting s, int item) {
    if (!m_fieldsEnabled || item == m_data.Selection(s))
        return;
    m_data.Select(s, item);
    Store();
}

bool CSpecial9Dlg::OnUserIdEdited(const std::string& text) {
    if (!m_fieldsEnabled)
        return true;
    if (!m_data.EditUserId(text))
        return false;
    Store();
    return true;
}

void CSpecial9Dlg::OnReadDevice() {
    if (!IsVireo())
        return;
    Controller()->ReadDeviceForSpecials();
    Load(kKindActive);
    UpdateEditState();
}

void CSpecial9Dlg::OnOpenFile() {
    if (!IsVireo())
        return;
    Load(kKindOpen);
    UpdateEditState();
}

void CSpecial9Dlg::OnProg(int row) {
    if (IsVireo() && row <= 3) {
        SpecialOpArgs args{row - 1};
        Controller()->RunSpecialOperation(15, args);
    } else if (IsHalcyon()) {
        Controller()->RunSpecialFunction(row - 1, 0, nullptr);
    }
}
