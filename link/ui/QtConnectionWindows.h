#pragma once
// The connection dialogs of the program: every one that core code opens runs as its window.

#include "link/ConnectionWindows.h"

#include <functional>

class CQtConnectionWindows : public IConnectionWindows {
public:
    // closeRequest replaces the default close request, a queued close of the main window.
    explicit CQtConnectionWindows(std::function<void()> closeRequest = {})
        : m_closeRequest(std::move(closeRequest)) {}

    int RunModeSelect(CModeSelectDlg& dialog) override;
    int RunFindProg(CFindProgDlg& dialog) override;
    int RunDemoMode(CDemoModeDlg& dialog) override;
    int RunDirectComms(CDirectCommsDlg& dialog) override;
    void PostCloseRequest() override;

private:
    std::function<void()> m_closeRequest;
};

// Makes core code open the connection dialogs as windows; see CQtConnectionWindows for the
// close request.
void InstallConnectionWindows(std::function<void()> closeRequest = {});
