#include "formats/TexFileWrite.h"

#include "buffer/ObjFile.h"

#include <algorithm>

namespace {
constexpr uint32_t kFirstRecordWords = 9;
constexpr uint32_t kRecordWords = 13;
} // namespace

CTexFileWrite::CTexFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_TEXAS_TAGS);
}

void CTexFileWrite::PutChar(int c) {
    m_nCharSum += static_cast<uint32_t>(c & 0xFF);
    m_Out.PutChar(static_cast<char>(c));
}

void CTexFileWrite::PutWord(uint32_t word) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        PutChar(kHex[(word >> shift) & 0xF]);
}

int CTexFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    if (!OpenOutputBelow(0x10000, highAddress))
        return 0;
    m_nCharSum = 0;
    for (char c : std::string("00000KVX     9"))
        PutChar(c);
    PutWord(lowAddress);
    m_nAddress = lowAddress;
    m_bFirstRecord = true;
    m_bRecordOpen = true;
    return CheckOutput();
}

uint8_t CTexFileWrite::ByteAfter(const uint8_t* data, uint32_t count) const {
    // The window holds the byte that follows unless the chunk ends at the window's end.
    const uint8_t* window = GetDataBuffer();
    if (window && data + count < window + m_pBuffer->GetWindowSize())
        return data[count];
    return 0xFF;
}

int CTexFileWrite::WriteData(const uint8_t* data, const uint8_t*, uint32_t count) {
    // Every byte is written, undefined ones with what the window holds for them; an odd
    // count takes the following byte into its last word.
    uint32_t words = (count + 1) / 2;
    auto byteAt = [&](uint32_t i) { return i < count ? data[i] : ByteAfter(data, count); };
    for (uint32_t w = 0; w < words;) {
        uint32_t limit = m_bFirstRecord ? kFirstRecordWords : kRecordWords;
        uint32_t k = std::min(words - w, limit);
        for (uint32_t j = 0; j < k; ++j, ++w) {
            PutChar('B');
            PutWord(uint32_t{byteAt(2 * w)} << 8 | byteAt(2 * w + 1));
        }
        CloseRecord();
    }
    m_nAddress += count;
    return CheckOutput();
}

void CTexFileWrite::CloseRecord() {
    PutChar('7');
    PutWord((0x10000 - (m_nCharSum & 0xFFFF)) & 0xFFFF);
    m_Out.PutString("F\r\n");
    m_nCharSum = 0;
    m_bFirstRecord = false;
    m_bRecordOpen = false;
}

int CTexFileWrite::End() {
    // A header record that got no data word is still closed, so the file reads back.
    if (m_bRecordOpen)
        CloseRecord();
    m_Out.PutString(":\r\n");
    return CloseOutput();
}
