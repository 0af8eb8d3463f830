/*
 * Reads one record's fields, header first. A wrong header sum fails the read, while the data's sum
 * and check digits are just kept for the caller to compare.
 */
#include "formats/ThexRecord.h"

#include "buffer/ObjFileRead.h"
#include "formats/RecordText.h"

const CRecordGrammar& CThexRecord::Grammar() {
    static const CRecordClassGrammar<CThexRecord> grammar;
    return grammar;
}

int CThexRecord::Read(CRecordText& text) {
    uint32_t headerSum = 0;
    const int64_t where = text.ReadDigits(4, headerSum);
    const int64_t bytes = text.ReadDigits(2, headerSum);
    // Check digits add to a separate sum, so they do not alter the one they confirm.
    uint32_t ignored = 0;
    const int64_t headerCheck = text.ReadDigits(2, ignored);
    if (where < 0 || bytes < 0 || headerCheck < 0)
        return PARSE_NOT_HEX;
    if ((headerSum & 0xFF) != static_cast<uint32_t>(headerCheck))
        return PARSE_BAD_CHECKSUM;
    address = static_cast<uint32_t>(where);
    count = static_cast<uint32_t>(bytes);
    // Cleared so that a termination record passes DataSumRight, even in an object used before.
    m_nDataSum = m_nDataCheck = 0;
    if (count == 0)
        return PARSE_OK;
    uint32_t dataSum = 0;
    // Two digits give a count of 255 at most, which is the size of data.
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t value = text.ReadDigits(2, dataSum);
        if (value < 0)
            return PARSE_NOT_HEX;
        data[i] = static_cast<uint8_t>(value);
    }
    const int64_t dataCheck = text.ReadDigits(2, ignored);
    if (dataCheck < 0)
        return PARSE_NOT_HEX;
    m_nDataSum = dataSum & 0xFF;
    m_nDataCheck = static_cast<uint32_t>(dataCheck);
    return PARSE_OK;
}
