/*
 * Queues what the emulator says and lets the reader take it only when its time has come. Append
 * adds bytes at the end and can put a hold in front of them; both reads and DropHeld ask
 * VisibleEnd how far the earliest active hold lets them go. The next byte to read is at m_base +
 * m_read, a sum that Compact keeps unchanged when it drops the read front.
 */
#include "emulator/EmulatorOutput.h"

#include <algorithm>

void CEmulatorOutput::Append(const uint8_t* data, size_t count, uint64_t releaseMs) {
    if (count == 0)
        return;
    // The hold goes in first, while End() is still the position of the first new byte.
    if (releaseMs)
        HoldFrom(End(), releaseMs);
    Compact();
    m_buffer.insert(m_buffer.end(), data, data + count);
}

void CEmulatorOutput::Append(const std::string& text, uint64_t releaseMs) {
    Append(reinterpret_cast<const uint8_t*>(text.data()), text.size(), releaseMs);
}

void CEmulatorOutput::HoldFrom(uint64_t position, uint64_t untilMs) {
    m_holds.push_back({position, untilMs});
}

uint64_t CEmulatorOutput::VisibleEnd(uint64_t nowMs) const {
    uint64_t end = End();
    for (const Hold& hold : m_holds)
        if (nowMs < hold.untilMs)
            end = std::min(end, hold.position);
    // A hold can start before bytes already read. Without this lower bound the subtraction in
    // Visible would wrap.
    return std::max(end, m_base + m_read);
}

size_t CEmulatorOutput::Visible(uint64_t nowMs) const {
    return static_cast<size_t>(VisibleEnd(nowMs) - (m_base + m_read));
}

int CEmulatorOutput::ReadByte(uint64_t nowMs) {
    if (Visible(nowMs) == 0)
        return -1;
    return m_buffer[m_read++];
}

size_t CEmulatorOutput::Read(uint8_t* data, size_t max, uint64_t nowMs) {
    const size_t n = std::min(max, Visible(nowMs));
    std::copy_n(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_read), n, data);
    m_read += n;
    return n;
}

void CEmulatorOutput::DropHeld(uint64_t nowMs) { Truncate(VisibleEnd(nowMs)); }

void CEmulatorOutput::Truncate(uint64_t position) {
    position = std::max(position, m_base + m_read);
    if (position < End())
        m_buffer.resize(static_cast<size_t>(position - m_base));
    std::erase_if(m_holds, [&](const Hold& hold) { return hold.position >= End(); });
}

void CEmulatorOutput::Clear() {
    m_base = End();
    m_buffer.clear();
    m_read = 0;
    m_holds.clear();
}

// Forgets what was read once it outweighs what waits, and holds whose time has passed.
void CEmulatorOutput::Compact() {
    if (m_read > 65536 && m_read * 2 > m_buffer.size()) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_base += m_read;
        m_read = 0;
    }
    std::erase_if(m_holds, [&](const Hold& hold) { return hold.position < m_base + m_read; });
}
