#include "emulator/EmulatedChip.h"

#include <algorithm>

CEmulatedChip::CEmulatedChip(uint32_t size, uint8_t blank) : m_data(size, blank), m_blank(blank) {}

void CEmulatedChip::Resize(uint32_t size) { m_data.assign(size, m_blank); }

uint8_t CEmulatedChip::Get(uint32_t address) const {
    return address < m_data.size() ? m_data[address] : m_blank;
}

bool CEmulatedChip::Program(uint32_t address, uint8_t value) {
    if (locked || address >= m_data.size())
        return false;
    uint8_t& cell = m_data[address];
    if ((cell & value) != value)
        return false;
    cell = value;
    return true;
}

void CEmulatedChip::Erase() {
    if (!locked)
        std::fill(m_data.begin(), m_data.end(), m_blank);
}

std::optional<uint32_t> CEmulatedChip::FirstNotBlank(uint32_t from, uint32_t to) const {
    for (uint64_t a = from; a <= to && a < m_data.size(); ++a)
        if (m_data[a] != m_blank)
            return static_cast<uint32_t>(a);
    return std::nullopt;
}

uint32_t CEmulatedChip::Sum(uint32_t from, uint32_t to) const {
    uint32_t sum = 0;
    for (uint64_t a = from; a <= to && a < m_data.size(); ++a)
        sum += m_data[a];
    return sum;
}

void CEmulatedChip::Fill(uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size() && address + i < m_data.size(); ++i)
        m_data[address + i] = bytes[i];
}
