/*
 * Turns the fields that CTexTokens delivers into bytes of the buffer. ParsePages resets the record
 * flag, runs the field loop once over the text and closes the file information when that loop
 * succeeds. The loop keeps the load address in ParseState, and StoreData stores each data field
 * there and moves it on.
 */
#include "formats/TexFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/TexTokens.h"
#include "platform/UiServices.h"

CTexFileRead::CTexFileRead(CObjFile* buffer, const char* path) : CTextFileRead(buffer, path) {
    SetFormat(FORMAT_TEXAS_TAGS);
}

int CTexFileRead::ParsePages(int firstPage, int secondPage) {
    const bool compose = StartComposing();
    SetRecordsFound(0);
    ParseState state;
    if (int r = ParseRecords(state, compose, firstPage >= 0, secondPage >= 0))
        return r;
    return EndParse(compose, state.dataAfterEnd ? IDS_INFO_DATA_AFTER_END : 0u);
}

int CTexFileRead::ParseRecords(ParseState& state, bool compose, bool wantFirst, bool wantSecond) {
    Rewind();
    CTexTokens tokens(Text());
    for (;;) {
        CTexTokens::Field field;
        // Running out of text before ":" also comes back here, so a file without its module end
        // fails.
        if (int r = tokens.Next(field))
            return r;
        switch (field.kind) {
        case CTexTokens::Kind::Load: state.loadAddress = field.word; break;
        case CTexTokens::Kind::Data:
            if (int r = StoreData(state, field.bytes, field.count, wantFirst, wantSecond))
                return r;
            break;
        case CTexTokens::Kind::Warn:
            // One warning a parse, however many such fields the file holds.
            if (!state.relocationWarned)
                ErrorBox(IDS_RELOCATABLE);
            state.relocationWarned = true;
            break;
        case CTexTokens::Kind::Refuse: return PARSE_RELOCATABLE;
        case CTexTokens::Kind::RecordEnd: break;
        case CTexTokens::Kind::ModuleEnd:
            // The rest of the text is scanned only when file information is composed, as nothing
            // else uses the answer.
            state.dataAfterEnd = compose && tokens.DataFollows();
            return PARSE_OK;
        }
    }
}

int CTexFileRead::StoreData(ParseState& state, const uint8_t* bytes, uint32_t count, bool wantFirst,
                            bool wantSecond) {
    // Must precede StoreByte: the first data field is where a file with non-text characters before
    // it is refused.
    if (int r = DataRecordMet())
        return r;
    if (int r =
            CFormatRules::WidenRange(*this, state.loadAddress, uint64_t{state.loadAddress} + count))
        return r;
    for (uint32_t i = 0; i < count; ++i)
        StoreByte(bytes[i], state.loadAddress + i, wantFirst, wantSecond);
    // A data word at 0x0100 leaves 0x0102 for the next field that brings no address of its own.
    state.loadAddress += count;
    SetRecordsFound(1);
    return PARSE_OK;
}
