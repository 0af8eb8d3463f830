#pragma once
// The statements that reach the controller running the script: device type, device
// operations, file defaults, programmer settings and the programmer's RAM, each for the
// families that have it. The rows are added to the interpreter's dispatch by keyword.

#include "script/ScriptHost.h"

#include <vector>

class CHostProgrammerCtrl;

std::vector<ScriptStatement> ScriptDeviceStatements(CHostProgrammerCtrl& device);
