#pragma once
// Where the families' copies of the device statements differ: how the result of an operation
// becomes ERRORLEVEL, and what a change of device type sends and shows. One row per family.

enum class ScriptLevelRule {
    // Socket 0 alone: 1 when the programmer or the socket reported a failure.
    SingleSocket,
    // Every socket: the level of the first failing socket's code, 2 to 14.
    Gang,
};

struct ScriptFamilyRules {
    int family;
    ScriptLevelRule level;
    // The ERRORLEVEL that TYPE and AUTOKEY leave when no device type is set.
    int noTypeLevel;
    // TYPE AUTO selects the device by its signature; without it AUTO is an invalid command.
    bool typeAuto;
    // A device change reads the verify voltages and sends the script's checks again.
    bool resendAfterType;
    // TYPE shows the JTAG voltage.
    bool typeShowsJtag;
};

// The row of the family; a family without one is treated as a single-socket programmer.
const ScriptFamilyRules& ScriptRulesOf(int family);
