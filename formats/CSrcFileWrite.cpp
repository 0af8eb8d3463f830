/*
 * Formats each run it is given as one tab-indented line of constants.
 */
#include "formats/CSrcFileWrite.h"

namespace {
constexpr uint32_t kCSrcValuesPerLine = 16;
}

CCSrcFileWrite::CCSrcFileWrite(CObjFile* buffer) : CRunFileWrite(buffer, kCSrcValuesPerLine) {
    SetFormat(FORMAT_C_SOURCE);
}

void CCSrcFileWrite::PutRun(const uint8_t* data, uint32_t n, bool) {
    m_Out.PutChar('\t');
    for (uint32_t k = 0; k < n; ++k) {
        m_Out.PutString("0x");
        PutHexByte(data[k]);
        // The last constant keeps its comma, so the next line can continue the same list.
        m_Out.PutString(k + 1 < n ? ", " : ",");
    }
    m_Out.PutString("\r\n");
}
