/*
 * Reads hexadecimal digits into numbers and sums their values modulo 256 in m_nNibbleSum, against
 * which CheckNibbleSum tests a two-digit checksum. The sum runs on from call to call, so a caller
 * resets it where the span of a checksum begins.
 */
#include "formats/NibbleFileRead.h"

int CNibbleFileRead::ReadNibble(int* value) {
    int c = ReadChar();
    if (c >= '0' && c <= '9')
        *value = c - '0';
    else if (c >= 'A' && c <= 'F')
        *value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        *value = c - 'a' + 10;
    else
        return PARSE_NOT_HEX;
    m_nNibbleSum = static_cast<uint8_t>(m_nNibbleSum + *value);
    return PARSE_OK;
}

int CNibbleFileRead::ReadDigits(int digits, uint32_t* value) {
    uint32_t result = 0;
    for (int i = 0; i < digits; ++i) {
        int nibble = 0;
        if (int r = ReadNibble(&nibble))
            return r;
        result = (result << 4) | static_cast<uint32_t>(nibble);
    }
    *value = result;
    return PARSE_OK;
}

int CNibbleFileRead::CheckNibbleSum() {
    // Taken before ReadDigits, which adds the two checksum digits to m_nNibbleSum as well.
    uint8_t expected = m_nNibbleSum;
    uint32_t checksum = 0;
    if (int r = ReadDigits(2, &checksum))
        return r;
    return checksum == expected ? PARSE_OK : PARSE_BAD_CHECKSUM;
}

bool CNibbleFileRead::SkipPast(int mark) {
    for (;;) {
        int c = ReadChar();
        if (c < 0)
            return false;
        if (c == mark)
            return true;
    }
}
