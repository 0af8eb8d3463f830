#include "specials/Special28Dlg.h"

#include "platform/TextUtil.h"
#include "specials/AvrFuseLayout.h"

namespace {

constexpr uint32_t kHelp = 3506;
// Special values 1 and 2 hold the fuse and lock values.
constexpr int kValueIndex[2] = {1, 2};
// The boxes and the read-back values of the fuse and the lock, by Value.
constexpr int kBoxIds[2] = {1324, 1325};
constexpr int kStateIds[2] = {1327, 1328};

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

std::vector<OptionBox> CSpecial28Dlg::Boxes() const {
    return {{kBoxIds[FUSE], "Fuse Value:", 2}, {kBoxIds[LOCK], "Lock Bits:", 2}};
}

std::string CSpecial28Dlg::BoxText(int id) const {
    return Format("%02X", m_values[id == kBoxIds[LOCK] ? LOCK : FUSE] & 0xFF);
}

bool CSpecial28Dlg::OnBoxEdited(int id, const std::string& text) {
    return FilterHexEntry(text, m_values[id == kBoxIds[LOCK] ? LOCK : FUSE]);
}

std::vector<OptionStateRow> CSpecial28Dlg::StateRows() const {
    return {{1326, kStateIds[FUSE], "Fuse value:", "FFh"},
            {1329, kStateIds[LOCK], "Lock value:", "FFh"}};
}

std::string CSpecial28Dlg::StateText(int valueId) const {
    if (!StateRead())
        return "-";
    return Format("%02Xh", State()[valueId == kStateIds[LOCK] ? LOCK : FUSE]);
}

void CSpecial28Dlg::OnProg(int row) {
    if (row == 2)
        RunOperation(1, m_values[FUSE]);
    else if (row == 3)
        RunOperation(2, m_values[LOCK]);
}
