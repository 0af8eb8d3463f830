/*
 * Plays the far side of an adapter for the tests. What the host writes is recorded raw and also
 * decoded into data bytes and control codes. Echoes, reset answers and bytes queued by the test
 * share one queue, so the host reads them in the order they were added. Every method holds the
 * same lock, and the getters return copies, so a test can look while the server delivers.
 */
#include "tests/usb/ScriptedAdapter.h"

#include <algorithm>

void CScriptedAdapter::Received(const uint8_t* data, size_t count) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_writes.push_back(count);
    for (size_t i = 0; i < count; ++i) {
        m_wire.push_back(data[i]);
        // The decoder lives on between calls, so an escape pair split over two writes still gives
        // one item.
        CEscapeDecoder::Item item = m_decoder.Feed(data[i]);
        if (item.kind == CEscapeDecoder::Kind::Data) {
            m_data.push_back(item.value);
            if (m_echo)
                m_pending.push_back(item.value);
        } else if (item.kind == CEscapeDecoder::Kind::Control) {
            m_controls.push_back(item.value);
            if (item.value == 0)
                m_pending.insert(m_pending.end(), m_resetAnswer.begin(), m_resetAnswer.end());
        }
    }
}

size_t CScriptedAdapter::Take(uint8_t* data, size_t max) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The smallest of the three limits wins; with nothing pending the result is 0 and the data is
    // untouched.
    size_t n = std::min({max, m_largestRead, m_pending.size()});
    for (size_t i = 0; i < n; ++i) {
        data[i] = m_pending.front();
        m_pending.pop_front();
    }
    return n;
}

void CScriptedAdapter::SetResetAnswer(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_resetAnswer = bytes;
}

void CScriptedAdapter::SetEcho(bool on) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_echo = on;
}

void CScriptedAdapter::SetLargestRead(size_t bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_largestRead = bytes;
}

void CScriptedAdapter::Queue(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> CScriptedAdapter::Wire() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wire;
}

std::vector<size_t> CScriptedAdapter::Writes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_writes;
}

std::vector<uint8_t> CScriptedAdapter::Data() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data;
}

std::vector<uint8_t> CScriptedAdapter::Controls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controls;
}

// Only the record goes: pending bytes, settings and the decoder's state stay.
void CScriptedAdapter::Forget() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_wire.clear();
    m_writes.clear();
    m_data.clear();
    m_controls.clear();
}
