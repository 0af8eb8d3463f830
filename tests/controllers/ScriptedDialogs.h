#pragma once
// The dialogs of the device operations without windows: each dialog that core code opens is
// handed to the test's script, which works the model as a user would and gives the dialog's
// result. A dialog without a script is left as with Escape. The dialogs shown are counted.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/NeedBlankDlg.h"
#include "controllers/OperationDialogs.h"
#include "platform/UiServices.h"

#include <functional>

class CScriptedDialogs : public IOperationDialogs {
public:
    CScriptedDialogs() { m_previous = SetOperationDialogs(this); }
    ~CScriptedDialogs() override { SetOperationDialogs(m_previous); }
    CScriptedDialogs(const CScriptedDialogs&) = delete;
    CScriptedDialogs& operator=(const CScriptedDialogs&) = delete;

    int RunAppendSpec(CAppendSpecDlg& dialog) override {
        ++appendShown;
        return onAppend ? onAppend(dialog) : IDCANCEL;
    }
    int RunManualProg(CManualProgDlg& dialog) override {
        ++manualShown;
        if (onManual)
            onManual(dialog);
        dialog.OnOK();
        return IDOK;
    }
    int RunNeedBlank(CNeedBlankDlg& dialog) override {
        ++needBlankShown;
        return onNeedBlank ? onNeedBlank(dialog) : dialog.OnCancel();
    }

    // The user's part in each dialog; each returns the dialog's result (the manual dialog
    // is always left with Done).
    std::function<int(CAppendSpecDlg&)> onAppend;
    std::function<void(CManualProgDlg&)> onManual;
    std::function<int(CNeedBlankDlg&)> onNeedBlank;
    int appendShown = 0, manualShown = 0, needBlankShown = 0;

private:
    IOperationDialogs* m_previous = nullptr;
};
