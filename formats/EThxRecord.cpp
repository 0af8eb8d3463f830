/*
 * Takes a record's fields from the text in file order while one running sum gathers their digits,
 * then keeps that sum beside the stated checksum for SumRight to compare.
 */
#include "formats/EThxRecord.h"

#include "buffer/ObjFileRead.h"
#include "formats/RecordText.h"

const CRecordGrammar& CEThxRecord::Grammar() {
    static const CRecordClassGrammar<CEThxRecord> grammar;
    return grammar;
}

int CEThxRecord::Read(CRecordText& text) {
    uint32_t sum = 0;
    const int64_t length = text.ReadDigits(2, sum);
    const int64_t kind = text.ReadDigits(1, sum);
    if (length < 0 || kind < 0)
        return PARSE_NOT_HEX;
    type = static_cast<uint32_t>(kind);
    count = 0;
    if (type == SYMBOL)
        return PARSE_OK;
    if (type != DATA && type != TERMINATION)
        return PARSE_COUNT_EXHAUSTED;
    // The checksum's own digits do not count into the sum they are compared with.
    uint32_t ignored = 0;
    const int64_t checksum = text.ReadDigits(2, ignored);
    const int64_t digits = text.ReadDigits(1, sum);
    if (checksum < 0 || digits < 0)
        return PARSE_NOT_HEX;
    if (digits == 0)
        return PARSE_COUNT_EXHAUSTED;
    const int64_t where = text.ReadDigits(static_cast<int>(digits), sum);
    if (where < 0)
        return PARSE_NOT_HEX;
    address = static_cast<uint64_t>(where);
    // The 6 covers the length, type, checksum and digit-count characters: length 44 with 6 address
    // digits leaves 32 digits, or 16 bytes. The longest case, 255 with one address digit, gives
    // 124 bytes and fits data. A length too short for the address leaves no data.
    for (int64_t left = length - 6 - digits; left > 0; left -= 2) {
        const int64_t value = text.ReadDigits(2, sum);
        if (value < 0)
            return PARSE_NOT_HEX;
        data[count++] = static_cast<uint8_t>(value);
    }
    // The stated checksum has two digits, so only the low byte can match it.
    m_nSum = sum & 0xFF;
    m_nChecksum = static_cast<uint32_t>(checksum);
    return PARSE_OK;
}
