#include "specials/Special31Dlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"
#include "specials/FixFileSize.h"
#include "specials/SpecialBytes.h"
#include "specials/SpecialMessages.h"

namespace {

constexpr uint32_t kHelpFile = 3509, kHelpBuffer = 3510, kHelpDeviceNote = 3515;
constexpr int kVariantEeprom = 5, kVariantNote = 6;
// The target window: the active object window or, after asking, a file opened now.
constexpr int kKindAskToOpen = 0;

const char* SpecialBytesLabel(int variant) {
    switch (variant) {
    case 1: return "Seeds and Option";
    case 2:
    case 6:
    case 7:
    case 8:
    case 9: return "Option bytes";
    case 3: return "User and Config. bytes";
    default: return "BSB, SBV and HSB";
    }
}

} // namespace

void CSpecial31Dlg::OnInitDialog() {
    const int v = Variant();
    SetHelpText(v == kVariantNote ? kHelpDeviceNote : IsHalcyon() ? kHelpBuffer : kHelpFile);
    const DeviceInfo& info = Controller()->SpecialDevice().GetDeviceInfo();
    SetCaption(LoadString(IDS_SPECIAL_CAPTION) + info.Name);
    m_deviceSize = info.Size;
    m_hasHelp = true;
    SpecialRow& bytes = Row(1);
    bytes.visible = true;
    bytes.label = SpecialBytesLabel(v);
    bytes.progId = 35009;
    bytes.autoId = 1074;
    SpecialRow& eeprom = Row(2);
    eeprom.visible = v == kVariantEeprom;
    eeprom.label = "EEPROM Data Memory";
    eeprom.progId = 1536;
    eeprom.autoId = 1075;
    eeprom.progEnabled = false;
    LoadAutoBoxes();
    bytes.autoChecked = true;
    bytes.autoEnabled = false;
    bytes.progEnabled = false;
}

void CSpecial31Dlg::OnAuto(int row) {
    if (row == 2)
        CSpecialDlg::OnAuto(row);
}

void CSpecial31Dlg::OnFixFileSize() {
    if (!IsVireo())
        return;
    CDeviceTypeDlg& device = Controller()->SpecialDevice();
    const uint32_t end = device.GetAreaEnd(0);
    ISpecialWindow* window = Controller()->SpecialWindow(kKindAskToOpen);
    if (!window)
        return;
    window->RaiseRange(end);
    for (uint32_t a : FixFileSizeAddresses(Variant(), m_deviceSize, end))
        if (!window->Define(a, "Fix File Size"))
            return;
    window->Refresh();
}
