#include "specials/ui/QtSpecialWindows.h"

#include "platform/UiServices.h"
#include "specials/SpecialDlg.h"
#include "specials/ui/SpecialWindow.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QApplication>

namespace {
CQtSpecialWindows g_windows;
} // namespace

int CQtSpecialWindows::Run(CSpecialDlg& dialog) {
    QWidget* parent = QApplication::activeWindow();
    if (SpecialWindowRunner runner = FindSpecialWindow(dialog.Idd()))
        return runner(dialog, parent);
    CSpecialWindow window(dialog, parent);
    InstallSpecialHelpKey(window, dialog);
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CQtSpecialWindows::RefreshSpecialIndicator() {
    if (refreshIndicator)
        refreshIndicator();
}

void InstallSpecialWindows(std::function<void()> refreshIndicator) {
    g_windows.refreshIndicator = std::move(refreshIndicator);
    SetSpecialWindows(&g_windows);
}
