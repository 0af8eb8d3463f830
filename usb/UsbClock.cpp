/*
 * Answers the time from a host's functions or from the steady clock, with m_now as the switch
 * between them. Readers test m_now before they use the other two fields.
 */
#include "usb/UsbClock.h"

#include <chrono>

void CUsbClock::Install(UsbClockNowFn now, UsbClockPassFn pass, void* context) {
    if (!now || !pass) {
        m_now.store(nullptr, std::memory_order_release);
        m_pass.store(nullptr);
        m_context.store(nullptr);
        return;
    }
    m_context.store(context);
    m_pass.store(pass);
    // Stored last: a thread that sees this function through its acquire load also sees the context
    // and pass stored above.
    m_now.store(now, std::memory_order_release);
}

uint64_t CUsbClock::NowMs() const {
    if (UsbClockNowFn now = m_now.load(std::memory_order_acquire))
        return now(m_context.load());
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void CUsbClock::Pass(uint32_t ms) const {
    if (!IsVirtual())
        return;
    if (UsbClockPassFn pass = m_pass.load())
        pass(m_context.load(), ms);
}
