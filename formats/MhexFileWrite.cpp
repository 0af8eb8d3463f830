#include "formats/MhexFileWrite.h"

#include "buffer/FileParams.h"
#include "buffer/HexLine.h"

#include <algorithm>
#include <cstring>

CMhexFileWrite::CMhexFileWrite(CObjFile* buffer) : CRunFileWrite(buffer, 16) {
    SetFormat(FORMAT_MOTOROLA_HEX);
}

void CMhexFileWrite::LoadOptions() {
    m_nBytPerRec = CFileParams::GetMotHexOptions().bytesPerRecord;
    if (m_nBytPerRec < 1 || m_nBytPerRec > 128)
        m_nBytPerRec = 16;
}

namespace {
// The longest line: type, count, a four-byte address, the data, checksum and line end.
constexpr size_t kLongestLine = 2 + 2 + 8 + 2 * 255 + 2 + 2;
// Records built in place in the output buffer at a time.
constexpr uint32_t kBatch = 64;

int AddressBytesOf(uint32_t address) { return address > 0xFFFFFF ? 4 : address > 0xFFFF ? 3 : 2; }
} // namespace

void CMhexFileWrite::TakeHighDigits(uint32_t address, int addressBytes) {
    char digits[8];
    m_nHighSum = PutNumberDigits(digits, address >> 8, addressBytes - 1);
    std::memcpy(&m_nHighDigits, digits, sizeof digits);
    m_nHighAddress = address >> 8;
}

[[gnu::always_inline]] inline char* CMhexFileWrite::PutRecord(char* at, const uint8_t* data,
                                                              uint32_t count) {
    const uint32_t address = m_nAddress;
    const int addressBytes = AddressBytesOf(address);
    // The number of address bytes changes only where the high bytes do.
    if (address >> 8 != m_nHighAddress)
        TakeHighDigits(address, addressBytes);
    const uint32_t size = (count + static_cast<uint32_t>(addressBytes) + 1) & 0xFF;
    at[0] = 'S';
    at[1] = static_cast<char>('0' + addressBytes - 1);
    std::memcpy(at + 2, kHexPairs.text + 2 * size, 2);
    // The high digits as one word, then the lowest byte's over the first unused ones: the
    // word ends within the shortest record.
    std::memcpy(at + 4, &m_nHighDigits, 8);
    at += 4 + 2 * (addressBytes - 1);
    std::memcpy(at, kHexPairs.text + 2 * (address & 0xFF), 2);
    at += 2;
    const uint32_t sum = size + m_nHighSum + (address & 0xFF) + EncodeHex(data, count, at);
    at += 2 * count;
    const uint32_t check = ~sum & 0xFF;
    std::memcpy(at, kHexPairs.text + 2 * check, 2);
    at[2] = '\r';
    at[3] = '\n';
    // As if each part had been put on its own: the record, its checksum, then the line end.
    m_nChecksum = static_cast<int>((sum + check + 13 + 10) & 0xFF);
    return at + 4;
}

void CMhexFileWrite::PutRun(const uint8_t* data, uint32_t count, bool) {
    char* const start = m_Out.ReserveText(kLongestLine);
    if (!start)
        return; // the failed output is reported when the chunk ends
    m_Out.CommitText(static_cast<size_t>(PutRecord(start, data, count) - start));
}

void CMhexFileWrite::PutDefined(const uint8_t* data, uint32_t count, bool) {
    // The records of a run are built a batch at a time, in place in the output buffer.
    const uint32_t longest = GetLongestRun();
    while (count > 0) {
        char* const start = m_Out.ReserveText(kBatch * kLongestLine);
        if (!start)
            return;
        char* at = start;
        for (uint32_t record = 0; record < kBatch && count > 0; ++record) {
            const uint32_t n = std::min(count, longest);
            at = PutRecord(at, data, n);
            data += n;
            count -= n;
            m_nAddress += n;
        }
        m_Out.CommitText(static_cast<size_t>(at - start));
    }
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
