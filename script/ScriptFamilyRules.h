#pragma once
// Where the families' copies of the device statements differ: how the result of an operation
// becomes ERRORLEVEL, and what a change of device type sends and shows. The rules are a
// column of each family's row (platform/ProgrammerFamilies.h).

#include "platform/ProgrammerFamilies.h"

// The rules of the family; a family without rules of its own is treated as a single-socket
// programmer.
const ScriptFamilyRules& ScriptRulesOf(int family);
