#include "formats/ThexFileWrite.h"

CThexFileWrite::CThexFileWrite(CObjFile* buffer) : CNibbleFileWrite(buffer) {
    SetFormat(FORMAT_TEKTRONIX);
}

int CThexFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    return BeginRange(lowAddress, highAddress, 0x10000);
}

int CThexFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    return WriteRuns(data, mask, count,
                     [this](const uint8_t* run, uint32_t n) { PutRecord(run, n); });
}

void CThexFileWrite::PutRecord(const uint8_t* data, uint32_t count) {
    m_Out.PutChar('/');
    ResetNibbleSum();
    PutDigits(m_nAddress, 4);
    PutDigits(count, 2);
    m_Out.PutString(Digits(GetNibbleSum(), 2));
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
