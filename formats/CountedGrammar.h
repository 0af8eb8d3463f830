#pragma once
// The grammar of the formats whose records count their own bytes (Intel hex, S-records): a
// mark, for S-records a type digit after it, then pairs of hexadecimal digits, the first of
// which counts the record's bytes.

#include "formats/RecordGrammar.h"

#include <cstdint>

class CCountedGrammar final : public CRecordGrammar {
public:
    // extra: the bytes of a record beyond its count's value, the count's own among them (Intel
    // hex 5: count, offset, type and checksum; S-records 1). refuseLowerCase: lower-case
    // letters are no digits ("LowCasOk" 0).
    constexpr CCountedGrammar(uint8_t mark, bool typeDigit, uint32_t extra, bool refuseLowerCase)
        : m_nMark(mark), m_bTypeDigit(typeDigit), m_nExtra(extra),
          m_bRefuseLowerCase(refuseLowerCase) {}

    uint8_t Mark() const override { return m_nMark; }
    bool ReadsWhole(CRecordText& text) const override;

private:
    uint8_t m_nMark;
    bool m_bTypeDigit;
    uint32_t m_nExtra;
    bool m_bRefuseLowerCase;
};
