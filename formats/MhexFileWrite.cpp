#include "formats/MhexFileWrite.h"

#include "buffer/FileParams.h"

CMhexFileWrite::CMhexFileWrite(CObjFile* buffer) : CRunFileWrite(buffer, 16) {
    SetFormat(FORMAT_MOTOROLA_HEX);
}

void CMhexFileWrite::LoadOptions() {
    m_nBytPerRec = CFileParams::GetMotHexOptions().bytesPerRecord;
    if (m_nBytPerRec < 1 || m_nBytPerRec > 128)
        m_nBytPerRec = 16;
}

void CMhexFileWrite::PutRecordChecksum() { PutHexByte(~GetChecksum() & 0xFF); }

void CMhexFileWrite::PutRun(const uint8_t* data, uint32_t count, bool) {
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
    PutHexBytes(data, count);
    PutRecordChecksum();
    PutCrLf();
}

int CMhexFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    LoadOptions();
    SetLongestRun(static_cast<uint32_t>(m_nBytPerRec));
    return CRunFileWrite::WriteData(data, mask, count);
}

int CMhexFileWrite::End() {
    m_Out.PutString("S9030000FC\r\n");
    return CloseOutput();
}
