#include "formats/MhexFileRead.h"

#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace {
constexpr uint32_t IDS_OPENED_AS_MOTOROLA = 7006;
constexpr uint8_t kMark = 'S';
// Bytes of a record beyond its count: the count itself.
constexpr uint32_t kRecordExtra = 1;
} // namespace

// Lower-case digits are read whatever "LowCasOk" says.
CCountedGrammar CMhexFileRead::Grammar() { return {kMark, true, kRecordExtra, false}; }

CMhexFileRead::CMhexFileRead(CObjFile* buffer, const char* path) : CRecordFileRead(buffer, path) {
    SetFormat(FORMAT_MOTOROLA_HEX);
}

void CMhexFileRead::LoadPreferences() {
    HexFormatOptions options = CFileParams::GetMotHexOptions();
    m_nCsErrOk = options.checksumErrorsOk;
    m_nLowCasOk = options.lowerCaseOk;
    SetRecordRules(0xFF, Grammar(), false);
}

int CMhexFileRead::ParsePages(int firstPage, int secondPage) {
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    LoadPreferences();
    bool compose = BeginParse(firstPage, secondPage);
    ParseState state;
    if (int result = EndRecords(ParseRecords(state)))
        return result;
    if (compose) {
        std::string warning;
        if (state.countDiffers)
            warning = Format(LoadString(IDS_INFO_RECORD_COUNT_DIFFERS).c_str(), state.countSaid,
                             state.countRead);
        AppendReport(IDS_OPENED_AS_MOTOROLA, {state.afterEnd ? IDS_INFO_RECORDS_AFTER_END : 0u},
                     state.endSeen, warning);
    }
    SetInfoComposed(1);
    // A file of no data record (a header and an end, or any text) holds nothing to program or
    // compare: never taken for an empty image.
    return GetBuffer()->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
}

int CMhexFileRead::ParseRecords(ParseState& state) {
    Rewind();
    CRecordText& text = Text();
    while (NextRecord()) {
        ResetRecordSum();
        const uint64_t typeAt = text.Position();
        const int type = NextChar();
        if (type < '0' || type > '9') {
            // No record: the character after the mark is text, read again as such.
            text.Restore(typeAt);
            continue;
        }
        NoteRecord();
        state.afterEnd = state.afterEnd || state.endSeen;
        if (int result = ParseTyped(state, type - '0'))
            return result;
    }
    return PARSE_OK;
}

int CMhexFileRead::ParseTyped(ParseState& state, int type) {
    switch (type) {
    case 1:
    case 2:
    case 3: ++state.dataRecords; return ParseDataRecord(type + 1);
    case 5:
    case 6: return CheckRecordCount(state, type - 3);
    case 7:
    case 8:
    case 9: state.endSeen = true; [[fallthrough]];
    case 0: {
        int count = 0;
        if (int result = ReadRecordByte(&count))
            return result;
        // The count takes in the checksum, which ReadNoDataRecord reads as well.
        return count == 0 ? PARSE_COUNT_EXHAUSTED
                          : ReadNoDataRecord(static_cast<uint32_t>(count) - 1);
    }
    default: return PARSE_OK;
    }
}

int CMhexFileRead::CheckRecordCount(ParseState& state, int countBytes) {
    int length = 0;
    if (int result = ReadRecordByte(&length))
        return result;
    if (length == 0)
        return PARSE_COUNT_EXHAUSTED;
    uint8_t bytes[256];
    if (int result = ReadRecordBytes(bytes, static_cast<uint32_t>(length)))
        return result;
    if (int result = CheckRecordSum())
        return result;
    if (length != countBytes + 1 || !RecordSumRight())
        return PARSE_OK;
    uint32_t said = 0;
    for (int i = 0; i < countBytes; ++i)
        said = said << 8 | bytes[i];
    // The count holds the low 16 or 24 bits of the number of data records.
    const uint32_t read = state.dataRecords & ((1u << (8 * countBytes)) - 1);
    if (said != read && !state.countDiffers) {
        state.countDiffers = true;
        state.countSaid = said;
        state.countRead = state.dataRecords;
    }
    return PARSE_OK;
}

// S1, S2 and S3: NN, an address of 2, 3 or 4 bytes, the data and the checksum.
int CMhexFileRead::ParseDataRecord(int addressBytes) {
    // NN, the address, the data and CC decoded whole in one go where they can be.
    uint8_t record[1 + 256];
    uint32_t total = 0;
    uint32_t sum = 0;
    if (PeekCounted(kRecordExtra, record, total, sum) && record[0] >= addressBytes + 1) {
        TakeCounted(total, sum);
        uint32_t address = 0;
        for (int i = 0; i < addressBytes; ++i)
            address = address << 8 | record[1 + i];
        return StoreDecodedRecord(address, record + 1 + addressBytes,
                                  record[0] - static_cast<uint32_t>(addressBytes) - 1);
    }
    int count = 0;
    if (int result = ReadRecordByte(&count))
        return result;
    if (count < addressBytes + 1)
        return PARSE_COUNT_EXHAUSTED;
    uint8_t bytes[4];
    if (int result = ReadRecordBytes(bytes, static_cast<uint32_t>(addressBytes)))
        return result;
    uint32_t address = 0;
    for (int i = 0; i < addressBytes; ++i)
        address = address << 8 | bytes[i];
    uint32_t dataCount = static_cast<uint32_t>(count - addressBytes - 1);
    return StoreDataRecord(address, dataCount);
}
