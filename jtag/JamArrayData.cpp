/*
 * Fills an array's storage from the data written in its statement. The boolean and integer readers
 * take the data from the statement buffer when it holds a ';', and otherwise have OpenText find it
 * again in the program text. Both routes end in Decode, which picks the reader for the encoding
 * and, for STAPL, puts the elements in order. Source hides where characters come from, though end
 * and error rules differ between the two. The record's data must already have room for its
 * dimension, and a failed read can leave part of it written.
 */
#include "jtag/JamArrayData.h"

#include "jtag/JamChars.h"
#include "jtag/JamStatementReader.h"
#include "jtag/JamTap.h"
#include "jtag/JamTypes.h"
#include "jtag/JamUncompress.h"

#include <algorithm>

// Gives a value from 0 to 63, six bits, or -1 for a character outside the set. Case matters: 'A'
// is 10 and 'a' is 36.
int JamAcaCharValue(int c) {
    if (JamIsdigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    if (c == '_')
        return 62;
    if (c == '@')
        return 63;
    return -1;
}

// Packs six bits a character, lowest bit first, with no gaps: "01" gives 12 bits in two bytes,
// 0x40 and 0x00. The characters must have been checked before, since the -1 of a foreign one would
// set all six of its bits.
std::vector<uint8_t> JamPackSixBit(const std::string& characters) {
    std::vector<uint8_t> bytes((characters.size() * 6 + 7) / 8, 0);
    size_t bit = 0;
    for (char c : characters) {
        const int value = JamAcaCharValue(static_cast<unsigned char>(c));
        for (int i = 0; i < 6; ++i, ++bit)
            if ((value >> i) & 1)
                bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | (1u << (bit % 8)));
    }
    return bytes;
}

// Where the data's characters come from: the statement buffer as stored, or the program
// text with white space and comments passed over.
class CJamArrayData::Source {
public:
    // Either the statement or the text is set, never both. The source keeps a pointer to it, so it
    // must outlive the source.
    Source(const std::string& statement, size_t from) : m_statement(&statement), m_index(from) {}
    explicit Source(CJamText& text) : m_text(&text) {}

    bool FromText() const { return m_text != nullptr; }
    // The next character (in the text: the next significant one); -1 at the end.
    int Next() {
        if (m_peeked >= -1) {
            const int c = m_peeked;
            m_peeked = -2;
            return c;
        }
        return m_text ? JamGetDataChar() : Raw();
    }
    int Peek() {
        if (m_peeked < -1)
            m_peeked = m_text ? JamGetDataChar() : Raw();
        return m_peeked;
    }
    // The next character that is not white space.
    int NextSignificant() {
        int c = Next();
        while (c >= 0 && JamIsspace(c))
            c = Next();
        return c;
    }
    // The text's white space and ';' end the data.
    bool EndsHere() { return NextSignificant() == ';'; }

private:
    int Raw() {
        if (m_index >= m_statement->size())
            return -1;
        return static_cast<unsigned char>((*m_statement)[m_index++]);
    }
    // A comment runs from an apostrophe to the end of its line, and the line end goes with it.
    // Comments are passed over here alone; Raw returns the statement's characters as they stand.
    int JamGetDataChar() {
        for (;;) {
            int c = m_text->JamGetc();
            if (c == '\'') {
                while (c >= 0 && c != '\n' && c != '\r')
                    c = m_text->JamGetc();
                continue;
            }
            if (c < 0 || !JamIsspace(c))
                return c;
        }
    }

    const std::string* m_statement = nullptr;
    size_t m_index = 0;
    CJamText* m_text = nullptr;
    // -2 means that nothing is held, because -1 already stands for the end.
    int m_peeked = -2;
};

bool CJamArrayData::Stapl() const { return m_context.formatVersion == JAM_VERSION_STAPL; }

// Finds the encoding and the index where the data proper starts. dataStart has a meaning only when
// an encoding is returned.
int CJamArrayData::Encoding(const std::string& statement, size_t from, size_t& dataStart) const {
    size_t i = CJamStatementReader::SkipSpace(statement, from);
    const int c = i < statement.size() ? static_cast<unsigned char>(statement[i]) : -1;
    dataStart = i + 1;
    if (Stapl()) {
        switch (c) {
        case '#': return JAM_BIN;
        case '$': return JAM_HEX;
        case '@': return JAM_ACA;
        default: return JAM_ENCODING_NONE;
        }
    }
    if (JamIsdigit(c)) {
        // A comma list has no prefix, so its first digit belongs to the data and the index goes
        // back onto it.
        dataStart = i;
        return JAM_COMMA_SEP;
    }
    static constexpr struct {
        const char* word;
        int encoding;
    } kWords[] = {{"BIN", JAM_BIN}, {"HEX", JAM_HEX}, {"RLC", JAM_RLC}, {"ACA", JAM_ACA}};
    for (const auto& w : kWords) {
        // A keyword is three letters and a white space character, so a longer word that begins
        // with BIN does not match. The length test comes first because it keeps the index i + 3
        // inside the statement.
        if (i + 4 > statement.size() || !JamIsspace(static_cast<unsigned char>(statement[i + 3])))
            continue;
        std::string word = statement.substr(i, 3);
        if (JamEqualNoCase(word, w.word)) {
            dataStart = i + 3;
            return w.encoding;
        }
    }
    return JAM_ENCODING_NONE;
}

int CJamArrayData::JamReadBooleanArrayData(JamHeapRecord& record, const std::string& statement,
                                           size_t from) {
    size_t dataStart = 0;
    const int encoding = Encoding(statement, from, dataStart);
    if (encoding == JAM_ENCODING_NONE)
        return JAMC_SYNTAX_ERROR;
    record.encoding = encoding;
    // A ';' in the buffer is taken as the sign that the statement is there to its end.
    if (statement.find(';', from) != std::string::npos) {
        Source source(statement, dataStart);
        return Decode(encoding, true, record, source);
    }
    Source source(m_reader.Text());
    return OpenText(encoding, record, source);
}

int CJamArrayData::JamReadIntegerArrayData(JamHeapRecord& record, const std::string& statement,
                                           size_t from) {
    // Integer arrays have no encoding prefix and are read as a comma list from the first character
    // that is not white space.
    size_t dataStart = CJamStatementReader::SkipSpace(statement, from);
    if (statement.find(';', from) != std::string::npos) {
        Source source(statement, dataStart);
        return Decode(JAM_COMMA_SEP, false, record, source);
    }
    Source source(m_reader.Text());
    return OpenText(JAM_COMMA_SEP, record, source);
}

// The statement did not fit the buffer: its data is read again from the program text, from
// after the '=' and the encoding's prefix or keyword.
int CJamArrayData::OpenText(int encoding, JamHeapRecord& record, Source& source) {
    CJamText& text = m_reader.Text();
    // The text has moved on since the statement was read, so reading goes back to the statement's
    // start.
    if (text.JamSeek(m_reader.GetStatementStart()) != 0)
        return JAMC_IO_ERROR;
    int c = source.Next();
    // The source skips comments, so an '=' inside one is not mistaken for the one before the data.
    while (c >= 0 && c != '=')
        c = source.Next();
    if (c < 0)
        return JAMC_UNEXPECTED_END;
    if (encoding != JAM_COMMA_SEP) {
        // The prefix character in STAPL, the keyword's three letters in JAM.
        for (int skip = Stapl() ? 1 : 3; skip > 0; --skip)
            if (source.Next() < 0)
                return JAMC_UNEXPECTED_END;
    }
    // Must be noted before Decode moves the text on.
    record.dataPosition = text.GetPosition();
    const bool boolean = record.symbol && (record.symbol->type == JAM_BOOLEAN_ARRAY_WRITABLE ||
                                           record.symbol->type == JAM_BOOLEAN_ARRAY_INITIALIZED);
    int status = Decode(encoding, boolean, record, source);
    // Decoding leaves the text somewhere in or after the data, so it is set to the next statement.
    // A seek that fails is accepted when that statement would start at the very end of the text.
    if (status == JAMC_SUCCESS && text.JamSeek(m_reader.GetNextStatementStart()) != 0 &&
        m_reader.GetNextStatementStart() != text.GetSize())
        status = JAMC_IO_ERROR;
    return status;
}

int CJamArrayData::Decode(int encoding, bool boolean, JamHeapRecord& record, Source& source) {
    int status = JAMC_SYNTAX_ERROR;
    switch (encoding) {
    case JAM_COMMA_SEP: status = ReadCommaList(record, source, boolean); break;
    case JAM_BIN: status = ReadBin(record, source); break;
    case JAM_HEX: status = ReadHex(record, source); break;
    case JAM_RLC: status = ReadRlc(record, source); break;
    case JAM_ACA: status = ReadAca(record, source); break;
    default: break;
    }
    // The readers fill from index 0 upwards, while STAPL puts the highest index first. "#1000" for
    // four elements first sets bit 0, and the reversal moves it to bit 3. ReadHex has already
    // turned its digits round, so hexadecimal booleans must not be reversed again.
    if (status == JAMC_SUCCESS && Stapl() && (encoding == JAM_BIN || !boolean))
        Reverse(record);
    return status;
}

// Each element is an expression: its characters are collected up to the separator and then
// evaluated. Booleans are packed one bit an element, while integers take a whole entry of data
// each.
int CJamArrayData::ReadCommaList(JamHeapRecord& record, Source& source, bool boolean) {
    const int32_t n = record.dimension;
    for (int32_t j = 0; j < n; ++j) {
        const bool last = j == n - 1;
        std::string element;
        int c = source.FromText() ? source.Next() : source.NextSignificant();
        for (;;) {
            if (c < 0)
                return source.FromText() ? JAMC_UNEXPECTED_END : JAMC_SYNTAX_ERROR;
            // From the text, ',' must separate the elements and ';' must end the last. From the
            // buffer either one ends an element, and the last separator is checked after the value
            // is stored.
            if (source.FromText() ? (last ? c == ';' : c == ',') : (c == ',' || c == ';'))
                break;
            // A comma after the last element means more values than the dimension allows.
            if (source.FromText() && last && c == ',')
                return boolean ? JAMC_SYNTAX_ERROR : JAMC_BOUNDS_ERROR;
            // Bounds the element, so that a missing separator does not collect the rest of the
            // program.
            if (element.size() >= static_cast<size_t>(kJamMaxStatement))
                return JAMC_SYNTAX_ERROR;
            element.push_back(static_cast<char>(c));
            c = source.Next();
        }
        int32_t value = 0;
        int type = 0;
        if (int status = m_evaluate(element, value, type))
            return status;
        if (boolean) {
            if (type != JAM_BOOLEAN_EXPR && type != JAM_INT_OR_BOOL_EXPR)
                return JAMC_TYPE_MISMATCH;
            // The same wrong value gives a different error for each source.
            if (value != 0 && value != 1)
                return source.FromText() ? JAMC_TYPE_MISMATCH : JAMC_SYNTAX_ERROR;
            JamSetBit(record.data.data(), j, value);
        } else {
            if (type != JAM_INTEGER_EXPR && type != JAM_INT_OR_BOOL_EXPR)
                return JAMC_TYPE_MISMATCH;
            record.data[static_cast<size_t>(j)] = static_cast<uint32_t>(value);
        }
        // In the buffer the separator of the last element is the statement's ';'.
        if (!source.FromText() && last)
            return c == ';' ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
    }
    // The loop did not run for an empty array, so the ';' has not been looked for yet.
    if (n == 0 && !source.FromText())
        return source.EndsHere() ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
    return JAMC_SUCCESS;
}

// Needs exactly one digit for each element and then ';'. The first digit goes to bit 0: "110" sets
// bits 0 and 1, which Decode turns into bits 1 and 2 for STAPL.
int CJamArrayData::ReadBin(JamHeapRecord& record, Source& source) {
    for (int32_t j = 0; j < record.dimension; ++j) {
        const int c = source.NextSignificant();
        if (c != '0' && c != '1')
            return c < 0 && source.FromText() ? JAMC_UNEXPECTED_END : JAMC_SYNTAX_ERROR;
        JamSetBit(record.data.data(), j, c == '1');
    }
    return source.EndsHere() ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
}

int CJamArrayData::ReadHex(JamHeapRecord& record, Source& source) {
    const int32_t n = record.dimension;
    // Rounded up: ten elements take three digits, and the upper two bits of the digit for the
    // highest elements are ignored.
    const int32_t digits = (n + 3) / 4;
    std::vector<int> values(static_cast<size_t>(digits));
    for (int32_t k = 0; k < digits; ++k) {
        const int c = source.NextSignificant();
        const int v = JamHexCharValue(c);
        if (v < 0)
            return c < 0 && source.FromText() ? JAMC_UNEXPECTED_END : JAMC_SYNTAX_ERROR;
        values[static_cast<size_t>(k)] = v;
    }
    // STAPL writes the highest digit first.
    if (Stapl())
        std::reverse(values.begin(), values.end());
    // Each digit gives four bits, lowest first. Eight elements from "1A" become 0xA1 in JAM, where
    // the first digit is the lowest, and 0x1A in STAPL after the digits are reversed.
    for (int32_t i = 0; i < n; ++i)
        JamSetBit(record.data.data(), i, (values[static_cast<size_t>(i / 4)] >> (i % 4)) & 1);
    // From the text the ';' is not checked; OpenText moves to the next statement by its known
    // position.
    if (source.FromText())
        return JAMC_SUCCESS;
    return source.EndsHere() ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
}

int CJamArrayData::ReadRlc(JamHeapRecord& record, Source& source) {
    const int32_t n = record.dimension;
    int32_t written = 0;
    auto endStatus = [&source](int c) {
        return c < 0 && source.FromText() ? JAMC_UNEXPECTED_END : JAMC_SYNTAX_ERROR;
    };
    while (written < n) {
        const int letter = source.NextSignificant();
        int kind = -1, digits = 0;
        if (letter >= 'A' && letter <= 'E') {
            kind = 0;
            digits = letter - 'A' + 1;
        } else if (letter >= 'I' && letter <= 'M') {
            kind = 1;
            digits = letter - 'I' + 1;
        } else if (letter >= 'Q' && letter <= 'U') {
            kind = 2;
            digits = letter - 'Q' + 1;
        } else {
            return endStatus(letter);
        }
        int64_t count = 0;
        for (int d = 0; d < digits; ++d) {
            const int c = source.NextSignificant();
            const int v = JamAcaCharValue(c);
            if (v < 0)
                return endStatus(c);
            // Base 64, highest digit first: "B10" is a run of 1 * 64 + 0 = 64 zeros. Five digits
            // stay below 2 to the power 30, so the count cannot overflow.
            count = count * 64 + v;
        }
        // Tested before the block is written, which keeps every bit set below inside the
        // dimension.
        if (written + count > n)
            return JAMC_SYNTAX_ERROR;
        if (kind < 2) {
            for (int64_t l = 0; l < count; ++l)
                JamSetBit(record.data.data(), written++, kind);
            continue;
        }
        int value = 0;
        for (int64_t l = 0; l < count; ++l) {
            // A new character is fetched for every six bits, lowest bit first. A count of 8 takes
            // two characters and uses two bits of the second; the next block starts with a fresh
            // character.
            if (l % 6 == 0) {
                const int c = source.NextSignificant();
                value = JamAcaCharValue(c);
                if (value < 0)
                    return endStatus(c);
            }
            JamSetBit(record.data.data(), written++, (value >> (l % 6)) & 1);
        }
    }
    return source.EndsHere() ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
}

// Collects the characters up to ';', packs them into bytes and expands those into a separate
// buffer, so the record is untouched unless the expansion succeeds. The end of the data before ';'
// is a syntax error from either source.
int CJamArrayData::ReadAca(JamHeapRecord& record, Source& source) {
    const int32_t bytes = (record.dimension + 7) / 8;
    // The packed stream of a well-formed text is never much longer than what it expands to.
    const size_t limit = static_cast<size_t>(bytes) + static_cast<size_t>(bytes) / 10 + 100;
    std::string characters;
    for (int c = source.NextSignificant(); c != ';'; c = source.NextSignificant()) {
        if (JamAcaCharValue(c) < 0)
            return JAMC_SYNTAX_ERROR;
        // For 800 elements the output is 100 bytes and the limit 100 + 10 + 100 = 210 bytes, or
        // 280 characters; one more is refused. This also stops a missing ';' from gathering the
        // rest of the program.
        if ((characters.size() + 1) * 6 > limit * 8)
            return JAMC_SYNTAX_ERROR;
        characters.push_back(static_cast<char>(c));
    }
    const std::vector<uint8_t> packed = JamPackSixBit(characters);
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    const int32_t produced = JamUncompress(packed.data(), static_cast<int32_t>(packed.size()),
                                           out.data(), bytes, m_context.formatVersion);
    // The expansion must give exactly the bytes the dimension needs; a shorter result would leave
    // elements without data.
    if (produced != bytes)
        return JAMC_SYNTAX_ERROR;
    // Goes by elements, not bytes, so spare high bits of the last byte are dropped: ten elements
    // use two bits of the second byte.
    for (int32_t i = 0; i < record.dimension; ++i)
        JamSetBit(record.data.data(), i, (out[static_cast<size_t>(i / 8)] >> (i % 8)) & 1);
    return JAMC_SUCCESS;
}

// Swaps from both ends towards the middle, so an odd middle element stays and an array of none or
// one is left alone. Booleans are swapped bit by bit because they share the entries of data.
void CJamArrayData::Reverse(JamHeapRecord& record) {
    const int32_t n = record.dimension;
    const bool boolean = record.symbol && (record.symbol->type == JAM_BOOLEAN_ARRAY_WRITABLE ||
                                           record.symbol->type == JAM_BOOLEAN_ARRAY_INITIALIZED);
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        if (boolean) {
            const int a = JamGetBit(record.data.data(), i), b = JamGetBit(record.data.data(), j);
            JamSetBit(record.data.data(), i, b);
            JamSetBit(record.data.data(), j, a);
        } else {
            std::swap(record.data[static_cast<size_t>(i)], record.data[static_cast<size_t>(j)]);
        }
    }
}
