#include "specials/Special27Dlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "specials/SpecialMessages.h"

namespace {

constexpr uint32_t kHelp = 3506;
constexpr int kConfigValue = 0; // the special value of the configuration byte

} // namespace

void CSpecial27Dlg::OnInitDialog() {
    SetCaption(LoadString(IDS_SPECIAL_CAPTION) +
               Controller()->SpecialDevice().GetDeviceInfo().DisplayName);
    SetHelpText(kHelp);
    m_centres = false;
    m_hasHelp = true;
    Row(1).visible = true;
    Row(1).label = "Write Config Byte\n(from file)";
    LoadAutoBoxes();
}

void CSpecial27Dlg::OnProg(int row) {
    if (row == 1)
        RunOperation(1, Controller()->GetSpecialValue(kConfigValue) & 0xFF);
}

std::vector<OptionBox> CSpecial27Dlg::Boxes() const { return {{1007, "Config Byte:", 2}}; }

std::string CSpecial27Dlg::BoxText(int) const {
    return Format("%02X", Controller()->GetSpecialValue(kConfigValue) & 0xFF);
}

bool CSpecial27Dlg::OnBoxEdited(int, const std::string& text) {
    uint32_t value = Controller()->GetSpecialValue(kConfigValue);
    if (!FilterHexEntry(text, value))
        return false;
    Controller()->SetSpecialValue(kConfigValue, value);
    return true;
}

std::vector<OptionStateRow> CSpecial27Dlg::StateRows() const {
    return {{1226, 1186, "Config value:", "FF"}};
}

std::string CSpecial27Dlg::StateText(int) const {
    return StateRead() ? Format("%02X", State()[0]) : "-";
}
