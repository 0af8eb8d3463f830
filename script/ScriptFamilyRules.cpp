// The device statements' rules of each family.

#include "script/ScriptFamilyRules.h"

const ScriptFamilyRules& ScriptRulesOf(int family) { return FamilyRow(family).script; }
