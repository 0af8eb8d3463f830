#include "formats/DbFileWrite.h"

#include "formats/DataRuns.h"

#include <algorithm>

namespace {
constexpr uint32_t kValuesPerLine = 8;
}

CDbFileWrite::CDbFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) { SetFormat(FORMAT_ASM_HEX); }

int CDbFileWrite::BeginData(uint32_t lowAddress, uint32_t) {
    if (!OpenOutput())
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

int CDbFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    CDataRuns runs(mask, count);
    bool newBlock = true;
    for (uint32_t i = 0; i < count;) {
        uint32_t run = std::min(count - i, kValuesPerLine);
        uint32_t n = runs.DefinedFrom(i, run);
        if (n > 0) {
            if (newBlock) {
                m_Out.PutString("\tORG\t0");
                PutHex32(m_nAddress);
                m_Out.PutString("H\r\n");
                newBlock = false;
            }
            m_Out.PutString("\tDB\t");
            for (uint32_t k = 0; k < n; ++k) {
                m_Out.PutChar('0');
                PutHexByte(data[i + k]);
                m_Out.PutString(k + 1 < n ? "H, " : "H");
            }
            m_Out.PutString("\r\n");
        } else {
            n = runs.HolesFrom(i, run);
            newBlock = true;
        }
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}

int CDbFileWrite::End() { return CloseOutput(); }
