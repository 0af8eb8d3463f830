#pragma once
// The script language the program installs for its controllers: it runs a controller's
// script in the job report through the family's host, and opens the Select Active Script and
// Edit Script dialogs. Each family's script state lives here from run to run.

#include "controllers/ScriptController.h"
#include "script/ScriptHost.h"
#include "script/ScriptState.h"

#include <map>
#include <memory>

class CJobReportDlg;

class CScriptLanguage : public IScriptLanguage {
public:
    ScriptRunResult Run(IScriptController& controller) override;
    void Select(IScriptController& controller) override;
    int Edit(IScriptController& controller) override;
    bool IsRunning() const override { return m_running != nullptr; }
    bool StopRun() override;
    bool IsStopped() const override;
    std::string RunningScript() const override { return m_runningScript; }

    // The state a family's runs keep.
    CScriptState& StateOf(int family) { return m_states[family]; }
    // The host of the controller's family; null for a family whose scripts this version does
    // not run.
    static std::unique_ptr<IScriptHost> MakeHost(IScriptController& controller);

private:
    std::map<int, CScriptState> m_states;
    // The job report of the run in progress.
    CJobReportDlg* m_running = nullptr;
    std::string m_runningScript;
};
