#include "controllers/OperationWindows.h"

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/NeedBlankDlg.h"
#include "platform/UiServices.h"

namespace {

// Without windows: nothing is appended, no location programmed, and a device that is not
// blank is not programmed.
class CNoOperationWindows : public IOperationWindows {
public:
    int RunAppendSpec(CAppendSpecDlg&) override { return IDCANCEL; }
    int RunManualProg(CManualProgDlg&) override { return IDCANCEL; }
    int RunNeedBlank(CNeedBlankDlg& dialog) override {
        dialog.OnInitDialog();
        return dialog.OnCancel();
    }
};

CNoOperationWindows g_none;
IOperationWindows* g_windows = &g_none;

} // namespace

IOperationWindows* SetOperationWindows(IOperationWindows* windows) {
    IOperationWindows* previous = g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

IOperationWindows& OperationWindows() { return *g_windows; }

int CNeedBlankDlg::DoModal() { return OperationWindows().RunNeedBlank(*this); }
