#include "platform/Clock.h"

#include <chrono>
#include <thread>

uint64_t CSteadyClock::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CSteadyClock::SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t CSteadyClock::NowUs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void CSteadyClock::SleepUs(uint64_t us) {
    using namespace std::chrono;
    // A sleep lasts some 50 us longer than asked: waits shorter than this are spun instead,
    // as the bus timings of a few microseconds need.
    constexpr uint64_t kSpinUs = 200;
    if (us >= kSpinUs) {
        std::this_thread::sleep_for(microseconds(us));
        return;
    }
    const auto until = steady_clock::now() + microseconds(us);
    while (steady_clock::now() < until) {
    }
}

namespace {
CSteadyClock g_steady;
IClock* g_clock = &g_steady;
} // namespace

IClock* SetClock(IClock* clock) {
    IClock* previous = g_clock;
    g_clock = clock ? clock : &g_steady;
    return previous;
}

IClock& Clock() { return *g_clock; }
