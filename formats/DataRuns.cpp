#include "formats/DataRuns.h"

#include <algorithm>

uint32_t CDataRuns::RunFrom(uint32_t i, uint32_t limit, bool defined) const {
    uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(m_nCount, uint64_t{i} + limit));
    uint32_t at = i;
    while (at < end) {
        // Whole mask bytes of the same kind are passed in one step.
        if (m_pMask && at % 8 == 0 && end - at >= 8) {
            uint8_t full = defined ? 0xFF : 0x00;
            if (m_pMask[at / 8] == full) {
                at += 8;
                continue;
            }
        }
        if (IsDefined(at) != defined)
            break;
        ++at;
    }
    return at - i;
}

uint32_t CDataRuns::DefinedFrom(uint32_t i, uint32_t limit) const {
    if (!m_pMask)
        return static_cast<uint32_t>(std::min<uint64_t>(m_nCount - i, limit));
    return RunFrom(i, limit, true);
}

uint32_t CDataRuns::HolesFrom(uint32_t i, uint32_t limit) const {
    if (!m_pMask)
        return 0;
    return RunFrom(i, limit, false);
}

bool CDataRuns::AnyDefined(uint32_t from, uint64_t to) const {
    to = std::min<uint64_t>(to, m_nCount);
    if (from >= to)
        return false;
    return HolesFrom(from, static_cast<uint32_t>(to - from)) < to - from;
}
