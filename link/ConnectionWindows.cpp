/*
 * Holds the one set of windows that the dialog models run through. They fetch it anew at each
 * DoModal, so an exchange takes effect with the next dialog.
 */
#include "link/ConnectionWindows.h"

#include "link/DemoModeDlg.h"
#include "link/DirectCommsDlg.h"
#include "link/FindProgDlg.h"
#include "link/ModeSelectDlg.h"
#include "platform/UiServices.h"

namespace {

// Without windows: every dialog is left with Escape; the search needs no user and runs.
class CNoConnectionWindows : public IConnectionWindows {
public:
    int RunModeSelect(CModeSelectDlg& dialog) override {
        dialog.Cancel();
        return IDCANCEL;
    }
    int RunFindProg(CFindProgDlg& dialog) override {
        dialog.Search();
        return IDOK;
    }
    int RunDemoMode(CDemoModeDlg&) override { return IDCANCEL; }
    int RunDirectComms(CDirectCommsDlg&) override { return IDCANCEL; }
    void PostCloseRequest() override {}
};

CNoConnectionWindows g_none;
IConnectionWindows* g_windows = &g_none;

} // namespace

IConnectionWindows* SetConnectionWindows(IConnectionWindows* windows) {
    IConnectionWindows* previous = g_windows;
    // The pointer is kept without ownership, so the object must outlive its installation. It never
    // becomes null, which lets ConnectionWindows dereference it unchecked.
    g_windows = windows ? windows : &g_none;
    return previous;
}

IConnectionWindows& ConnectionWindows() { return *g_windows; }
