#include "formats/TexFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {
// What the reader does with a tag, and how many characters follow it.
enum TagKind {
    TAG_NONE,     // not a tag
    TAG_SKIP,     // passed over
    TAG_REFUSE,   // passed over, then the file is refused as relocatable
    TAG_WARN,     // passed over after a warning that the file may be relocatable
    TAG_LOAD,     // load address of the next data word
    TAG_IGNORED,  // a word read and ignored
    TAG_DATA,     // an absolute data word
    TAG_BYTE,     // an absolute data byte
    TAG_NAME,     // the program's name: its length (of the whole field) and its characters
    TAG_CHECKSUM, // closes the record's sum
    TAG_END_RECORD,
    TAG_END_MODULE,
};

struct Tag {
    TagKind kind;
    int chars;
};

Tag TagOf(int c) {
    switch (c) {
    case '0':
    case 'I': return {TAG_SKIP, 12};
    case '1':
    case '2':
    case 'D':
    case 'L': return {TAG_SKIP, 4};
    case 'H': return {TAG_SKIP, 10};
    case '3':
    case '4':
    case '5':
    case '6':
    case 'G':
    case 'U':
    case 'V':
    case 'Y': return {TAG_REFUSE, 10};
    case 'E':
    case 'N':
    case 'P': return {TAG_REFUSE, 8};
    case 'J':
    case 'M':
    case 'W':
    case 'X':
    case 'Z': return {TAG_WARN, 14};
    case '9': return {TAG_LOAD, 4};
    case '8':
    case 'A':
    case 'S': return {TAG_IGNORED, 4};
    case 'B':
    case 'C':
    case 'T': return {TAG_DATA, 4};
    case '*': return {TAG_BYTE, 2};
    case 'K': return {TAG_NAME, 4};
    case '7': return {TAG_CHECKSUM, 4};
    case 'F': return {TAG_END_RECORD, 0};
    case ':': return {TAG_END_MODULE, 0};
    default: return {TAG_NONE, 0};
    }
}

} // namespace

CTexFileRead::CTexFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_TEXAS_TAGS);
}

int CTexFileRead::ReadChar(int* c) {
    *c = ReadChar();
    if (*c < 0)
        return PARSE_EOF_IN_BINARY;
    m_nCharSum += static_cast<uint32_t>(*c);
    return PARSE_OK;
}

int CTexFileRead::ReadHexByte(unsigned* value) {
    int high = 0, low = 0;
    if (int r = ReadChar(&high))
        return r;
    if (int r = ReadChar(&low))
        return r;
    if (HexDigitValue(high) < 0 || HexDigitValue(low) < 0)
        return PARSE_NOT_THIS_FORMAT;
    *value = static_cast<unsigned>(HexDigitValue(high) * 16 + HexDigitValue(low));
    return PARSE_OK;
}

int CTexFileRead::ReadHexWord(unsigned* value) {
    unsigned high = 0, low = 0;
    if (int r = ReadHexByte(&high))
        return r;
    if (int r = ReadHexByte(&low))
        return r;
    *value = high << 8 | low;
    return PARSE_OK;
}

int CTexFileRead::CheckRecordChecksum() {
    uint32_t sum = m_nCharSum;
    unsigned word = 0;
    if (int r = ReadHexWord(&word))
        return r;
    return word == ((0x10000 - (sum & 0xFFFF)) & 0xFFFF) ? PARSE_OK : PARSE_BAD_CHECKSUM;
}

int CTexFileRead::SkipChars(int n) {
    for (int i = 0; i < n; ++i) {
        int c = 0;
        if (int r = ReadChar(&c))
            return r;
    }
    return PARSE_OK;
}

int CTexFileRead::ParsePages(int firstPage, int secondPage) {
    SeekTo(0);
    bool compose = StartComposing();
    SetRecordsFound(0);
    m_nCharSum = 0;
    ParseState state;
    while (!state.ended) {
        int c = 0;
        if (int r = ReadChar(&c))
            return r;
        if (int r = ParseTag(c, state, firstPage >= 0, secondPage >= 0))
            return r;
    }
    return CFormatRules::EndParse(*this, compose);
}

int CTexFileRead::ParseTag(int c, ParseState& state, bool wantFirst, bool wantSecond) {
    Tag tag = TagOf(c);
    if (tag.kind != TAG_NONE && tag.kind != TAG_END_RECORD && tag.kind != TAG_END_MODULE)
        state.inside = true;
    unsigned word = 0;
    switch (tag.kind) {
    case TAG_NONE:
        // Text between records is ignored; inside a record it breaks the format.
        if (state.inside)
            return PARSE_NOT_THIS_FORMAT;
        m_nCharSum = 0;
        return PARSE_OK;
    case TAG_SKIP: return SkipChars(tag.chars);
    case TAG_REFUSE:
        if (int r = SkipChars(tag.chars))
            return r;
        return PARSE_RELOCATABLE;
    case TAG_WARN:
        if (int r = SkipChars(tag.chars))
            return r;
        // One warning a parse, however many such fields the file holds.
        if (!state.relocationWarned)
            ErrorBox(IDS_RELOCATABLE);
        state.relocationWarned = true;
        return PARSE_OK;
    case TAG_LOAD:
        if (int r = ReadHexWord(&word))
            return r;
        state.loadAddress = word;
        return PARSE_OK;
    case TAG_IGNORED: return ReadHexWord(&word);
    case TAG_DATA: return ReadData(state, 2, wantFirst, wantSecond);
    case TAG_BYTE: return ReadData(state, 1, wantFirst, wantSecond);
    case TAG_NAME: return SkipName();
    case TAG_CHECKSUM: return CheckRecordChecksum();
    case TAG_END_RECORD: return EndRecord(state);
    case TAG_END_MODULE: state.ended = true; return PARSE_OK;
    }
    return PARSE_OK;
}

int CTexFileRead::ReadData(ParseState& state, uint32_t count, bool wantFirst, bool wantSecond) {
    if (int r =
            CFormatRules::WidenRange(*this, state.loadAddress, uint64_t{state.loadAddress} + count))
        return r;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned value = 0;
        if (int r = ReadHexByte(&value))
            return r;
        StoreByte(static_cast<uint8_t>(value), state.loadAddress + i, wantFirst, wantSecond);
    }
    state.loadAddress += count;
    SetRecordsFound(1);
    return PARSE_OK;
}

int CTexFileRead::SkipName() {
    // The length counts the whole field: the tag, its four digits and the name.
    unsigned length = 0;
    if (int r = ReadHexWord(&length))
        return r;
    if (length < 5)
        return PARSE_NOT_THIS_FORMAT;
    for (unsigned i = 5; i < length; ++i) {
        int c = 0;
        if (int r = ReadChar(&c))
            return r;
        if (c == '\r' || c == '\n' || c == 0)
            return PARSE_NOT_THIS_FORMAT;
    }
    return PARSE_OK;
}

int CTexFileRead::EndRecord(ParseState& state) {
    // The rest of the line belongs to the record's end and is not summed.
    for (;;) {
        int c = ReadChar();
        if (c < 0)
            return PARSE_EOF_IN_BINARY;
        if (c == '\r' || c == '\n')
            break;
    }
    m_nCharSum = 0;
    state.inside = false;
    return PARSE_OK;
}
