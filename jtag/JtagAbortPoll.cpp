/*
 * Joins a time-limited event pump with the stop checks, and builds the sliced wait on both.
 */
#include "jtag/JtagAbortPoll.h"

#include "link/HostReport.h"
#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "platform/UiServices.h"

#include <algorithm>

bool CJtagAbortPoll::Aborted() {
    const uint64_t now = Clock().NowUs();
    // The first call pumps whatever the clock reads; later ones keep the interval.
    if (!m_pumped || now - m_lastPumpUs >= kPumpEveryUs) {
        m_pumped = true;
        m_lastPumpUs = now;
        PumpMessages();
    }
    return (m_report && m_report->IsAborted()) || StopRequested();
}

bool CJtagAbortPoll::Lost() const { return ProgrammerLostForRun(); }

bool CJtagAbortPoll::Wait(uint64_t microseconds) {
    IClock& clock = Clock();
    // A deadline, never a loop count: long waits cannot wrap round and end early.
    const uint64_t deadline = clock.NowUs() + microseconds;
    for (uint64_t now = clock.NowUs(); now < deadline; now = clock.NowUs()) {
        clock.SleepUs(std::min(deadline - now, kWaitSliceUs));
        // Once the deadline has passed the wait counts as complete, even if a stop was requested
        // meanwhile.
        if (clock.NowUs() < deadline && (Aborted() || Lost()))
            return false;
    }
    return true;
}
