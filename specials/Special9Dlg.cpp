#include "specials/Special9Dlg.h"

#include "devices/DeviceTypeDlg.h"

namespace {
constexpr uint32_t kHelpObjectFile = 3513, kHelpRam = 3514;
constexpr int kOperation15 = 15;
} // namespace

void CSpecial9Dlg::OnInitDialog() {
    m_data = CPicConfigWord(Variant());
    SetCaption("Special Functions");
    static const char* const labels[4] = {"Configuration", "User ID", "Protect", "Data EE"};
    const bool eeprom = Layout().hasDataEeprom;
    for (int row = 1; row <= 4; ++row) {
        SpecialRow& r = Row(row);
        r.visible = row < 4 || eeprom;
        r.label = labels[row - 1];
        r.progVisible = row < 4 || IsHalcyon();
    }
    m_hasHelp = true;
    m_helpOnPointing = true;
    m_centres = false;
    OpenData(kHelpObjectFile, kHelpRam, "Enable RAM Buffer Edit");
}

uint32_t CSpecial9Dlg::TopAddress() const { return Controller()->SpecialDevice().GetAreaEnd(0); }

std::vector<PicSetting> CSpecial9Dlg::Shown() const {
    std::vector<PicSetting> shown = Layout().rows;
    shown.push_back(PicSetting::CodeProtect);
    if (Layout().dataEeProtectShown)
        shown.push_back(PicSetting::DataEeProtect);
    return shown;
}

std::vector<SpecialList> CSpecial9Dlg::Lists() const {
    std::vector<SpecialList> lists;
    for (PicSetting s : Shown()) {
        std::string label = PicSettingLabel(s);
        if (label.back() != ':')
            label += ':';
        lists.push_back({PicSettingId(s), label, Layout().Of(s).items});
    }
    return lists;
}

int CSpecial9Dlg::ListSelection(int id) const {
    for (int s = 0; s < kPicSettingCount; ++s)
        if (PicSettingId(static_cast<PicSetting>(s)) == id)
            return m_data.Selection(static_cast<PicSetting>(s));
    return -1;
}

void CSpecial9Dlg::SelectList(int id, int item) {
    for (int s = 0; s < kPicSettingCount; ++s)
        if (PicSettingId(static_cast<PicSetting>(s)) == id)
            m_data.Select(static_cast<PicSetting>(s), item);
}

void CSpecial9Dlg::OnProg(int row) {
    if (IsVireo() && row <= 3) {
        SpecialOpArgs args{row - 1};
        Controller()->RunSpecialOperation(kOperation15, args);
    } else if (IsHalcyon()) {
        Controller()->RunSpecialFunction(row - 1, 0, nullptr);
    }
}
