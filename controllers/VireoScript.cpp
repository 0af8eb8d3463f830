// The Vireo controller's entry points into the script language.

#include "controllers/VireoCtrl.h"

#include "platform/Log.h"
#include "platform/ShellState.h"

int CVireoCtrl::ScriptFamily() const { return FAMILY_VIREO; }

int CVireoCtrl::SelectScript() {
    SelectActiveScript(*this);
    return 1;
}

int CVireoCtrl::RunScriptButton() {
    EventLog().Write("> RunScriptButton (" + m_activeScript + ")", LOG_LINE);
    RunActiveScript(*this);
    EventLog().Write("Script End", LOG_LINE);
    return 1;
}

ScriptRunResult CVireoCtrl::RunScript(const std::string& path) {
    EventLog().Write("> RunScript (" + path + ")", LOG_LINE);
    const ScriptRunResult result = RunScriptAt(*this, path);
    EventLog().Write("Script End", LOG_LINE);
    return result;
}

int CVireoCtrl::EditScript() { return EditActiveScript(*this); }
