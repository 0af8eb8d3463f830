/*
 * Splits each chunk into runs of defined bytes and holes, keeping one running address in step with
 * both. A Begin call sets that address; WriteData and SkipHoles only move it forward, so chunks
 * and gaps must come in ascending order with none left out.
 */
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
        const uint32_t defined = runs.DefinedFrom(i, count - i);
        if (defined > 0) {
            // PutDefined moves m_nAddress past the run itself, and an override must too: only
            // holes are added here.
            PutDefined(data + i, defined, startsBlock);
            startsBlock = false;
        }
        i += defined;
        // Holes write nothing, however many there are: they are passed in one step.
        const uint32_t holes = runs.HolesFrom(i, count - i);
        if (holes > 0)
            startsBlock = true;
        i += holes;
        m_nAddress += holes;
    }
    return CheckOutput();
}

void CRunFileWrite::PutDefined(const uint8_t* data, uint32_t count, bool startsBlock) {
    for (uint32_t done = 0; done < count;) {
        // With a longest run of 16, 40 bytes go out as 16, 16 and 8; a longest run of 0 would loop
        // forever.
        const uint32_t piece = std::min(count - done, m_nLongestRun);
        PutRun(data + done, piece, startsBlock && done == 0);
        done += piece;
        m_nAddress += piece;
    }
}

int CRunFileWrite::End() { return CloseOutput(); }

bool CRunFileWrite::SkipHoles(uint32_t count) {
    m_nAddress += count;
    return true;
}
