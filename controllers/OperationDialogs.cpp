/*
 * Keeps one shared pointer to the windows that dialog models run in, never null because g_none
 * replaces a null install.
 */
#include "controllers/OperationDialogs.h"

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/NeedBlankDlg.h"
#include "platform/UiServices.h"

namespace {

// Without windows: every dialog is left as with Escape.
class CNoOperationDialogs : public IOperationDialogs {
public:
    int RunAppendSpec(CAppendSpecDlg&) override { return IDCANCEL; }
    int RunManualProg(CManualProgDlg& dialog) override {
        dialog.OnClose();
        return IDCANCEL;
    }
    // Goes through OnCancel so that the abort flag is set along with the result.
    int RunNeedBlank(CNeedBlankDlg& dialog) override { return dialog.OnCancel(); }
};

CNoOperationDialogs g_none;
IOperationDialogs* g_dialogs = &g_none;

} // namespace

IOperationDialogs* SetOperationDialogs(IOperationDialogs* dialogs) {
    IOperationDialogs* previous = g_dialogs;
    g_dialogs = dialogs ? dialogs : &g_none;
    // Nothing is deleted here; passing the previous pointer back restores it.
    return previous;
}

IOperationDialogs& OperationDialogs() { return *g_dialogs; }
