/*
 * Runs a controller's script as a job inside the job report and tracks the one in progress. Run
 * builds the family's host, then hands the shell a callback that does the work. The running
 * pointer and script name are set only inside that callback, and StopRun and IsStopped act through
 * that pointer.
 */
#include "script/ScriptLanguage.h"

#include "controllers/SelectScriptDlg.h"
#include "platform/ForcedEnd.h"
#include "platform/Termination.h"
#include "platform/TestHold.h"
#include "script/ControllerScriptHost.h"
#include "script/EditScriptDlg.h"
#include "script/JobReportDlg.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptShell.h"

std::unique_ptr<IScriptHost> CScriptLanguage::MakeHost(IScriptController& controller) {
    CHostProgrammerCtrl* device = controller.ScriptDevice();
    if (!device || !ScriptKeywordsOf(controller.ScriptFamily()))
        return nullptr;
    return std::make_unique<CControllerScriptHost>(*device);
}

ScriptRunResult CScriptLanguage::Run(IScriptController& controller) {
    std::unique_ptr<IScriptHost> host = MakeHost(controller);
    // A program that is ending starts no job.
    if (!host || TerminationRequested())
        return {};
    const int family = controller.ScriptFamily();
    CJobReportDlg report;
    report.SetFamily(family);
    // StateOf gives a reference into a std::map, which stays good when other families are added.
    CScriptInterpreter run(*host, StateOf(family), report, ScriptShell(),
                           controller.ScriptFileName());
    ScriptShell().RunJobReport(report, [this, &run, &report, &controller] {
        // The pointer is to a local of Run, so it must be cleared before Run returns.
        m_running = &report;
        m_runningScript = controller.ScriptFileName();
        NoteScriptRunInProgress(true);
        run.RunScriptFile();
        NoteScriptRunInProgress(false);
        // A test's hook: the main thread held once a run has ended (platform/TestHold.h).
        HoldMainThreadForTest("run-ended");
        m_running = nullptr;
        m_runningScript.clear();
    });
    return run.Result();
}

bool CScriptLanguage::StopRun() {
    if (!m_running)
        return false;
    m_running->Stop();
    return true;
}

bool CScriptLanguage::IsStopped() const { return m_running && m_running->IsStopped(); }

void CScriptLanguage::Select(IScriptController& controller) {
    CSelectScriptDlg dialog(controller);
    ScriptShell().RunSelectScript(dialog);
}

int CScriptLanguage::Edit(IScriptController& controller) {
    CEditScriptDlg dialog(controller);
    // A script that fails the size check never opens the editor, and the caller gets 0.
    if (!dialog.CheckScriptSize())
        return 0;
    ScriptShell().RunEditScript(dialog);
    return 1;
}
