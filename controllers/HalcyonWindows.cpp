/*
 * Keeps one pointer to the installed dialog windows, never null: it starts at a built-in object
 * that cancels every dialog and goes back to it when null is installed. Installed windows stay the
 * caller's and must outlive their use.
 */
#include "controllers/HalcyonWindows.h"

#include "platform/UiServices.h"

namespace {

// Without windows every dialog is left with Cancel.
class CNoHalcyonWindows : public IHalcyonWindows {
public:
    int RunUploadData(CUploadDataDlg&) override { return IDCANCEL; }
    int RunRamBuffer(CRamBufferDlg&) override { return IDCANCEL; }
    int RunSendData(CSendDataDlg&) override { return IDCANCEL; }
};

CNoHalcyonWindows g_none;
IHalcyonWindows* g_windows = &g_none;

} // namespace

IHalcyonWindows* SetHalcyonWindows(IHalcyonWindows* windows) {
    IHalcyonWindows* previous = g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

IHalcyonWindows& HalcyonWindows() { return *g_windows; }
