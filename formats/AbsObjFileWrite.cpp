#include "formats/AbsObjFileWrite.h"

#include "formats/DataRuns.h"

#include <algorithm>

bool CAbsObjFileWrite::BeginOutput(uint32_t lowAddress, uint32_t highAddress) {
    if (!OpenOutputBelow(m_nAddressLimit, highAddress))
        return false;
    m_nAddress = lowAddress;
    return true;
}

int CAbsObjFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    CDataRuns runs(mask, count);
    for (uint32_t i = 0; i < count;) {
        uint32_t limit = std::min(count - i, m_nLongestRun);
        uint32_t n = runs.DefinedFrom(i, limit);
        if (n > 0)
            PutRun(data + i, n);
        else
            n = runs.HolesFrom(i, limit);
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}

void CAbsObjFileWrite::PutBytes(const uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        PutBinByte(data[i]);
}

void CAbsObjFileWrite::PutText(const char* text) {
    for (; *text; ++text)
        PutBinByte(static_cast<uint8_t>(*text));
}
