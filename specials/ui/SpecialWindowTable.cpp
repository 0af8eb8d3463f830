// The window table: IDD -> the window of a special dialog that has one of its own (see
// specials/SpecialDlg.h). The switch-shaped dialogs need no row.

#include "specials/ui/QtSpecialWindows.h"

namespace {

struct WindowRow {
    int idd;
    SpecialWindowRunner run;
};

const WindowRow kWindows[] = {
    {0, nullptr},
};

} // namespace

SpecialWindowRunner FindSpecialWindow(int idd) {
    for (const WindowRow& row : kWindows)
        if (row.idd == idd)
            return row.run;
    return nullptr;
}
