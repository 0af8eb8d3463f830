/*
 * Reads the file's records in one pass and stores the bytes that belong to the wanted pages.
 * ParseRecords drives the loop and StoreRecord widens the range before it stores anything.
 * ParseState carries what was seen of termination records to ComposeReport, which runs only after
 * a parse without errors.
 */
#include "formats/EThxFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/EThxRecord.h"
#include "formats/FormatRules.h"

namespace {
constexpr size_t kHeadChars = 128;
} // namespace

CEThxFileRead::CEThxFileRead(CObjFile* buffer, const char* path) : CTextFileRead(buffer, path) {
    SetFormat(FORMAT_EXT_TEKTRONIX);
}

int CEThxFileRead::ParsePages(int firstPage, int secondPage) {
    const bool compose = StartComposing();
    if (compose) {
        // The file information starts with the file's first characters as text.
        CObjFile* buffer = GetBuffer();
        buffer->AppendDescriptionText(Text().Head(kHeadChars).c_str());
        buffer->AppendDescriptionText("...\r\n");
    }
    SetRecordsFound(0);
    ParseState state;
    // A negative page number means that half is not wanted.
    int result = ParseRecords(state, firstPage >= 0, secondPage >= 0);
    if (result != PARSE_OK)
        return result;
    if (compose) {
        ComposeReport(state);
        result = GetBuffer()->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
    }
    // An error returns earlier, so a failed parse does not mark the information as composed.
    SetInfoComposed(1);
    return result;
}

int CEThxFileRead::ParseRecords(ParseState& state, bool wantFirst, bool wantSecond) {
    Rewind();
    while (NextRecord(CEThxRecord::Grammar())) {
        CEThxRecord record;
        if (int r = record.Read(Text()))
            return r;
        // Skipped before SetRecordsFound, so a file of symbol records alone is reported as having
        // no record.
        if (record.type == CEThxRecord::SYMBOL)
            continue;
        SetRecordsFound(1);
        // Updated before this record's own type is examined, so the first termination record does
        // not count as following itself, while a second one does.
        state.afterEnd = state.afterEnd || state.terminated;
        if (record.type == CEThxRecord::TERMINATION)
            state.terminated = true;
        else if (int r = StoreRecord(record, wantFirst, wantSecond))
            return r;
        // The record's bytes are already stored when a wrong checksum ends the parse.
        if (!record.SumRight())
            return PARSE_BAD_CHECKSUM;
    }
    return PARSE_OK;
}

int CEThxFileRead::StoreRecord(const CEThxRecord& record, bool wantFirst, bool wantSecond) {
    if (int r = DataRecordMet())
        return r;
    if (record.count == 0)
        return PARSE_OK;
    // The end is exclusive: 16 bytes at 0x100 end at 0x110. The 64-bit sum lets WidenRange refuse
    // addresses beyond 32 bits before the cast below narrows them.
    if (int r = CFormatRules::WidenRange(*this, record.address, record.address + record.count))
        return r;
    for (uint32_t i = 0; i < record.count; ++i)
        StoreByte(record.data[i], static_cast<uint32_t>(record.address + i), wantFirst, wantSecond);
    return PARSE_OK;
}

void CEThxFileRead::ComposeReport(const ParseState& state) {
    if (!GetRecordsFound()) {
        AppendWarning(IDS_INFO_NO_RECORD);
        return;
    }
    CFormatRules::RangeWarning(*this);
    if (state.afterEnd)
        AppendWarning(IDS_INFO_RECORDS_AFTER_END);
    if (!state.terminated)
        AppendWarning(IDS_INFO_NO_END_RECORD);
}
