#include "specials/SectorLocks.h"

#include "specials/SectorTables.h"

#include <algorithm>
#include <cstdio>

namespace {

int CountOf(int family, int variant) {
    switch (family) {
    case 17: return Family17SectorCount(variant);
    case 24: return Family24SectorCount(variant);
    case 22: return Family22BlockCount(variant);
    default: return 0;
    }
}

} // namespace

CSectorLocks::CSectorLocks(int family, int variant)
    : m_family(family), m_variant(variant), m_count(CountOf(family, variant)),
      m_unit(family == 17 ? 2 : 1), m_starts(family == 17   ? Family17SectorStarts(variant)
                                             : family == 24 ? Family24SectorStarts(variant)
                                                            : std::vector<uint32_t>{}),
      m_data(static_cast<size_t>(m_count * m_unit), 0) {}

uint32_t CSectorLocks::DataAddress(uint32_t deviceSize) const {
    return deviceSize + (m_family == 17 ? Family17DataOffset(m_variant) : 0);
}

bool CSectorLocks::ReadFrom(ISpecialBytes& ram, uint32_t deviceSize) {
    std::vector<uint8_t> data(m_data.size(), 0);
    if (!data.empty() &&
        !ram.Read(DataAddress(deviceSize), data.data(), static_cast<uint32_t>(data.size())))
        return false;
    TakeDeviceData(data);
    return true;
}

bool CSectorLocks::WriteTo(ISpecialBytes& ram, uint32_t deviceSize) const {
    return m_data.empty() ||
           ram.Write(DataAddress(deviceSize), m_data.data(), static_cast<uint32_t>(m_data.size()));
}

void CSectorLocks::TakeDeviceData(const std::vector<uint8_t>& data) {
    std::fill(m_data.begin(), m_data.end(), 0);
    std::copy_n(data.begin(), std::min(data.size(), m_data.size()), m_data.begin());
    Normalize();
    m_loaded = true;
}

void CSectorLocks::Normalize() {
    for (size_t i = 0; i < m_data.size(); ++i) {
        const bool flag = (i % m_unit) == static_cast<size_t>(m_unit - 1);
        m_data[i] = flag && m_data[i] == 1 ? 1 : 0;
    }
}

bool CSectorLocks::IsLocked(int sector) const {
    if (sector < 0 || sector >= m_count)
        return false;
    return m_data[static_cast<size_t>(sector * m_unit + m_unit - 1)] == 1;
}

bool CSectorLocks::SetLocked(int sector, bool locked) {
    if (!m_loaded || sector < 0 || sector >= m_count || IsLocked(sector) == locked)
        return false;
    m_data[static_cast<size_t>(sector * m_unit + m_unit - 1)] = locked ? 1 : 0;
    return true;
}

int CSectorLocks::BoxesOnPage(int page) const {
    if (page < 0 || page >= PageCount())
        return 0;
    if (page + 1 < PageCount() || m_count % kBoxesPerPage == 0)
        return kBoxesPerPage;
    return m_count % kBoxesPerPage;
}

std::string CSectorLocks::TabText(int page) const {
    char text[32];
    std::snprintf(text, sizeof text, "Sectors %d-%d", kBoxesPerPage * page,
                  std::min(kBoxesPerPage * page + kBoxesPerPage - 1, m_count - 1));
    return text;
}

std::string CSectorLocks::BoxLabel(int page, int box) const {
    const size_t sector = static_cast<size_t>(kBoxesPerPage * page + box);
    if (sector >= m_starts.size())
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%06X", m_starts[sector]);
    return text;
}
