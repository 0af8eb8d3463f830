#pragma once
// The test access port controller of IEEE 1149.1 as a device has it: sixteen states moved by
// TMS on each rising edge of TCK.

#include <cstdint>

enum JtagTapState : int {
    TAP_RESET = 0,
    TAP_IDLE,
    TAP_DRSELECT,
    TAP_DRCAPTURE,
    TAP_DRSHIFT,
    TAP_DREXIT1,
    TAP_DRPAUSE,
    TAP_DREXIT2,
    TAP_DRUPDATE,
    TAP_IRSELECT,
    TAP_IRCAPTURE,
    TAP_IRSHIFT,
    TAP_IREXIT1,
    TAP_IRPAUSE,
    TAP_IREXIT2,
    TAP_IRUPDATE,
};

class CJtagTap {
public:
    // The state after a rising edge with the given TMS.
    static int Next(int state, int tms);
    static const char* Name(int state);

    int State() const { return m_state; }
    // One rising edge; the new state.
    int Clock(int tms) { return m_state = Next(m_state, tms); }
    void Reset() { m_state = TAP_RESET; }

private:
    int m_state = TAP_RESET;
};
