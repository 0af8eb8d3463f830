// The Halcyon controller's entry points into the script language.

#include "controllers/HalcyonCtrl.h"

#include "platform/ShellState.h"

int CHalcyonCtrl::ScriptFamily() const { return FAMILY_HALCYON; }

int CHalcyonCtrl::SelectScript() {
    SelectActiveScript(*this);
    return 1;
}

// Hands this controller to the shared runner and passes on its result; RunScript does the same for
// a script given by its path.
int CHalcyonCtrl::RunScriptButton() { return RunScriptButtonLogged(*this); }

ScriptRunResult CHalcyonCtrl::RunScript(const std::string& path) {
    return RunScriptLogged(*this, path);
}

int CHalcyonCtrl::EditScript() { return EditActiveScript(*this); }
