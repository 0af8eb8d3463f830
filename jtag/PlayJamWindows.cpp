/*
 * Keeps the installed windows in a borrowed pointer that is never null, so callers get a
 * reference, if only to one that cancels.
 */
#include "jtag/PlayJamWindows.h"

#include "platform/UiServices.h"

namespace {

class CNoPlayJamWindows : public IPlayJamWindows {
public:
    int RunPlayJam(CPlayJamDlg&) override { return IDCANCEL; }
};

CNoPlayJamWindows g_none;
IPlayJamWindows* g_windows = &g_none;

} // namespace

IPlayJamWindows* SetPlayJamWindows(IPlayJamWindows* windows) {
    IPlayJamWindows* previous = g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

IPlayJamWindows& PlayJamWindows() { return *g_windows; }
