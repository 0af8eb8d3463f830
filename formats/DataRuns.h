#pragma once
// Runs of defined bytes and of holes in a chunk handed to a writer: bit i of the mask (bit
// i mod 8 of byte i / 8) tells whether byte i is defined; a null mask means all are.

#include <cstdint>

class CDataRuns {
public:
    CDataRuns(const uint8_t* mask, uint32_t count) : m_pMask(mask), m_nCount(count) {}

    bool IsDefined(uint32_t i) const { return !m_pMask || (m_pMask[i / 8] >> (i % 8)) & 1; }
    // Defined bytes from i on, stopping at the first hole or after limit bytes.
    uint32_t DefinedFrom(uint32_t i, uint32_t limit) const;
    // Holes from i on, stopping at the first defined byte or after limit bytes.
    uint32_t HolesFrom(uint32_t i, uint32_t limit) const;
    // A defined byte lies in [from, to).
    bool AnyDefined(uint32_t from, uint64_t to) const;

private:
    uint32_t RunFrom(uint32_t i, uint32_t limit, bool defined) const;
    // The defined bits of bytes at to at + 63.
    uint64_t BitsFrom(uint32_t at) const;

    const uint8_t* m_pMask;
    uint32_t m_nCount;
};
