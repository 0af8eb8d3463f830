#include "specials/Special35Dlg.h"

#include "buffer/ObjFile.h"
#include "platform/UiServices.h"
#include "specials/ControllerSpecialBytes.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3549, kHelpRam = 3554;
constexpr int kKindActive = 2, kKindOpen = 3;
constexpr uint32_t kRamReadFailed = 11040, kRamWriteFailed = 11041;

} // namespace

void CSpecial35Dlg::OnInitDialog() {
    m_data = CPic18Config(Variant());
    SetHelpText(IsHalcyon() ? kHelpRam : kHelpObjectFile);
    if (IsHalcyon())
        m_editText = "Enable RAM Buffer Edit";
    static const char* const labels[3] = {"Configuration", "ID", "Data EEPROM"};
    for (int row = 1; row <= 3; ++row) {
        SpecialRow& r = Row(row);
        r.label = labels[row - 1];
        r.progVisible = false;
    }
    Row(1).visible = true;
    Row(2).visible = Layout().showIdAuto;
    Row(3).visible = Layout().showDataEepromAuto;
    m_manualGroup = false;
    m_centres = false;
    LoadAutoBoxes();
    if (!Load(kKindActive) && IsHalcyon())
        ErrorBox(kRamReadFailed);
    UpdateEditState();
}

bool CSpecial35Dlg::Load(int kind) {
    bool read = false;
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        read = m_data.Read(ram);
    } else if (CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kind) : nullptr) {
        CObjFileSpecialBytes bytes(*file);
        read = m_data.Read(bytes);
    }
    m_loaded = m_loaded || read;
    return read;
}

bool CSpecial35Dlg::Write() {
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        if (m_data.Write(ram, true))
            return true;
        ErrorBox(kRamWriteFailed);
        return false;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    if (!file)
        return false;
    CObjFileSpecialBytes bytes(*file);
    return m_data.Write(bytes, false);
}

void CSpecial35Dlg::UpdateEditState() {
    if (IsHalcyon()) {
        m_editEnabled = m_loaded;
        m_fieldsEnabled = m_loaded && m_editChecked;
        return;
    }
    CObjFile* file = IsVireo() ? Controller()->SpecialDataFile(kKindActive) : nullptr;
    m_editEnabled = file != nullptr;
    for (int row = 1; row <= 3; ++row)
        Row(row).autoEnabled = file != nullptr;
    if (!file) {
        m_fieldsEnabled = false;
        return;
    }
    m_editChecked = file->GetEditFlag() != 0;
    if (m_editChecked && file->GetHighAddress() < Layout().rangeEnd)
        file->SetRange(0, Layout().rangeEnd);
    m_fieldsEnabled = m_editChecked && m_loaded;
}

void CSpecial35Dlg::OnEnableEdit(bool on) {
    m_editChecked = on;
    if (IsVireo()) {
        CObjFile* file = Controller()->SpecialDataFile(kKindActive);
        if (!file)
            return;
        if (file->GetHighAddress() < Layout().rangeEnd)
            file->SetRange(0, Layout().rangeEnd);
        file->SetEditFlag(on ? 1 : 0);
    }
    UpdateEditState();
}

void CSpecial35Dlg::OnSelect(int settingId, int item) {
    if (!m_fieldsEnabled || item == m_data.Selection(settingId))
        return;
    m_data.Select(settingId, item);
    Write();
}

void CSpecial35Dlg::OnCheck(int boxId, bool checked) {
    if (!m_fieldsEnabled || checked == m_data.IsChecked(boxId))
        return;
    m_data.Check(boxId, checked);
    Write();
}

bool CSpecial35Dlg::OnUserIdEdited(const std::string& text) {
    if (!m_fieldsEnabled)
        return true;
    if (!m_data.EditUserId(text))
        return false;
    Write();
    return true;
}

void CSpecial35Dlg::OnReadDevice() {
    if (!IsVireo())
        return;
    Controller()->ReadDeviceForSpecials();
    Load(kKindActive);
    UpdateEditState();
}

void CSpecial35Dlg::OnOpenFile() {
    if (!IsVireo())
        return;
    Load(kKindOpen);
    UpdateEditState();
}
