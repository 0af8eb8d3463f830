#include "script/ScriptShell.h"

#include "script/JobReportDlg.h"

namespace {

// Without windows: the run goes on at once and prompts get Esc; dialogs do not open.
class CWindowlessShell : public IScriptShell {
public:
    void RunJobReport(CJobReportDlg& report, const std::function<void()>& run) override {
        report.SetView(nullptr);
        report.Open();
        run();
    }
    void RunSelectScript(CSelectScriptDlg&) override {}
    void RunEditScript(CEditScriptDlg&) override {}
};

CWindowlessShell g_windowless;
IScriptShell* g_shell = &g_windowless;

} // namespace

IScriptShell* SetScriptShell(IScriptShell* shell) {
    IScriptShell* previous = g_shell;
    g_shell = shell ? shell : &g_windowless;
    return previous;
}

IScriptShell& ScriptShell() { return *g_shell; }
