#pragma once
// The windows of the connection dialogs. Core code runs each dialog model through the windows
// installed here: the program installs Qt windows (link/ui/ConnectionWindows.h), tests a
// scripted fake. Without either, every dialog is cancelled as with Escape, and the search
// runs without a window.

class CDemoModeDlg;
class CDirectCommsDlg;
class CFindProgDlg;
class CModeSelectDlg;

class IConnectionWindows {
public:
    virtual ~IConnectionWindows() = default;

    // Each runs its dialog modally on the model, which holds the user's choice afterwards;
    // the result is the dialog's (IDOK, IDCANCEL).
    virtual int RunModeSelect(CModeSelectDlg& dialog) = 0;
    // Shows the dialog and, once it is visible, runs dialog.Search(); closes when it returns.
    virtual int RunFindProg(CFindProgDlg& dialog) = 0;
    virtual int RunDemoMode(CDemoModeDlg& dialog) = 0;
    virtual int RunDirectComms(CDirectCommsDlg& dialog) = 0;
    // Asks the main window to close once the current work returns (the program then ends).
    virtual void PostCloseRequest() = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IConnectionWindows* SetConnectionWindows(IConnectionWindows* windows);
IConnectionWindows& ConnectionWindows();
