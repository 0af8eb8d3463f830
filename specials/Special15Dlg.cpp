#include "specials/Special15Dlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/TextUtil.h"
#include "specials/TypedValues.h"

#include <algorithm>

namespace {

constexpr uint32_t kHelpVireo = 3504;
constexpr uint32_t kHelpGarnet = 3512;
constexpr int kOperation17 = 17;

// Enough digits for the highest address the device accepts, and never fewer than two.
int AddressDigits(uint32_t limit) {
    int digits = 1;
    while (limit >>= 4)
        ++digits;
    return std::max(digits, 2);
}

} // namespace

void CSpecial15Dlg::OnInitDialog() {
    SetCaption("Special Functions - Protect Register");
    SetHelpText(IsGarnet() ? kHelpGarnet : kHelpVireo);
    static const char* const labels[3] = {"Clear", "Write", "Disable\n(permanently!)"};
    for (int row = 1; row <= 3; ++row) {
        Row(row).visible = true;
        Row(row).label = labels[row - 1];
        // Nothing is written before the register has been read.
        Row(row).progEnabled = false;
    }
    LoadAutoBoxes();
    SetScriptTooltips();
    AddBox(kAddressBox, 2, "", AddressDigits(ProtectRegisterLimit(DeviceSize())),
           StoredAddressText());
    // The box has no label of its own: say how its address is written.
    SetBoxNote(2, "(hexadecimal)");
    SetStateGroup("State of device in socket", 1098, {{1180, 1179, "Lowest Address Locked:"}});
}

int CSpecial15Dlg::OperationCode(int row) const {
    switch (row) {
    case 1: return IsGarnet() ? 2 : 1;
    case 2: return IsGarnet() ? 1 : 2;
    case 3: return 3;
    default: return 0;
    }
}

void CSpecial15Dlg::OnProg(int row) {
    if (row < 1 || row > 3 || (row == 2 && !ValidateLowestAddress()))
        return;
    RunOperation(OperationCode(row));
}

void CSpecial15Dlg::OnAuto(int row) {
    // The Auto flags are stored here and reach the programmer with the next programming run.
    if (IsVireo() && row >= 1 && row <= 3)
        Controller()->StoreSpecialFlag(AutoIndex(row), Row(row).autoChecked ? 1 : 0);
    RefreshIndicator();
}

void CSpecial15Dlg::OnRead() {
    if (!RunOperation(0))
        return;
    for (int row = 1; row <= 3; ++row)
        Row(row).progEnabled = true;
}

bool CSpecial15Dlg::ValidateLowestAddress() {
    if (const auto address = ::ValidateLowestAddress(BoxText(kAddressBox), DeviceSize())) {
        Controller()->SetSpecialValue(0, *address);
        return true;
    }
    SetBoxText(kAddressBox, StoredAddressText());
    RefuseEntry(kAddressBox);
    return false;
}

uint32_t CSpecial15Dlg::DeviceSize() const {
    return Controller()->SpecialDevice().GetDeviceInfo().Size;
}

std::string CSpecial15Dlg::StoredAddressText() const {
    return Format("%02X", Controller()->GetSpecialValue(0) & 0xFFFF);
}

bool CSpecial15Dlg::RunOperation(int code) {
    std::array<uint8_t, 2> state = m_state;
    SpecialOpArgs args{code, state.data(), static_cast<uint32_t>(state.size())};
    if (!Controller()->RunSpecialOperation(kOperation17, args))
        return false;
    // The Garnet's answer to the read request carries no bytes: what its device holds stays
    // unknown rather than shown as an address it never reported.
    if (IsVireo()) {
        m_state = state;
        ShowStateText(0, LowestLockedText(m_state[0], m_state[1], DeviceSize()));
    }
    return true;
}
