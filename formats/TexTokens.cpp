/*
 * Splits tagged object text into fields. Next reads a tag, looks up how many characters belong to
 * it, and either passes over the field and goes on or hands it to the caller. Characters taken
 * through ReadChar feed one running sum, which the checksum field is compared with and which
 * starts again from zero after each record. The sum and the two flags carry over from call to
 * call, so one object must read the text in order. HoldsRecord recognises a file by running the
 * same tokenizer over it.
 */
#include "formats/TexTokens.h"

#include "buffer/ObjFileRead.h"
#include "formats/RecordText.h"
#include "platform/TextUtil.h"

namespace {

// What a tag is, and how many characters follow it.
enum TagKind {
    TAG_NONE,     // not a tag
    TAG_SKIP,     // passed over
    TAG_REFUSE,   // passed over; the file holds relocatable code
    TAG_WARN,     // passed over; the file may hold relocatable code
    TAG_LOAD,     // load address of the next data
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

// The count leaves out the tag itself. Tags are case-sensitive, so a lower-case letter is no tag
// and breaks a record it stands in. For "K" the 4 covers just the length digits; SkipName works
// out the rest.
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

int CTexTokens::ReadChar(int& c) {
    // The end of the text returns before the addition, so its negative value never reaches the
    // sum.
    c = m_Text.NextChar();
    if (c < 0)
        return PARSE_EOF_IN_BINARY;
    m_nCharSum += static_cast<uint32_t>(c);
    return PARSE_OK;
}

int CTexTokens::ReadHexByte(unsigned& value) {
    int high = 0, low = 0;
    if (int r = ReadChar(high))
        return r;
    if (int r = ReadChar(low))
        return r;
    // Both characters are taken before either is judged, so a text that ends after one digit
    // reports its end, not a wrong digit.
    if (HexDigitValue(high) < 0 || HexDigitValue(low) < 0)
        return PARSE_NOT_THIS_FORMAT;
    value = static_cast<unsigned>(HexDigitValue(high) * 16 + HexDigitValue(low));
    return PARSE_OK;
}

int CTexTokens::ReadHexWord(unsigned& value) {
    unsigned high = 0, low = 0;
    if (int r = ReadHexByte(high))
        return r;
    if (int r = ReadHexByte(low))
        return r;
    // High byte first: the digits 1234 give 0x1234.
    value = high << 8 | low;
    return PARSE_OK;
}

int CTexTokens::SkipChars(int n) {
    // What is skipped is not checked, but it goes through ReadChar because it counts toward the
    // record's checksum.
    for (int i = 0; i < n; ++i) {
        int c = 0;
        if (int r = ReadChar(c))
            return r;
    }
    return PARSE_OK;
}

int CTexTokens::SkipName() {
    unsigned length = 0;
    if (int r = ReadHexWord(length))
        return r;
    // The length includes the tag and its own four digits, so 5 means an empty name and 8 leaves
    // three characters to read.
    if (length < 5)
        return PARSE_NOT_THIS_FORMAT;
    for (unsigned i = 5; i < length; ++i) {
        int c = 0;
        if (int r = ReadChar(c))
            return r;
        // A line end or a zero inside the name shows that the length is wrong; reading on would
        // swallow the next record.
        if (c == '\r' || c == '\n' || c == 0)
            return PARSE_NOT_THIS_FORMAT;
    }
    return PARSE_OK;
}

int CTexTokens::CheckChecksum() {
    // Copied before the word is read, because ReadHexWord adds the checksum's own digits to the
    // running sum. The "7" is already in it.
    const uint32_t sum = m_nCharSum;
    unsigned word = 0;
    if (int r = ReadHexWord(word))
        return r;
    // A sum of 0x0A5F requires the word F5A1. The outer mask turns the 0x10000 that a sum of zero
    // would give into 0.
    if (word != ((0x10000 - (sum & 0xFFFF)) & 0xFFFF))
        return PARSE_BAD_CHECKSUM;
    m_bChecked = true;
    return PARSE_OK;
}

int CTexTokens::EndRecord() {
    for (;;) {
        // Read past ReadChar, so the rest of the line stays out of the sum. A line end is
        // required: text that stops right after "F" is reported as ended too early. With CR LF
        // just the CR is taken here, and Next passes over the LF as text between records.
        const int c = m_Text.NextChar();
        if (c < 0)
            return PARSE_EOF_IN_BINARY;
        if (c == '\r' || c == '\n')
            break;
    }
    m_nCharSum = 0;
    m_bInside = false;
    return PARSE_OK;
}

int CTexTokens::Next(Field& field) {
    for (;;) {
        int c = 0;
        if (int r = ReadChar(c))
            return r;
        const Tag tag = TagOf(c);
        // "F" and ":" do not open a record, so stray characters after them are still passed over
        // when no other tag came before.
        if (tag.kind != TAG_NONE && tag.kind != TAG_END_RECORD && tag.kind != TAG_END_MODULE)
            m_bInside = true;
        unsigned word = 0;
        int r = PARSE_OK;
        switch (tag.kind) {
        case TAG_NONE:
            // Text between records is passed over; inside a record it breaks the format.
            if (m_bInside)
                return PARSE_NOT_THIS_FORMAT;
            // ReadChar has already added the stray character; without this reset the next record's
            // checksum would not agree.
            m_nCharSum = 0;
            continue;
        case TAG_SKIP:
        case TAG_IGNORED: r = SkipChars(tag.chars); break;
        case TAG_NAME: r = SkipName(); break;
        // No field is returned for a checksum. The result waits in m_bChecked until the "F" that
        // follows reports it.
        case TAG_CHECKSUM: r = CheckChecksum(); break;
        case TAG_REFUSE:
        case TAG_WARN:
            // The characters are consumed before the field is reported, so a caller that goes on
            // after a warning resumes at the next tag with a correct sum.
            if (int skipped = SkipChars(tag.chars))
                return skipped;
            field.kind = tag.kind == TAG_REFUSE ? Kind::Refuse : Kind::Warn;
            return PARSE_OK;
        case TAG_LOAD:
            if (int read = ReadHexWord(word))
                return read;
            field.kind = Kind::Load;
            field.word = word;
            return PARSE_OK;
        case TAG_DATA:
        case TAG_BYTE:
            field.kind = Kind::Data;
            field.count = tag.kind == TAG_DATA ? 2 : 1;
            for (uint32_t i = 0; i < field.count; ++i) {
                unsigned value = 0;
                if (int read = ReadHexByte(value))
                    return read;
                field.bytes[i] = static_cast<uint8_t>(value);
            }
            return PARSE_OK;
        case TAG_END_RECORD:
            field.kind = Kind::RecordEnd;
            // Handed over and cleared, so that a later record without a checksum field does not
            // inherit this one's result.
            field.checked = m_bChecked;
            m_bChecked = false;
            return EndRecord();
        case TAG_END_MODULE: field.kind = Kind::ModuleEnd; return PARSE_OK;
        }
        if (r != PARSE_OK)
            return r;
    }
}

bool CTexTokens::DataFollows() {
    Field field;
    // Any failure, the end of the text included, stops the search and counts as no data. The text
    // is consumed, so the caller can't resume at the module's end.
    while (Next(field) == PARSE_OK)
        if (field.kind == Kind::Data)
            return true;
    return false;
}

bool CTexTokens::HoldsRecord(CObjFileRead& source) {
    CRecordText text(source);
    text.Rewind();
    text.Watch();
    CTexTokens tokens(text);
    Field field;
    while (tokens.Next(field) == PARSE_OK) {
        // A record without a checksum proves nothing and the search continues; the first one with
        // a checksum settles the answer by whether the characters so far were text.
        if (field.kind == Kind::RecordEnd && field.checked)
            return text.TextSoFar();
        if (field.kind == Kind::ModuleEnd)
            return false;
    }
    return false;
}
