#include "specials/SwitchSpecialDlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/TextUtil.h"
#include "specials/SpecialMessages.h"

namespace {

constexpr uint32_t H = IDS_SPECIAL_HELP_AUTO_PROG;
constexpr uint32_t G = IDS_SPECIAL_HELP_PROG_ONLY;

// IDD, caption, help, Garnet help, centres, tooltips, F1, rule, rows (label, Garnet index).
// clang-format off
const SwitchDialogLayout kLayouts[] = {
    {132, "Special Functions - Lock Device", H, G, false, true, false, SwitchRule::LockDevice,
     {{"Lock Device", 0}}},
    {135, "Special Functions - Device Locking", H, G, true, true, false, SwitchRule::UnlockLock,
     {{"Unlock Device", 1}, {"Lock Device", 0}}},
    {136, "Special Functions - Device Locking", H, 0, true, false, false, SwitchRule::Usual,
     {{"Lock 1"}, {"Lock 2"}}},
    {145, "Special Functions - Locking", H, G, true, true, false, SwitchRule::Usual,
     {{"Lock 1", 1}, {"Lock 2", 2}, {"Lock 3", 3}}},
    {153, "Special Functions - Device Locking", H, 0, true, false, false, SwitchRule::Usual,
     {{"MOVC restrict"}, {"Lock"}}},
    {154, "Special Functions - Reset Polarity", H, 0, true, false, true, SwitchRule::ActiveLevel,
     {{"Active Low"}, {"Active High"}}},
    {155, "Special Functions", H, G, true, true, false, SwitchRule::Usual,
     {{"EPROM Lock", 0}, {"RAM Lock", 1}, {"4K ROM select", 2}}},
    {156, "Special Functions", H, 0, true, false, false, SwitchRule::ConfigBytes,
     {{"Configuration bytes"}, {"Encryption Table"}, {"Lock 1"}, {"Lock 2"}, {"Lock 3"}}},
    {162, "Special Functions", H, 0, true, false, false, SwitchRule::Functions,
     {{"Func 1"}, {"Func 2"}, {"Func 3"}, {"Func 4"}, {"Func 5"}}},
    {178, "Special Functions - Device Locking", H, 0, false, false, true, SwitchRule::LockRange,
     {{"Unlock Device"}, {"Lock Device"}, {"Lock Bottom"}, {"Lock Top"}}},
    {187, "Special Functions ROM Cartridges", H, 0, false, false, false, SwitchRule::Cartridge,
     {{"Ram Access"}}},
    {252, "Special Functions", H, 0, true, false, false, SwitchRule::ExclusiveSet,
     {{"Lock 1"}, {"Lock 2"}, {"Lock 3"}}},
    // The device-locking dialogs of families 4 to 7.
    {138, "Special Functions - Device Locking", H, G, true, true, false, SwitchRule::Encryption,
     {{"Lock 1", 0}, {"Lock 2", 1}, {"Encryption Table"}}},
    {139, "Special Functions - Device Locking", H, G, true, true, false, SwitchRule::LockOptions,
     {{"Lock 1", 0}, {"Lock 2", 1}, {"Lock 3", 3}, {"Encryption Table"}, {"Option Register"}}},
    {140, "Special Functions - Device Locking etc", H, G, true, true, false, SwitchRule::Usual,
     {{"Lock 1", 1}, {"Lock 2", 2}}},
    {141, "Special Functions - Device Locking etc", H, 0, true, false, false, SwitchRule::SerialPair,
     {{"Lock 1"}, {"Lock 2"}, {"Lock 3"}, {"Serial Enable"}, {"Serial Disable"}}},
};
// clang-format on

// IDD 162: the labels of the variants that name their functions.
const char* const kFunctionsLockDevice[] = {"Lock Device", "Low Noise", "Auto Latch Disable",
                                            "WDT Enable", "Test Mode"};
const char* const kFunctionsRamProtect[] = {"RAM Protect", "RC Osc", "EPROM Protect"};

// IDD 187: the RAM access sizes, and the one a value no button stands for becomes.
const SwitchChoice kCartridgeChoices[] = {{1345, "512 x 4 bits", 512},
                                          {1341, "2K x 8 bits", 2048},
                                          {1342, "8K x 8 bits", 8192},
                                          {1343, "32K x 8 bits", 32768},
                                          {1344, "128K x 8 bits", 131072}};
constexpr int kCartridgeDefault = 3;

// IDD 178: the rows' controls (Unlock uses those of row 4).
constexpr SpecialRowIds kLockRangeIds[] = {{1084, 1085}, {1082, 1083}, {1020, 1075}, {1021, 1076}};

} // namespace

const SwitchDialogLayout* CSwitchSpecialDlg::FindLayout(int idd) {
    for (const SwitchDialogLayout& layout : kLayouts)
        if (layout.idd == idd)
            return &layout;
    return nullptr;
}

CSwitchSpecialDlg::CSwitchSpecialDlg(const SwitchDialogLayout& layout)
    : CSpecialDlg(layout.idd), m_layout(layout) {}

void CSwitchSpecialDlg::OnInitDialog() {
    LayOutRows();
    ApplyRule();
    LoadAutoBoxes();
    if (m_layout.rule == SwitchRule::UnlockLock && Variant() == 1 && !IsGarnet()) {
        const int locked = Controller() && Controller()->GetSpecialFlag(0);
        Row(1).autoChecked = !locked;
        Row(2).autoChecked = locked;
    }
    if (m_layout.rule == SwitchRule::Cartridge) {
        m_choicesEnabled = Row(1).autoChecked;
        m_chosen = kCartridgeDefault;
        const uint32_t value = Controller() ? Controller()->GetSpecialValue(0) : 0;
        for (size_t i = 0; i < m_choices.size(); ++i)
            if (m_choices[i].value == value)
                m_chosen = static_cast<int>(i);
        if (Controller() && m_choices[static_cast<size_t>(m_chosen)].value != value)
            Controller()->SetSpecialValue(0, m_choices[static_cast<size_t>(m_chosen)].value);
    }
    if (m_layout.tooltips)
        SetScriptTooltips();
    if (m_layout.rule == SwitchRule::LockDevice)
        RenewLockTooltip();
}

void CSwitchSpecialDlg::LayOutRows() {
    SetCaption(m_layout.caption);
    SetHelpText(IsGarnet() && m_layout.garnetHelp ? m_layout.garnetHelp : m_layout.help);
    m_centres = m_layout.centres;
    m_hasHelp = m_layout.f1;
    for (int row = 1; row <= kRows; ++row) {
        SpecialRow& r = Row(row);
        const SwitchRowLayout& layout = m_layout.rows[row - 1];
        r = SpecialRow{};
        r.visible = layout.label != nullptr;
        r.label = layout.label ? layout.label : "";
        r.progId = kSpecialRowIds[static_cast<size_t>(row - 1)].prog;
        r.autoId = kSpecialRowIds[static_cast<size_t>(row - 1)].autoBox;
    }
}

void CSwitchSpecialDlg::ApplyRule() {
    const int v = Variant();
    switch (m_layout.rule) {
    case SwitchRule::Usual:
    case SwitchRule::ConfigBytes:
    case SwitchRule::ExclusiveSet:
    case SwitchRule::SerialPair: break;
    case SwitchRule::Encryption:
        // The Vireo sets the encryption table only with Auto; the Garnet not at all.
        Row(3).progVisible = IsHalcyon();
        Row(3).visible = !IsGarnet();
        break;
    case SwitchRule::LockOptions:
        Row(5).visible = v == 2;
        if (v == 2)
            Row(5).label = "6-Clock";
        Row(4).progVisible = IsHalcyon() && v != 1 && v != 2;
        Row(4).visible = !IsGarnet() && !(IsHalcyon() && (v == 1 || v == 2));
        break;
    case SwitchRule::LockDevice:
        Row(1).progId = 35009;
        Row(1).autoId = 1074;
        Row(1).progEnabled = IsGarnet() || v != 3;
        break;
    case SwitchRule::UnlockLock:
        if (!IsGarnet() && v != 0) {
            m_manualGroup = false;
            Row(1).progVisible = Row(2).progVisible = false;
        }
        if (!IsGarnet() && v == 1)
            SetHelpText(IDS_SPECIAL_HELP_AUTO_ONLY);
        break;
    case SwitchRule::ActiveLevel: Row(2).visible = v != 0; break;
    case SwitchRule::Functions:
        Row(3).visible = v == 1 || v == 2;
        Row(4).visible = Row(5).visible = v == 0;
        for (int row = 1; row <= kRows; ++row) {
            if (v == 0 || v == 1)
                Row(row).label = kFunctionsLockDevice[row - 1];
            else if (v == 2 && row <= 3)
                Row(row).label = kFunctionsRamProtect[row - 1];
        }
        break;
    case SwitchRule::LockRange:
        for (int row = 1; row <= 4; ++row) {
            Row(row).progId = kLockRangeIds[row - 1].prog;
            Row(row).autoId = kLockRangeIds[row - 1].autoBox;
        }
        Row(1).visible = v == 1;
        if (v != 1)
            Row(2).note = "(during programming)";
        break;
    case SwitchRule::Cartridge:
        m_choices.assign(std::begin(kCartridgeChoices), std::end(kCartridgeChoices));
        break;
    }
    if (m_layout.rule == SwitchRule::ConfigBytes && IsVireo())
        Row(1).progVisible = Row(2).progVisible = false;
    if (m_layout.rule == SwitchRule::ExclusiveSet && v == 1)
        Row(3).visible = false;
}

int CSwitchSpecialDlg::ProgIndex(int row) const {
    if (IsGarnet()) {
        if (m_layout.rule == SwitchRule::LockDevice)
            return Controller() && Controller()->SpecialDevice().IsJedecOrPof() ? 1 : 0;
        return m_layout.rows[row - 1].garnetIndex;
    }
    if (m_layout.rule == SwitchRule::LockRange)
        return Variant() == 1 ? row - 1 : row - 2;
    return row - 1;
}

void CSwitchSpecialDlg::OnProg(int row) {
    if (row < 1 || row > kRows || !Row(row).visible || !Row(row).progVisible ||
        !Row(row).progEnabled)
        return;
    // The Cartridge dialog's Prog has no special behind it.
    if (m_layout.rule == SwitchRule::Cartridge)
        return;
    if (IsGarnet() && ProgIndex(row) < 0)
        return;
    CSpecialDlg::OnProg(row);
}

void CSwitchSpecialDlg::OnAuto(int row) {
    if (row < 1 || row > kRows)
        return;
    switch (m_layout.rule) {
    case SwitchRule::UnlockLock: AutoUnlockLock(row); break;
    case SwitchRule::ActiveLevel: AutoActiveLevel(row); break;
    case SwitchRule::ExclusiveSet: AutoExclusiveSet(row); break;
    case SwitchRule::Cartridge: AutoCartridge(); break;
    case SwitchRule::SerialPair: AutoSerialPair(row); break;
    case SwitchRule::LockOptions:
        // The Vireo's first lock is stored without telling the programmer.
        if (row == 1 && IsVireo() && Controller())
            Controller()->StoreSpecialFlag(0, Row(1).autoChecked);
        else
            SetAutoUsual(AutoIndex(row), Row(row).autoChecked);
        break;
    default: SetAutoUsual(AutoIndex(row), Row(row).autoChecked); break;
    }
    if (m_layout.rule == SwitchRule::LockDevice)
        RenewLockTooltip();
    RefreshIndicator();
}

void CSwitchSpecialDlg::AutoUnlockLock(int row) {
    ISpecialController* c = Controller();
    const bool pair = Variant() == 1;
    if (pair)
        Row(row == 1 ? 2 : 1).autoChecked = !Row(row).autoChecked;
    if (!c || IsGarnet())
        return;
    const bool unlock = Row(1).autoChecked, lock = Row(2).autoChecked;
    // The Vireo stores a click on "Lock Device" without telling the programmer, which learns
    // the flags with the next programming run.
    if (IsVireo() && row == 2) {
        if (pair) {
            c->StoreSpecialFlag(0, lock);
        } else {
            c->StoreSpecialFlag(0, unlock);
            c->StoreSpecialFlag(1, lock);
        }
        return;
    }
    if (pair) {
        c->SetSpecialEnable(0, lock);
    } else {
        c->SetSpecialEnable(0, unlock);
        c->SetSpecialEnable(1, lock);
    }
}

void CSwitchSpecialDlg::AutoActiveLevel(int row) {
    if (Row(row).autoChecked)
        Row(row == 1 ? 2 : 1).autoChecked = false;
    SetAutoUsual(0, Row(1).autoChecked);
    SetAutoUsual(1, Row(2).autoChecked);
}

void CSwitchSpecialDlg::AutoExclusiveSet(int row) {
    SetAutoUsual(AutoIndex(row), Row(row).autoChecked);
    if (!Row(row).autoChecked)
        return;
    for (int other = 1; other <= 3; ++other) {
        if (other == row)
            continue;
        Row(other).autoChecked = false;
        if (IsHalcyon())
            SetAutoUsual(AutoIndex(other), false);
        else if (IsVireo() && Controller())
            Controller()->StoreSpecialFlag(AutoIndex(other), 0);
    }
}

void CSwitchSpecialDlg::AutoCartridge() {
    m_choicesEnabled = Row(1).autoChecked;
    if (IsVireo() && Controller())
        Controller()->StoreSpecialFlag(0, Row(1).autoChecked);
}

void CSwitchSpecialDlg::AutoSerialPair(int row) {
    if ((row == 4 || row == 5) && Row(row).autoChecked)
        Row(row == 4 ? 5 : 4).autoChecked = false;
    if (row != 4 && row != 5) {
        SetAutoUsual(AutoIndex(row), Row(row).autoChecked);
        return;
    }
    SetAutoUsual(3, Row(4).autoChecked);
    SetAutoUsual(4, Row(5).autoChecked);
}

void CSwitchSpecialDlg::OnChoice(int choice) {
    if (choice < 0 || choice >= static_cast<int>(m_choices.size()) || !m_choicesEnabled)
        return;
    m_chosen = choice;
    if (Controller())
        Controller()->SetSpecialValue(0, m_choices[static_cast<size_t>(choice)].value);
}

void CSwitchSpecialDlg::RenewLockTooltip() {
    Row(1).progTip = "SPECIAL MANUAL 1";
    Row(1).autoTip = Format("SPECIAL AUTO 1 %s", Row(1).autoChecked ? "ON" : "OFF");
}
