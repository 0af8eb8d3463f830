#include "controllers/ui/OperationWindows.h"

#include "controllers/ui/AppendSpecWindow.h"
#include "controllers/ui/ManualProgWindow.h"
#include "controllers/ui/NeedBlankWindow.h"
#include "platform/UiServices.h"

#include <QApplication>

namespace {
CQtOperationWindows g_windows;
} // namespace

int CQtOperationWindows::RunAppendSpec(CAppendSpecDlg& dialog) {
    CAppendSpecWindow window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CQtOperationWindows::RunManualProg(CManualProgDlg& dialog) {
    CManualProgWindow window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int CQtOperationWindows::RunNeedBlank(CNeedBlankDlg& dialog) {
    CNeedBlankWindow window(dialog, QApplication::activeWindow());
    return window.exec();
}

void InstallOperationWindows() { SetOperationWindows(&g_windows); }
