#include "specials/SpecialLaunch.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"
#include "specials/SpecialController.h"
#include "specials/SpecialDefaults.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialMessages.h"

#include <cstddef>

namespace {

struct LaunchRow {
    int family;
    // The dialog by programmer family's column (ProgrammerFamilies.h): the Vireo's, the
    // Halcyon's and the Garnet's; 0 for none.
    std::array<int, kFamilyColumns> dialogs;
};

// A special family's dialogs, one for every column.
template <typename... Idd> constexpr auto Dialogs(Idd... idd) { return ByColumn<int>(idd...); }

// Special family -> dialog of each programmer family's column. Families missing here open
// nothing anywhere.
constexpr LaunchRow kLaunch[] = {
    {1, Dialogs(188, 132, 132)}, {2, Dialogs(135, 135, 135)},  {3, Dialogs(136, 136, 0)},
    {4, Dialogs(138, 138, 138)}, {5, Dialogs(139, 139, 139)},  {6, Dialogs(140, 140, 140)},
    {7, Dialogs(141, 141, 0)},   {8, Dialogs(255, 261, 0)},    {9, Dialogs(169, 169, 0)},
    {30, Dialogs(169, 169, 0)},  {10, Dialogs(256, 256, 0)},   {11, Dialogs(145, 145, 145)},
    {12, Dialogs(153, 153, 0)},  {13, Dialogs(154, 154, 0)},   {14, Dialogs(146, 146, 0)},
    {15, Dialogs(163, 0, 163)},  {16, Dialogs(161, 161, 0)},   {17, Dialogs(160, 160, 0)},
    {18, Dialogs(164, 0, 0)},    {19, Dialogs(253, 155, 155)}, {20, Dialogs(156, 156, 0)},
    {21, Dialogs(162, 162, 0)},  {22, Dialogs(159, 159, 0)},   {23, Dialogs(165, 165, 0)},
    {24, Dialogs(170, 170, 0)},  {25, Dialogs(177, 177, 0)},   {26, Dialogs(178, 178, 0)},
    {27, Dialogs(142, 0, 0)},    {28, Dialogs(184, 0, 0)},     {29, Dialogs(187, 0, 0)},
    {31, Dialogs(236, 236, 0)},  {32, Dialogs(188, 0, 0)},     {34, Dialogs(252, 252, 0)},
    {35, Dialogs(207, 207, 0)},  {36, Dialogs(253, 0, 0)},     {39, Dialogs(188, 0, 0)},
    {40, Dialogs(257, 264, 0)},  {42, Dialogs(258, 0, 0)},     {43, Dialogs(253, 0, 0)},
    {45, Dialogs(188, 0, 0)},    {46, Dialogs(259, 259, 0)},   {47, Dialogs(188, 0, 0)},
    {48, Dialogs(188, 0, 0)},    {51, Dialogs(253, 0, 0)},
};

} // namespace

int SpecialDialogFor(int programmerFamily, int specialFamily) {
    for (const LaunchRow& row : kLaunch) {
        if (row.family != specialFamily)
            continue;
        const FamilyColumn column = FamilyRow(programmerFamily).specialColumn;
        return column == COLUMN_NONE ? 0 : row.dialogs[static_cast<size_t>(column)];
    }
    return 0;
}

int RunSpecialCommand(ISpecialController& controller, bool demoAllowed, bool* examined) {
    const int mode = GetConnectionMode();
    if (mode != CONNECTION_ONLINE && !(demoAllowed && mode == CONNECTION_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    CDeviceTypeDlg& device = controller.SpecialDevice();
    if (!device.IsTypeSet()) {
        ErrorBox(IDS_SPECIAL_NO_TYPE);
        return 0;
    }
    if (examined)
        *examined = true;
    const int family = device.GetDeviceInfo().Family;
    if (family == 0) {
        ErrorBox(IDS_SPECIAL_INAPPROPRIATE);
        return 0;
    }
    // Family 40 variants past the known layouts have no addresses for their fuse data.
    uint32_t eeprom = 0;
    if (family == 40 && !Family40Eeprom(device.GetDeviceInfo().Variant, eeprom)) {
        ErrorBox(IDS_SPECIAL_VARIANT_UNSUPPORTED);
        return 0;
    }
    const int idd = SpecialDialogFor(controller.SpecialFamily(), family);
    return idd ? LaunchSpecialDialog(controller, idd) : 0;
}

int LaunchSpecialDialog(ISpecialController& controller, int idd) {
    std::unique_ptr<CSpecialDlg> dialog = CreateSpecialDialog(idd);
    if (!dialog) {
        ErrorBox(IDS_SPECIAL_DIALOG_MISSING);
        return 0;
    }
    dialog->SetDialogOwner(&controller);
    dialog->SetDialogKind(
        CSpecialDlg::KindOfColumn(FamilyRow(controller.SpecialFamily()).specialColumn));
    dialog->SetDialogVariant(controller.SpecialDevice().GetDeviceInfo().Variant);
    dialog->OnLaunch();
    dialog->DoModal();
    dialog->OnClosed();
    return 1;
}
