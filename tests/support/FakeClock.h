#pragma once
// A clock that moves only when told to, or when code waits on it.

#include "platform/Clock.h"

class CFakeClock : public IClock {
public:
    uint64_t NowMs() override { return m_now; }
    void SleepMs(uint32_t ms) override {
        m_now += ms;
        m_slept += ms;
    }
    void Advance(uint64_t ms) { m_now += ms; }
    uint64_t Slept() const { return m_slept; }

private:
    uint64_t m_now = 1000000;
    uint64_t m_slept = 0;
};

// Installs a fake clock for the object's lifetime.
class CScopedFakeClock : public CFakeClock {
public:
    CScopedFakeClock() { m_previous = SetClock(this); }
    ~CScopedFakeClock() override { SetClock(m_previous); }

private:
    IClock* m_previous = nullptr;
};
