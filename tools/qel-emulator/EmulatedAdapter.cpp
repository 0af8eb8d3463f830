/*
 * Hands each call to the emulator under one mutex, so the stream, the byte counts and the visits
 * made through With cannot interleave.
 */
#include "tools/qel-emulator/EmulatedAdapter.h"

void CEmulatedAdapter::Received(const uint8_t* data, size_t count) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_traffic.fromHost += count;
    m_emulator.HostStream(data, count);
}

size_t CEmulatedAdapter::Take(uint8_t* data, size_t max) {
    std::lock_guard<std::mutex> guard(m_lock);
    const size_t n = m_emulator.Read(data, max);
    m_traffic.toHost += n;
    return n;
}

bool CEmulatedAdapter::IsGone() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_emulator.IsUnplugged();
}

void CEmulatedAdapter::HostGone() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_emulator.HostGone();
}

// The function must not call this adapter's own methods: they lock the same mutex, which is not
// recursive.
void CEmulatedAdapter::With(const std::function<void(CProgrammerEmulator&)>& function) {
    std::lock_guard<std::mutex> guard(m_lock);
    function(m_emulator);
}

CEmulatedAdapter::Traffic CEmulatedAdapter::GetTraffic() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_traffic;
}
