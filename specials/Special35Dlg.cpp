#include "specials/Special35Dlg.h"

namespace {
constexpr uint32_t kHelpObjectFile = 3549, kHelpRam = 3554;
} // namespace

void CSpecial35Dlg::OnInitDialog() {
    m_data = CPic18Config(Variant());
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
    OpenData(kHelpObjectFile, kHelpRam, "Enable RAM Buffer Edit");
}

void CSpecial35Dlg::OnSelect(int settingId, int item) {
    if (!FieldsEnabled() || item == m_data.Selection(settingId))
        return;
    m_data.Select(settingId, item);
    Store();
}

void CSpecial35Dlg::OnCheck(int boxId, bool checked) {
    if (!FieldsEnabled() || checked == m_data.IsChecked(boxId))
        return;
    m_data.Check(boxId, checked);
    Store();
}

bool CSpecial35Dlg::OnUserIdEdited(const std::string& text) {
    if (!FieldsEnabled())
        return true;
    if (!m_data.EditUserId(text))
        return false;
    Store();
    return true;
}
