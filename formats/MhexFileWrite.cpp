#include "formats/MhexFileWrite.h"

#include "buffer/FileParams.h"
#include "formats/DataRuns.h"

#include <algorithm>

CMhexFileWrite::CMhexFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_MOTOROLA_HEX);
}

void CMhexFileWrite::LoadOptions() {
    m_nBytPerRec = CFileParams::GetMotHexOptions().bytesPerRecord;
    if (m_nBytPerRec < 1 || m_nBytPerRec > 128)
        m_nBytPerRec = 16;
}

int CMhexFileWrite::BeginData(uint32_t lowAddress, uint32_t) {
    if (!OpenOutput())
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

void CMhexFileWrite::PutRecordChecksum() { PutHexByte(~GetChecksum() & 0xFF); }

void CMhexFileWrite::PutDataRecord(const uint8_t* data, uint32_t count) {
    int addressBytes = m_nAddress > 0xFFFFFF ? 4 : m_nAddress > 0xFFFF ? 3 : 2;
    m_Out.PutChar('S');
    m_Out.PutChar(static_cast<char>('0' + addressBytes - 1));
    ResetChecksum();
    PutHexByte(count + static_cast<uint32_t>(addressBytes) + 1);
    if (addressBytes == 4)
        PutHex32(m_nAddress);
    else if (addressBytes == 3)
        PutHex24(m_nAddress);
    else
        PutHexWord(m_nAddress);
    for (uint32_t i = 0; i < count; ++i)
        PutHexByte(data[i]);
    PutRecordChecksum();
    PutCrLf();
}

int CMhexFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    LoadOptions();
    CDataRuns runs(mask, count);
    for (uint32_t i = 0; i < count;) {
        uint32_t run = std::min<uint32_t>(count - i, static_cast<uint32_t>(m_nBytPerRec));
        uint32_t n = runs.DefinedFrom(i, run);
        if (n > 0)
            PutDataRecord(data + i, n);
        else
            n = runs.HolesFrom(i, run);
        i += n;
        m_nAddress += n;
    }
    return CheckOutput();
}

int CMhexFileWrite::End() {
    m_Out.PutString("S9030000FC\r\n");
    return CloseOutput();
}
