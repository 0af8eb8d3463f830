/*
 * Writes each run as one DB line, after an ORG line when the run begins a block.
 */
#include "formats/DbFileWrite.h"

namespace {
constexpr uint32_t kDbValuesPerLine = 8;
}

CDbFileWrite::CDbFileWrite(CObjFile* buffer) : CRunFileWrite(buffer, kDbValuesPerLine) {
    SetFormat(FORMAT_ASM_HEX);
}

void CDbFileWrite::PutRun(const uint8_t* data, uint32_t n, bool startsBlock) {
    if (startsBlock) {
        // Assemblers take a number that begins with a letter for a name, hence the 0 before the
        // digits.
        m_Out.PutString("\tORG\t0");
        PutHex32(m_nAddress);
        m_Out.PutString("H\r\n");
    }
    m_Out.PutString("\tDB\t");
    for (uint32_t k = 0; k < n; ++k) {
        m_Out.PutChar('0');
        PutHexByte(data[k]);
        m_Out.PutString(k + 1 < n ? "H, " : "H");
    }
    m_Out.PutString("\r\n");
}
