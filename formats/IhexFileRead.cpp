#include "formats/IhexFileRead.h"

#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/IntelRecordTypes.h"

#include <algorithm>
#include <cstring>

namespace {
enum : uint32_t {
    IDS_OPENED_AS_INTEL_HEX = 7005,
    IDS_ZERO_LENGTH_IGNORED = 7021,
    IDS_ZERO_LENGTH_AS_END = 7024,
};
} // namespace

CIhexFileRead::CIhexFileRead(CObjFile* buffer, const char* path) : CRecordFileRead(buffer, path) {
    SetFormat(FORMAT_INTEL_HEX);
}

namespace {
constexpr uint8_t kMark = ':';
// Bytes of a record beyond its count: the count itself, the offset, the type and the checksum.
constexpr uint32_t kRecordExtra = 5;
constexpr uint32_t kSegmentSize = 0x10000;

uint32_t BaseOf(uint32_t linearBase, uint32_t segmentBase) {
    return linearBase * 0x10000u + segmentBase * 16u;
}
} // namespace

CCountedGrammar CIhexFileRead::Grammar() {
    return {kMark, false, kRecordExtra, CFileParams::GetIntelHexOptions().lowerCaseOk == 0};
}

void CIhexFileRead::LoadPreferences() {
    HexFormatOptions options = CFileParams::GetIntelHexOptions();
    m_nCsErrOk = options.checksumErrorsOk;
    m_nLowCasOk = options.lowerCaseOk;
    m_nZLRecEof = options.zeroLengthEof;
    SetRecordRules(0x00, {kMark, false, kRecordExtra, m_nLowCasOk == 0}, m_nLowCasOk == 0);
}

int CIhexFileRead::ParsePages(int firstPage, int secondPage) {
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    LoadPreferences();
    bool compose = BeginParse(firstPage, secondPage);
    ParseState state;
    if (int result = EndRecords(ParseRecords(state)))
        return result;
    if (compose && state.endSeen)
        state.dataAfterEnd = DataFollowsEnd();
    int result = compose ? ComposeReport(state) : PARSE_OK;
    SetInfoComposed(1);
    return result;
}

inline bool CIhexFileRead::ParseLinearRecord(ParseState& state, int& result) {
    // Every other record of a file written out of address order: after its fixed head, only
    // its base word and checksum are decoded.
    uint8_t word[3];
    uint32_t sum = 0x02 + 0x04;
    if (!PeekShort(8, word, 3, sum))
        return false;
    ResetRecordSum();
    TakeCounted(4 + 3, sum);
    NoteRecord();
    state.linearBase = uint32_t{word[0]} << 8 | word[1];
    state.segmentMode = false;
    result = CheckRecordSum();
    return true;
}

#if defined(QEL_HEX_AVX2)
namespace {
// A record from its count on (LL, AAAA, TT, the data and CC) decoded with AVX2 from the left
// characters at text into record, which has room for 4 + 256 + 16 bytes, and the sum of its
// bytes into sum: the number of its bytes; 0 when it is not held whole there in upper-case
// digits or has fewer than sixteen bytes.
__attribute__((target("avx2"))) inline uint32_t DecodeRecordWide(const uint8_t* text, size_t left,
                                                                 uint8_t* record, uint32_t& sum) {
    // The first sixteen bytes first: they say how many there are.
    __m128i made;
    if (left < 32 || !DecodeWideStep(text, made))
        return 0;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), made);
    const uint32_t total = record[0] + 5u;
    if (total < 16 || left < 2 * size_t{total})
        return 0;
    __m128i sums = _mm_sad_epu8(made, _mm_setzero_si128());
    uint32_t i = 16;
    for (; i + 16 <= total; i += 16) {
        if (!DecodeWideStep(text + 2 * i, made))
            return 0;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(record + i), made);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(made, _mm_setzero_si128()));
    }
    if (i < total) {
        // The last sixteen bytes; only the last total - i of them are new to the sum.
        alignas(16) static constexpr uint8_t kLast[32] = {
            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
            0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (!DecodeWideStep(text + 2 * (total - 16), made))
            return 0;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(record + total - 16), made);
        made = _mm_and_si128(
            made, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast + (total - i))));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(made, _mm_setzero_si128()));
    }
    sum = static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    return total;
}

// Bytes of records that follow each other gathered before they go to the page store as one run.
constexpr uint32_t kLongestRun = 1024;
} // namespace

__attribute__((target("avx2"))) bool CIhexFileRead::TakePlainRecords(ParseState& state) {
    const uint8_t* const text = BlockText();
    const size_t left = BlockLeft();
    uint8_t run[kLongestRun + 16];
    uint32_t runAddress = 0;
    uint32_t runCount = 0;
    auto storeRun = [&] {
        if (runCount > 0)
            StoreDirect(runAddress, run, runCount);
        runCount = 0;
    };
    size_t at = 0;
    bool atRecord = true;
    for (;;) {
        uint8_t record[4 + 256 + 16];
        uint32_t sum = 0;
        const uint32_t total = DecodeRecordWide(text + at, left - at, record, sum);
        if (total == 0 || record[3] != IHEX_DATA || (sum & 0xFF) != 0)
            break;
        const uint32_t count = total - 5;
        const uint32_t offset = uint32_t{record[1]} << 8 | record[2];
        const uint32_t address = BaseOf(state.linearBase, state.segmentBase) + offset;
        // A record that wraps within its segment is ParseRecord's.
        if (uint64_t{address} + count > CFormatRules::kAddressSpace ||
            (state.segmentMode && offset + count > kSegmentSize))
            break;
        if (uint64_t{runAddress} + runCount != address || runCount + count > kLongestRun)
            storeRun();
        if (runCount == 0)
            runAddress = address;
        // Sixteen bytes at a time: the run and the record have room for the last step's excess.
        for (uint32_t i = 0; i < count; i += 16)
            std::memcpy(run + runCount + i, record + 4 + i, 16);
        runCount += count;
        at += 2 * size_t{total};
        // The next record's ':', mostly after a line end.
        const size_t near = std::min(at + 3, left);
        size_t mark = at;
        while (mark < near && text[mark] != kMark)
            ++mark;
        if (mark == near) {
            atRecord = false;
            break;
        }
        at = mark + 1;
    }
    storeRun();
    SkipInBlock(at);
    return atRecord;
}
#endif

int CIhexFileRead::ParseRecords(ParseState& state) {
    Rewind();
#if defined(QEL_HEX_AVX2)
    const bool wide = StoresDirect() && HasAvx2();
#endif
    while (!state.endSeen && NextRecord()) {
#if defined(QEL_HEX_AVX2)
        // The first data record is ParseRecord's: it ends the watch for bytes no text holds.
        if (wide && !BeforeData() && !TakePlainRecords(state))
            continue;
#endif
        int result = PARSE_OK;
        if (!TextStartsWith("02000004") || !ParseLinearRecord(state, result))
            result = ParseRecord(state);
        if (result != PARSE_OK)
            return result;
    }
    return PARSE_OK;
}

int CIhexFileRead::ParseRecord(ParseState& state) {
    ResetRecordSum();
    // Data and address records, the bulk of a file, are decoded whole in one go: LL, AAAA,
    // TT, the data and CC. Any other record is read piece by piece, as it always reads.
    uint8_t record[4 + 256 + 1];
    uint32_t total = 0;
    uint32_t sum = 0;
    if (PeekCounted(kRecordExtra, record, total, sum)) {
        const uint32_t count = record[0];
        const uint32_t offset = uint32_t{record[1]} << 8 | record[2];
        const uint32_t type = record[3];
        if (type == IHEX_DATA && count > 0) {
            TakeCounted(total, sum);
            NoteRecord();
            return StoreAt(state, offset, record + 4, count);
        }
        if ((type == IHEX_SEGMENT || type == IHEX_LINEAR) && count == 2) {
            TakeCounted(total, sum);
            NoteRecord();
            (type == IHEX_SEGMENT ? state.segmentBase : state.linearBase) =
                uint32_t{record[4]} << 8 | record[5];
            state.segmentMode = type == IHEX_SEGMENT;
            return CheckRecordSum();
        }
    }
    // LL, AAAA and TT.
    uint8_t head[4];
    if (int result = ReadRecordBytes(head, sizeof head))
        return result;
    NoteRecord();
    const int count = head[0];
    const uint16_t offset = static_cast<uint16_t>(head[1] << 8 | head[2]);
    const int type = head[3];
    switch (type) {
    case IHEX_DATA:
        if (count == 0) {
            state.endSeen = state.endSeen || m_nZLRecEof == 1;
            state.zeroLengthSeen = true;
            SetRecordsFound(1);
            return ReadNoDataRecord(0);
        }
        if (state.segmentMode && offset + static_cast<uint32_t>(count) > kSegmentSize) {
            // Read whole first: its bytes go to two places.
            uint8_t bytes[256 + 1];
            if (int result = ReadRecordBytes(bytes, static_cast<uint32_t>(count) + 1))
                return result;
            return StoreAt(state, offset, bytes, static_cast<uint32_t>(count));
        }
        return StoreDataRecord(BaseOf(state.linearBase, state.segmentBase) + offset,
                               static_cast<uint32_t>(count));
    case IHEX_END: state.endSeen = true; return ReadNoDataRecord(static_cast<uint32_t>(count));
    case IHEX_SEGMENT: state.segmentMode = true; return ReadAddressRecord(state.segmentBase);
    case IHEX_LINEAR: state.segmentMode = false; return ReadAddressRecord(state.linearBase);
    case IHEX_START_SEGMENT:
    case IHEX_START_LINEAR: return SkipStartRecord(count);
    default: return PARSE_COUNT_EXHAUSTED;
    }
}

int CIhexFileRead::StoreAt(const ParseState& state, uint32_t offset, const uint8_t* bytes,
                           uint32_t count) {
    const uint32_t base = BaseOf(state.linearBase, state.segmentBase);
    // In segment addressing an offset stays within its segment: a record that runs past FFFF
    // goes on at the segment's start, as the format defines it (and srec_cat reads it).
    if (state.segmentMode && offset + count > kSegmentSize) {
        const uint32_t first = kSegmentSize - offset;
        if (int result = StoreDecodedRecord(base + offset, bytes, first))
            return result;
        return StoreDecodedRecord(base, bytes + first, count - first);
    }
    return StoreDecodedRecord(base + offset, bytes, count);
}

int CIhexFileRead::ReadAddressRecord(uint32_t& base) {
    // The base word and the checksum.
    uint8_t bytes[3];
    if (int result = ReadRecordBytes(bytes, sizeof bytes))
        return result;
    base = uint32_t{bytes[0]} << 8 | bytes[1];
    return CheckRecordSum();
}

int CIhexFileRead::SkipStartRecord(int count) {
    uint16_t word = 0;
    int checksum = 0;
    if (count != 0) {
        for (int i = 0; i < 2; ++i)
            if (int result = ReadRecordWord(&word))
                return result;
    }
    if (int result = ReadRecordByte(&checksum))
        return result;
    return CheckRecordSum();
}

bool CIhexFileRead::DataFollowsEnd() {
    CRecordText& text = Text();
    const bool refuseLowerCase = m_nLowCasOk == 0;
    while (NextRecord()) {
        const uint64_t after = text.Position();
        const int count = text.ReadPair(refuseLowerCase);
        bool whole = count > 0;
        int type = -1;
        for (int i = 0; whole && i < count + 4; ++i) {
            const int pair = text.ReadPair(refuseLowerCase);
            whole = pair >= 0;
            if (i == 2)
                type = pair;
        }
        if (whole && type == IHEX_DATA)
            return true;
        text.Restore(after);
    }
    return false;
}

int CIhexFileRead::ComposeReport(const ParseState& state) {
    uint32_t note = 0;
    if (state.zeroLengthSeen)
        note = m_nZLRecEof == 1 ? IDS_ZERO_LENGTH_AS_END : IDS_ZERO_LENGTH_IGNORED;
    AppendReport(IDS_OPENED_AS_INTEL_HEX, {note, state.dataAfterEnd ? IDS_INFO_DATA_AFTER_END : 0u},
                 state.endSeen);
    return GetBuffer()->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
}
