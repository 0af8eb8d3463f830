#pragma once
// The library's clock for the waits of the caller's thread (the open handshake and reads that
// find nothing). By default it is the steady clock and waits really pass. A host may install
// its own clock (QelUsbSetClock): time then passes only by telling that clock, and reads that
// find nothing return at once, so the host's tests run without real waits.

#include <atomic>
#include <cstdint>

using UsbClockNowFn = uint64_t (*)(void* context);
using UsbClockPassFn = void (*)(void* context, uint32_t ms);

class CUsbClock {
public:
    // Null functions restore the steady clock.
    void Install(UsbClockNowFn now, UsbClockPassFn pass, void* context);
    uint64_t NowMs() const;
    // True when waits must not really pass (a host clock is installed).
    bool IsVirtual() const { return m_now.load(std::memory_order_acquire) != nullptr; }
    // Lets ms pass on a host clock; does nothing on the steady clock.
    void Pass(uint32_t ms) const;

private:
    std::atomic<UsbClockNowFn> m_now{nullptr};
    std::atomic<UsbClockPassFn> m_pass{nullptr};
    std::atomic<void*> m_context{nullptr};
};
