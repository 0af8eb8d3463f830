// The Vireo controller's entry points into the script language.

#include "controllers/VireoCtrl.h"

#include "platform/ShellState.h"

int CVireoCtrl::ScriptFamily() const { return FAMILY_VIREO; }

int CVireoCtrl::SelectScript() {
    SelectActiveScript(*this);
    return 1;
}

int CVireoCtrl::RunScriptButton() { return RunScriptButtonLogged(*this); }

ScriptRunResult CVireoCtrl::RunScript(const std::string& path) {
    return RunScriptLogged(*this, path);
}

int CVireoCtrl::EditScript() { return EditActiveScript(*this); }
