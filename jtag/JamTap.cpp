/*
 * Moves a JTAG TAP controller clock by clock through the host and tracks its state in m_state.
 * After initialisation the state is unknown, so the first move or scan resets the controller. A
 * scan goes to IDLE or a pause state, shifts preamble, data and postamble as one bit string,
 * enters pause and moves on to the chosen stop state. Padding and stop states stay in force for
 * later scans, and a non-zero host status ends the operation at once.
 */
#include "jtag/JamTap.h"

#include "jtag/JamTypes.h"

#include <iterator>

namespace {

struct TapRow {
    const char* name;
    int next1;     // the state after a clock with TMS 1
    int next0;     // with TMS 0
    uint16_t path; // bit t set: heading for state t, the next clock has TMS 1
};

// The TAP controller of IEEE 1149.1, by state code.
constexpr TapRow kTap[16] = {
    {"RESET", RESET, IDLE, 0x0001},
    {"IDLE", DRSELECT, IDLE, 0xFFFD},
    {"DRSELECT", IRSELECT, DRCAPTURE, 0xFE01},
    {"DRCAPTURE", DREXIT1, DRSHIFT, 0xFFE7},
    {"DRSHIFT", DREXIT1, DRSHIFT, 0xFFEF},
    {"DREXIT1", DRUPDATE, DRPAUSE, 0xFF0F},
    {"DRPAUSE", DREXIT2, DRPAUSE, 0xFFBF},
    {"DREXIT2", DRUPDATE, DRSHIFT, 0xFF0F},
    {"DRUPDATE", DRSELECT, IDLE, 0xFEFD},
    {"IRSELECT", RESET, IRCAPTURE, 0x0001},
    {"IRCAPTURE", IREXIT1, IRSHIFT, 0xF3FF},
    {"IRSHIFT", IREXIT1, IRSHIFT, 0xF7FF},
    {"IREXIT1", IRUPDATE, IRPAUSE, 0x87FF},
    {"IRPAUSE", IREXIT2, IRPAUSE, 0xDFFF},
    {"IREXIT2", IRUPDATE, IRSHIFT, 0x87FF},
    {"IRUPDATE", DRSELECT, IDLE, 0x7FFD},
};

// TMS of the clocks that lead from IDLE, DRPAUSE and IRPAUSE into the shift state.
struct Entry {
    int length;
    int tms[6];
};
// Indexed by kind in Scan. From IDLE to IRSHIFT, 1 1 0 0 passes DRSELECT, IRSELECT and IRCAPTURE.
// A scan that starts in its own register's pause state uses 1 0, which re-enters shift through
// exit 2 without an update or a new capture.
constexpr Entry kIrEntry[3] = {{4, {1, 1, 0, 0}}, {6, {1, 1, 1, 1, 0, 0}}, {2, {1, 0}}};
constexpr Entry kDrEntry[3] = {{3, {1, 0, 0}}, {2, {1, 0}}, {5, {1, 1, 1, 0, 0}}};

bool Valid(int state) { return state >= RESET && state <= IRUPDATE; }

} // namespace

// An unknown state has no successor and gives -1.
int CJamTap::NextState(int state, int tms) {
    return Valid(state) ? (tms ? kTap[state].next1 : kTap[state].next0) : -1;
}

const char* CJamTap::GetStateName(int state) { return Valid(state) ? kTap[state].name : ""; }

// The comparison is exact, so the name must be in capitals.
int CJamTap::JamGetJtagStateFromName(const std::string& name) {
    for (int s = RESET; s <= IRUPDATE; ++s)
        if (name == kTap[s].name)
            return s;
    return JAM_ILLEGAL_JTAG_STATE;
}

// Sends no clocks; it only forgets the state, the padding and the buffers and puts both stop
// states back to IDLE.
void CJamTap::JamInitJtag() {
    m_state = JAM_ILLEGAL_JTAG_STATE;
    m_drStop = m_irStop = IDLE;
    m_drPre = m_drPost = m_irPre = m_irPost = Padding();
    m_drBuffer.clear();
    m_irBuffer.clear();
}

// Only stored here; the next DR scan moves there, and an invalid state is reported then.
int CJamTap::JamSetDrstopState(int state) {
    m_drStop = state;
    return JAMC_SUCCESS;
}

int CJamTap::JamSetIrstopState(int state) {
    m_irStop = state;
    return JAMC_SUCCESS;
}

// A negative count leaves the padding as it was, and zero removes it. Without data the bits are
// ones. A count of 40 takes (40 + 31) / 32 = 2 words; a smaller count keeps the storage.
int CJamTap::SetPadding(Padding& padding, int32_t count, int32_t start, const uint32_t* data) {
    if (count < 0)
        return JAMC_SUCCESS;
    if (count > padding.length)
        padding.bits.assign((static_cast<size_t>(count) + 31) / 32, 0);
    padding.length = count;
    for (int32_t i = 0; i < count; ++i)
        JamSetBit(padding.bits.data(), i, data ? JamGetBit(data, start + i) : 1);
    return JAMC_SUCCESS;
}

int CJamTap::JamSetDrPreamble(int32_t count, int32_t start, const uint32_t* data) {
    return SetPadding(m_drPre, count, start, data);
}
int CJamTap::JamSetDrPostamble(int32_t count, int32_t start, const uint32_t* data) {
    return SetPadding(m_drPost, count, start, data);
}
int CJamTap::JamSetIrPreamble(int32_t count, int32_t start, const uint32_t* data) {
    return SetPadding(m_irPre, count, start, data);
}
int CJamTap::JamSetIrPostamble(int32_t count, int32_t start, const uint32_t* data) {
    return SetPadding(m_irPost, count, start, data);
}

int CJamTap::Clock(int tms, int tdi, bool read, int* tdo) {
    int bit = 0;
    const int status = m_host.JamJtagIo(tms, tdi, read, bit);
    if (tdo)
        *tdo = bit;
    return status;
}

// Five clocks with TMS 1 reach reset from whatever state the controller is in, so this works while
// the state is unknown. The sixth, with TMS 0, enters IDLE, and only then is the state recorded.
int CJamTap::JamJtagResetIdle() {
    for (int i = 0; i < 5; ++i)
        if (int status = Clock(1, 0, false, nullptr))
            return status;
    if (int status = Clock(0, 0, false, nullptr))
        return status;
    m_state = IDLE;
    return JAMC_SUCCESS;
}

int CJamTap::JamGotoJtagState(int target) {
    if (!Valid(target))
        return JAMC_INTERNAL_ERROR;
    if (m_state == JAM_ILLEGAL_JTAG_STATE)
        if (int status = JamJtagResetIdle())
            return status;
    if (!Valid(m_state))
        return JAMC_INTERNAL_ERROR;
    // Already there: states that can hold get one clock that keeps them, which in a shift state
    // also shifts in a 0. Elsewhere a clock would leave the state, so none is sent.
    if (m_state == target) {
        if (target == RESET)
            return Clock(1, 0, false, nullptr);
        if (target == IDLE || target == DRSHIFT || target == DRPAUSE || target == IRSHIFT ||
            target == IRPAUSE)
            return Clock(0, 0, false, nullptr);
        return JAMC_SUCCESS;
    }
    // From IDLE to IRPAUSE the path bits give TMS 1 1 0 1 0, through DRSELECT, IRSELECT, IRCAPTURE
    // and IREXIT1. The bound ends a walk that does not arrive, which is then an internal error.
    for (int i = 0; i < 9 && m_state != target; ++i) {
        const int tms = (kTap[m_state].path >> target) & 1;
        if (int status = Clock(tms, 0, false, nullptr))
            return status;
        m_state = NextState(m_state, tms);
    }
    return m_state == target ? JAMC_SUCCESS : JAMC_INTERNAL_ERROR;
}

int CJamTap::JamDoWaitCycles(int32_t cycles, int waitState) {
    // Skipping the move when already there saves its extra clock, so exactly the requested number
    // is sent.
    if (m_state != waitState)
        if (int status = JamGotoJtagState(waitState))
            return status;
    // Only RESET is held by TMS 1. A wait state that TMS 0 does not hold is left by the first
    // clock, and m_state follows.
    const int tms = waitState == RESET ? 1 : 0;
    for (int32_t i = 0; i < cycles; ++i) {
        if (int status = PollNow(i))
            return status;
        if (int status = Clock(tms, 0, false, nullptr))
            return status;
        m_state = NextState(m_state, tms);
    }
    return JAMC_SUCCESS;
}

int CJamTap::JamDoWaitMicroseconds(int32_t microseconds, int waitState) {
    // An unknown state is left unknown: the delay then runs without any clock.
    if (m_state != JAM_ILLEGAL_JTAG_STATE && m_state != waitState)
        if (int status = JamGotoJtagState(waitState))
            return status;
    return m_host.JamDelay(microseconds);
}

// Asks on the last clock of each group, so a run shorter than one group never asks for an abort.
int CJamTap::PollNow(int32_t clock) {
    return clock % kClocksBetweenPolls == kClocksBetweenPolls - 1 ? m_host.JamCheckAbort()
                                                                  : JAMC_SUCCESS;
}

// Serves both registers, lowest bit first. The data are copied before the first shift and the
// answers are stored after the last move, so data and capture may be the same array.
int CJamTap::Scan(bool ir, int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
                  int32_t captureStart) {
    const Padding& pre = ir ? m_irPre : m_drPre;
    const Padding& post = ir ? m_irPost : m_drPost;
    const int64_t total64 = int64_t{pre.length} + count + post.length;
    // At least one bit is needed to carry the TMS 1 that leaves the shift state. Padding alone
    // will do, and with a count of 0 the data may be null.
    if (count < 0 || total64 <= 0 || (count > 0 && !data))
        return JAMC_BOUNDS_ERROR;
    const int32_t total = static_cast<int32_t>(total64);
    // The entry: from reset or IDLE, from the DR side or from the IR side.
    int kind = 0, entryState = IDLE;
    // The range tests rely on the DR states, and likewise the IR states, having consecutive codes.
    if (m_state >= DRSELECT && m_state <= DRUPDATE) {
        kind = 1;
        entryState = DRPAUSE;
    } else if (m_state >= IRSELECT && m_state <= IRUPDATE) {
        kind = 2;
        entryState = IRPAUSE;
    } else if (m_state != JAM_ILLEGAL_JTAG_STATE && m_state != RESET && m_state != IDLE) {
        return JAMC_INTERNAL_ERROR;
    }
    // Reset and the unknown state have kept IDLE as their entry, so this move also brings the
    // controller to a known state.
    if (m_state != entryState)
        if (int status = JamGotoJtagState(entryState))
            return status;
    std::vector<uint8_t>& buffer = ir ? m_irBuffer : m_drBuffer;
    // The buffer only grows; bits left from a longer scan do no harm, as each bit below total is
    // written before it is sent.
    if (buffer.size() * 8 < static_cast<size_t>(total))
        buffer.assign((static_cast<size_t>(total) + 7) / 8, 0);
    // Bit 11 is mask 0x08 of byte 1.
    auto put = [&buffer](int32_t i, int bit) {
        const uint8_t mask = static_cast<uint8_t>(1u << (i & 7));
        buffer[static_cast<size_t>(i >> 3)] =
            static_cast<uint8_t>(bit ? buffer[static_cast<size_t>(i >> 3)] | mask
                                     : buffer[static_cast<size_t>(i >> 3)] & ~mask);
    };
    auto get = [&buffer](int32_t i) {
        return (buffer[static_cast<size_t>(i >> 3)] >> (i & 7)) & 1;
    };
    for (int32_t i = 0; i < pre.length; ++i)
        put(i, JamGetBit(pre.bits.data(), i));
    for (int32_t i = 0; i < count; ++i)
        put(pre.length + i, JamGetBit(data, start + i));
    for (int32_t i = 0; i < post.length; ++i)
        put(pre.length + count + i, JamGetBit(post.bits.data(), i));

    const Entry& entry = (ir ? kIrEntry : kDrEntry)[kind];
    for (int i = 0; i < entry.length; ++i)
        if (int status = Clock(entry.tms[i], 0, false, nullptr))
            return status;
    // The last bit goes out with TMS 1, which shifts it and leaves for exit 1. With 2 preamble, 8
    // data and 1 postamble bits that is bit 10, and the data are bits 2 to 9.
    for (int32_t i = 0; i < total; ++i) {
        if (int status = PollNow(i))
            return status;
        int tdo = 0;
        if (int status = Clock(i == total - 1, get(i), capture != nullptr, &tdo))
            return status;
        // Bit i has been sent, so its place can take the answer.
        if (capture)
            put(i, tdo);
    }
    if (int status = Clock(0, 0, false, nullptr))
        return status;
    const int pause = ir ? IRPAUSE : DRPAUSE;
    // The entry and shift clocks bypassed m_state; after the TMS 0 from exit 1 it is right again.
    m_state = pause;
    const int stop = ir ? m_irStop : m_drStop;
    if (stop != pause)
        if (int status = JamGotoJtagState(stop))
            return status;
    // Only the data bits are returned, without the padding's answers, and only once the stop state
    // is reached; a failed scan leaves the capture array untouched.
    if (capture)
        for (int32_t i = 0; i < count; ++i)
            JamSetBit(capture, captureStart + i, get(pre.length + i));
    return JAMC_SUCCESS;
}

// Without a capture array the host is not asked for TDO.
int CJamTap::JamDoIrscan(int32_t count, const uint32_t* data, int32_t start) {
    return Scan(true, count, data, start, nullptr, 0);
}
int CJamTap::JamSwapIr(int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
                       int32_t captureStart) {
    return Scan(true, count, data, start, capture, captureStart);
}
int CJamTap::JamDoDrscan(int32_t count, const uint32_t* data, int32_t start) {
    return Scan(false, count, data, start, nullptr, 0);
}
int CJamTap::JamSwapDr(int32_t count, const uint32_t* data, int32_t start, uint32_t* capture,
                       int32_t captureStart) {
    return Scan(false, count, data, start, capture, captureStart);
}

// The controller is reset only if its state is known. Padding and buffers are dropped even when
// that reset fails, and its status is still returned; the stop states stay.
int CJamTap::JamFreeJtagPadding(int reset) {
    int status = JAMC_SUCCESS;
    if (reset && m_state != JAM_ILLEGAL_JTAG_STATE)
        status = JamJtagResetIdle();
    m_drPre = m_drPost = m_irPre = m_irPost = Padding();
    m_drBuffer.clear();
    m_irBuffer.clear();
    return status;
}
