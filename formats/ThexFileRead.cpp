/*
 * Reads Tektronix hex records mark by mark and stores their bytes at the address each one gives.
 * ParsePages clears the record flag, lets ParseRecords walk the text, and closes the file
 * information if that succeeds.
 */
#include "formats/ThexFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/ThexRecord.h"

CThexFileRead::CThexFileRead(CObjFile* buffer, const char* path) : CTextFileRead(buffer, path) {
    SetFormat(FORMAT_TEKTRONIX);
}

int CThexFileRead::ParsePages(int firstPage, int secondPage) {
    const bool compose = StartComposing();
    SetRecordsFound(0);
    ParseState state;
    if (int result = ParseRecords(state, firstPage >= 0, secondPage >= 0))
        return result;
    return EndParse(compose, state.afterEnd ? IDS_INFO_RECORDS_AFTER_END : 0u);
}

int CThexFileRead::ParseRecords(ParseState& state, bool wantFirst, bool wantSecond) {
    Rewind();
    while (NextRecord(CThexRecord::Grammar())) {
        // Set at the mark, before the record is read, so it stays set when the record turns out
        // faulty.
        SetRecordsFound(1);
        CThexRecord record;
        if (int r = record.Read(Text()))
            return r;
        // Tested before this record can set terminated, so the first termination record does not
        // count as following itself; a second one does.
        state.afterEnd = state.afterEnd || state.terminated;
        if (record.count == 0)
            state.terminated = true;
        else if (int r = StoreRecord(record, wantFirst, wantSecond))
            return r;
    }
    // A file must end with its termination record.
    return state.terminated ? PARSE_OK : PARSE_EOF_IN_BINARY;
}

int CThexFileRead::StoreRecord(const CThexRecord& record, bool wantFirst, bool wantSecond) {
    if (int r = DataRecordMet())
        return r;
    if (int r = CFormatRules::WidenRange(*this, record.address,
                                         uint64_t{record.address} + record.count))
        return r;
    for (uint32_t i = 0; i < record.count; ++i)
        StoreByte(record.data[i], record.address + i, wantFirst, wantSecond);
    // The data sum is judged after the bytes are stored; a mismatch then stops the parse.
    return record.DataSumRight() ? PARSE_OK : PARSE_BAD_CHECKSUM;
}
