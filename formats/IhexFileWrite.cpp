/*
 * Turns a masked memory image into Intel hex text. BeginData picks the addressing mode from the
 * highest address, WriteData and SkipHoles then take consecutive chunks, and End writes the
 * closing record. m_nAddress is the absolute position these calls share; m_nOffset is the 16-bit
 * offset put in data records, derived from it again at the start of each WriteData. The pending
 * flags hold an extended record back until defined bytes need it.
 */
#include "formats/IhexFileWrite.h"

#include "buffer/FileParams.h"
#include "formats/DataRuns.h"

#include <algorithm>

namespace {
constexpr uint32_t kSegmentSpan = 0x10000;
} // namespace

CIhexFileWrite::CIhexFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_INTEL_HEX);
}

void CIhexFileWrite::LoadPreferences() {
    m_nBytPerRec = CFileParams::GetIntelHexOptions().bytesPerRecord;
    if (m_nBytPerRec < 1 || m_nBytPerRec > 128)
        m_nBytPerRec = 16;
}

int CIhexFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    if (!OpenOutput())
        return 0;
    m_bSegmentPending = m_bLinearPending = 0;
    // Segment records reach 20 address bits, a 16-bit paragraph number times 16 plus an offset;
    // higher images need linear records.
    if (highAddress > 0xFFFFF) {
        m_nMode = MODE_LINEAR;
        m_bLinearPending = 1;
    } else if (highAddress > 0xFFFF) {
        m_nMode = MODE_SEGMENT;
        m_bSegmentPending = 1;
    } else {
        m_nMode = MODE_OFFSET;
    }
    m_nAddress = lowAddress;
    LoadPreferences();
    return 1;
}

void CIhexFileWrite::PutExtendedRecord(bool segment) {
    // In segment mode address 0x12345 gives base 0x1234 and leaves offset 5; in linear mode
    // 0x12345678 gives 0x1234 and leaves offset 0x5678.
    uint32_t base = segment ? m_nAddress / 16 : m_nAddress >> 16;
    const uint8_t word[2] = {static_cast<uint8_t>(base >> 8), static_cast<uint8_t>(base)};
    PutIntelHexRecord(segment ? 2 : 4, 0, word, 2);
}

int CIhexFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    if (m_nMode == MODE_SEGMENT) {
        m_bSegmentPending = 1;
        m_nOffset = m_nAddress % 16;
    } else if (m_nMode == MODE_LINEAR) {
        m_bLinearPending = 1;
        m_nOffset = m_nAddress % kSegmentSpan;
    } else {
        m_nOffset = m_nAddress;
    }
    CDataRuns runs(mask, count);
    for (uint32_t i = 0; i < count;) {
        if (m_bSegmentPending || m_bLinearPending) {
            bool segment = m_bSegmentPending != 0;
            m_bSegmentPending = m_bLinearPending = 0;
            // The extended record is dropped when the next 64 KiB hold no defined byte; the wrap
            // below asks for one again.
            if (runs.AnyDefined(i, std::min<uint64_t>(count, uint64_t{i} + kSegmentSpan))) {
                PutExtendedRecord(segment);
                if (segment)
                    m_nOffset = m_nAddress % 16;
            }
        }
        uint32_t run = std::min<uint32_t>(count - i, static_cast<uint32_t>(m_nBytPerRec));
        // A segment-mode record must not run past offset 0xFFFF: readers wrap its bytes
        // round to the start of the segment.
        if (m_nMode == MODE_SEGMENT)
            run = std::min(run, kSegmentSpan - m_nOffset);
        uint32_t n = runs.DefinedFrom(i, run);
        if (n > 0)
            PutIntelHexRecord(0, m_nOffset, data + i, n);
        else
            n = runs.HolesFrom(i, HoleStep(count - i, run));
        i += n;
        m_nAddress += n;
        m_nOffset += n;
        // A linear-mode record may cross the boundary: offset 0xFFF8 plus 16 bytes gives 0x10008,
        // so the next record starts at offset 8 under a new base.
        if (m_nOffset > 0xFFFF) {
            m_nOffset -= kSegmentSpan;
            if (m_nMode == MODE_LINEAR)
                m_bLinearPending = 1;
            else
                m_bSegmentPending = 1;
        }
    }
    return CheckOutput();
}

uint32_t CIhexFileWrite::HoleStep(uint32_t left, uint32_t run) const {
    // Holes are passed up to the step, of whole runs, that takes the offset past 0xFFFF (in
    // segment mode the run stops at the segment's end): the extended records then come where
    // passing them run by run would put them.
    const uint32_t toWrap = kSegmentSpan - m_nOffset;
    // With 11 bytes left to the wrap and runs of 16, the step is (11 + 15) / 16 * 16 = 16.
    const uint64_t step =
        m_nMode == MODE_SEGMENT ? toWrap : (uint64_t{toWrap} + run - 1) / run * run;
    return static_cast<uint32_t>(std::min<uint64_t>(left, step));
}

bool CIhexFileWrite::SkipHoles(uint32_t count) {
    // The offset can stay stale here because WriteData recomputes it from the address.
    m_nAddress += count;
    return true;
}

int CIhexFileWrite::End() {
    m_Out.PutString(":00000001FF\r\n");
    return CloseOutput();
}
