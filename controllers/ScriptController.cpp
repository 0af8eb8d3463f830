/*
 * Hands a controller's script commands to the one script language installed in a file-wide
 * pointer, which this code stores but does not delete. With no language, a run gives the default
 * result, NotStarted with ERRORLEVEL 0, and selecting or editing does nothing. The language gets
 * no path: it works on the controller's active script name, so running another file means changing
 * that name for the length of the run.
 */
#include "controllers/ScriptController.h"

#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"

namespace {
IScriptLanguage* g_language = nullptr;
}

int ScriptExitStatus(const ScriptRunResult& result) {
    switch (result.end) {
    case ScriptEnd::Completed:
    // An ERRORLEVEL of 5 gives status 1, not 5.
    case ScriptEnd::Exited: return result.errorLevel == 0 ? 0 : 1;
    case ScriptEnd::Aborted: return 3;
    case ScriptEnd::NotStarted:
    case ScriptEnd::Failed: break;
    }
    // NotStarted and Failed come here, as would a value outside the enum.
    return 2;
}

IScriptLanguage* SetScriptLanguage(IScriptLanguage* language) {
    IScriptLanguage* previous = g_language;
    g_language = language;
    return previous;
}

IScriptLanguage* GetScriptLanguage() { return g_language; }

ScriptRunResult RunActiveScript(IScriptController& controller) {
    return g_language ? g_language->Run(controller) : ScriptRunResult{};
}

ScriptRunResult RunScriptAt(IScriptController& controller, const std::string& path) {
    // A reference into the controller, so the assignment below changes what the language runs, and
    // only the copy can bring the old name back.
    std::string& active = controller.ScriptFileName();
    const std::string kept = active;
    active = path;
    const ScriptRunResult result = RunActiveScript(controller);
    active = kept;
    return result;
}

void SelectActiveScript(IScriptController& controller) {
    if (g_language)
        g_language->Select(controller);
}

int EditActiveScript(IScriptController& controller) {
    return g_language ? g_language->Edit(controller) : 0;
}

void RunScriptCommand(IScriptController& controller) {
    if (controller.ScriptFileName().empty())
        controller.SelectScript();
    else
        controller.RunScriptButton();
}

namespace {

// Only a family whose row says so writes its script runs to the event log.
void LogScriptLine(const IScriptController& controller, const std::string& line) {
    if (FamilyRow(controller.ScriptFamily()).script.logsRuns)
        EventLog().Write(line, LOG_LINE);
}

} // namespace

int RunScriptButtonLogged(IScriptController& controller) {
    LogScriptLine(controller, "> RunScriptButton (" + controller.ScriptFileName() + ")");
    // The run's outcome is dropped: the button's caller gets 1 even when the script failed.
    RunActiveScript(controller);
    LogScriptLine(controller, "Script End");
    return 1;
}

ScriptRunResult RunScriptLogged(IScriptController& controller, const std::string& path) {
    LogScriptLine(controller, "> RunScript (" + path + ")");
    const ScriptRunResult result = RunScriptAt(controller, path);
    LogScriptLine(controller, "Script End");
    return result;
}
