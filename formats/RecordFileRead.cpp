/*
 * Supplies the steps shared by readers of records written as pairs of hexadecimal digits:
 * decoding, summing, range tracking, storing and reporting. BeginParse sets the span of addresses
 * wanted and clears the state of the last parse; StoreRecord or ReadNoDataRecord then handles the
 * body of each record, EndRecords widens the range and AppendReport turns the collected flags into
 * messages. Bytes decoded one at a time or in a block both add to m_nRecordSum, so the checksum
 * test does not depend on the path taken.
 */
#include "formats/RecordFileRead.h"

#include "buffer/HexText.h"
#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr uint32_t IDS_CHECKSUMS_IGNORED = 7025;
constexpr uint32_t kLongestRecord = 255;
} // namespace

CRecordFileRead::CRecordFileRead(CObjFile* buffer, const char* path)
    : CTextFileRead(buffer, path) {}

void CRecordFileRead::SetRecordRules(uint8_t sumTarget, const CCountedGrammar& grammar,
                                     bool refuseLowerCase) {
    m_nSumTarget = sumTarget;
    m_Grammar = grammar;
    m_bRefuseLowerCase = refuseLowerCase;
}

int CRecordFileRead::ReadRecordByte(int* value) {
    const int pair = Text().ReadPair(m_bRefuseLowerCase);
    if (pair < 0)
        return PARSE_NOT_HEX;
    *value = pair;
    m_nRecordSum += static_cast<uint32_t>(pair);
    return PARSE_OK;
}

int CRecordFileRead::ReadRecordWord(uint16_t* value) {
    uint32_t wide = 0;
    // On failure wide is still 0, so *value becomes 0 here, whereas ReadRecordNumber leaves its
    // target untouched.
    int result = ReadRecordNumber(2, &wide);
    *value = static_cast<uint16_t>(wide);
    return result;
}

int CRecordFileRead::ReadRecordNumber(int bytes, uint32_t* value) {
    uint32_t wide = 0;
    for (int i = 0; i < bytes; ++i) {
        int byte = 0;
        if (int result = ReadRecordByte(&byte))
            return result;
        // The first byte read is the most significant: 12 then 34 gives 0x1234.
        wide = (wide << 8) | static_cast<uint32_t>(byte);
    }
    *value = wide;
    return PARSE_OK;
}

int CRecordFileRead::RecordSumMissed() {
    // With m_nCsErrOk set the parse goes on and only the flag is kept, so AppendReport warns once
    // however many records missed their sum.
    if (m_nCsErrOk == 0) {
        GetBuffer()->AppendDescription(IDS_INFO_CHECKSUM_ERROR);
        return PARSE_BAD_CHECKSUM;
    }
    m_bChecksumErrorIgnored = 1;
    return PARSE_OK;
}

bool CRecordFileRead::BeginParse(int firstPage, int secondPage) {
    BeginSpan(firstPage, secondPage);
    m_bStoresDirect = IsCollecting() && GetPolarity() != POLARITY_INVERTED &&
                      GetByteSelect() != BYTESEL_ODD && GetByteSelect() != BYTESEL_EVEN;
    // This start and end stand for no data yet: any record lowers the one and raises the other,
    // and EndRecords tests the end for 0.
    m_nRecordsStart = UINT64_MAX;
    m_nRecordsEnd = 0;
    bool compose = StartComposing();
    m_bChecksumErrorIgnored = 0;
    m_bRecordMet = false;
    SetRecordsFound(0);
    return compose;
}

void CRecordFileRead::BeginSpan(int firstPage, int secondPage) {
    if (IsCollecting()) {
        // One pass produces every page: the span is the whole address space.
        m_bWantFirst = m_bWantSecond = true;
        m_nSpanBase = 0;
        m_nSpanLength = CFormatRules::kAddressSpace;
        m_nSpanOffset = 0;
        m_nSpanStart = GetFileAddress();
        return;
    }
    uint64_t half = GetBuffer()->GetHalfSize();
    m_bWantFirst = firstPage >= 0;
    m_bWantSecond = secondPage >= 0;
    // With a half size of 0x1000, a file address of 0x100 and only second page 3 wanted, the base
    // is 0x3000, the start 0x3100 and the offset 0x1000, so the page lands in the upper half of
    // the window. When both pages are wanted, one span of two halves runs on from the first page.
    m_nSpanBase = static_cast<uint64_t>(m_bWantFirst ? firstPage : secondPage) * half;
    m_nSpanLength = m_bWantFirst && m_bWantSecond ? 2 * half : half;
    m_nSpanOffset = m_bWantFirst ? 0 : static_cast<uint32_t>(half);
    m_nSpanStart = m_nSpanBase + GetFileAddress();
}

int CRecordFileRead::EndRecords(int result) {
    // The range is widened even when result is an error, so it covers the records met before the
    // failure.
    if (m_nRecordsEnd > 0)
        CFormatRules::WidenRange(*this, m_nRecordsStart, m_nRecordsEnd);
    return result;
}

int CRecordFileRead::ReadNoDataRecord(uint32_t count) {
    // Room for 255 data bytes and the checksum, which is read with them so that it enters
    // m_nRecordSum; count must not exceed 255.
    uint8_t bytes[kLongestRecord + 1];
    if (int result = ReadRecordBytes(bytes, count + 1))
        return result;
    return CheckRecordSum();
}

int CRecordFileRead::StoreRecord(uint32_t address, uint32_t count, const uint8_t* decoded) {
    // A binary image or an archive that holds a line like a record is not a file of records.
    if (int result = DataRecordMet())
        return result;
    // Computed in 64 bits, so that 0xFFFFFFF0 + 0x20 shows as past the address space instead of
    // wrapping to 0x10.
    uint64_t end = static_cast<uint64_t>(address) + count;
    if (end > CFormatRules::kAddressSpace)
        return PastAddressSpace(address);
    // The range grows from 0 to the highest end seen; it is widened once, when the records end.
    // A record of no data marks no byte, so it widens nothing.
    if (count > 0) {
        m_nRecordsStart = std::min<uint64_t>(m_nRecordsStart, address);
        m_nRecordsEnd = std::max(m_nRecordsEnd, end);
    }
    bool alternate = GetByteSelect() == BYTESEL_ODD || GetByteSelect() == BYTESEL_EVEN;
    SetRecordsFound(1);
    if (alternate) {
        // Every byte goes through StoreByte; the checksum is left untested.
        for (uint32_t i = 0; i < count; ++i) {
            int value = decoded ? decoded[i] : 0;
            if (!decoded)
                if (int result = ReadRecordByte(&value))
                    return result;
            StoreByte(static_cast<uint8_t>(value), address + i, m_bWantFirst, m_bWantSecond);
        }
        return PARSE_OK;
    }
    // A record outside the span returns with its data unread and its checksum untested, though it
    // already counts toward the range and as a record found.
    if (address >= m_nSpanStart + m_nSpanLength || end < m_nSpanStart)
        return PARSE_OK;
    // The data and the checksum after them are read in one go.
    uint8_t bytes[kLongestRecord + 1];
    // A caller that passes decoded has read the data itself, so nothing more is read here before
    // CheckRecordSum.
    if (!decoded) {
        if (int result = ReadRecordBytes(bytes, count + 1))
            return result;
        decoded = bytes;
    }
    if (IsCollecting())
        StoreRun(decoded, count, address, true, true);
    else
        StoreData(decoded, address, count);
    return CheckRecordSum();
}

bool CRecordFileRead::PeekCounted(uint32_t extra, uint8_t* bytes, uint32_t& total,
                                  uint32_t& sum) const {
    // Looks ahead without moving the read position. Decoding starts at the count byte, so extra
    // must include that byte along with the other bytes around the data: a count of 10 hexadecimal
    // and an extra of 5 give 21 bytes, or 42 characters.
    const size_t left = Text().BlockLeft();
    if (left < 2)
        return false;
    const uint8_t* text = Text().BlockText();
    const int high = kHexDigits.value[text[0]];
    const int low = kHexDigits.value[text[1]];
    if (high < 0 || low < 0 || high >= 16 || low >= 16)
        return false;
    total = static_cast<uint32_t>(high << 4 | low) + extra;
    sum = 0;
    return left >= 2 * size_t{total} && DecodeUpperHex(text, total, bytes, sum, Text().BlockRoom());
}

bool CRecordFileRead::DecodeInBlock(uint8_t* bytes, uint32_t count) {
    CRecordText& text = Text();
    if (text.BlockLeft() < 2 * size_t{count} ||
        !DecodeUpperHex(text.BlockText(), count, bytes, m_nRecordSum, text.BlockRoom()))
        return false;
    text.SkipInBlock(2 * size_t{count});
    return true;
}

int CRecordFileRead::ReadRecordBytes(uint8_t* bytes, uint32_t count) {
    // DecodeInBlock moves the read position only on success, so the loop below starts at the same
    // digit when the block ends too early or the digits are not accepted.
    if (DecodeInBlock(bytes, count))
        return PARSE_OK;
    for (uint32_t i = 0; i < count; ++i) {
        int value = 0;
        if (int result = ReadRecordByte(&value))
            return result;
        bytes[i] = static_cast<uint8_t>(value);
    }
    return PARSE_OK;
}

// A record wholly inside the span goes straight into the window.
void CRecordFileRead::StoreData(const uint8_t* bytes, uint32_t address, uint32_t count) {
    uint64_t end = static_cast<uint64_t>(address) + count;
    // A record that crosses an edge of the span goes byte by byte through StoreByte, as the direct
    // loop below does no bounds check of its own.
    if (address < m_nSpanStart || end > m_nSpanStart + m_nSpanLength) {
        for (uint32_t i = 0; i < count; ++i)
            StoreByte(bytes[i], address + i, m_bWantFirst, m_bWantSecond);
        return;
    }
    uint8_t invert = GetPolarity() == POLARITY_INVERTED ? 0xFF : 0x00;
    uint8_t* data = GetDataBuffer();
    uint8_t* mask = GetMaskBuffer();
    // With a start of 0x3100 and an offset of 0x1000, address 0x3110 goes to window byte 0x1010.
    uint32_t at = m_nSpanOffset + static_cast<uint32_t>(address - m_nSpanStart);
    for (uint32_t i = 0; i < count; ++i, ++at) {
        const auto bit = static_cast<uint8_t>(1u << (at % 8));
        const uint8_t value = bytes[i] ^ invert;
        // The mask bit shows that the byte was already defined; NoteRewrite gets the old and new
        // values before the old one is lost, both with the polarity applied.
        if (mask[at / 8] & bit)
            NoteRewrite(data[at], value);
        data[at] = value;
        mask[at / 8] |= bit;
    }
}

void CRecordFileRead::AppendReport(uint32_t openedAs, std::initializer_list<uint32_t> notes,
                                   bool endSeen, const std::string& warning) {
    CObjFile* buffer = GetBuffer();
    buffer->AppendDescription(openedAs);
    if (!GetRecordsFound()) {
        // Records that all match the format but give no byte (a header, a count, an end) are
        // no mismatch: the file is said to hold no data.
        AppendWarning(m_bRecordMet ? IDS_INFO_NO_DATA_RECORD : IDS_INFO_NO_RECORD);
    } else {
        CFormatRules::RangeWarning(*this);
        // A note of 0 stands for no message, so a caller can pass a fixed list with unused
        // entries.
        for (const uint32_t note : notes)
            if (note != 0)
                AppendWarning(note);
        if (!warning.empty()) {
            buffer->AppendDescriptionText(warning.c_str());
            ReportResult(2);
        }
        if (!endSeen)
            AppendWarning(IDS_INFO_NO_END_RECORD);
    }
    if (m_bChecksumErrorIgnored)
        AppendWarning(IDS_CHECKSUMS_IGNORED);
    AppendStartOfText();
}
