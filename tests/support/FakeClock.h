#pragma once
// A clock that moves only when told to, or when code waits on it. Safe to read and move from
// several threads (the usb library's threads and an emulator server read it too).

#include "platform/Clock.h"

#include <atomic>

class CFakeClock : public IClock {
public:
    uint64_t NowMs() override { return m_now.load(); }
    void SleepMs(uint32_t ms) override {
        m_now += ms;
        m_slept += ms;
    }
    void Advance(uint64_t ms) { m_now += ms; }
    uint64_t Slept() const { return m_slept.load(); }

private:
    std::atomic<uint64_t> m_now{1000000};
    std::atomic<uint64_t> m_slept{0};
};

// Installs a fake clock for the object's lifetime.
class CScopedFakeClock : public CFakeClock {
public:
    CScopedFakeClock() { m_previous = SetClock(this); }
    ~CScopedFakeClock() override { SetClock(m_previous); }

private:
    IClock* m_previous = nullptr;
};
