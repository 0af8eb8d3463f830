/*
 * Plays an XSVF stream: XsvfExecute resets the TAP and runs command after command until
 * completion, an error or an abort. The commands take their operands through XsvfReadByte, and the
 * scans go through XsvfShift, which moves the TAP, shifts the data and compares the answers. Every
 * clock is one pin byte sent by JtagClock. m_info carries sizes, masks and waits from one command
 * to the next, and the first error stored there stays.
 */
#include "jtag/XsvfPlayer.h"

#include "jtag/JamTypes.h"
#include "link/HostReport.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr uint8_t kTms = JTAG_PIN_TMS;
constexpr uint8_t kTdi = JTAG_PIN_TDI;
// Every clock asks for TDO sampled after the pulse: the bit the next clock shifts out.
constexpr uint8_t kReadAfter = JTAG_PIN_READ_TDO | JTAG_PIN_SAMPLE_AFTER;

// A TAP state is tested by these bits: the low ones tell the kind of state, bits 4 and 5 the
// register it belongs to.
constexpr uint8_t kIdleBit = 0x01;
constexpr uint8_t kPauseBit = 0x02;
constexpr uint8_t kShiftBit = 0x04;
constexpr uint8_t kRegisterBits = 0x30;
constexpr uint8_t kIrBit = 0x20;

// Indexed by the error code, so the order must follow the XSVF_ERROR codes.
const char* const kErrorTexts[] = {
    "No error",
    "ERROR:  Unknown",
    "ERROR:  TDO mismatch",
    "ERROR:  TDO mismatch and exceeded max retries",
    "ERROR:  Unsupported XSVF command",
    "ERROR:  Illegal TAP state",
    "ERROR:  Data overflows allocated MAX_LEN buffer size",
    "ERROR:  Unexpected end of XSVF data",
    "ERROR:  Lost the link to the programmer",
    "ERROR:  Aborted by user",
};

} // namespace

// Adds a quarter each time: 1000 becomes 1250, then 1562. The limit is tested by subtraction,
// because the sum itself could wrap.
uint64_t CXsvfPlayer::XsvfRetryWait(uint64_t us) {
    // Held at a ceiling far beyond any device's need, so that it never wraps round.
    constexpr uint64_t kLongest = UINT64_MAX / 2;
    return us > kLongest - us / 4 ? kLongest : us + us / 4;
}

std::string CXsvfPlayer::ErrorText(int error) {
    if (error < 0 || error >= static_cast<int>(std::size(kErrorTexts)))
        error = XSVF_ERROR_UNKNOWN;
    return kErrorTexts[error];
}

int CXsvfPlayer::XsvfExecute(const ByteSource& source, uint32_t size) {
    m_source = &source;
    m_size = size;
    m_position = 0;
    m_pins = 0;
    m_answer = 0;
    m_linkFailed = false;
    m_aborted = false;
    m_info = Info{};
    // Test-Logic-Reset from wherever the TAP was.
    XsvfGotoTapState(XTAP_RESET);
    // Without an error the loop ends only at XCOMPLETE: data that stops earlier gives an
    // end-of-data error. Completion is tested before Aborted, so a late Abort does not spoil a
    // finished run.
    while (m_info.error == XSVF_ERROR_NONE && !m_info.complete && !Aborted())
        XsvfRunCommand();
    if (m_aborted) {
        // The device is left alone in Test-Logic-Reset, not in the middle of a shift.
        m_aborted = false;
        XsvfGotoTapState(XTAP_RESET);
    }
    if (m_info.error != XSVF_ERROR_NONE) {
        XsvfMessage(ErrorText(m_info.error) + "\n");
        char line[48];
        std::snprintf(line, sizeof line, "ERROR at XSVF command #%ld\n",
                      static_cast<long>(m_info.commandCount));
        XsvfMessage(line);
    } else {
        XsvfMessage("SUCCESS - Completed XSVF execution.\n");
    }
    // The source belongs to the caller and is borrowed for this call only.
    m_source = nullptr;
    return m_info.error;
}

// The first error wins, so later failures that follow from it cannot hide the cause. Passing
// XSVF_ERROR_NONE changes nothing, which lets the commands hand over the result of XsvfShift
// directly.
void CXsvfPlayer::SetError(int error) {
    if (m_info.error == XSVF_ERROR_NONE)
        m_info.error = error;
}

// Once set, the abort stays and the poll is not asked again.
bool CXsvfPlayer::Aborted() {
    if (!m_aborted && m_abort.Aborted())
        Abort();
    return m_aborted;
}

void CXsvfPlayer::Abort() {
    m_aborted = true;
    SetError(XSVF_ERROR_ABORTED);
}

void CXsvfPlayer::XsvfMessage(const std::string& text) {
    if (!m_report)
        return;
    std::string line = text;
    if (!line.empty())
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    m_report->AddLog(line);
}

// ---- Reading -------------------------------------------------------------------------------

bool CXsvfPlayer::XsvfReadByte(uint8_t& byte) {
    byte = 0;
    // A cut file must not read on into whatever lies behind it.
    if (m_position >= m_size) {
        SetError(XSVF_ERROR_END_OF_DATA);
        return false;
    }
    byte = (*m_source)(m_position);
    ++m_position;
    // Reported every 256 bytes, in 64 bits so that the product cannot overflow: with 1025 bytes,
    // position 256 gives 25600 / 1024 = 25 percent.
    if (m_position % 256 == 0 && m_report) {
        const uint64_t end = m_size > 1 ? m_size - 1 : 1;
        m_report->SetProgress(static_cast<int>(uint64_t{m_position} * 100 / end));
    }
    return true;
}

// The list is sized and zeroed first, so when the data ends early the bytes not read are 0 and the
// result is false.
bool CXsvfPlayer::XsvfReadLenVal(LenVal& value, uint32_t bytes) {
    value.assign(bytes, 0);
    for (uint32_t i = 0; i < bytes; ++i)
        if (!XsvfReadByte(value[i]))
            return false;
    return true;
}

// The first byte is the most significant: 00 00 01 02 gives 258.
uint32_t CXsvfPlayer::XsvfGetAsNum(const LenVal& value) {
    uint32_t number = 0;
    for (uint8_t byte : value)
        number = (number << 8) | byte;
    return number;
}

// ---- Pins and the TAP ------------------------------------------------------------------------

void CXsvfPlayer::XsvfSetPort(uint8_t pin, int level) {
    // Changes only the remembered level; the pin byte goes out with the next JtagClock, and the
    // other pins keep their levels.
    m_pins = static_cast<uint8_t>(level ? m_pins | pin : m_pins & ~pin);
}

void CXsvfPlayer::JtagClock() {
    // After a stop the clocks turn into no-ops, so the callers can finish their sequences without
    // checking each one.
    if (Stopped())
        return;
    int tdo = 0;
    const int sent = m_link.SendPinByte(static_cast<uint8_t>(m_pins | kReadAfter), tdo);
    // An abort reported by the link is kept apart from a lost link, so m_linkFailed stays clear.
    if (sent == JAMC_ABORTED) {
        SetError(XSVF_ERROR_ABORTED);
        return;
    }
    if (sent != 0) {
        m_linkFailed = true;
        SetError(XSVF_ERROR_LINK);
        return;
    }
    m_answer = static_cast<uint8_t>(tdo);
}

void CXsvfPlayer::XsvfClockTms(int level) {
    XsvfSetPort(kTms, level);
    JtagClock();
}

// A short wait is spent as one clock per microsecond with the pins as they are. A longer one
// sleeps, rounded up to whole milliseconds, so 2500 would count as 3000.
void CXsvfPlayer::XsvfWait(uint64_t microseconds) {
    if (microseconds < kClockedWaitUs) {
        for (uint64_t i = 0; i < microseconds; ++i)
            JtagClock();
        return;
    }
    m_link.Flush();
    if (!m_abort.Wait(((microseconds + 999) / 1000) * 1000))
        Abort();
}

// Walks the TAP from the state noted in m_info to the target, without asking the device. The note
// must therefore match the real TAP: code that clocks TMS itself has to correct it, as the retry
// in XsvfShift does.
void CXsvfPlayer::XsvfGotoTapState(uint8_t target) {
    uint8_t& state = m_info.tapState;
    if (target == XTAP_RESET) {
        // Five clocks with TMS 1 reach Test-Logic-Reset from any state, so this path does not
        // depend on the noted one.
        for (int i = 0; i < 5; ++i)
            XsvfClockTms(1);
    } else if (target == state) {
        // already there
    } else if (target & kPauseBit) {
        // A Pause state is reached only from the Shift state of its register.
        const bool fromShift =
            (state & kShiftBit) && (state & kRegisterBits) == (target & kRegisterBits);
        if (!fromShift) {
            SetError(XSVF_ERROR_ILLEGALSTATE);
        } else {
            XsvfClockTms(1);
            XsvfClockTms(0);
        }
    } else {
        if (state & (kPauseBit | kShiftBit)) {
            const bool pauseOfTarget =
                (state & kPauseBit) && (state & kRegisterBits) == (target & kRegisterBits);
            if (pauseOfTarget) {
                // Pause, Exit2, Shift: the scan resumes without passing Update. The state is set
                // here so that the walk to Shift below is skipped.
                XsvfClockTms(1);
                XsvfClockTms(0);
                state = target;
            } else {
                // Exit1 or Exit2, then Update, from where the steps to Idle or to another scan
                // start.
                XsvfClockTms(1);
                XsvfClockTms(1);
            }
        }
        if (target & kIdleBit) {
            XsvfClockTms(0);
        } else if ((target & kShiftBit) && state != target) {
            // In Reset, TMS 1 would stay there, so Idle comes first. Then follow Select-DR, for an
            // instruction scan also Select-IR, Capture and Shift.
            if (state == XTAP_RESET)
                XsvfClockTms(0);
            XsvfClockTms(1);
            if (target & kIrBit)
                XsvfClockTms(1);
            XsvfClockTms(0);
            XsvfClockTms(0);
        }
    }
    state = target;
}

// ---- Shifts --------------------------------------------------------------------------------

void CXsvfPlayer::XsvfShiftOnly(uint32_t bits, const LenVal& tdi, LenVal* captured) {
    if (captured)
        captured->assign(tdi.size(), 0);
    uint32_t done = 0;
    // The last byte holds the lowest bits and goes first, each byte from bit 0 up. Ten bits in two
    // bytes take all 8 of the second byte, then bits 0 and 1 of the first.
    for (size_t i = tdi.size(); i-- > 0 && done < bits;) {
        uint8_t in = tdi[i];
        uint8_t out = 0;
        for (int bit = 0; bit < 8 && done < bits; ++bit) {
            // Read before the clock: the answer to the previous clock, at first the one that
            // entered Shift, is the bit now leaving the register.
            if (captured && XsvfReadTdo())
                out = static_cast<uint8_t>(out | (1u << bit));
            XsvfSetPort(kTdi, in & 1);
            in >>= 1;
            ++done;
            // The capture is then incomplete, but a mismatch it causes cannot replace the abort
            // error already set.
            if (done % kBitsBetweenPolls == 0 && Aborted())
                return;
            // The last bit is only placed on TDI. The caller clocks it with the TMS level that
            // stays in Shift or leaves it, so 10 bits make 9 clocks here.
            if (done < bits)
                JtagClock();
        }
        if (captured)
            (*captured)[i] = out;
    }
}

// Compares over the length of the expected bytes. Bytes the capture lacks count as 0, and bytes
// the mask lacks are not compared.
bool CXsvfPlayer::XsvfEqualLenVal(const LenVal& expected, const LenVal& captured,
                                  const LenVal* mask) {
    for (size_t i = 0; i < expected.size(); ++i) {
        uint8_t want = expected[i];
        uint8_t got = i < captured.size() ? captured[i] : 0;
        if (mask) {
            const uint8_t m = i < mask->size() ? (*mask)[i] : 0;
            want &= m;
            got &= m;
        }
        if (want != got)
            return false;
    }
    return true;
}

// Adds from the last byte to the first with a carry: 00 FF plus 00 01 gives 01 00. The result
// keeps the length of a, and a carry out of the first byte is dropped. The sum is built apart
// because result may be the same object as a.
void CXsvfPlayer::XsvfAddLenVal(LenVal& result, const LenVal& a, const LenVal& b) {
    LenVal sum(a.size(), 0);
    unsigned carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const unsigned addend = i < b.size() ? b[i] : 0;
        const unsigned total = a[i] + addend + carry;
        carry = total > 255 ? 1 : 0;
        sum[i] = static_cast<uint8_t>(total);
    }
    result = std::move(sum);
}

// Works out the next TDI value from the previous one: the address mask is added, then the new data
// bits are spread, lowest first, over the positions set in the data mask. With TDI 03, no address
// step, data mask F0 and data 05, the result is 53.
void CXsvfPlayer::XsvfDoSdrMasking() {
    Info& info = m_info;
    XsvfAddLenVal(info.tdi, info.tdi, info.addressMask);
    size_t dataIndex = info.nextData.size();
    // Starting at 8 makes the first masked bit fetch a data byte. When the data runs out, zeros
    // are inserted.
    int dataBit = 8;
    uint8_t data = 0;
    for (size_t i = info.dataMask.size(); i-- > 0;) {
        const uint8_t mask = info.dataMask[i];
        if (mask == 0 || i >= info.tdi.size())
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask & (1u << bit)))
                continue;
            if (dataBit == 8) {
                data = dataIndex > 0 ? info.nextData[--dataIndex] : 0;
                dataBit = 0;
            }
            const uint8_t level = (data >> dataBit++) & 1;
            info.tdi[i] = static_cast<uint8_t>(level ? info.tdi[i] | (1u << bit)
                                                     : info.tdi[i] & ~(1u << bit));
        }
    }
}

// Scans info.tdi, compares on request and repeats after a mismatch, at most maxRepeat more times:
// with 2, up to three scans. The wait is a copy, so its growth ends with this call. With no bits
// only the wait is done.
int CXsvfPlayer::XsvfShift(uint8_t shiftState, uint32_t bits, Compare compare, uint8_t endState,
                           uint64_t runTestUs, uint8_t maxRepeat) {
    Info& info = m_info;
    if (bits == 0) {
        if (runTestUs) {
            XsvfGotoTapState(XTAP_IDLE);
            XsvfWait(runTestUs);
        }
        return XSVF_ERROR_NONE;
    }
    unsigned repeat = 0;
    bool mismatch = false;
    bool again = false;
    do {
        if (Aborted())
            return XSVF_ERROR_ABORTED;
        XsvfGotoTapState(shiftState);
        XsvfShiftOnly(bits, info.tdi, compare != Compare::None ? &info.tdoCaptured : nullptr);
        mismatch = compare != Compare::None &&
                   !XsvfEqualLenVal(info.tdoExpected, info.tdoCaptured,
                                    compare == Compare::Masked ? &info.tdoMask : nullptr);
        // XsvfShiftOnly left the last bit unclocked; the first clock of whichever branch follows
        // shifts it.
        if (endState == shiftState) {
            // The last bit, staying in the Shift state.
            XsvfSetPort(kTms, 0);
            JtagClock();
        } else {
            if (mismatch && runTestUs && repeat < maxRepeat) {
                // Exit1, Pause, Exit2, Shift: the retry waits longer each time.
                XsvfClockTms(1);
                XsvfClockTms(0);
                XsvfClockTms(1);
                XsvfClockTms(0);
                // Back in Shift after the detour, so the way to Idle below starts from the right
                // state.
                info.tapState = shiftState;
                runTestUs = XsvfRetryWait(runTestUs);
            } else {
                XsvfGotoTapState(endState);
            }
            if (runTestUs) {
                XsvfGotoTapState(XTAP_IDLE);
                XsvfWait(runTestUs);
            }
        }
        again = false;
        if (mismatch) {
            again = repeat < maxRepeat;
            ++repeat;
        }
    } while (again && !Stopped());
    if (!mismatch)
        return XSVF_ERROR_NONE;
    // The count passes maxRepeat only when the last allowed repeat failed too; without repeats it
    // is a plain mismatch.
    return maxRepeat && repeat > maxRepeat ? XSVF_ERROR_MAXRETRIES : XSVF_ERROR_TDOMISMATCH;
}

// ---- Commands ------------------------------------------------------------------------------

void CXsvfPlayer::DoSir() {
    uint8_t bits = 0;
    if (!XsvfReadByte(bits) || !XsvfReadLenVal(m_info.tdi, XsvfBytesForBits(bits)))
        return;
    SetError(XsvfShift(XTAP_SHIFT_IR, bits, Compare::None, m_info.endIr, m_info.runTestUs, 0));
}

// Without readExpected, a comparison uses the expected bytes of an earlier command. Untimed scans
// neither wait nor repeat.
void CXsvfPlayer::DoSdr(Compare compare, bool readExpected, uint8_t endState, bool timed) {
    Info& info = m_info;
    if (!XsvfReadLenVal(info.tdi, info.sdrBytes))
        return;
    if (readExpected && !XsvfReadLenVal(info.tdoExpected, info.sdrBytes))
        return;
    SetError(XsvfShift(XTAP_SHIFT_DR, info.sdrBits, compare, endState, timed ? info.runTestUs : 0,
                       timed ? info.maxRepeat : 0));
}

void CXsvfPlayer::DoSdrSize() {
    LenVal number;
    if (!XsvfReadLenVal(number, 4))
        return;
    // Unsigned, and checked before the byte count is worked out from it.
    const uint32_t bits = XsvfGetAsNum(number);
    if (bits > kMaxSdrBits) {
        SetError(XSVF_ERROR_DATAOVERFLOW);
        return;
    }
    m_info.sdrBits = bits;
    m_info.sdrBytes = XsvfBytesForBits(bits);
}

void CXsvfPlayer::DoSdrInc() {
    Info& info = m_info;
    // The base scan comes first and leaves its TDI value in info.tdi, from which each increment
    // builds the next.
    DoSdr(Compare::Masked, false, info.endDr, true);
    if (info.error)
        return;
    uint32_t k = 0;
    // Counts the set bits of the data mask, since each increment supplies only those; byte & (byte
    // - 1) clears the lowest set bit.
    for (uint8_t byte : info.dataMask)
        for (; byte; byte &= static_cast<uint8_t>(byte - 1))
            ++k;
    uint8_t increments = 0;
    if (!XsvfReadByte(increments))
        return;
    for (unsigned i = 0; i < increments && !info.error; ++i) {
        if (!XsvfReadLenVal(info.nextData, XsvfBytesForBits(k)))
            return;
        XsvfDoSdrMasking();
        SetError(XsvfShift(XTAP_SHIFT_DR, info.sdrBits, Compare::Masked, info.endDr, info.runTestUs,
                           info.maxRepeat));
    }
}

// Takes 0 for Idle and 1 for the given Pause state; another value is an error and leaves the
// setting unchanged.
void CXsvfPlayer::DoEndState(uint8_t& state, uint8_t pause) {
    uint8_t value = 0;
    if (!XsvfReadByte(value))
        return;
    if (value == 0)
        state = XTAP_IDLE;
    else if (value == 1)
        state = pause;
    else
        SetError(XSVF_ERROR_ILLEGALSTATE);
}

void CXsvfPlayer::XsvfRunCommand() {
    Info& info = m_info;
    if (info.error || info.complete)
        return;
    // A command missing at the end of the data counts as the command that failed.
    ++info.commandCount;
    if (!XsvfReadByte(info.command))
        return;
    LenVal number;
    switch (info.command) {
    case XCOMPLETE: info.complete = true; break;
    // Sized by sdrBytes, like the data scans and masks, so XSDRSIZE has to come before them.
    case XTDOMASK: XsvfReadLenVal(info.tdoMask, info.sdrBytes); break;
    case XSIR: DoSir(); break;
    case XSDR: DoSdr(Compare::Masked, false, info.endDr, true); break;
    case XRUNTEST:
        if (XsvfReadLenVal(number, 4))
            info.runTestUs = XsvfGetAsNum(number);
        break;
    case XREPEAT: XsvfReadByte(info.maxRepeat); break;
    case XSDRSIZE: DoSdrSize(); break;
    case XSDRTDO: DoSdr(Compare::Masked, true, info.endDr, true); break;
    case XSETSDRMASKS:
        if (XsvfReadLenVal(info.addressMask, info.sdrBytes))
            XsvfReadLenVal(info.dataMask, info.sdrBytes);
        break;
    case XSDRINC: DoSdrInc(); break;
    case XSDRB:
    // Staying in Shift-DR lets the next piece go on with the same register scan; XSDRE and
    // XSDRTDOE finish it by moving to the end state.
    case XSDRC: DoSdr(Compare::None, false, XTAP_SHIFT_DR, false); break;
    case XSDRE: DoSdr(Compare::None, false, info.endDr, false); break;
    case XSDRTDOB:
    case XSDRTDOC: DoSdr(Compare::Unmasked, true, XTAP_SHIFT_DR, false); break;
    case XSDRTDOE: DoSdr(Compare::Unmasked, true, info.endDr, false); break;
    case XSTATE: {
        uint8_t state = 0;
        if (XsvfReadByte(state))
            XsvfGotoTapState(state);
        break;
    }
    case XENDIR: DoEndState(info.endIr, XTAP_PAUSE_IR); break;
    case XENDDR: DoEndState(info.endDr, XTAP_PAUSE_DR); break;
    default: SetError(XSVF_ERROR_ILLEGALCMD); break;
    }
    if (m_linkFailed)
        SetError(XSVF_ERROR_LINK);
}
