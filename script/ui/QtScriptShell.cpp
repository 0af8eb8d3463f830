/*
 * Opens the script windows as modal dialogs over the active window, each living on the stack until
 * its exec returns. It also saves the recent-file list and puts it back; KeepRecentFiles must come
 * first, as RestoreRecentFiles does nothing without it.
 */
#include "script/ui/QtScriptShell.h"

#include "script/ScriptLanguage.h"
#include "script/ui/EditScriptWindow.h"
#include "script/ui/JobReportWindow.h"
#include "script/ui/SelectScriptWindow.h"
#include "ui/RecentFiles.h"

#include <QApplication>

#include <algorithm>

void CQtScriptShell::RunJobReport(CJobReportDlg& report, const std::function<void()>& run) {
    CJobReportWindow window(report, run, QApplication::activeWindow());
    window.exec();
}

void CQtScriptShell::RunSelectScript(CSelectScriptDlg& dialog) {
    CSelectScriptWindow window(dialog, QApplication::activeWindow());
    window.exec();
}

void CQtScriptShell::RunEditScript(CEditScriptDlg& dialog) {
    CEditScriptWindow window(dialog, QApplication::activeWindow());
    window.exec();
}

void CQtScriptShell::KeepRecentFiles() {
    const CRecentFiles* recent = RecentFiles();
    m_kept = recent != nullptr;
    if (m_kept)
        m_recentFiles = recent->Files();
}

void CQtScriptShell::RestoreRecentFiles() {
    CRecentFiles* recent = RecentFiles();
    if (!m_kept || !recent)
        return;
    // One saved list is restored once; a second call returns early.
    m_kept = false;
    // A copy, since Remove changes the list while the loop runs.
    const std::vector<std::string> opened = recent->Files();
    for (const std::string& path : opened)
        recent->Remove(path);
    // Added oldest first, so the newest ends in front again.
    for (auto path = m_recentFiles.rbegin(); path != m_recentFiles.rend(); ++path)
        recent->Add(*path);
}

void InstallScriptWindows(RecentFilesSource recentFiles) {
    static CQtScriptShell shell;
    // The static object keeps its address, so a repeated call only replaces the source of the
    // list.
    shell = CQtScriptShell(std::move(recentFiles));
    static CScriptLanguage language;
    SetScriptShell(&shell);
    SetScriptLanguage(&language);
}
