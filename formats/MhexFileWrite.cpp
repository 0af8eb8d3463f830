#include "formats/MhexFileWrite.h"

#include "buffer/FileParams.h"
#include "buffer/HexLine.h"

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
    // The record is built whole, in place in the output buffer.
    char* room = m_Out.ReserveText(CHexLine::kCapacity);
    if (!room)
        return; // the failed output is reported when the chunk ends
    CHexLine line(room);
    line.Char('S');
    line.Char(static_cast<char>('0' + addressBytes - 1));
    line.Byte(count + static_cast<uint32_t>(addressBytes) + 1);
    line.Number(m_nAddress, addressBytes);
    line.Bytes(data, count);
    const uint32_t sum = line.GetSum();
    line.Byte(~sum & 0xFF);
    line.Char('\r');
    line.Char('\n');
    m_Out.CommitText(line.GetSize());
    // As if each part had been put on its own: the record, its checksum, then the line end.
    ResetChecksum();
    m_nChecksum = static_cast<int>((sum + (~sum & 0xFF) + 13 + 10) & 0xFF);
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
