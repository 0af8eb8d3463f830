/*
 * Formats numbers as fixed-width hexadecimal text and sums the digit values of what it writes, for
 * the checksums of the records.
 */
#include "formats/NibbleFileWrite.h"

std::string CNibbleFileWrite::Digits(uint32_t value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(digits), '0');
    // Filled from the last digit back, so high digits that do not fit are dropped: 0x1234 in two
    // digits gives 34.
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kHex[value & 0xF];
    return text;
}

uint8_t CNibbleFileWrite::NibbleSum(const std::string& digits) {
    uint8_t sum = 0;
    for (char c : digits) {
        int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
        sum = static_cast<uint8_t>(sum + value);
    }
    return sum;
}

void CNibbleFileWrite::PutDigits(uint32_t value, int digits) {
    std::string text = Digits(value, digits);
    m_nNibbleSum = static_cast<uint8_t>(m_nNibbleSum + NibbleSum(text));
    m_Out.PutString(text);
}
