#pragma once
// The connection dialogs for tests: each Mode Selection and Demo Mode Selection dialog is
// answered by the next scripted action (none left: Abort in Mode Selection, Escape in Demo
// Mode Selection), the search runs at once, and what each dialog showed when it opened is
// kept.

#include "link/ConnectionWindows.h"
#include "link/DemoModeDlg.h"
#include "link/DirectCommsDlg.h"
#include "link/FindProgDlg.h"
#include "link/ModeSelectDlg.h"
#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CScriptedConnectionWindows : public IConnectionWindows {
public:
    using ModeAction = std::function<void(CModeSelectDlg&)>;
    using DemoAction = std::function<void(CDemoModeDlg&)>;
    // Leaves the radios as the dialog opened them.
    static constexpr int kAsOpened = -2;

    CScriptedConnectionWindows() { m_previous = SetConnectionWindows(this); }
    ~CScriptedConnectionWindows() override { SetConnectionWindows(m_previous); }

    // Checks the radio (unless kAsOpened) and presses the button of the mode (4: Abort).
    static ModeAction Press(int mode, int radio = kAsOpened) {
        return [mode, radio](CModeSelectDlg& dialog) {
            if (radio != kAsOpened)
                dialog.CheckRadio(radio);
            if (mode == 4)
                dialog.Abort();
            else
                dialog.Choose(mode);
        };
    }
    // Leaves Mode Selection with Escape.
    static ModeAction Escape() {
        return [](CModeSelectDlg& dialog) { dialog.Cancel(); };
    }

    int RunModeSelect(CModeSelectDlg& dialog) override {
        modeSelectShown.push_back(dialog);
        events.push_back("mode selection");
        if (modeSelect.empty()) {
            dialog.Abort();
            return IDCANCEL;
        }
        ModeAction action = std::move(modeSelect.front());
        modeSelect.pop_front();
        action(dialog);
        return IDOK;
    }
    int RunFindProg(CFindProgDlg& dialog) override {
        events.push_back("looking on " + dialog.GetPortName());
        dialog.Search();
        return IDOK;
    }
    int RunDemoMode(CDemoModeDlg& dialog) override {
        events.push_back("demo mode selection");
        if (demoMode.empty())
            return IDCANCEL;
        DemoAction action = std::move(demoMode.front());
        demoMode.pop_front();
        action(dialog);
        return IDOK;
    }
    int RunDirectComms(CDirectCommsDlg& dialog) override {
        events.push_back("direct comms");
        if (directComms)
            directComms(dialog);
        return IDOK;
    }
    void PostCloseRequest() override { ++closeRequests; }

    std::deque<ModeAction> modeSelect;
    std::deque<DemoAction> demoMode;
    std::function<void(CDirectCommsDlg&)> directComms;

    // The Mode Selection dialogs as they opened.
    std::vector<CModeSelectDlg> modeSelectShown;
    // Every dialog in the order shown; the search as "looking on <port name>".
    std::vector<std::string> events;
    int closeRequests = 0;

private:
    IConnectionWindows* m_previous = nullptr;
};
