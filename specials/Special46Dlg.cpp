#include "specials/Special46Dlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"

#include <cstdio>

namespace {

constexpr uint32_t kHelpObjectFile = 3513, kHelpRam = 3514;
constexpr int kOperation28 = 28;

} // namespace

void CSpecial46Dlg::OnInitDialog() {
    const DeviceInfo& info = Controller()->SpecialDevice().GetDeviceInfo();
    m_data = CFamily46Byte(info.Size);
    SetCaption(LoadString(IDS_SPECIAL_CAPTION) + info.Name);
    Row(1).visible = true;
    Row(1).label = "Write Config Byte\n(from file)";
    m_hasHelp = true;
    OpenData(kHelpObjectFile, kHelpRam, "Enable Edit");
}

std::string CSpecial46Dlg::BoxText() const {
    if (!IsLoaded())
        return {};
    char text[4];
    std::snprintf(text, sizeof text, "%02X", m_data.Value());
    return text;
}

bool CSpecial46Dlg::OnBoxEdited(const std::string& text) {
    if (!FieldsEnabled() || text.empty())
        return true;
    if (!m_data.EditByte(text))
        return false;
    Store();
    return true;
}

void CSpecial46Dlg::OnProg(int row) {
    if (row != 1)
        return;
    if (IsVireo()) {
        SpecialOpArgs args{0};
        Controller()->RunSpecialOperation(kOperation28, args);
    } else if (IsHalcyon()) {
        Controller()->RunSpecialFunction(0, 0, nullptr);
    }
}
