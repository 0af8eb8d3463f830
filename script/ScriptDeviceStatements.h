#pragma once
// The statements that reach the controller running the script: device type, device
// operations, file defaults, programmer settings and the programmer's RAM, each for the
// families that have it. The rows are added to the interpreter's dispatch by keyword.

#include "script/ScriptHost.h"

#include <string_view>
#include <vector>

class CHostProgrammerCtrl;

std::vector<ScriptStatement> ScriptDeviceStatements(CHostProgrammerCtrl& device);
// The keywords of the device statements a family's scripts have, by its row's script language.
std::vector<std::string_view> ScriptDeviceStatementNames(int family);
