/*
 * Records the adapters present in a fixed array of slots. Arrivals, removals and lookups go
 * through m_lock and give up when it cannot be had in time. The count and the open slot are
 * atomics, readable without that lock. Paths are handed out as pointers into m_names, which has
 * its own lock and keeps its entries when slots are cleared.
 */
#include "usb/AdapterTable.h"

#include <chrono>
#include <strings.h>

namespace {

const char kNoPortName[] = "none";

// Holds the table lock when it could be had within the wait.
class CTableLock {
public:
    // The wait may fail, so users must check Held before touching the slots.
    explicit CTableLock(CAdapterTable::CTimedLock& lock)
        : m_lock(lock), m_held(lock.TryLockFor(CAdapterTable::kLockWaitMs)) {}
    ~CTableLock() {
        if (m_held)
            m_lock.Unlock();
    }
    CTableLock(const CTableLock&) = delete;
    CTableLock& operator=(const CTableLock&) = delete;
    bool Held() const { return m_held; }

private:
    CAdapterTable::CTimedLock& m_lock;
    bool m_held;
};

} // namespace

// The m_locked flag is the real lock and stays set after this returns; m_mutex is held just while
// the flag is examined or changed. The predicate is tested again after each wakeup, so a spurious
// one neither takes the lock nor ends the wait.
bool CAdapterTable::CTimedLock::TryLockFor(int ms) {
    std::unique_lock<std::mutex> guard(m_mutex);
    if (!m_freed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !m_locked; }))
        return false;
    m_locked = true;
    return true;
}

void CAdapterTable::CTimedLock::Unlock() {
    {
        // Clearing the flag under the mutex means a waiter that has just found it set cannot go to
        // sleep and miss the notification.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_locked = false;
    }
    m_freed.notify_one();
}

void CAdapterTable::SetSerialSource(IUsbBackend* backend) { m_serialSource.store(backend); }

void CAdapterTable::Clear() {
    CTableLock lock(m_lock);
    if (!lock.Held())
        return;
    for (Slot& slot : m_slots)
        slot = Slot{};
    m_count.store(0, std::memory_order_release);
}

void CAdapterTable::AdapterArrived(const std::string& path) {
    CTableLock lock(m_lock);
    if (!lock.Held() || Count() >= kSlotCount)
        return;
    // The lowest free slot is taken: with 0 and 2 in use, the new adapter gets 1.
    for (Slot& slot : m_slots) {
        if (slot.used)
            continue;
        uint32_t serial = 0;
        IUsbBackend* source = m_serialSource.load();
        // An adapter whose serial cannot be read is still recorded, with serial 0.
        if (source && !source->QuerySerial(path, serial))
            serial = 0;
        slot.used = true;
        slot.path = path;
        slot.serial = serial;
        m_count.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // Table full: the adapter is not recorded.
}

void CAdapterTable::AdapterRemoved(const std::string& path) {
    CTableLock lock(m_lock);
    if (!lock.Held())
        return;
    int found = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_slots[i].used && SamePath(m_slots[i].path, path))
            found = i;
    }
    if (found < 0)
        return;
    m_slots[found] = Slot{};
    m_count.fetch_sub(1, std::memory_order_acq_rel);
    // The host learns of it from OpenSlot and from its failing transfers.
    int open = found;
    // Resets the open slot only if it is the one just freed: with slot 3 open, removing slot 5
    // changes nothing. Comparing and storing in one step avoids overwriting a different slot set
    // meanwhile by SetOpenSlot.
    m_openSlot.compare_exchange_strong(open, -1, std::memory_order_acq_rel);
}

const char* CAdapterTable::PortName(int slot) {
    if (!IsValidSlot(slot))
        return kNoPortName;
    CTableLock lock(m_lock);
    if (!lock.Held() || !m_slots[slot].used)
        return kNoPortName;
    return Intern(m_slots[slot].path);
}

uint32_t CAdapterTable::SerialNumber(int slot) {
    if (!IsValidSlot(slot))
        return 0;
    CTableLock lock(m_lock);
    if (!lock.Held() || !m_slots[slot].used)
        return 0;
    return m_slots[slot].serial;
}

bool CAdapterTable::FirstUsedSlot(int& slot, std::string& path, std::optional<uint32_t> serial) {
    CTableLock lock(m_lock);
    if (!lock.Held())
        return false;
    for (int i = 0; i < kSlotCount; ++i) {
        // A requested serial of 0 is still a filter, and it matches adapters whose serial could
        // not be read.
        if (m_slots[i].used && (!serial || m_slots[i].serial == *serial)) {
            slot = i;
            path = m_slots[i].path;
            return true;
        }
    }
    return false;
}

bool CAdapterTable::SamePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

const char* CAdapterTable::Intern(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_namesLock);
    for (const std::string& name : m_names) {
        if (name == path)
            return name.c_str();
    }
    // A deque's push_back leaves existing elements where they are, so pointers returned earlier
    // stay good; a vector could move them. Reusing an equal path keeps replugging from growing the
    // list.
    m_names.push_back(path);
    return m_names.back().c_str();
}
