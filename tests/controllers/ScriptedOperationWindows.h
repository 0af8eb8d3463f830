#pragma once
// The operation dialogs without windows, for tests: each dialog opened runs its model through
// the next step scripted for it (or, with none left, is cancelled), and what was opened is
// counted. Installed for the object's lifetime.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/NeedBlankDlg.h"
#include "controllers/OperationWindows.h"
#include "platform/UiServices.h"

#include <deque>
#include <functional>

class CScriptedOperationWindows : public IOperationWindows {
public:
    using AppendStep = std::function<int(CAppendSpecDlg&)>;
    using ManualStep = std::function<void(CManualProgDlg&)>;

    CScriptedOperationWindows() { m_previous = SetOperationWindows(this); }
    ~CScriptedOperationWindows() override { SetOperationWindows(m_previous); }

    int RunAppendSpec(CAppendSpecDlg& dialog) override {
        ++appendOpened;
        dialog.OnInitDialog();
        if (append.empty())
            return IDCANCEL;
        AppendStep step = std::move(append.front());
        append.pop_front();
        return step(dialog);
    }
    int RunManualProg(CManualProgDlg& dialog) override {
        ++manualOpened;
        dialog.OnInitDialog();
        if (!manual.empty()) {
            ManualStep step = std::move(manual.front());
            manual.pop_front();
            step(dialog);
        }
        dialog.OnDone();
        return IDOK;
    }
    int RunNeedBlank(CNeedBlankDlg& dialog) override {
        ++needBlankOpened;
        dialog.OnInitDialog();
        if (onNeedBlank)
            onNeedBlank();
        const int answer = needBlank.empty() ? CNeedBlankDlg::RESULT_ABORT : needBlank.front();
        if (!needBlank.empty())
            needBlank.pop_front();
        switch (answer) {
        case CNeedBlankDlg::RESULT_OK: return dialog.OnOK();
        case CNeedBlankDlg::RESULT_IGNORE: return dialog.OnIgnore();
        default: return dialog.OnCancel();
        }
    }

    // Fills the append dialog's fields as typed, then presses Program (OK) when the model
    // lets the dialog close; otherwise Cancel.
    static AppendStep Typed(uint32_t deviceFrom, uint32_t deviceTo, uint32_t fileFrom) {
        return [=](CAppendSpecDlg& dialog) {
            dialog.OnChange(CAppendSpecDlg::DEVICE_FROM, Hex(deviceFrom));
            dialog.OnChange(CAppendSpecDlg::DEVICE_TO, Hex(deviceTo));
            dialog.OnChange(CAppendSpecDlg::FILE_FROM, Hex(fileFrom));
            return dialog.OnOK() ? IDOK : IDCANCEL;
        };
    }

    std::deque<AppendStep> append;
    std::deque<ManualStep> manual;
    std::deque<int> needBlank;
    // Called while Need Blank Device is shown (the user changes the device in the socket).
    std::function<void()> onNeedBlank;
    int appendOpened = 0;
    int manualOpened = 0;
    int needBlankOpened = 0;

private:
    static std::string Hex(uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    IOperationWindows* m_previous = nullptr;
};
