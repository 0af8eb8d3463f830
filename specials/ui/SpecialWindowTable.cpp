// The window table: IDD -> the window of a special dialog that has one of its own (see
// specials/SpecialDlg.h). The switch-shaped dialogs need no row.

#include "specials/Special18Dlg.h"
#include "specials/Special27Dlg.h"
#include "specials/Special28Dlg.h"
#include "specials/Special35Dlg.h"
#include "specials/Special9Dlg.h"
#include "specials/ui/OptionByteWindow.h"
#include "specials/ui/QtSpecialWindows.h"
#include "specials/ui/SectorLockWindow.h"
#include "specials/ui/Special31Window.h"
#include "specials/ui/Special35Window.h"
#include "specials/ui/Special40Window.h"
#include "specials/ui/Special42Window.h"
#include "specials/ui/Special46Window.h"
#include "specials/ui/TypedValueWindow.h"
#include "specials/ui/WordSpecialWindow.h"

namespace {

struct WindowRow {
    int idd;
    SpecialWindowRunner run;
};

const WindowRow kWindows[] = {
    {CSpecial9Dlg::kIdd, RunWordSpecialWindow},
    {255, RunWordSpecialWindow},
    {256, RunWordSpecialWindow},
    {261, RunWordSpecialWindow},
    {177, RunWordSpecialWindow},
    {CSpecial35Dlg::kIdd, RunSpecial35Window},
    {257, RunSpecial40Window},
    {CSpecial28Dlg::kIdd, RunOptionByteWindow},
    {CSpecial18Dlg::kIdd, RunOptionByteWindow},
    {CSpecial27Dlg::kIdd, RunOptionByteWindow},
    {258, RunSpecial42Window},
    {259, RunSpecial46Window},
    {160, RunSectorLockWindow},
    {170, RunSectorLockWindow},
    {159, RunSectorLockWindow},
    // The status byte and the 8051 special bytes.
    {161, RunWordSpecialWindow},
    {236, RunSpecial31Window},
    {146, RunTypedValueWindow},
    {163, RunTypedValueWindow},
    {165, RunTypedValueWindow},
};

} // namespace

SpecialWindowRunner FindSpecialWindow(int idd) {
    for (const WindowRow& row : kWindows)
        if (row.idd == idd)
            return row.run;
    return nullptr;
}
