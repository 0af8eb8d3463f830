#include "specials/Special18Dlg.h"

#include "platform/TextUtil.h"
#include "specials/TypedValues.h"

namespace {

constexpr uint32_t kHelp = 3506;
constexpr int kOptionValue = 1; // the special value of the option word
constexpr int kBox = 1007;
constexpr int kValue = 1186, kState = 1187;

} // namespace

void CSpecial18Dlg::OnLaunch() { m_option = Controller()->GetSpecialValue(kOptionValue); }

void CSpecial18Dlg::OnClosed() { Controller()->SetSpecialValue(kOptionValue, m_option); }

void CSpecial18Dlg::OnInitDialog() {
    SetCaption("Special Functions ST6");
    SetHelpText(kHelp);
    const std::string eeprom = St6EepromText(static_cast<uint32_t>(Variant()));
    Row(1).visible = (Variant() & 0x0C) != 0;
    Row(1).label = eeprom.empty() ? "EEPROM" : "EEPROM " + eeprom;
    Row(1).progVisible = false;
    // Without option bytes the "Lock" row takes the option row's place.
    Row(2).visible = Width() != 0;
    Row(2).label = "Write Option Value";
    Row(kLockRow).visible = Width() == 0;
    Row(kLockRow).label = "Lock";
    LoadAutoBoxes();
}

void CSpecial18Dlg::OnProg(int row) {
    if (row == 2)
        RunOperation(1, m_option);
    else if (row == kLockRow)
        CSpecialDlg::OnProg(row);
}

std::vector<OptionBox> CSpecial18Dlg::Boxes() const {
    if (Width() == 0)
        return {};
    return {{kBox, "Option Value:", Width() == 2 ? 4 : 2}};
}

std::string CSpecial18Dlg::BoxText(int) const {
    switch (Width()) {
    case 2: return Format("%04X", m_option & 0xFFFF);
    case 1: return Format("%02X", m_option & 0xFF);
    default: return {};
    }
}

bool CSpecial18Dlg::OnBoxEdited(int, const std::string& text) {
    return FilterHexEntry(text, m_option);
}

std::vector<OptionStateRow> CSpecial18Dlg::StateRows() const {
    if (Width() == 0)
        return {};
    std::vector<OptionStateRow> rows{{1226, kValue, "Option value:", "FFFFh"}};
    if (ShowsState())
        rows.push_back({1225, kState, "Option state:", "Programmed Incorrectly"});
    return rows;
}

std::string CSpecial18Dlg::StateText(int valueId) const {
    if (!StateRead())
        return "-";
    const auto bits = static_cast<uint32_t>(Variant());
    return valueId == kState ? St6OptionState(bits, State()) : St6OptionValueText(bits, State());
}

std::string CSpecial18Dlg::Note() const {
    return Width() != 0 && ShowsState() ? "Note: Option word *must* be programmed" : "";
}
