#pragma once
// The script language's windows in the program: the job report, the Select Active Script and
// Edit Script dialogs, and the main window's recent-file list that a run leaves as it was.

#include "script/ScriptShell.h"

#include <functional>
#include <string>
#include <vector>

class CRecentFiles;

// The main window's recent-file list; null while there is no main window.
using RecentFilesSource = std::function<CRecentFiles*()>;

class CQtScriptShell : public IScriptShell {
public:
    explicit CQtScriptShell(RecentFilesSource recentFiles = {})
        : m_recentFilesOf(std::move(recentFiles)) {}

    void RunJobReport(CJobReportDlg& report, const std::function<void()>& run) override;
    void RunSelectScript(CSelectScriptDlg& dialog) override;
    void RunEditScript(CEditScriptDlg& dialog) override;
    void KeepRecentFiles() override;
    void RestoreRecentFiles() override;

private:
    CRecentFiles* RecentFiles() const { return m_recentFilesOf ? m_recentFilesOf() : nullptr; }

    RecentFilesSource m_recentFilesOf;
    std::vector<std::string> m_recentFiles;
    bool m_kept = false;
};

// Installs the script language with these windows.
void InstallScriptWindows(RecentFilesSource recentFiles);
