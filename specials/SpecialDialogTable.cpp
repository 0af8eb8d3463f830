// The dialog table: IDD -> the model of its special dialog. A new special dialog adds its row
// here (see SpecialDlg.h). The switch-only dialogs all come from their row tables.

#include "specials/BaselineSpecialDlg.h"
#include "specials/ItemSpecialDlg.h"
#include "specials/Pic17SpecialDlg.h"
#include "specials/SectorLockDlg.h"
#include "specials/Special14Dlg.h"
#include "specials/Special15Dlg.h"
#include "specials/Special18Dlg.h"
#include "specials/Special23Dlg.h"
#include "specials/Special27Dlg.h"
#include "specials/Special28Dlg.h"
#include "specials/Special31Dlg.h"
#include "specials/Special35Dlg.h"
#include "specials/Special40Dlg.h"
#include "specials/Special40InfoDlg.h"
#include "specials/Special42Dlg.h"
#include "specials/Special46Dlg.h"
#include "specials/Special9Dlg.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialLaunch.h"
#include "specials/StatusSpecialDlg.h"
#include "specials/SwitchSpecialDlg.h"

#include <functional>

namespace {

using Factory = std::function<std::unique_ptr<CSpecialDlg>()>;

struct DialogRow {
    int idd;
    Factory create;
};

// The dialogs with models of their own (not the switch-only ones).
const DialogRow kDialogs[] = {
    {CSpecial9Dlg::kIdd, [] { return std::make_unique<CSpecial9Dlg>(); }},
    {CSpecial35Dlg::kIdd, [] { return std::make_unique<CSpecial35Dlg>(); }},
    {CSpecial28Dlg::kIdd, [] { return std::make_unique<CSpecial28Dlg>(); }},
    {CSpecial18Dlg::kIdd, [] { return std::make_unique<CSpecial18Dlg>(); }},
    {CSpecial27Dlg::kIdd, [] { return std::make_unique<CSpecial27Dlg>(); }},
    {160, [] { return std::make_unique<CSectorLockDlg>(17); }},
    {255, [] { return std::make_unique<CBaselineSpecialDlg>(255); }},
    {256, [] { return std::make_unique<CBaselineSpecialDlg>(256); }},
    {261, [] { return std::make_unique<CBaselineSpecialDlg>(261); }},
    {CPic17SpecialDlg::kIdd, [] { return std::make_unique<CPic17SpecialDlg>(); }},
    {170, [] { return std::make_unique<CSectorLockDlg>(24); }},
    {159, [] { return std::make_unique<CSectorLockDlg>(22); }},
    {CSpecial40Dlg::kIdd, [] { return std::make_unique<CSpecial40Dlg>(); }},
    {CSpecial40InfoDlg::kIdd, [] { return std::make_unique<CSpecial40InfoDlg>(); }},
    {CSpecial42Dlg::kIdd, [] { return std::make_unique<CSpecial42Dlg>(); }},
    {CSpecial46Dlg::kIdd, [] { return std::make_unique<CSpecial46Dlg>(); }},
    {188, [] { return std::make_unique<CItemSpecialDlg>(188); }},
    {253, [] { return std::make_unique<CItemSpecialDlg>(253); }},
    // The status byte and the 8051 special bytes.
    {CStatusSpecialDlg::kIdd, [] { return std::make_unique<CStatusSpecialDlg>(); }},
    {CSpecial31Dlg::kIdd, [] { return std::make_unique<CSpecial31Dlg>(); }},
    // The typed-value dialogs with a Read button.
    {CSpecial14Dlg::kIdd, [] { return std::make_unique<CSpecial14Dlg>(); }},
    {CSpecial15Dlg::kIdd, [] { return std::make_unique<CSpecial15Dlg>(); }},
    {CSpecial23Dlg::kIdd, [] { return std::make_unique<CSpecial23Dlg>(); }},
};

} // namespace

std::unique_ptr<CSpecialDlg> CreateSpecialDialog(int idd) {
    if (const SwitchDialogLayout* layout = CSwitchSpecialDlg::FindLayout(idd))
        return std::make_unique<CSwitchSpecialDlg>(*layout);
    for (const DialogRow& row : kDialogs)
        if (row.idd == idd && row.create)
            return row.create();
    return nullptr;
}
