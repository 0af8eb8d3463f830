#include "tools/qel-emulator/EmulatedAdapter.h"

void CEmulatedAdapter::Received(const uint8_t* data, size_t count) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_emulator.HostStream(data, count);
}

size_t CEmulatedAdapter::Take(uint8_t* data, size_t max) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_emulator.Read(data, max);
}

void CEmulatedAdapter::With(const std::function<void(CProgrammerEmulator&)>& function) {
    std::lock_guard<std::mutex> guard(m_lock);
    function(m_emulator);
}
