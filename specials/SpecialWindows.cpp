#include "specials/SpecialWindows.h"

#include "platform/UiServices.h"

namespace {

class CNoSpecialWindows : public ISpecialWindows {
public:
    int Run(CSpecialDlg&) override { return IDCANCEL; }
};

CNoSpecialWindows g_none;
ISpecialWindows* g_windows = &g_none;

} // namespace

ISpecialWindows* SetSpecialWindows(ISpecialWindows* windows) {
    ISpecialWindows* previous = g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

ISpecialWindows& SpecialWindows() { return *g_windows; }
