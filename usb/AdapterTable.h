#pragma once
// The table of the adapters present: 32 slots, each a device path and a serial number,
// changed by the hot-plug thread and read by the host's thread under one timed lock.

#include "usb/UsbBackend.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

class CAdapterTable : public IAdapterEvents {
public:
    static constexpr int kSlotCount = 32;
    // Longest wait for the table lock; a busier table drops the change or answers "none".
    static constexpr int kLockWaitMs = 2000;

    // A lock with a bounded wait, built from a mutex and a condition (the sanitizers follow
    // these, unlike timed mutexes).
    class CTimedLock {
    public:
        bool TryLockFor(int ms);
        void Unlock();

    private:
        std::mutex m_mutex;
        std::condition_variable m_freed;
        bool m_locked = false;
    };

    // The backend asked for serial numbers of arriving adapters; null asks nobody.
    void SetSerialSource(IUsbBackend* backend);
    // Empties every slot.
    void Clear();

    void AdapterArrived(const std::string& path) override;
    void AdapterRemoved(const std::string& path) override;

    int Count() const { return m_count.load(std::memory_order_acquire); }
    int OpenSlot() const { return m_openSlot.load(std::memory_order_acquire); }
    void SetOpenSlot(int slot) { m_openSlot.store(slot, std::memory_order_release); }

    // The slot's path, or "none" when the slot is free, out of range or the table is busy.
    // The text stays valid for the library's lifetime, even after the adapter is removed.
    const char* PortName(int slot);
    // The slot's serial number; 0 when free, out of range or the table is busy.
    uint32_t SerialNumber(int slot);
    // The lowest used slot and its path, among those with the serial number when one is given;
    // false when there is none or the table is busy.
    bool FirstUsedSlot(int& slot, std::string& path, std::optional<uint32_t> serial = {});

private:
    struct Slot {
        bool used = false;
        std::string path;
        uint32_t serial = 0;
    };

    static bool IsValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    static bool SamePath(const std::string& a, const std::string& b);
    const char* Intern(const std::string& path);

    CTimedLock m_lock;
    std::array<Slot, kSlotCount> m_slots;
    std::atomic<int> m_count{0};
    std::atomic<int> m_openSlot{-1};
    std::atomic<IUsbBackend*> m_serialSource{nullptr};
    // Every path ever handed out, kept so that a pointer given to the host never dangles.
    std::mutex m_namesLock;
    std::deque<std::string> m_names;
};
