#pragma once
// How a JTAG run notices the operator's Abort, as the block transfers do: it lets the program
// dispatch its events now and then (so the report paints and its Abort button works) and asks
// the report whether Abort was pressed, and whether another stop (a signal) was requested.
// Long waits are slept in slices with a look between.

#include <cstdint>

class IHostReport;

class CJtagAbortPoll {
public:
    // Events are dispatched at most this often; the report is asked at every poll.
    static constexpr uint64_t kPumpEveryUs = 20000;
    // The longest sleep between two polls of a wait.
    static constexpr uint64_t kWaitSliceUs = 10000;

    explicit CJtagAbortPoll(IHostReport* report = nullptr) : m_report(report) {}

    void SetReport(IHostReport* report) { m_report = report; }
    // Whether the operator pressed Abort, or a signal came.
    bool Aborted();
    // Whether the programmer the run needs has been lost (platform/StopRequest.h).
    bool Lost() const;
    // Lets at least the microseconds pass on the program's clock, looking for Abort and the
    // programmer's loss between slices; false when either cut the wait short.
    bool Wait(uint64_t microseconds);

private:
    IHostReport* m_report;
    uint64_t m_lastPumpUs = 0;
    bool m_pumped = false;
};
