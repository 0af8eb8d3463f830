#include "formats/EThxFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

#include <cstdint>

namespace {
constexpr size_t kHeadBytes = 128;

enum RecordType : uint32_t {
    RECORD_SYMBOL = 3,
    RECORD_DATA = 6,
    RECORD_TERMINATION = 8,
};
} // namespace

CEThxFileRead::CEThxFileRead(CObjFile* buffer, const char* path) : CNibbleFileRead(buffer, path) {
    SetFormat(FORMAT_EXT_TEKTRONIX);
}

int CEThxFileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = StartComposing();
    if (compose) {
        CObjFile* buffer = GetBuffer();
        // The file information starts with the file's first bytes as text.
        SeekTo(0);
        char head[kHeadBytes + 1] = {};
        size_t n = ReadBlock(head, kHeadBytes);
        head[n] = 0;
        buffer->AppendDescriptionText(head);
        buffer->AppendDescriptionText("...\r\n");
    }
    SeekTo(0);
    SetRecordsFound(0);
    bool terminated = false;
    int result = ParseRecords(firstPage >= 0, secondPage >= 0, terminated);
    if (result != PARSE_OK)
        return result;
    if (compose) {
        ComposeReport(terminated);
        result = GetBuffer()->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
    }
    SetInfoComposed(1);
    return result;
}

int CEThxFileRead::ParseRecords(bool wantFirst, bool wantSecond, bool& terminated) {
    while (SkipPast('%')) {
        ResetNibbleSum();
        uint32_t length = 0, type = 0;
        if (int r = ReadDigits(2, &length))
            return r;
        if (int r = ReadDigits(1, &type))
            return r;
        switch (type) {
        case RECORD_SYMBOL: break;
        case RECORD_TERMINATION:
            SetRecordsFound(1);
            terminated = true;
            return PARSE_OK;
        case RECORD_DATA:
            if (int r = ParseDataRecord(length, wantFirst, wantSecond))
                return r;
            break;
        default: return PARSE_COUNT_EXHAUSTED;
        }
    }
    return PARSE_OK;
}

int CEThxFileRead::ParseDataRecord(uint32_t length, bool wantFirst, bool wantSecond) {
    // The checksum digits do not count into the sum they are compared with.
    uint8_t sum = GetNibbleSum();
    uint32_t checksum = 0;
    if (int r = ReadDigits(2, &checksum))
        return r;
    SetNibbleSum(sum);
    // The length digit counts the address's digits, 1 to F.
    uint32_t addressLength = 0;
    if (int r = ReadDigits(1, &addressLength))
        return r;
    if (addressLength == 0)
        return PARSE_COUNT_EXHAUSTED;
    uint64_t address = 0;
    for (uint32_t i = 0; i < addressLength; ++i) {
        uint32_t digit = 0;
        if (int r = ReadDigits(1, &digit))
            return r;
        address = address << 4 | digit;
    }
    int64_t characters = int64_t{length} - 6 - addressLength;
    if (characters > 0) {
        if (int r = CFormatRules::WidenRange(*this, address, address + characters / 2))
            return r;
    }
    for (uint32_t i = 0; characters > 0; ++i, characters -= 2) {
        // An odd count of data characters takes one more digit than the record holds.
        if (address + i >= CFormatRules::kAddressSpace)
            return PastAddressSpace(address);
        uint32_t value = 0;
        if (int r = ReadDigits(2, &value))
            return r;
        StoreByte(static_cast<uint8_t>(value), static_cast<uint32_t>(address + i), wantFirst,
                  wantSecond);
    }
    if (GetNibbleSum() != checksum)
        return PARSE_BAD_CHECKSUM;
    SetRecordsFound(1);
    return PARSE_OK;
}

void CEThxFileRead::ComposeReport(bool terminated) {
    CObjFile* buffer = GetBuffer();
    if (!GetRecordsFound()) {
        buffer->AppendDescription(IDS_INFO_NO_RECORD);
        ReportResult(2);
        return;
    }
    CFormatRules::RangeWarning(*this);
    if (!terminated) {
        buffer->AppendDescription(IDS_INFO_NO_END_RECORD);
        ReportResult(2);
    }
}
