#pragma once
// Base of the two Tektronix writers: records of up to 16 defined bytes in hexadecimal digits
// whose values are summed into the records' checksums.

#include "formats/RunFileWrite.h"

#include <cstdint>
#include <string>

class CNibbleFileWrite : public CRunFileWrite {
public:
    explicit CNibbleFileWrite(CObjFile* buffer) : CRunFileWrite(buffer, kLongestRecord) {}

    // digits upper-case hexadecimal digits of value, most significant first.
    static std::string Digits(uint32_t value, int digits);
    // The sum, modulo 256, of the values of the hexadecimal digits of a text.
    static uint8_t NibbleSum(const std::string& digits);

    // Writes digits to the output and adds their values to the nibble sum.
    void PutDigits(uint32_t value, int digits);
    void ResetNibbleSum() { m_nNibbleSum = 0; }
    uint8_t GetNibbleSum() const { return m_nNibbleSum; }

private:
    static constexpr uint32_t kLongestRecord = 16;

    uint8_t m_nNibbleSum = 0;
};
