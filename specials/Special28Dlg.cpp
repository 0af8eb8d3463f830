#include "specials/Special28Dlg.h"

#include "platform/TextUtil.h"
#include "specials/AvrFuseLayout.h"

namespace {

constexpr uint32_t kHelp = 3506;
constexpr int kOperation23 = 23;
// Special values 1 and 2 hold the fuse and lock values.
constexpr int kValueIndex[2] = {1, 2};

} // namespace

void CSpecial28Dlg::OnLaunch() {
    for (int v : {FUSE, LOCK})
        m_values[v] = Controller()->GetSpecialValue(kValueIndex[v]);
}

void CSpecial28Dlg::OnClosed() {
    for (int v : {FUSE, LOCK})
        Controller()->SetSpecialValue(kValueIndex[v], m_values[v]);
}

void CSpecial28Dlg::OnInitDialog() {
    SetCaption("Special Functions AVR Family");
    SetHelpText(kHelp);
    static const char* const labels[3] = {"EEPROM", "Write Fuse Value", "Write Lock Bits"};
    for (int row = 1; row <= 3; ++row) {
        Row(row).visible = true;
        Row(row).label = labels[row - 1];
    }
    if (const std::string size = EepromText(); !size.empty())
        Row(1).label += " " + size;
    Row(1).progVisible = false;
    LoadAutoBoxes();
}

std::string CSpecial28Dlg::EepromText() const {
    const auto size = Family28EepromSize(Variant());
    return size ? Format("(%u bytes)", *size) : std::string();
}

std::string CSpecial28Dlg::ValueText(Value which) const {
    return Format("%02X", m_values[which] & 0xFF);
}

bool CSpecial28Dlg::OnValueEdited(Value which, const std::string& text) {
    return FilterHexEntry(text, m_values[which]);
}

std::string CSpecial28Dlg::StateText(Value which) const {
    return m_stateRead ? Format("%02Xh", m_state[which]) : "-";
}

void CSpecial28Dlg::OnRead() { RunOperation(0, 0); }

void CSpecial28Dlg::OnProg(int row) {
    if (row == 2)
        RunOperation(1, m_values[FUSE]);
    else if (row == 3)
        RunOperation(2, m_values[LOCK]);
}

void CSpecial28Dlg::OnAuto(int row) {
    if (row >= 1 && row <= 3)
        Controller()->StoreSpecialFlag(AutoIndex(row), Row(row).autoChecked ? 1 : 0);
}

void CSpecial28Dlg::RunOperation(int code, uint32_t value) {
    std::array<uint8_t, 2> state{};
    SpecialOpArgs args{code, state.data(), static_cast<uint32_t>(state.size()), value};
    // A failed operation leaves what was shown.
    if (!Controller()->RunSpecialOperation(kOperation23, args))
        return;
    m_state = state;
    m_stateRead = true;
}
