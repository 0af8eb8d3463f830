#pragma once
// A controller that runs scripts, for the tests of the script dialogs: it keeps its active
// script and counts what the dialogs ask of it.

#include "controllers/ScriptController.h"
#include "platform/ShellState.h"

#include <functional>
#include <string>
#include <vector>

class CFakeScriptController : public IScriptController {
public:
    int ScriptFamily() const override { return FAMILY_VIREO; }
    int ScriptModel() const override { return 1; }
    std::string& ScriptFileName() override { return name; }
    int SelectScript() override { return 1; }
    int RunScriptButton() override {
        runs.push_back(name);
        return 1;
    }
    ScriptRunResult RunScript(const std::string&) override { return {}; }
    int EditScript() override {
        edits.push_back(name);
        if (onEdit)
            onEdit();
        return 1;
    }

    std::string name;
    // The active script of each run and each edit asked for.
    std::vector<std::string> runs;
    std::vector<std::string> edits;
    std::function<void()> onEdit;
};
