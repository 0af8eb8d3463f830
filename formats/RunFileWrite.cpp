#include "formats/RunFileWrite.h"

#include "formats/DataRuns.h"

#include <algorithm>

int CRunFileWrite::BeginData(uint32_t lowAddress, uint32_t) {
    if (!OpenOutput())
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

int CRunFileWrite::BeginRange(uint32_t lowAddress, uint32_t highAddress, uint64_t limit) {
    if (!OpenOutputBelow(limit, highAddress))
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

int CRunFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    CDataRuns runs(mask, count);
    bool startsBlock = true;
    for (uint32_t i = 0; i < count;) {
        uint32_t limit = std::min(count - i, m_nLongestRun);
        uint32_t n = runs.DefinedFrom(i, limit);
        if (n > 0) {
            PutRun(data + i, n, startsBlock);
            startsBlock = false;
        } else {
            // Holes write nothing, however many there are: they are passed in one step.
            n = runs.HolesFrom(i, count - i);
            startsBlock = true;
        }
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}

int CRunFileWrite::End() { return CloseOutput(); }

bool CRunFileWrite::SkipHoles(uint32_t count) {
    m_nAddress += count;
    return true;
}
