#include "specials/BaselineSpecialDlg.h"

#include "devices/DeviceTypeDlg.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3513, kHelpRam = 3514;
constexpr int kOperation14 = 14;
constexpr int kIddRam16c5x = 261, kIdd12c50x = 256;

} // namespace

void CBaselineSpecialDlg::OnInitDialog() {
    const uint32_t size = Controller()->SpecialDevice().GetDeviceInfo().Size;
    if (Idd() == kIdd12c50x) {
        m_data = std::make_unique<CSpecial10Dlg>(Variant(), size);
        SetCaption("Special Functions - PIC12C50x / 16C50x Family");
    } else {
        m_data = std::make_unique<CSpecial8Dlg>(Variant(), size);
        SetCaption("Special Functions - PIC16C5x Family");
    }
    static const char* const vireoRows[3] = {"Configuration", "User ID", "Code Lock"};
    static const char* const ramRows[4] = {"Watchdog", "Code Lock", "Oscillator", "User ID"};
    static const char* const rows10[3] = {"Configuration", "User ID", "Code Protect"};
    const bool ram16c5x = Idd() == kIddRam16c5x;
    for (int row = 1; row <= (ram16c5x ? 4 : 3); ++row) {
        Row(row).visible = true;
        Row(row).label =
            ram16c5x ? ramRows[row - 1] : (Idd() == kIdd12c50x ? rows10 : vireoRows)[row - 1];
    }
    m_hasHelp = true;
    m_centres = false;
    OpenData(kHelpObjectFile, kHelpRam, "Enable Edit");
}

std::vector<SpecialList> CBaselineSpecialDlg::Lists() const {
    std::vector<SpecialList> lists;
    for (const BaselineField& f : m_data->Fields())
        lists.push_back({f.id, std::string(f.label) + ":", f.setting.items});
    return lists;
}

int CBaselineSpecialDlg::ListSelection(int id) const { return m_data->Selection(id); }

void CBaselineSpecialDlg::OnProg(int row) {
    if (IsVireo() && row <= 3) {
        SpecialOpArgs args{row - 1};
        Controller()->RunSpecialOperation(kOperation14, args);
    } else if (IsHalcyon()) {
        Controller()->RunSpecialFunction(row - 1, 0, nullptr);
    }
}
