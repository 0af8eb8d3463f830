#pragma once
// The XSVF player: plays the byte-coded vectors of an XSVF file through the programmer's
// JTAG pass-through, one pin byte per clock, each asking for TDO sampled after the pulse.
// Shifts are compared with the expected TDO under its mask and retried as XREPEAT allows;
// the run ends at XCOMPLETE or at its first error, which the report shows with the number of
// the command that failed. The report's Abort is looked for between commands and within long
// shifts and waits; an aborted run resets the TAP.

#include "jtag/JtagAbortPoll.h"
#include "jtag/JtagPinLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IHostReport;

// The player's errors; each has its message (XsvfPlayer::ErrorText).
enum XsvfError : int {
    XSVF_ERROR_NONE = 0,
    XSVF_ERROR_UNKNOWN = 1,
    XSVF_ERROR_TDOMISMATCH = 2,
    XSVF_ERROR_MAXRETRIES = 3,
    XSVF_ERROR_ILLEGALCMD = 4,
    XSVF_ERROR_ILLEGALSTATE = 5,
    XSVF_ERROR_DATAOVERFLOW = 6,
    // The data ended before XCOMPLETE.
    XSVF_ERROR_END_OF_DATA = 7,
    // A pin byte could not be sent or its answer did not come (the link showed its message).
    XSVF_ERROR_LINK = 8,
    // The operator pressed Abort; the TAP was reset.
    XSVF_ERROR_ABORTED = 9,
};

// The player's TAP states: bit 1 Run-Test/Idle, 2 a Pause state, 4 a Shift state, 0x10 the
// data register, 0x20 the instruction register.
enum XsvfTapState : uint8_t {
    XTAP_RESET = 0x00,
    XTAP_IDLE = 0x01,
    XTAP_PAUSE_DR = 0x12,
    XTAP_SHIFT_DR = 0x14,
    XTAP_PAUSE_IR = 0x22,
    XTAP_SHIFT_IR = 0x24,
};

// The command codes.
enum XsvfCommand : uint8_t {
    XCOMPLETE = 0,
    XTDOMASK = 1,
    XSIR = 2,
    XSDR = 3,
    XRUNTEST = 4,
    XREPEAT = 7,
    XSDRSIZE = 8,
    XSDRTDO = 9,
    XSETSDRMASKS = 10,
    XSDRINC = 11,
    XSDRB = 12,
    XSDRC = 13,
    XSDRE = 14,
    XSDRTDOB = 15,
    XSDRTDOC = 16,
    XSDRTDOE = 17,
    XSTATE = 18,
    XENDIR = 19,
    XENDDR = 20,
};

class CXsvfPlayer {
public:
    // The longest data register: 7000 bytes.
    static constexpr uint32_t kMaxSdrBits = 56000;
    // Waits shorter than this are made of clocks, longer ones are slept.
    static constexpr uint32_t kClockedWaitUs = 50;

    // The byte of the file at an offset.
    using ByteSource = std::function<uint8_t(uint32_t offset)>;

    // Shifts look for Abort after this many bits.
    static constexpr uint32_t kBitsBetweenPolls = 256;

    CXsvfPlayer(IJtagPinLink& link, IHostReport* report)
        : m_link(link), m_report(report), m_abort(report) {}

    // Plays size bytes from the source; the run's error. The report gets the outcome's lines
    // and the progress; the pass-through must have been entered.
    int XsvfExecute(const ByteSource& source, uint32_t size);

    static std::string ErrorText(int error);
    // The wait of a retry after a mismatch: a quarter longer than the pass before, never
    // shorter however long it grows.
    static uint64_t XsvfRetryWait(uint64_t us);
    // The number of commands read by the last run.
    int32_t GetCommandCount() const { return m_info.commandCount; }
    uint8_t GetTapState() const { return m_info.tapState; }
    uint8_t GetEndDrState() const { return m_info.endDr; }
    uint8_t GetEndIrState() const { return m_info.endIr; }

private:
    using LenVal = std::vector<uint8_t>;
    struct Info {
        bool complete = false;
        uint8_t command = 0;
        int32_t commandCount = 0;
        int error = XSVF_ERROR_NONE;
        uint8_t tapState = XTAP_RESET;
        uint8_t endIr = XTAP_IDLE;
        uint8_t endDr = XTAP_IDLE;
        uint8_t maxRepeat = 0;
        uint32_t runTestUs = 0;
        uint32_t sdrBits = 0;
        uint32_t sdrBytes = 0;
        LenVal tdi, tdoExpected, tdoCaptured, tdoMask, addressMask, dataMask, nextData;
    };
    // How a shift compares what came out.
    enum class Compare { None, Unmasked, Masked };

    void XsvfRunCommand();
    // The next byte; false (error set) once the data has ended.
    bool XsvfReadByte(uint8_t& byte);
    bool XsvfReadLenVal(LenVal& value, uint32_t bytes);
    static uint32_t XsvfGetAsNum(const LenVal& value);
    static uint32_t XsvfBytesForBits(uint32_t bits) { return (bits + 7) / 8; }
    void XsvfSetPort(uint8_t pin, int level);
    void JtagClock();
    int XsvfReadTdo() const { return m_answer & 1; }
    void XsvfClockTms(int level);
    void XsvfWait(uint64_t microseconds);
    void XsvfGotoTapState(uint8_t target);
    void XsvfShiftOnly(uint32_t bits, const LenVal& tdi, LenVal* captured);
    int XsvfShift(uint8_t shiftState, uint32_t bits, Compare compare, uint8_t endState,
                  uint64_t runTestUs, uint8_t maxRepeat);
    static bool XsvfEqualLenVal(const LenVal& expected, const LenVal& captured, const LenVal* mask);
    static void XsvfAddLenVal(LenVal& result, const LenVal& a, const LenVal& b);
    void XsvfDoSdrMasking();
    void XsvfMessage(const std::string& text);
    void SetError(int error);
    // Whether the operator pressed Abort; the run then stops clocking.
    bool Aborted();
    void Abort();
    // No more clocks: the link failed or the run was aborted.
    bool Stopped() const { return m_linkFailed || m_aborted; }

    // The commands with data.
    void DoSir();
    void DoSdr(Compare compare, bool readExpected, uint8_t endState, bool timed);
    void DoSdrSize();
    void DoSdrInc();
    void DoEndState(uint8_t& state, uint8_t pause);

    IJtagPinLink& m_link;
    IHostReport* m_report;
    CJtagAbortPoll m_abort;
    const ByteSource* m_source = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    uint8_t m_pins = 0;
    uint8_t m_answer = 0;
    bool m_linkFailed = false;
    bool m_aborted = false;
    Info m_info;
};
