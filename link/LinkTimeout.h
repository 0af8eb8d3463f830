#pragma once
// The link timeout: no wait for the programmer is endless. Silence longer than the timeout
// (default 60 s, above the slowest erase or program step) ends the wait as a link failure.
// Measured on the program's clock, so tests run it on a fake one.

#include <cstdint>

// The timeout in force, in milliseconds.
uint32_t GetLinkTimeoutMs();
void SetLinkTimeoutMs(uint32_t ms);

constexpr uint32_t kDefaultLinkTimeoutMs = 60000;

// One wait: started at construction, restarted by Restart() whenever the programmer shows
// life.
class CLinkDeadline {
public:
    CLinkDeadline();
    explicit CLinkDeadline(uint32_t ms);
    bool Expired() const;
    void Restart();
    // Lets a moment pass while nothing is waiting (1 ms on the program's clock).
    void Idle();

private:
    uint64_t m_start;
    uint32_t m_ms;
};
