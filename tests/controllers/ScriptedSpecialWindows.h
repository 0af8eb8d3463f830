#pragma once
// Special-function dialogs without windows: each dialog that opens is recorded with its rows
// as the window would show them, then the test's script acts on the model (clicks its Prog
// buttons and Auto boxes) before the dialog closes with Done.

#include "platform/UiServices.h"
#include "specials/SpecialDlg.h"
#include "specials/SpecialWindows.h"

#include <functional>
#include <string>
#include <vector>

class CScriptedSpecialWindows : public ISpecialWindows {
public:
    CScriptedSpecialWindows() : m_previous(SetSpecialWindows(this)) {}
    ~CScriptedSpecialWindows() override { SetSpecialWindows(m_previous); }
    CScriptedSpecialWindows(const CScriptedSpecialWindows&) = delete;
    CScriptedSpecialWindows& operator=(const CScriptedSpecialWindows&) = delete;

    struct Shown {
        int idd;
        std::string caption;
        std::vector<std::string> rows; // the visible rows' labels
    };

    int Run(CSpecialDlg& dialog) override {
        Shown shown{dialog.Idd(), dialog.Caption(), {}};
        for (int row = 1; row <= CSpecialDlg::kRows; ++row)
            if (dialog.Row(row).visible)
                shown.rows.push_back(dialog.Row(row).label);
        opened.push_back(shown);
        if (script)
            script(dialog);
        return IDOK;
    }
    void RefreshSpecialIndicator() override { ++refreshes; }

    // A click on the Auto box of a row, as the window passes it on.
    static void ClickAuto(CSpecialDlg& dialog, int row) {
        dialog.Row(row).autoChecked = !dialog.Row(row).autoChecked;
        dialog.OnAuto(row);
    }

    std::function<void(CSpecialDlg&)> script;
    std::vector<Shown> opened;
    int refreshes = 0;

private:
    ISpecialWindows* m_previous;
};
