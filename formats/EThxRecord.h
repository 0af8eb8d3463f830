#pragma once
// One extended Tektronix hex record, read from just after its "%" as the reader and the
// recognition both read it: the length (2 digits: the characters after the "%"), the type (1:
// 6 data, 8 termination, 3 symbol), and for data and termination records the checksum (2), the
// number of address digits (1, from 1 to F), the address and the data, two digits a byte, to
// the record's length. The checksum is the nibble sum (the sum of the digits' values, modulo
// 256) of every other digit of the record. A symbol record's contents are not read.

#include "formats/RecordGrammar.h"

#include <cstdint>

class CRecordText;

class CEThxRecord {
public:
    static constexpr uint8_t kMark = '%';
    enum Type : uint32_t {
        SYMBOL = 3,
        DATA = 6,
        TERMINATION = 8,
    };

    // Reads the record's fields: PARSE_OK with every field of its type read;
    // PARSE_COUNT_EXHAUSTED for a type the format does not have or an address of no digit;
    // PARSE_NOT_HEX at a character that is not a hexadecimal digit, and at the end. An odd
    // number of data digits takes one digit more than the record holds.
    int Read(CRecordText& text);
    bool SumRight() const { return m_nSum == m_nChecksum; }

    // A symbol record, whose contents are not read, is no sign of the format.
    bool Whole() const { return type != SYMBOL; }
    // A mark starts a whole record: a data or termination record with every field read.
    static const CRecordGrammar& Grammar();

    uint32_t type = 0;
    uint64_t address = 0;
    uint32_t count = 0;
    uint8_t data[128] = {};

private:
    uint32_t m_nSum = 0;
    uint32_t m_nChecksum = 0;
};
