/*
 * Holds the installed dialog windows behind a pointer that is never null, so callers need no
 * check. It starts at a default object that cancels every dialog.
 */
#include "devices/DeviceWindows.h"

#include "platform/UiServices.h"

namespace {

class CNoDeviceWindows : public IDeviceWindows {
public:
    int RunTypeSelection(CDeviceTypeDlg&) override { return IDCANCEL; }
    int RunTypeByCode(CTypeByCodeDlg&) override { return IDCANCEL; }
    int RunFavourites(CFavouritesDlg&) override { return IDCANCEL; }
    int RunTypeBySignature(CTypeBySigDlg&) override { return IDCANCEL; }
};

CNoDeviceWindows g_none;
IDeviceWindows* g_windows = &g_none;

} // namespace

// The pointer is kept without ownership, so the object must outlive its installation.
IDeviceWindows* SetDeviceWindows(IDeviceWindows* windows) {
    IDeviceWindows* previous = g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

IDeviceWindows& DeviceWindows() { return *g_windows; }
