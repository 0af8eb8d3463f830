#include "specials/SpecialDlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "specials/SpecialWindows.h"

#include <cctype>

int CSpecialDlg::DoModal() {
    OnInitDialog();
    return SpecialWindows().Run(*this);
}

void CSpecialDlg::OnInitDialog() { LoadAutoBoxes(); }

void CSpecialDlg::OnProg(int row) {
    if (row >= 1 && row <= kRows)
        RunProgIndex(ProgIndex(row));
}

void CSpecialDlg::OnAuto(int row) {
    if (row < 1 || row > kRows)
        return;
    SetAutoUsual(AutoIndex(row), Row(row).autoChecked);
    RefreshIndicator();
}

void CSpecialDlg::OnHelp() {
    if (!m_controller)
        return;
    ShowContextHelp(256u + m_controller->SpecialDevice().GetDeviceInfo().NoteNumber);
}

void CSpecialDlg::RunProgIndex(int index) {
    if (m_controller && m_kind != KIND_NONE)
        m_controller->RunSpecialFunction(index, 0, nullptr);
}

void CSpecialDlg::SetAutoUsual(int index, bool on) {
    if (m_controller && (IsVireo() || IsHalcyon()))
        m_controller->SetSpecialEnable(index, on ? 1 : 0);
}

void CSpecialDlg::RefreshIndicator() { SpecialWindows().RefreshSpecialIndicator(); }

void CSpecialDlg::LoadAutoBoxes() {
    for (int row = 1; row <= kRows; ++row) {
        SpecialRow& r = Row(row);
        r.autoChecked = m_controller && !IsGarnet() && m_controller->GetSpecialFlag(AutoIndex(row));
        if (IsGarnet())
            r.autoVisible = false;
    }
    if (IsGarnet())
        m_autoGroup = false;
}

void CSpecialDlg::SetHelpText(uint32_t id) { m_helpText = LoadString(id); }

void CSpecialDlg::SetScriptTooltips() {
    for (int row = 1; row <= kRows; ++row) {
        Row(row).progTip = Format("SPECIAL MANUAL %d", row);
        Row(row).autoTip = Format("SPECIAL AUTO %d", row);
    }
}

bool CSpecialDlg::ParseEntry(const std::string& text, bool hex, uint32_t limit, uint32_t& value) {
    // Leading blanks are skipped as a scan would; then digits only, and at least one.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size())
        return false;
    uint64_t number = 0;
    const size_t first = i;
    for (; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        int digit = -1;
        if (std::isdigit(c))
            digit = c - '0';
        else if (hex && std::isxdigit(c))
            digit = std::toupper(c) - 'A' + 10;
        if (digit < 0)
            return false;
        number = number * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (number > limit)
            return false;
    }
    if (i == first)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

bool CSpecialDlg::FilterHexEntry(const std::string& text, uint32_t& stored) {
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t number = 0;
    for (char ch : text) {
        const int c = std::toupper(static_cast<unsigned char>(ch));
        if (!std::isxdigit(c))
            return false;
        number = number * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : c - 'A' + 10);
    }
    stored = number;
    return true;
}
