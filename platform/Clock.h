#pragma once
// The program's steady clock. Every wait and timeout goes through it, so tests can replace it
// with a clock that advances only when asked.

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds on a steady, monotonic scale.
    virtual uint64_t NowMs() = 0;
    // Lets the given time pass (a fake clock advances instead of sleeping).
    virtual void SleepMs(uint32_t ms) = 0;
    // Microseconds on the same scale, for the short waits of the JTAG players; a clock that
    // keeps milliseconds only answers whole milliseconds.
    virtual uint64_t NowUs() { return NowMs() * 1000; }
    // Lets at least the given time pass; a millisecond clock sleeps whole milliseconds.
    virtual void SleepUs(uint64_t us) {
        const uint64_t ms = (us + 999) / 1000;
        SleepMs(ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms));
    }
};

class CSteadyClock : public IClock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
    uint64_t NowUs() override;
    void SleepUs(uint64_t us) override;
};

// Installs a clock; returns the previous one. Null restores the steady clock.
IClock* SetClock(IClock* clock);
IClock& Clock();
