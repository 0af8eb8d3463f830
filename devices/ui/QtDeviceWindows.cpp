/*
 * Puts Qt windows behind the dialog calls of the core. Each override only picks the window class;
 * one template builds it over the model, runs it modally and turns the outcome into IDOK or
 * IDCANCEL.
 */
#include "devices/ui/QtDeviceWindows.h"

#include "devices/ui/DeviceTypeWindow.h"
#include "devices/ui/FavouritesWindow.h"
#include "devices/ui/TypeByCodeWindow.h"
#include "devices/ui/TypeBySigWindow.h"
#include "platform/UiServices.h"

#include <QApplication>

namespace {

CQtDeviceWindows g_windows;

// The window lives on the stack for this one call, while the model is the caller's and outlives
// it.
template <class Window, class Model> int Run(Model& model) {
    Window window(model, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace

int CQtDeviceWindows::RunTypeSelection(CDeviceTypeDlg& model) {
    return Run<CDeviceTypeWindow>(model);
}
int CQtDeviceWindows::RunTypeByCode(CTypeByCodeDlg& dialog) {
    return Run<CTypeByCodeWindow>(dialog);
}
int CQtDeviceWindows::RunFavourites(CFavouritesDlg& dialog) {
    return Run<CFavouritesWindow>(dialog);
}
int CQtDeviceWindows::RunTypeBySignature(CTypeBySigDlg& dialog) {
    return Run<CTypeBySigWindow>(dialog);
}

// Passes the address of an object with static lifetime, so nobody has to delete it.
void InstallDeviceWindows() { SetDeviceWindows(&g_windows); }
