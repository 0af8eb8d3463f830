#pragma once
// Base of the two Tektronix writers: hexadecimal digits whose values are summed into the
// records' checksums.

#include "buffer/ObjFileWrite.h"

#include <cstdint>
#include <string>

class CNibbleFileWrite : public CObjFileWrite {
public:
    explicit CNibbleFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {}

    // digits upper-case hexadecimal digits of value, most significant first.
    static std::string Digits(uint32_t value, int digits);
    // The sum, modulo 256, of the values of the hexadecimal digits of a text.
    static uint8_t NibbleSum(const std::string& digits);

    // Writes digits to the output and adds their values to the nibble sum.
    void PutDigits(uint32_t value, int digits);
    void ResetNibbleSum() { m_nNibbleSum = 0; }
    uint8_t GetNibbleSum() const { return m_nNibbleSum; }

protected:
    // Refuses a range above the format's reach with message 405 (after the output was
    // opened, so the file is left empty); else the current address becomes low.
    int BeginRange(uint32_t lowAddress, uint32_t highAddress, uint64_t limit);
    // Runs of defined bytes of up to 16, each handed to putRecord; holes are passed over.
    template <class PutRecord>
    int WriteRuns(const uint8_t* data, const uint8_t* mask, uint32_t count, PutRecord putRecord);

    uint32_t m_nAddress = 0;

private:
    uint8_t m_nNibbleSum = 0;
};

#include "formats/DataRuns.h"

#include <algorithm>

template <class PutRecord>
int CNibbleFileWrite::WriteRuns(const uint8_t* data, const uint8_t* mask, uint32_t count,
                                PutRecord putRecord) {
    constexpr uint32_t kLongestRecord = 16;
    CDataRuns runs(mask, count);
    for (uint32_t i = 0; i < count;) {
        uint32_t limit = std::min(count - i, kLongestRecord);
        uint32_t n = runs.DefinedFrom(i, limit);
        if (n > 0)
            putRecord(data + i, n);
        else
            n = runs.HolesFrom(i, limit);
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}
