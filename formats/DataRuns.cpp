#include "formats/DataRuns.h"

#include <algorithm>
#include <bit>

uint32_t CDataRuns::RunFrom(uint32_t i, uint32_t limit, bool defined) const {
    uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(m_nCount, uint64_t{i} + limit));
    uint32_t at = i;
    while (at < end && at % 64 != 0) {
        if (IsDefined(at) != defined)
            return at - i;
        ++at;
    }
    // 64 bytes a step: the first bit of the other kind ends the run.
    const uint64_t other = defined ? ~uint64_t{0} : 0;
    while (end - at >= 64) {
        // Bit j of the word is byte at + j, whatever the machine's byte order.
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b)
            word |= uint64_t{m_pMask[at / 8 + b]} << (8 * b);
        if (uint64_t change = word ^ other)
            return at + static_cast<uint32_t>(std::countr_zero(change)) - i;
        at += 64;
    }
    while (at < end && IsDefined(at) == defined)
        ++at;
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
