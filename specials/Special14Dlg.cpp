#include "specials/Special14Dlg.h"

#include "platform/TextUtil.h"
#include "specials/TypedValues.h"

namespace {

constexpr uint32_t kHelpVireo = 3504;
constexpr uint32_t kHelpHalcyon = 3507;
constexpr int kOperation16 = 16;

} // namespace

void CSpecial14Dlg::OnInitDialog() {
    SetCaption("Special Functions");
    SetHelpText(IsHalcyon() ? kHelpHalcyon : kHelpVireo);
    Row(1).visible = true;
    Row(1).label = "High\nEndurance\nBlock";
    Row(2).visible = true;
    Row(2).label = "Protect Blocks";
    LoadAutoBoxes();
    if (!IsVireo())
        return;
    auto value = [this](int index) {
        return Format("%d", int(Controller()->GetSpecialValue(index)));
    };
    AddBox(HIGH_ENDURANCE, 1, "", 2, value(0));
    AddBox(FIRST, 2, "First", 2, value(1));
    AddBox(QUANTITY, 2, "Qty", 2, value(2));
    SetBoxNote(2, "(decimal)");
    SetStateGroup("State of device in socket", 1098,
                  {{1167, 1165, "High Endurance Block:"}, {1168, 1166, "Protected Blocks:"}});
    // Nothing is written before the device's state has been seen.
    Row(1).progEnabled = Row(2).progEnabled = false;
}

void CSpecial14Dlg::OnProg(int row) {
    if (!IsVireo()) {
        CSpecialDlg::OnProg(row);
        return;
    }
    if (row == 1 && ValidateHighEnduranceBlock())
        RunOperation(1);
    else if (row == 2 && ValidateProtectBlocks())
        RunOperation(2);
}

bool CSpecial14Dlg::OnOK() {
    if (!IsVireo())
        return true;
    return ValidateProtectBlocks() && ValidateHighEnduranceBlock();
}

void CSpecial14Dlg::OnRead() {
    if (RunOperation(0))
        Row(1).progEnabled = Row(2).progEnabled = true;
}

bool CSpecial14Dlg::ValidateHighEnduranceBlock() {
    if (const auto block = ::ValidateHighEnduranceBlock(BoxText(HIGH_ENDURANCE))) {
        Controller()->SetSpecialValue(0, *block);
        return true;
    }
    SetBoxText(HIGH_ENDURANCE, Format("%d", int(Controller()->GetSpecialValue(0))));
    RefuseEntry(HIGH_ENDURANCE);
    return false;
}

bool CSpecial14Dlg::ValidateProtectBlocks() {
    if (const auto blocks = ::ValidateProtectBlocks(BoxText(FIRST), BoxText(QUANTITY))) {
        Controller()->SetSpecialValue(1, blocks->first);
        Controller()->SetSpecialValue(2, blocks->second);
        return true;
    }
    SetBoxText(FIRST, Format("%d", int(Controller()->GetSpecialValue(1))));
    SetBoxText(QUANTITY, Format("%d", int(Controller()->GetSpecialValue(2))));
    RefuseEntry(FIRST);
    return false;
}

bool CSpecial14Dlg::RunOperation(int code) {
    // Read into a copy: a failed operation leaves what was shown.
    std::array<uint8_t, 3> state = m_state;
    SpecialOpArgs args{code, state.data(), static_cast<uint32_t>(state.size())};
    if (!Controller()->RunSpecialOperation(kOperation16, args))
        return false;
    m_state = state;
    ShowDeviceState();
    return true;
}

void CSpecial14Dlg::ShowDeviceState() {
    ShowStateText(0, HighEnduranceText(m_state[0]));
    ShowStateText(1, ProtectedBlocksText(m_state[1], m_state[2]));
}
