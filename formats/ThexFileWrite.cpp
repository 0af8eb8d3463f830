/*
 * Writes runs of bytes as Tektronix hex records and closes the file with a record of count 0.
 */
#include "formats/ThexFileWrite.h"

CThexFileWrite::CThexFileWrite(CObjFile* buffer) : CNibbleFileWrite(buffer) {
    SetFormat(FORMAT_TEKTRONIX);
}

int CThexFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    return BeginRange(lowAddress, highAddress, 0x10000);
}

void CThexFileWrite::PutRun(const uint8_t* data, uint32_t count, bool) {
    m_Out.PutChar('/');
    ResetNibbleSum();
    PutDigits(m_nAddress, 4);
    PutDigits(count, 2);
    // Address 0100 and count 02 add up to 3, written as 03.
    m_Out.PutString(Digits(GetNibbleSum(), 2));
    // The data digits need a sum without the header's.
    ResetNibbleSum();
    for (uint32_t i = 0; i < count; ++i)
        PutDigits(data[i], 2);
    m_Out.PutString(Digits(GetNibbleSum(), 2));
    m_Out.PutString("\r\n");
}

int CThexFileWrite::End() {
    m_Out.PutString("/00000000\r\n");
    return CloseOutput();
}
