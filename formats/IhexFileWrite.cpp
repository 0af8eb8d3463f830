#include "formats/IhexFileWrite.h"

#include "buffer/FileParams.h"
#include "formats/DataRuns.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint32_t IDS_FILE_WRITE_ERROR = 124;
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

void CIhexFileWrite::PutRecordChecksum() { PutHexByte((0x100 - (GetChecksum() & 0xFF)) & 0xFF); }

void CIhexFileWrite::PutExtendedRecord(bool segment) {
    m_Out.PutChar(':');
    ResetChecksum();
    PutHexByte(2);
    PutHexWord(0);
    PutHexByte(segment ? 2 : 4);
    PutHexWord(segment ? m_nAddress / 16 : m_nAddress >> 16);
    PutRecordChecksum();
    PutCrLf();
}

void CIhexFileWrite::PutDataRecord(const uint8_t* data, uint32_t count) {
    m_Out.PutChar(':');
    ResetChecksum();
    PutHexByte(count);
    PutHexWord(m_nOffset);
    PutHexByte(0);
    for (uint32_t i = 0; i < count; ++i)
        PutHexByte(data[i]);
    PutRecordChecksum();
    PutCrLf();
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
            PutDataRecord(data + i, n);
        else
            n = runs.HolesFrom(i, run);
        i += n;
        m_nAddress += n;
        m_nOffset += n;
        if (m_nOffset > 0xFFFF) {
            m_nOffset -= kSegmentSpan;
            if (m_nMode == MODE_LINEAR)
                m_bLinearPending = 1;
            else
                m_bSegmentPending = 1;
        }
    }
    if (m_Out.fail()) {
        ErrorBox(IDS_FILE_WRITE_ERROR);
        return 0;
    }
    return 1;
}

int CIhexFileWrite::End() {
    m_Out.PutString(":00000001FF\r\n");
    return CloseOutput();
}
