// The device statements' rules of each family.

#include "script/ScriptFamilyRules.h"

#include "platform/ShellState.h"

namespace {

constexpr ScriptFamilyRules kFamilyRules[] = {
    {FAMILY_VIREO, ScriptLevelRule::SingleSocket, 2, true, true, true},
    {FAMILY_HALCYON, ScriptLevelRule::Gang, 1, true, true, false},
    {FAMILY_GARNET, ScriptLevelRule::SingleSocket, 2, false, false, false},
};
constexpr ScriptFamilyRules kOtherFamily = {0, ScriptLevelRule::SingleSocket, 2, true, true,
                                            false};

} // namespace

const ScriptFamilyRules& ScriptRulesOf(int family) {
    for (const ScriptFamilyRules& rules : kFamilyRules)
        if (rules.family == family)
            return rules;
    return kOtherFamily;
}
