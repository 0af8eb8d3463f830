#pragma once
// The script language as the controllers reach it. A controller that runs scripts (Vireo,
// Halcyon, Garnet) is an IScriptController: it keeps its active script and offers the entry
// points of the main window's script commands, which it writes with the helpers below. The
// language itself (script/) is installed by the program; without it no script runs.

#include <string>

class CHostProgrammerCtrl;

// How a run of a script ended.
enum class ScriptEnd {
    NotStarted, // nothing ran: no file, a document left open, no language installed
    Completed,  // it ran to the end of the script
    Exited,     // EXIT, or another statement ended it without error
    Failed,     // a statement reported an error, or the script ended inside a condition
    Aborted,    // the operator aborted it
};

struct ScriptRunResult {
    ScriptEnd end = ScriptEnd::NotStarted;
    int errorLevel = 0; // the script's ERRORLEVEL when the run ended
};

// The status a shell sees when the program ran a script from its command line: 0 the script
// ended without error and with ERRORLEVEL 0; 1 it ended without error but with another
// ERRORLEVEL (its last operation failed); 2 it could not start, or an error ended it; 3 the
// operator aborted it.
int ScriptExitStatus(const ScriptRunResult& result);

class IScriptController {
public:
    virtual ~IScriptController() = default;
    // 1 Vireo, 2 Halcyon, 3 Garnet.
    virtual int ScriptFamily() const = 0;
    // What the Select Active Script dialog is told besides the family: 1 for the Vireo, the
    // programmer model for the others.
    virtual int ScriptModel() const = 0;
    // The active script's path; empty when none is selected.
    virtual std::string& ScriptFileName() = 0;
    // The controller the device statements work on; null for one that offers none.
    virtual CHostProgrammerCtrl* ScriptDevice() { return nullptr; }

    // The Select Active Script dialog; 1.
    virtual int SelectScript() = 0;
    // The active script in the job report; 1.
    virtual int RunScriptButton() = 0;
    // The file at the path in the job report; the active script stays as it was.
    virtual ScriptRunResult RunScript(const std::string& path) = 0;
    // The Edit Script dialog on the active script; 0 when the file was refused before the
    // dialog opened.
    virtual int EditScript() = 0;
};

class IScriptLanguage {
public:
    virtual ~IScriptLanguage() = default;
    // Runs the controller's active script in the job report.
    virtual ScriptRunResult Run(IScriptController& controller) = 0;
    virtual void Select(IScriptController& controller) = 0;
    virtual int Edit(IScriptController& controller) = 0;
    // A run is in progress.
    virtual bool IsRunning() const { return false; }
    // Ends the run in progress for good, as Abort does, with no prompt shown any more (the
    // program is to end, or the run's starter has gone); false when none runs.
    virtual bool StopRun() { return false; }
    // The run in progress was stopped for good: nobody waits for its questions.
    virtual bool IsStopped() const { return false; }
    // The path of the script the run in progress runs; empty when none runs.
    virtual std::string RunningScript() const { return {}; }
};

// Installs the language; returns the one before. Null: none.
IScriptLanguage* SetScriptLanguage(IScriptLanguage* language);
IScriptLanguage* GetScriptLanguage();

// The family-independent part of every controller's entry points.
ScriptRunResult RunActiveScript(IScriptController& controller);
ScriptRunResult RunScriptAt(IScriptController& controller, const std::string& path);
void SelectActiveScript(IScriptController& controller);
int EditActiveScript(IScriptController& controller);
// The Run Script button's run of the active script and the command line's run of a file,
// each between its lines in the event log.
int RunScriptButtonLogged(IScriptController& controller);
ScriptRunResult RunScriptLogged(IScriptController& controller, const std::string& path);
// The main window's Run Script command: the active script, or the Select Active Script
// dialog when none is selected.
void RunScriptCommand(IScriptController& controller);
