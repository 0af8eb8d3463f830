/*
 * Moves the TAP by table lookup: the current state picks the row and TMS the column.
 */
#include "emulator/JtagTap.h"

namespace {

struct TapTransition {
    const char* name;
    int onTms0;
    int onTms1;
};

// Rows are indexed by the JtagTapState values, so both must keep the same order. Five clocks with
// TMS high lead to reset from any state; from Shift-DR they pass Exit1-DR, Update-DR and the two
// selects.
constexpr TapTransition kTransitions[16] = {
    {"Test-Logic-Reset", TAP_IDLE, TAP_RESET},       {"Run-Test/Idle", TAP_IDLE, TAP_DRSELECT},
    {"Select-DR-Scan", TAP_DRCAPTURE, TAP_IRSELECT}, {"Capture-DR", TAP_DRSHIFT, TAP_DREXIT1},
    {"Shift-DR", TAP_DRSHIFT, TAP_DREXIT1},          {"Exit1-DR", TAP_DRPAUSE, TAP_DRUPDATE},
    {"Pause-DR", TAP_DRPAUSE, TAP_DREXIT2},          {"Exit2-DR", TAP_DRSHIFT, TAP_DRUPDATE},
    {"Update-DR", TAP_IDLE, TAP_DRSELECT},           {"Select-IR-Scan", TAP_IRCAPTURE, TAP_RESET},
    {"Capture-IR", TAP_IRSHIFT, TAP_IREXIT1},        {"Shift-IR", TAP_IRSHIFT, TAP_IREXIT1},
    {"Exit1-IR", TAP_IRPAUSE, TAP_IRUPDATE},         {"Pause-IR", TAP_IRPAUSE, TAP_IREXIT2},
    {"Exit2-IR", TAP_IRSHIFT, TAP_IRUPDATE},         {"Update-IR", TAP_IDLE, TAP_DRSELECT},
};

} // namespace

// A state outside the table becomes reset instead of indexing past it.
int CJtagTap::Next(int state, int tms) {
    if (state < TAP_RESET || state > TAP_IRUPDATE)
        return TAP_RESET;
    return tms ? kTransitions[state].onTms1 : kTransitions[state].onTms0;
}

const char* CJtagTap::Name(int state) {
    return state >= TAP_RESET && state <= TAP_IRUPDATE ? kTransitions[state].name : "";
}
