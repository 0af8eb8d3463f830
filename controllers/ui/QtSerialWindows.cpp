#include "controllers/ui/QtSerialWindows.h"

#include "controllers/ui/NextSerialWindow.h"
#include "controllers/ui/SerialNumWindow.h"

#include <QApplication>

namespace {
CQtSerialWindows g_windows;
}

void CQtSerialWindows::RunSerialNumbering(CSerialNumDlg& model) {
    CSerialNumWindow window(model, QApplication::activeWindow());
    window.exec();
}

bool CQtSerialWindows::RunNextSerial(CSerialNumDlg& model) {
    CNextSerialWindow window(model, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

void InstallSerialWindows() { SetSerialWindows(&g_windows); }
