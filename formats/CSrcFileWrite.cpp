#include "formats/CSrcFileWrite.h"

#include "formats/DataRuns.h"

#include <algorithm>

namespace {
constexpr uint32_t kValuesPerLine = 16;
}

CCSrcFileWrite::CCSrcFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_C_SOURCE);
}

int CCSrcFileWrite::BeginData(uint32_t lowAddress, uint32_t) {
    if (!OpenOutput())
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

int CCSrcFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    CDataRuns runs(mask, count);
    for (uint32_t i = 0; i < count;) {
        uint32_t run = std::min(count - i, kValuesPerLine);
        uint32_t n = runs.DefinedFrom(i, run);
        if (n > 0) {
            m_Out.PutChar('\t');
            for (uint32_t k = 0; k < n; ++k) {
                m_Out.PutString("0x");
                PutHexByte(data[i + k]);
                m_Out.PutString(k + 1 < n ? ", " : ",");
            }
            m_Out.PutString("\r\n");
        } else {
            n = runs.HolesFrom(i, run);
        }
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}

int CCSrcFileWrite::End() { return CloseOutput(); }
