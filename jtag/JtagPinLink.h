#pragma once
// The programmer's JTAG pass-through as the JTAG players see it: entered and left around a
// run, and one pin byte (JtagPinByte) per clock in between.

#include "jtag/JamTypes.h"

#include <cstdint>

class IJtagPinLink {
public:
    virtual ~IJtagPinLink() = default;
    // Enters the pass-through: 0, JAMC_LINK_REFUSED (no programmer on line) or
    // JAMC_LINK_FAILURE (the programmer did not take the command; its message shown).
    virtual int JamStart() = 0;
    // Back to command mode: 0, or JAMC_LINK_FAILURE.
    virtual int JamEnd() = 0;
    // One clock; when the byte asks for TDO (bit 2), tdo gets bit 0 of the answer. 0, or
    // JAMC_LINK_FAILURE when the byte could not be sent or the answer did not come in time.
    virtual int SendPinByte(uint8_t pins, int& tdo) = 0;
    // Sends what the link holds back (a buffering link keeps pin bytes until it is flushed or
    // an answer is awaited): before a wait, so the clocks the wait is for have happened.
    virtual int Flush() = 0;
    // The programmer was lost while nothing was clocked (a loop, a wait of the program): the
    // link says so once and stays failed. JAMC_LINK_FAILURE.
    virtual int LinkLost() { return JAMC_LINK_FAILURE; }
};
