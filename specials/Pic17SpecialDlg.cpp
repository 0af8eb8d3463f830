#include "specials/Pic17SpecialDlg.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3509, kHelpRam = 3507;

} // namespace

void CPic17SpecialDlg::OnInitDialog() {
    m_data = CSpecial25Dlg(Variant());
    SetCaption("Special Functions - PIC Family");
    Row(1).visible = true;
    Row(1).label = "Configuration";
    // The Vireo programs the word with the device.
    Row(1).progVisible = IsHalcyon();
    m_manualGroup = IsHalcyon();
    m_hasHelp = true;
    m_centres = false;
    OpenData(kHelpObjectFile, kHelpRam, "Enable Edit");
}

void CPic17SpecialDlg::OnProg(int row) {
    if (IsHalcyon() && row == 1)
        Controller()->RunSpecialFunction(0, 0, nullptr);
}

std::vector<SpecialList> CPic17SpecialDlg::Lists() const {
    std::vector<SpecialList> lists;
    for (const Pic17Field& f : m_data.Rows())
        lists.push_back({f.id, std::string(f.label) + ":", f.setting.items});
    return lists;
}
