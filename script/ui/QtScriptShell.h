#pragma once
// The script language's windows in the program: the job report, the Select Active Script and
// Edit Script dialogs, and the main window's recent-file list that a run leaves as it was.

#include "script/ScriptShell.h"

#include <string>
#include <vector>

class CQtScriptShell : public IScriptShell {
public:
    void RunJobReport(CJobReportDlg& report, const std::function<void()>& run) override;
    void RunSelectScript(CSelectScriptDlg& dialog) override;
    void RunEditScript(CEditScriptDlg& dialog) override;
    void KeepRecentFiles() override;
    void RestoreRecentFiles() override;

private:
    std::vector<std::string> m_recentFiles;
    bool m_kept = false;
};

// Installs the script language with these windows.
void InstallScriptWindows();
