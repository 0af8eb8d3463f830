/*
 * Runs each operation dialog as a modal window on the stack, parented to the active window, and
 * returns its result code to the caller.
 */
#include "controllers/ui/OperationDialogWindows.h"

#include "controllers/ui/AppendSpecWindow.h"
#include "controllers/ui/ManualProgWindow.h"
#include "controllers/ui/NeedBlankWindow.h"
#include "platform/UiServices.h"

#include <QApplication>

namespace {

// SetOperationDialogs gets this object's address, so it has static lifetime.
CQtOperationDialogs g_dialogs;

// Translates Qt's Accepted to IDOK and anything else to IDCANCEL.
int Result(int code) { return code == QDialog::Accepted ? IDOK : IDCANCEL; }

} // namespace

int CQtOperationDialogs::RunAppendSpec(CAppendSpecDlg& dialog) {
    CAppendSpecWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtOperationDialogs::RunManualProg(CManualProgDlg& dialog) {
    CManualProgWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtOperationDialogs::RunNeedBlank(CNeedBlankDlg& dialog) {
    CNeedBlankWindow window(dialog, QApplication::activeWindow());
    // The window ends with the model's result for the button pressed.
    return window.exec();
}

void InstallOperationDialogs() { SetOperationDialogs(&g_dialogs); }
