#pragma once
// The Qt windows of the special-function dialogs: the window of each IDD from the window
// table (SpecialWindowTable.cpp), the switch-shaped window for the others, and the programmer
// bar's special indicator repainted after an Auto click.

#include "specials/SpecialWindows.h"

#include <functional>

class QWidget;

class CQtSpecialWindows : public ISpecialWindows {
public:
    int Run(CSpecialDlg& dialog) override;
    void RefreshSpecialIndicator() override;

    // What repaints the indicator; the main window gives it, as it owns the bar.
    std::function<void()> refreshIndicator;
};

// A window of its own for one special dialog: it runs the model modally over parent and
// returns IDOK or IDCANCEL.
using SpecialWindowRunner = int (*)(CSpecialDlg& dialog, QWidget* parent);
// The runner of an IDD from the window table; null for the switch-shaped window.
SpecialWindowRunner FindSpecialWindow(int idd);

// refreshIndicator repaints the programmer bar's special indicator; may be empty.
void InstallSpecialWindows(std::function<void()> refreshIndicator = {});
