#include "controllers/ui/QtHalcyonWindows.h"

#include "controllers/ui/RamBufferWindow.h"
#include "controllers/ui/SendDataWindow.h"
#include "controllers/ui/UploadDataWindow.h"
#include "platform/UiServices.h"

#include <QApplication>

namespace {

CQtHalcyonWindows g_windows;

int Result(int code) { return code == QDialog::Accepted ? IDOK : IDCANCEL; }

} // namespace

int CQtHalcyonWindows::RunUploadData(CUploadDataDlg& dialog) {
    CUploadDataWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtHalcyonWindows::RunRamBuffer(CRamBufferDlg& dialog) {
    CRamBufferWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtHalcyonWindows::RunSendData(CSendDataDlg& dialog) {
    CSendDataWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

void InstallHalcyonWindows() { SetHalcyonWindows(&g_windows); }
