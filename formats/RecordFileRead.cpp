#include "formats/RecordFileRead.h"

#include "buffer/ObjFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {
constexpr uint32_t IDS_CHECKSUM_ERROR = 7026;
constexpr uint32_t IDS_START_AS_TEXT = 7018;
constexpr uint32_t IDS_NO_RECORDS_IN_RANGE = 7027;
constexpr uint32_t IDS_SETTINGS_HIDE_PART = 7028;
constexpr uint64_t kAddressSpace = 0x100000000ull;
constexpr int kStartOfFileChars = 160;
constexpr uint32_t kLongestRecord = 255;

// The value of each character as a hexadecimal digit: -1 for any other character, 16 + value
// for a lower-case letter, so a caller can refuse it.
struct DigitTable {
    int8_t value[256];
    constexpr DigitTable() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = -1;
        for (int c = '0'; c <= '9'; ++c)
            value[c] = static_cast<int8_t>(c - '0');
        for (int c = 'A'; c <= 'F'; ++c)
            value[c] = static_cast<int8_t>(c - 'A' + 10);
        for (int c = 'a'; c <= 'f'; ++c)
            value[c] = static_cast<int8_t>(c - 'a' + 26);
    }
};
constexpr DigitTable kDigits;

int DigitValue(int c) { return c < 0 ? -1 : kDigits.value[c]; }
} // namespace

CRecordFileRead::CRecordFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

void CRecordFileRead::SetRecordRules(uint8_t sumTarget, bool refuseLowerCase) {
    m_nSumTarget = sumTarget;
    m_bRefuseLowerCase = refuseLowerCase;
}

int CRecordFileRead::ReadRecordByte(int* value) {
    int high = DigitValue(NextChar());
    int low = DigitValue(NextChar());
    if (high < 0 || low < 0)
        return PARSE_NOT_HEX;
    if (high >= 16 || low >= 16) {
        if (m_bRefuseLowerCase)
            return PARSE_NOT_HEX;
        // Lower-case letters came as 26..31; their low four bits are 10..15.
        high &= 0x0F;
        low &= 0x0F;
    }
    *value = (high << 4) | low;
    m_nRecordSum += static_cast<uint32_t>(*value);
    return PARSE_OK;
}

int CRecordFileRead::ReadRecordWord(uint16_t* value) {
    uint32_t wide = 0;
    for (int i = 0; i < 2; ++i) {
        int byte = 0;
        if (int result = ReadRecordByte(&byte))
            return result;
        wide = (wide << 8) | static_cast<uint32_t>(byte);
    }
    *value = static_cast<uint16_t>(wide);
    return PARSE_OK;
}

int CRecordFileRead::ReadRecord24(uint32_t* value) {
    uint32_t wide = 0;
    for (int i = 0; i < 3; ++i) {
        int byte = 0;
        if (int result = ReadRecordByte(&byte))
            return result;
        wide = (wide << 8) | static_cast<uint32_t>(byte);
    }
    *value = wide;
    return PARSE_OK;
}

int CRecordFileRead::ReadRecord32(uint32_t* value) {
    uint32_t wide = 0;
    for (int i = 0; i < 4; ++i) {
        int byte = 0;
        if (int result = ReadRecordByte(&byte))
            return result;
        wide = (wide << 8) | static_cast<uint32_t>(byte);
    }
    *value = wide;
    return PARSE_OK;
}

int CRecordFileRead::CheckRecordSum() {
    if ((m_nRecordSum & 0xFF) == m_nSumTarget)
        return PARSE_OK;
    if (m_nCsErrOk == 0) {
        GetBuffer()->AppendDescription(IDS_CHECKSUM_ERROR);
        return PARSE_BAD_CHECKSUM;
    }
    m_bChecksumErrorIgnored = 1;
    return PARSE_OK;
}

void CRecordFileRead::BeginSpan(int firstPage, int secondPage) {
    uint64_t half = GetBuffer()->GetHalfSize();
    m_bWantFirst = firstPage >= 0;
    m_bWantSecond = secondPage >= 0;
    m_nSpanBase = static_cast<uint64_t>(m_bWantFirst ? firstPage : secondPage) * half;
    m_nSpanLength = m_bWantFirst && m_bWantSecond ? 2 * half : half;
    m_nSpanOffset = m_bWantFirst ? 0 : static_cast<uint32_t>(half);
    m_nSpanStart = m_nSpanBase + GetFileAddress();
}

void CRecordFileRead::Rewind() { SeekToPlace(0); }

void CRecordFileRead::SeekToPlace(uint64_t position) {
    SeekTo(position);
    m_nBlockOffset = position;
    m_nBlockPos = m_nBlockCount = 0;
}

bool CRecordFileRead::FillBlock() {
    m_nBlockOffset += m_nBlockCount;
    m_nBlockPos = 0;
    m_nBlockCount = ReadBlock(m_Block, kBlockSize);
    return m_nBlockCount > 0;
}

bool CRecordFileRead::SkipPast(int mark) {
    for (;;) {
        const void* found = std::memchr(m_Block + m_nBlockPos, mark, m_nBlockCount - m_nBlockPos);
        if (found) {
            m_nBlockPos = static_cast<size_t>(static_cast<const uint8_t*>(found) - m_Block) + 1;
            m_nMarkPosition = m_nBlockOffset + m_nBlockPos - 1;
            return true;
        }
        if (!FillBlock())
            return false;
    }
}

// Starting late is sound only for a file whose records were all seen in address order by a
// whole scan, for the same per-file settings, and for spans measured in file addresses.
bool CRecordFileRead::CanStartFromCheckpoint() const {
    return m_bCheckpointsReady && m_bInOrder && !m_Checkpoints.empty() && IsInfoComposed() &&
           IsRangeKnown() &&
           (GetByteSelect() == BYTESEL_ALL || GetByteSelect() == BYTESEL_ALL_REVERSED);
}

void CRecordFileRead::BeginRecordScan(uint32_t (&state)[kStateWords]) {
    std::fill(std::begin(state), std::end(state), 0);
    m_bFromCheckpoint = CanStartFromCheckpoint();
    m_bBuilding = !m_bFromCheckpoint;
    if (m_bBuilding) {
        m_Checkpoints.clear();
        m_bCheckpointsReady = false;
        m_bInOrder = true;
        m_nPreviousEnd = 0;
        Rewind();
        return;
    }
    // The last checkpoint at or before the span's start; every record before it ends there.
    auto after = std::upper_bound(
        m_Checkpoints.begin(), m_Checkpoints.end(), m_nSpanStart,
        [](uint64_t start, const Checkpoint& checkpoint) { return start < checkpoint.address; });
    const Checkpoint& from = after == m_Checkpoints.begin() ? m_Checkpoints.front() : *(after - 1);
    std::copy(std::begin(from.state), std::end(from.state), std::begin(state));
    SeekToPlace(from.position);
}

bool CRecordFileRead::NoteDataRecord(uint32_t address, uint32_t count,
                                     const uint32_t (&state)[kStateWords]) {
    uint64_t start = address;
    if (m_bBuilding) {
        if (start < m_nPreviousEnd)
            m_bInOrder = false;
        m_nPreviousEnd = start + count;
        if (m_Checkpoints.empty() ||
            m_nMarkPosition >= m_Checkpoints.back().position + kCheckpointSpacing) {
            Checkpoint checkpoint{m_nMarkPosition, start, {}};
            std::copy(std::begin(state), std::end(state), std::begin(checkpoint.state));
            m_Checkpoints.push_back(checkpoint);
        }
        return true;
    }
    return !m_bFromCheckpoint || start < m_nSpanStart + m_nSpanLength;
}

void CRecordFileRead::EndRecordScan(bool succeeded) {
    if (m_bBuilding)
        m_bCheckpointsReady = succeeded;
    m_bBuilding = m_bFromCheckpoint = false;
}

int CRecordFileRead::StoreDataRecord(uint32_t address, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(address) + count;
    if (end > kAddressSpace)
        return PARSE_FORMAT_RULE;
    uint64_t offset = GetFileAddress();
    bool alternate = GetByteSelect() == BYTESEL_ODD || GetByteSelect() == BYTESEL_EVEN;
    if (!IsRangeKnown() && end > offset) {
        uint64_t n = end - offset;
        // An odd-bytes image of a single file byte holds nothing.
        uint64_t size = !alternate ? n : GetByteSelect() == BYTESEL_EVEN ? n / 2 + n % 2 : n / 2;
        if (size > 0)
            GetBuffer()->IncludeRange(0, static_cast<uint32_t>(size - 1));
    }
    SetRecordsFound(1);
    if (alternate) {
        // Every byte goes through StoreByte; the checksum is left unread.
        for (uint32_t i = 0; i < count; ++i) {
            int value = 0;
            if (int result = ReadRecordByte(&value))
                return result;
            StoreByte(static_cast<uint8_t>(value), address + i, m_bWantFirst, m_bWantSecond);
        }
        return PARSE_OK;
    }
    if (address >= m_nSpanStart + m_nSpanLength || end < m_nSpanStart)
        return PARSE_OK;
    if (int result = ReadDataDirect(address, count))
        return result;
    int checksum = 0;
    if (int result = ReadRecordByte(&checksum))
        return result;
    return CheckRecordSum();
}

// Reads a record's data; a record wholly inside the span goes straight into the window.
int CRecordFileRead::ReadDataDirect(uint32_t address, uint32_t count) {
    uint8_t bytes[kLongestRecord];
    for (uint32_t i = 0; i < count; ++i) {
        int value = 0;
        if (int result = ReadRecordByte(&value))
            return result;
        bytes[i] = static_cast<uint8_t>(value);
    }
    uint64_t end = static_cast<uint64_t>(address) + count;
    if (address < m_nSpanStart || end > m_nSpanStart + m_nSpanLength) {
        for (uint32_t i = 0; i < count; ++i)
            StoreByte(bytes[i], address + i, m_bWantFirst, m_bWantSecond);
        return PARSE_OK;
    }
    uint8_t invert = GetPolarity() == POLARITY_INVERTED ? 0xFF : 0x00;
    uint8_t* data = GetDataBuffer();
    uint8_t* mask = GetMaskBuffer();
    uint32_t at = m_nSpanOffset + static_cast<uint32_t>(address - m_nSpanStart);
    for (uint32_t i = 0; i < count; ++i, ++at) {
        data[at] = bytes[i] ^ invert;
        mask[at / 8] |= static_cast<uint8_t>(1u << (at % 8));
    }
    return PARSE_OK;
}

void CRecordFileRead::AppendStartOfFile() {
    CObjFile* buffer = GetBuffer();
    buffer->AppendDescription(IDS_START_AS_TEXT);
    Rewind();
    std::string start;
    for (int i = 0; i < kStartOfFileChars; ++i) {
        int c = NextChar();
        if (c <= 0)
            break;
        start += static_cast<char>(c);
    }
    buffer->AppendDescriptionText(start.c_str());
    buffer->AppendDescriptionText("...\r\n");
}

void CRecordFileRead::AppendRangeWarning() {
    CObjFile* buffer = GetBuffer();
    if (!buffer->IsRangeValid()) {
        buffer->AppendDescription(IDS_NO_RECORDS_IN_RANGE);
        ReportResult(2);
    } else if (GetByteSelect() != 0 || GetPolarity() != 0 || GetFileAddress() != 0) {
        buffer->AppendDescription(IDS_SETTINGS_HIDE_PART);
        ReportResult(2);
    }
}
