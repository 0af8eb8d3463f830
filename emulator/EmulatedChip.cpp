/*
 * Holds the memory bytes in m_data and bytes beyond Size() in the m_state map. With failVerify
 * set, the first non-blank byte programmed becomes m_weakCell: storage keeps the true value, while
 * Get, and FirstNotBlank and Sum through it, see bit 0 turned over. An erase over that address
 * ends the effect.
 */
#include "emulator/EmulatedChip.h"

#include <algorithm>

CEmulatedChip::CEmulatedChip(uint32_t size, uint8_t blank) : m_data(size, blank), m_blank(blank) {}

void CEmulatedChip::Resize(uint32_t size) { m_data.resize(size, m_blank); }

void CEmulatedChip::ReplaceWithBlank() {
    // The assignment below resets every field to its default, so the signature must be carried
    // across it.
    const uint16_t signature = deviceCode;
    *this = CEmulatedChip(Size(), m_blank);
    deviceCode = signature;
}

void CEmulatedChip::SetBlank(uint8_t blank) {
    if (blank == m_blank)
        return;
    std::replace(m_data.begin(), m_data.end(), m_blank, blank);
    m_blank = blank;
}

uint8_t CEmulatedChip::Get(uint32_t address) const {
    uint8_t value = m_blank;
    if (address < m_data.size()) {
        value = m_data[address];
    } else if (auto it = m_state.find(address); it != m_state.end()) {
        value = it->second;
    }
    // An empty m_weakCell equals no address. A weak cell that stores 0x5A reads as 0x5B.
    return m_weakCell == address ? static_cast<uint8_t>(value ^ 0x01) : value;
}

bool CEmulatedChip::Program(uint32_t address, uint8_t value) {
    if (locked)
        return false;
    uint8_t cell = address < m_data.size() ? m_data[address] : Get(address);
    // Every 1 bit of the value must still be 1 in the cell: over 0xF0, 0x30 can be programmed, but
    // 0x3C cannot, since 0xF0 & 0x3C is 0x30.
    if ((cell & value) != value)
        return false;
    if (address < m_data.size())
        m_data[address] = value;
    else
        m_state[address] = value;
    if (failVerify && !m_weakCell && value != m_blank)
        m_weakCell = address;
    return true;
}

void CEmulatedChip::SetState(uint32_t address, uint8_t value) {
    if (address < m_data.size())
        m_data[address] = value;
    else
        m_state[address] = value;
}

bool CEmulatedChip::Erase() {
    // An empty chip passes 0 to 0, which erases nothing but still checks the lock and failErase.
    if (!EraseRange(0, Size() ? Size() - 1 : 0))
        return false;
    ClearState();
    return true;
}

bool CEmulatedChip::EraseRange(uint32_t from, uint32_t to) {
    if (locked || failErase)
        return false;
    // The 64-bit counter lets the loop end even when to is 0xFFFFFFFF; a 32-bit one would wrap to
    // 0.
    for (uint64_t a = from; a <= to && a < m_data.size(); ++a)
        m_data[a] = m_blank;
    if (m_weakCell && *m_weakCell >= from && *m_weakCell <= to)
        m_weakCell.reset();
    return true;
}

std::optional<uint32_t> CEmulatedChip::FirstNotBlank(uint32_t from, uint32_t to,
                                                     uint8_t blank) const {
    for (uint64_t a = from; a <= to && a < m_data.size(); ++a)
        if (Get(static_cast<uint32_t>(a)) != blank)
            return static_cast<uint32_t>(a);
    return std::nullopt;
}

uint32_t CEmulatedChip::Sum(uint32_t from, uint32_t to) const {
    uint32_t sum = 0;
    for (uint64_t a = from; a <= to && a < m_data.size(); ++a)
        sum += m_data[a];
    // The loop added the stored byte; this swaps it for the byte as read, so the checksum agrees
    // with an upload.
    if (m_weakCell && *m_weakCell >= from && *m_weakCell <= to && *m_weakCell < m_data.size())
        sum = sum - m_data[*m_weakCell] + Get(*m_weakCell);
    return sum;
}

void CEmulatedChip::Fill(uint32_t address, const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return;
    if (uint64_t(address) + bytes.size() > m_data.size())
        m_data.resize(address + bytes.size(), m_blank);
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + address);
}
