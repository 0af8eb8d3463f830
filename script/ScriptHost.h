#pragma once
// What the interpreter needs of the family whose controller runs the script: its keyword
// table and the statements it adds to those every family shares, and the steps of a run that
// reach into the controller (its flags, the settings saved before the run and restored after
// it, the device deselected by a reset). Each family that runs scripts has one host.

#include "script/ScriptKeywords.h"
#include "script/ScriptState.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CScriptInterpreter;
class CHostProgrammerCtrl;

// A statement handler: takes the line after the keyword (empty, or starting with the blank
// that followed it) and returns 0 to go on, 1 after it reported an error (the run ends), -1
// to end the script without error.
using ScriptHandler = std::function<int(CScriptInterpreter&, std::string_view text)>;

struct ScriptStatement {
    const char* keyword; // as stored in the keyword tables ("PROGKEY")
    ScriptHandler handler;
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;

    virtual const CScriptKeywordTable& Keywords() const = 0;
    // The family's own statements; a keyword the family's table lacks is ignored.
    virtual std::vector<ScriptStatement> Statements() { return {}; }

    // The flags the controller's operations read: a script runs (no Repeat), and NOSTOP holds
    // for the statement that runs (a good result closes the report by itself).
    virtual void SetScriptRunning(bool running) = 0;
    virtual void SetNoStop(bool noStop) = 0;

    // Before the first statement: what a script may change is stored as the current settings,
    // and the run starts without a serial-number file.
    virtual void SaveSettingsForRun() = 0;
    // After the last: the serial-number file of the run closed, and the settings from before
    // the run selected and sent again.
    virtual void RestoreSettingsAfterRun() = 0;
    // The family's own start of a run, after the script state is reset.
    virtual void BeginRun(CScriptState& state) { (void)state; }
    // The controller's device, settings and commands for the device statements; null for a
    // host that offers none (the statements then stay unavailable).
    virtual CHostProgrammerCtrl* Device() { return nullptr; }

    // A reset deselects the device (code 0).
    virtual void DeselectDevice() = 0;
    // The adapter designation of the selected device.
    virtual std::string AdapterText() = 0;
    // The family keeps script copies of the programmer's checks, shown as lamps.
    virtual bool HasCheckCopies() const = 0;
    // The family shows the JTAG voltage.
    virtual bool ShowsJtagVoltage() const = 0;
    // The next serial number; false when no serial-number file is loaded.
    virtual bool NextSerialText(std::string& text) = 0;
    // IF ERRORLEVEL without " = n" holds for any ERRORLEVEL but 0, instead of being an error.
    virtual bool ErrorLevelAloneTestsNonZero() const { return false; }
};
