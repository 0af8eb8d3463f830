#include "script/ScriptLanguage.h"

#include "controllers/GarnetCtrl.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/SelectScriptDlg.h"
#include "controllers/VireoCtrl.h"
#include "platform/ShellState.h"
#include "platform/Termination.h"
#include "script/EditScriptDlg.h"
#include "script/GarnetScriptHost.h"
#include "script/HalcyonScriptHost.h"
#include "script/JobReportDlg.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptShell.h"
#include "script/VireoScriptHost.h"

std::unique_ptr<IScriptHost> CScriptLanguage::MakeHost(IScriptController& controller) {
    switch (controller.ScriptFamily()) {
    case FAMILY_VIREO:
        if (auto* vireo = dynamic_cast<CVireoCtrl*>(&controller))
            return std::make_unique<CVireoScriptHost>(*vireo);
        break;
    case FAMILY_HALCYON:
        if (auto* halcyon = dynamic_cast<CHalcyonCtrl*>(&controller))
            return std::make_unique<CHalcyonScriptHost>(*halcyon);
        break;
    case FAMILY_GARNET:
        if (auto* garnet = dynamic_cast<CGarnetCtrl*>(&controller))
            return std::make_unique<CGarnetScriptHost>(*garnet);
        break;
    default: break;
    }
    return nullptr;
}

ScriptRunResult CScriptLanguage::Run(IScriptController& controller) {
    std::unique_ptr<IScriptHost> host = MakeHost(controller);
    // A program that is ending starts no job.
    if (!host || TerminationRequested())
        return {};
    const int family = controller.ScriptFamily();
    CJobReportDlg report;
    report.SetFamily(family);
    CScriptInterpreter run(*host, StateOf(family), report, ScriptShell(),
                           controller.ScriptFileName());
    ScriptShell().RunJobReport(report, [this, &run, &report] {
        m_running = &report;
        run.RunScriptFile();
        m_running = nullptr;
    });
    return run.Result();
}

bool CScriptLanguage::StopRun() {
    if (!m_running)
        return false;
    m_running->Stop();
    return true;
}

void CScriptLanguage::Select(IScriptController& controller) {
    CSelectScriptDlg dialog(controller);
    ScriptShell().RunSelectScript(dialog);
}

int CScriptLanguage::Edit(IScriptController& controller) {
    CEditScriptDlg dialog(controller);
    if (!dialog.CheckScriptSize())
        return 0;
    ScriptShell().RunEditScript(dialog);
    return 1;
}
