#include "formats/AbsObjFileWrite.h"

#include "formats/DataRuns.h"
#include "formats/FormatRules.h"
#include "platform/UiServices.h"

#include <algorithm>

bool CAbsObjFileWrite::BeginOutput(uint32_t lowAddress, uint32_t highAddress) {
    if (!OpenOutput())
        return false;
    if (highAddress >= m_nAddressLimit) {
        ErrorBox(IDS_ADDRESS_TOO_LARGE);
        return false;
    }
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
    if (m_Out.fail()) {
        ErrorBox(IDS_FILE_WRITE_ERROR);
        return 0;
    }
    return 1;
}

void CAbsObjFileWrite::PutBytes(const uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        PutBinByte(data[i]);
}

void CAbsObjFileWrite::PutText(const char* text) {
    for (; *text; ++text)
        PutBinByte(static_cast<uint8_t>(*text));
}
