/*
 * Tests that a record's digits are all present; it does not verify the checksum.
 */
#include "formats/CountedGrammar.h"

#include "formats/RecordText.h"

bool CCountedGrammar::ReadsWhole(CRecordText& text) const {
    if (m_bTypeDigit) {
        const int type = text.NextChar();
        if (type < '0' || type > '9')
            return false;
    }
    const int count = text.ReadPair(m_bRefuseLowerCase);
    if (count < 0)
        return false;
    // Starts at 1 because the count's own pair is read: count 16 with extra 5 leaves 20 pairs.
    for (uint32_t i = 1; i < static_cast<uint32_t>(count) + m_nExtra; ++i)
        if (text.ReadPair(m_bRefuseLowerCase) < 0)
            return false;
    return true;
}
