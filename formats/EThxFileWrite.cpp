/*
 * Composes each run as one data record and ends the file with a fixed termination record.
 */
#include "formats/EThxFileWrite.h"

namespace {
constexpr int kAddressDigits = 6;
}

CEThxFileWrite::CEThxFileWrite(CObjFile* buffer) : CNibbleFileWrite(buffer) {
    SetFormat(FORMAT_EXT_TEKTRONIX);
}

int CEThxFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    // The limit is one past FFFFFF, the highest address six digits hold.
    return BeginRange(lowAddress, highAddress, 0x1000000);
}

void CEThxFileWrite::PutRun(const uint8_t* data, uint32_t count, bool) {
    // The checksum sits before the digits it sums, so the record is composed first.
    std::string length = Digits(2 * count + 6 + kAddressDigits, 2);
    std::string rest = Digits(kAddressDigits, 1) + Digits(m_nAddress, kAddressDigits);
    for (uint32_t i = 0; i < count; ++i)
        rest += Digits(data[i], 2);
    // The lone 6 is the type digit's share of the sum.
    uint8_t checksum = static_cast<uint8_t>(NibbleSum(length) + 6 + NibbleSum(rest));
    m_Out.PutChar('%');
    m_Out.PutString(length + "6" + Digits(checksum, 2) + rest + "\r\n");
}

int CEThxFileWrite::End() {
    // The checksum 16 is the sum 0 + 10 + 8 + 4 in hexadecimal.
    m_Out.PutString("%0A81640000\r\n");
    return CloseOutput();
}
