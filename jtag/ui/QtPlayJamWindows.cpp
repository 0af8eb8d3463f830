/*
 * Runs the dialog model in a modal window and translates Qt's result into the IDOK or IDCANCEL its
 * caller expects.
 */
#include "jtag/ui/QtPlayJamWindows.h"

#include "jtag/ui/PlayJamWindow.h"
#include "platform/UiServices.h"

#include <QApplication>

namespace {
CQtPlayJamWindows g_windows;
} // namespace

int CQtPlayJamWindows::RunPlayJam(CPlayJamDlg& dialog) {
    CPlayJamWindow window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void InstallPlayJamWindows() { SetPlayJamWindows(&g_windows); }
