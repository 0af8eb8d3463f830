#pragma once
// One Tektronix hex record, read from just after its "/" as the reader and the recognition both
// read it: a 16-bit address (4 digits), the count of data bytes (2), the nibble sum of those six
// digits (2), then, when the count is not 0, the data (two digits a byte) and the nibble sum of
// their digits (2). A count of 0 is the termination record. A nibble sum is the sum of the
// values of hexadecimal digits, modulo 256; digits of either case are read.

#include "formats/RecordGrammar.h"

#include <cstdint>

class CRecordText;

class CThexRecord {
public:
    static constexpr uint8_t kMark = '/';

    // Reads the record's fields: PARSE_OK with every field read; PARSE_BAD_CHECKSUM when the
    // header's sum is wrong, after which the count cannot be trusted and nothing more is read;
    // PARSE_NOT_HEX at a character that is not a hexadecimal digit, and at the end.
    int Read(CRecordText& text);
    // The data's nibble sum is the one the record gives.
    bool DataSumRight() const { return m_nDataSum == m_nDataCheck; }

    // A record read with its header's sum right is whole: only then can its count be trusted
    // to frame it.
    bool Whole() const { return true; }
    // A mark starts a whole record: every field read, the header's sum right.
    static const CRecordGrammar& Grammar();

    uint32_t address = 0;
    uint32_t count = 0;
    uint8_t data[255] = {};

private:
    uint32_t m_nDataSum = 0;
    uint32_t m_nDataCheck = 0;
};
