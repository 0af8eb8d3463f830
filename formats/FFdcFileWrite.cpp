/*
 * Writes each value as three decimal digits, whatever its size.
 */
#include "formats/FFdcFileWrite.h"

CFFdcFileWrite::CFFdcFileWrite(CObjFile* buffer) : CFreeFileWrite(buffer) {
    SetFormat(FORMAT_FREE_DECIMAL);
}

void CFFdcFileWrite::PutDecimal(int value) {
    // The mask keeps the hundreds digit at 2 or less; -1 comes out as 255.
    int byte = value & 0xFF;
    m_Out.PutChar(static_cast<char>('0' + byte / 100));
    m_Out.PutChar(static_cast<char>('0' + byte / 10 % 10));
    m_Out.PutChar(static_cast<char>('0' + byte % 10));
}
