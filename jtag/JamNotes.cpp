/*
 * Walks a program text to check its CRC statement or to fetch a NOTE. The CRC check runs each
 * character through a bitwise CRC while it tracks comments, strings and statement starts, so that
 * only a CRC word opening a statement ends the sum. The NOTE search leaves the splitting into
 * statements to a reader and takes key and value apart itself.
 */
#include "jtag/JamNotes.h"

#include "jtag/JamChars.h"
#include "jtag/JamStatementReader.h"
#include "jtag/JamText.h"
#include "jtag/JamTypes.h"

namespace {

using Reader = CJamStatementReader;

// Feeds one character in, lowest bit first; c shifts along with the CRC so that bit 0 of both is
// compared on every round.
uint16_t CrcUpdate(uint16_t crc, int c) {
    for (int bit = 0; bit < 8; ++bit, c >>= 1)
        crc = static_cast<uint16_t>((crc ^ c) & 1 ? (crc >> 1) ^ 0x8408 : crc >> 1);
    return crc;
}

// Reads "xxxx ;" after the word CRC: the four digits, or -1.
int ReadCrcValue(CJamText& text) {
    int c = text.JamGetc();
    while (c >= 0 && JamIsspace(c))
        c = text.JamGetc();
    int value = 0;
    // Exactly four digits are taken with nothing between them, so "12AB" gives 0x12AB while "12A;"
    // is refused at the semicolon.
    for (int i = 0; i < 4; ++i, c = text.JamGetc()) {
        const int digit = JamHexCharValue(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    while (c >= 0 && JamIsspace(c))
        c = text.JamGetc();
    return c == ';' ? value : -1;
}

} // namespace

int JamCheckCrc(const char* program, int32_t size, uint16_t* expected, uint16_t* computed) {
    CJamText text(program, size);
    if (text.JamSeek(0) != 0) {
        // The inverted start value, 0, is the CRC of no characters at all.
        if (computed)
            *computed = static_cast<uint16_t>(~0xFFFFu);
        return -1;
    }
    uint16_t crc = 0xFFFF;
    // The last five characters read (newest last) and the CRC after each.
    int history[5] = {-1, -1, -1, -1, -1};
    uint16_t crcAfter[5] = {};
    bool comment = false, string = false, statement = false, firstWord = false;
    int result = JAMC_UNEXPECTED_END;
    uint16_t stated = 0;
    for (int c = text.JamGetc(); c >= 0; c = text.JamGetc()) {
        // Skipped before the CRC and the history, so a text gives the same value with CR LF line
        // ends as with LF alone.
        if (c == '\r')
            continue;
        crc = CrcUpdate(crc, c);
        for (int i = 0; i < 4; ++i) {
            history[i] = history[i + 1];
            crcAfter[i] = crcAfter[i + 1];
        }
        history[4] = c;
        crcAfter[4] = crc;
        // Comment and string characters were already counted above; only the search for the CRC
        // word passes them over. A quote inside a comment opens no string, and an apostrophe
        // inside a string no comment.
        if (comment) {
            comment = c != '\n';
            continue;
        }
        if (string) {
            string = c != '"';
            continue;
        }
        if (c == '\'' || c == '"') {
            (c == '"' ? string : comment) = true;
            continue;
        }
        // The word must be upper case, open its statement and have white space on both sides. With
        // " CRC " in the history, slot 0 is the blank before the word and slot 4 the one just
        // read.
        if (firstWord && JamIsspace(c) && history[1] == 'C' && history[2] == 'R' &&
            history[3] == 'C' && history[0] >= 0 && JamIsspace(history[0])) {
            // Five characters were summed before the word was recognised; this goes back to the
            // sum after the blank in front of CRC, leaving the word itself out.
            crc = crcAfter[0];
            const int value = ReadCrcValue(text);
            if (value < 0) {
                result = JAMC_SYNTAX_ERROR;
                break;
            }
            stated = static_cast<uint16_t>(value);
            if (expected)
                *expected = stated;
            result = JAMC_SUCCESS;
            break;
        }
        // White space and other characters between statements are passed over until a name
        // character starts the next one; firstWord then holds until the first character that is no
        // name character.
        if (!statement) {
            statement = firstWord = JamIsNameChar(c);
        } else {
            firstWord = firstWord && JamIsNameChar(c);
            statement = c != ';';
        }
    }
    const uint16_t value = static_cast<uint16_t>(~crc);
    if (computed)
        *computed = value;
    // Only a statement that was read can mismatch; a missing or malformed one keeps its own
    // status.
    return result == JAMC_SUCCESS && stated != value ? JAMC_CRC_ERROR : result;
}

int JamGetNote(const char* program, int32_t size, int32_t* position, std::string& key,
               std::string& value, size_t valueLength) {
    CJamText text(program, size);
    Reader reader(text);
    if (text.JamSeek(position ? *position : 0) != 0)
        return -1;
    std::string statement, label;
    for (;;) {
        if (int status = reader.JamGetStatement(statement, label))
            return status;
        if (Reader::JamGetInstruction(statement) != JAM_NOTE_INSTR)
            continue;
        size_t p = Reader::JamSkipInstructionName(statement);
        std::string noteKey;
        if (p < statement.size() && statement[p] == '"') {
            const size_t close = statement.find('"', p + 1);
            if (close == std::string::npos)
                return JAMC_SYNTAX_ERROR;
            noteKey = statement.substr(p + 1, close - p - 1);
            p = close + 1;
        } else {
            // An unquoted key ends at the first blank or semicolon.
            const size_t end = statement.find_first_of(" ;", p);
            noteKey = statement.substr(p, end - p);
            p = end;
        }
        if (noteKey.empty())
            return JAMC_SYNTAX_ERROR;
        // The key was parsed before this test, so an earlier NOTE with an empty or unclosed key
        // ends the search, while a bad value in a NOTE of another key is passed over.
        if (!position && !JamEqualNoCase(noteKey, key))
            continue;
        p = Reader::SkipSpace(statement, p);
        std::string noteValue;
        if (p < statement.size() && statement[p] == '"') {
            const size_t close = statement.find('"', p + 1);
            if (close == std::string::npos)
                return JAMC_SYNTAX_ERROR;
            noteValue = statement.substr(p + 1, close - p - 1);
            p = close + 1;
        } else {
            const size_t end = statement.find_first_of(" ;", p);
            noteValue = statement.substr(p, end == std::string::npos ? end : end - p);
            p = end;
        }
        p = Reader::SkipSpace(statement, p);
        if (p >= statement.size() || statement[p] != ';')
            return JAMC_SYNTAX_ERROR;
        // The outputs are written only here, once the whole statement has proved well formed; on a
        // failure the caller's key, value and position are unchanged.
        if (position) {
            key = noteKey.substr(0, kJamMaxName);
            *position = reader.GetNextStatementStart();
        }
        value = noteValue.substr(0, valueLength);
        return JAMC_SUCCESS;
    }
}
