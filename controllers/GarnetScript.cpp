// The Garnet controller's entry points into the script language.

#include "controllers/GarnetCtrl.h"

#include "platform/ShellState.h"

// Thin entry points that hand this controller to shared script functions; both runs use the logged
// variants, and SelectScript returns 1 whatever the selection did.
int CGarnetCtrl::ScriptFamily() const { return FAMILY_GARNET; }

int CGarnetCtrl::SelectScript() {
    SelectActiveScript(*this);
    return 1;
}

int CGarnetCtrl::RunScriptButton() { return RunScriptButtonLogged(*this); }

ScriptRunResult CGarnetCtrl::RunScript(const std::string& path) {
    return RunScriptLogged(*this, path);
}

int CGarnetCtrl::EditScript() { return EditActiveScript(*this); }
