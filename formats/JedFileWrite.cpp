/*
 * Saves a fuse map as JEDEC text: BeginFuses opens the output, WriteFuses puts the whole content
 * and End closes it. Each character goes through PutChar, which also adds it to the checksum kept
 * in the buffer, so WriteFuses clears that sum before STX and takes it right after ETX. Fuse and E
 * bit counts are cut to the window first, and the field writers work with the cut numbers.
 */
#include "formats/JedFileWrite.h"

#include "buffer/ObjFile.h"
#include "formats/JedFileRead.h"

#include <algorithm>
#include <string>

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
} // namespace

CJedFileWrite::CJedFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) { SetFormat(FORMAT_JEDEC); }

int CJedFileWrite::BeginFuses() { return OpenOutput() ? 1 : 0; }

int CJedFileWrite::End() { return CloseOutput(); }

void CJedFileWrite::PutChar(int c) {
    m_pBuffer->SetFileChecksum(static_cast<uint16_t>(m_pBuffer->GetFileChecksum() + (c & 0xFF)));
    m_Out.PutChar(static_cast<char>(c));
}

void CJedFileWrite::PutString(const char* text) {
    for (; *text; ++text)
        PutChar(static_cast<unsigned char>(*text));
}

void CJedFileWrite::PutDecimal6(uint32_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 6)
        digits.insert(0, 6 - digits.size(), '0');
    PutString(digits.c_str());
}

void CJedFileWrite::PutHexDigit(uint32_t digit) { PutChar(kHexDigits[digit & 0xF]); }

void CJedFileWrite::PutHex4(uint32_t value) {
    // Top digit first. PutHexDigit keeps only the low four bits, so the shifted value needs no
    // mask here: 0x1A2B gives 1, A, 2, B.
    for (int shift = 12; shift >= 0; shift -= 4)
        PutHexDigit(value >> shift);
}

void CJedFileWrite::PutCrLf() {
    PutChar('\r');
    PutChar('\n');
}

uint16_t CJedFileWrite::SumBytes(const uint8_t* data, uint32_t n) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + data[i]);
    return sum;
}

uint32_t CJedFileWrite::FuseCount() const {
    // Multiplied in 64 bits, since a window of 0x20000000 bytes holds 2^32 bits, which would wrap
    // to 0 in 32.
    uint64_t capacity =
        std::min<uint64_t>(uint64_t{m_pBuffer->GetWindowSize()} * 8, CObjFile::kFuseLimit);
    return static_cast<uint32_t>(std::min<uint64_t>(m_pBuffer->GetFuseCount(), capacity));
}

uint32_t CJedFileWrite::EBits(uint32_t fuseCount) const {
    uint32_t start = CJedFileRead::EAreaStart(fuseCount);
    // With 100 fuses the E area starts at byte 13, so a window of 16 bytes leaves 3 bytes, room
    // for 24 E bits.
    uint32_t room = m_pBuffer->GetWindowSize() > start ? m_pBuffer->GetWindowSize() - start : 0;
    return std::min<uint32_t>(m_pBuffer->GetEBits(), room * 8);
}

uint16_t CJedFileWrite::SumEBytes() const {
    uint32_t fuses = FuseCount();
    return CJedFileRead::SumEBytes(GetDataBuffer(), m_pBuffer->GetWindowSize(), fuses,
                                   EBits(fuses));
}

int CJedFileWrite::Fuse(uint32_t n) const { return GetDataBuffer()[n / 8] >> (n % 8) & 1; }

void CJedFileWrite::PutFieldText(const char* text) {
    for (; *text; ++text) {
        int c = static_cast<unsigned char>(*text);
        if (c != '*' && c != CJedFileRead::kStx && c != CJedFileRead::kEtx)
            PutChar(c);
    }
}

int CJedFileWrite::WriteFuses() {
    uint32_t fuses = FuseCount();
    uint32_t eBits = EBits(fuses);
    m_pBuffer->SetFileChecksum(0);
    PutChar(CJedFileRead::kStx);
    PutFieldText(GetDescription());
    PutChar('*');
    PutCrLf();
    PutString("QF");
    PutDecimal6(fuses);
    PutChar('*');
    PutCrLf();
    PutFuseFields(fuses);
    if (eBits != 0)
        PutEField(fuses, eBits);
    uint16_t fuseSum = SumBytes(GetDataBuffer(), CJedFileRead::EAreaStart(fuses));
    PutChar('C');
    // The cast drops the carry beyond 16 bits: 0xFFF0 and 0x0020 are written as 0010.
    PutHex4(static_cast<uint16_t>(fuseSum + SumEBytes()));
    PutChar('*');
    PutCrLf();
    if (m_pBuffer->GetUserSigBits()) {
        PutString("UA");
        PutFieldText(GetHeaderText());
        PutChar('*');
        PutCrLf();
    }
    PutChar(CJedFileRead::kEtx);
    // The transmission checksum covers STX through ETX, not its own digits.
    uint16_t transmission = m_pBuffer->GetFileChecksum();
    PutHex4(transmission);
    // PutHex4 has just added its own four digits to the sum, so the value taken after ETX is put
    // back into the buffer.
    m_pBuffer->SetFileChecksum(transmission);
    return CheckOutput();
}

void CJedFileWrite::PutFuseFields(uint32_t fuseCount) {
    uint32_t first = 0;
    // The body runs at least once, so a count of 0 still gives one L field without fuses. 1000
    // fuses give L000000 with 512 and L000512 with the remaining 488.
    do {
        uint32_t count = std::min(kFusesPerField, fuseCount - first);
        PutChar('L');
        PutDecimal6(first);
        PutCrLf();
        for (uint32_t i = 0; i < count; ++i) {
            PutChar('0' + Fuse(first + i));
            if ((i + 1) % kFusesPerLine == 0 && i + 1 < count)
                PutCrLf();
        }
        PutChar('*');
        PutCrLf();
        first += count;
    } while (first < fuseCount);
}

// The E bits in file order: the area's most significant bit first. The first line holds
// what is left over from whole lines of 64; each further line starts with a space.
void CJedFileWrite::PutEField(uint32_t fuseCount, uint32_t eBits) {
    const uint8_t* area = GetDataBuffer() + CJedFileRead::EAreaStart(fuseCount);
    PutChar('E');
    for (uint32_t left = eBits; left >= 1; --left) {
        // For 100 bits the first line holds bits 99 to 64; at left == 64 a new line starts with
        // bits 63 to 0. The second test avoids an empty first line when the count is itself a
        // multiple of 64.
        if (left % kEBitsPerLine == 0 && left != eBits) {
            PutCrLf();
            PutChar(' ');
        }
        uint32_t bit = left - 1;
        PutChar('0' + (area[bit / 8] >> (bit % 8) & 1));
    }
    PutChar('*');
    PutCrLf();
}
