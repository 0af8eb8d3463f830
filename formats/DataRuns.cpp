/*
 * Measures runs of defined bytes or holes by testing the mask 64 bits at a time. DefinedFrom and
 * HolesFrom settle the null mask themselves and leave the rest to RunFrom, which counts matching
 * low bits in the words that BitsFrom assembles from any bit position.
 */
#include "formats/DataRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

uint64_t CDataRuns::BitsFrom(uint32_t at) const {
    // Bit j of the word is byte at + j, whatever the machine's byte order; bits past the
    // mask read as holes.
    const uint32_t bytes = (m_nCount + 7) / 8;
    const uint32_t first = at / 8;
    const uint32_t shift = at % 8;
    uint64_t word = 0;
    // An unaligned word touches nine bytes: at = 13 gives first 1 and shift 5, so bytes 1 to 9
    // take part.
    if (first + 9 <= bytes) {
        std::memcpy(&word, m_pMask + first, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        word >>= shift;
        // Shifting a 64-bit value by 64 is undefined, so shift 0 must skip this.
        if (shift != 0)
            word |= uint64_t{m_pMask[first + 8]} << (64 - shift);
        return word;
    }
    for (uint32_t b = 0; first + b < bytes && b < 8; ++b)
        word |= uint64_t{m_pMask[first + b]} << (8 * b);
    word >>= shift;
    if (shift != 0 && first + 8 < bytes)
        word |= uint64_t{m_pMask[first + 8]} << (64 - shift);
    return word;
}

uint32_t CDataRuns::RunFrom(uint32_t i, uint32_t limit, bool defined) const {
    // The sum is widened because i + limit can pass 32 bits.
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(m_nCount, uint64_t{i} + limit));
    // 64 bytes a step: the first bit of the other kind ends the run.
    for (uint32_t at = i; at < end;) {
        const uint64_t same = defined ? BitsFrom(at) : ~BitsFrom(at);
        const uint32_t step = std::min<uint32_t>(64, end - at);
        const uint32_t run = static_cast<uint32_t>(std::countr_one(same));
        // Inverted bits past the mask look like further holes; comparing with step keeps them out
        // of the count.
        if (run < step)
            return at + run - i;
        at += step;
    }
    return end - i;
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
    // With a null mask HolesFrom gives 0, so a range that is not empty counts as defined.
    return HolesFrom(from, static_cast<uint32_t>(to - from)) < to - from;
}
