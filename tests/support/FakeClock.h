#pragma once
// A clock that moves only when told to, or when code waits on it. Safe to read and move from
// several threads (the usb library's threads and an emulator server read it too). It keeps
// microseconds, so the short waits of the JTAG players move it by what they ask.

#include "platform/Clock.h"

#include <atomic>

class CFakeClock : public IClock {
public:
    uint64_t NowMs() override { return m_nowUs.load() / 1000; }
    void SleepMs(uint32_t ms) override { SleepUs(uint64_t{ms} * 1000); }
    uint64_t NowUs() override { return m_nowUs.load(); }
    void SleepUs(uint64_t us) override {
        m_nowUs += us;
        m_sleptUs += us;
    }
    void Advance(uint64_t ms) { m_nowUs += ms * 1000; }
    // Time slept, in milliseconds and in microseconds.
    uint64_t Slept() const { return m_sleptUs.load() / 1000; }
    uint64_t SleptUs() const { return m_sleptUs.load(); }

private:
    std::atomic<uint64_t> m_nowUs{1000000000};
    std::atomic<uint64_t> m_sleptUs{0};
};

// Installs a fake clock for the object's lifetime.
class CScopedFakeClock : public CFakeClock {
public:
    CScopedFakeClock() { m_previous = SetClock(this); }
    ~CScopedFakeClock() override { SetClock(m_previous); }

private:
    IClock* m_previous = nullptr;
};
