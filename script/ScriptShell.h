#pragma once
// What the script language asks of the program around it: its windows (the job report in
// which a script runs, the Select Active Script and Edit Script dialogs) and its recent-file
// list, which a run leaves as it found it. The program installs its Qt windows; without
// them a script runs with no window (its prompts answered with Esc) and the dialogs do not
// open.

#include <functional>

class CEditScriptDlg;
class CJobReportDlg;
class CSelectScriptDlg;

class IScriptShell {
public:
    virtual ~IScriptShell() = default;
    // Shows the job report modally; a moment after it opens it calls run, and it closes when
    // run returns.
    virtual void RunJobReport(CJobReportDlg& report, const std::function<void()>& run) = 0;
    virtual void RunSelectScript(CSelectScriptDlg& dialog) = 0;
    virtual void RunEditScript(CEditScriptDlg& dialog) = 0;
    // The recent-file list as it is before a run, and put back after it.
    virtual void KeepRecentFiles() {}
    virtual void RestoreRecentFiles() {}
};

// Installs the program's shell; returns the one before. Null: the one without windows.
IScriptShell* SetScriptShell(IScriptShell* shell);
IScriptShell& ScriptShell();
