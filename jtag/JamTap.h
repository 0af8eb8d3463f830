#pragma once
// The player's model of the chain's test access port: the TAP state, the stop states after
// scans, the padding bits before and after the target device, and the IR and DR scans that
// turn into single clocks through the host. Long scans and waits ask the host now and then
// whether to go on; a scan stopped there leaves the TAP where the end of the run resets it.

#include "jtag/JamHost.h"

#include <cstdint>
#include <string>
#include <vector>

class CJamTap {
public:
    explicit CJamTap(IJamHost& host) : m_host(host) {}

    void JamInitJtag();
    int JamSetDrstopState(int state);
    int JamSetIrstopState(int state);
    int JamSetDrPreamble(int32_t count, int32_t start, const uint32_t* data);
    int JamSetDrPostamble(int32_t count, int32_t start, const uint32_t* data);
    int JamSetIrPreamble(int32_t count, int32_t start, const uint32_t* data);
    int JamSetIrPostamble(int32_t count, int32_t start, const uint32_t* data);
    // Five clocks with TMS 1, one with TMS 0: the TAP rests in IDLE.
    int JamJtagResetIdle();
    int JamGotoJtagState(int target);
    // The state named exactly so, or -1.
    static int JamGetJtagStateFromName(const std::string& name);
    static const char* GetStateName(int state);
    // The state one clock with the given TMS leads to.
    static int NextState(int state, int tms);
    int JamDoWaitCycles(int32_t cycles, int waitState);
    int JamDoWaitMicroseconds(int32_t microseconds, int waitState);
    // Scans of count bits from the data's bit start on; a scan with no bit to shift (count
    // below 0, or nothing at all with the padding) is refused with 11.
    int JamDoIrscan(int32_t count, const uint32_t* data, int32_t start);
    int JamSwapIr(int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
                  int32_t captureStart);
    int JamDoDrscan(int32_t count, const uint32_t* data, int32_t start);
    int JamSwapDr(int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
                  int32_t captureStart);
    // At the end of a run: with the reset flag and a known state, the TAP is left in IDLE.
    int JamFreeJtagPadding(int reset);

    int GetState() const { return m_state; }

    // Scans and waits look for the operator's Abort after this many clocks.
    static constexpr int32_t kClocksBetweenPolls = 256;

private:
    struct Padding {
        int32_t length = 0;
        std::vector<uint32_t> bits;
    };

    int Clock(int tms, int tdi, bool read, int* tdo);
    // The host's answer whether to go on, asked before every kClocksBetweenPolls-th clock.
    int PollNow(int32_t clock);
    static int SetPadding(Padding& padding, int32_t count, int32_t start, const uint32_t* data);
    int Scan(bool ir, int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
             int32_t captureStart);

    IJamHost& m_host;
    int m_state = -1;
    int m_drStop = 1;
    int m_irStop = 1;
    Padding m_drPre, m_drPost, m_irPre, m_irPost;
    std::vector<uint8_t> m_drBuffer, m_irBuffer;
};

// Bit i of a Boolean array: bit i mod 32 of word i / 32.
inline int JamGetBit(const uint32_t* words, int32_t i) {
    return static_cast<int>((words[i >> 5] >> (i & 31)) & 1u);
}
inline void JamSetBit(uint32_t* words, int32_t i, int value) {
    if (value)
        words[i >> 5] |= 1u << (i & 31);
    else
        words[i >> 5] &= ~(1u << (i & 31));
}
