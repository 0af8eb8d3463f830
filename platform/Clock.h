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
};

class CSteadyClock : public IClock {
public:
    uint64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};

// Installs a clock; returns the previous one. Null restores the steady clock.
IClock* SetClock(IClock* clock);
IClock& Clock();
