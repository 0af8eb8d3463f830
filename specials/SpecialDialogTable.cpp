// The dialog table: IDD -> the model of its special dialog. A new special dialog adds its row
// here (see SpecialDlg.h). The switch-only dialogs all come from their row tables.

#include "specials/ItemSpecialDlg.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialLaunch.h"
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
    {188, [] { return std::make_unique<CItemSpecialDlg>(188); }},
    {253, [] { return std::make_unique<CItemSpecialDlg>(253); }},
};

} // namespace

std::unique_ptr<CSpecialDlg> CreateSpecialDialog(int idd) {
    if (const SwitchDialogSpec* spec = CSwitchSpecialDlg::FindSpec(idd))
        return std::make_unique<CSwitchSpecialDlg>(*spec);
    for (const DialogRow& row : kDialogs)
        if (row.idd == idd && row.create)
            return row.create();
    return nullptr;
}
