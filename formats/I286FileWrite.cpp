#include "formats/I286FileWrite.h"

namespace {
constexpr uint32_t kHeaderSize = 96;
constexpr std::streamoff kLengthOffset = 84;
} // namespace

CI286FileWrite::CI286FileWrite(CObjFile* buffer) : CAbsObjFileWrite(buffer, 0x1000000, 16384) {
    SetFormat(FORMAT_INTEL_80286);
}

int CI286FileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    if (!BeginOutput(lowAddress, highAddress))
        return 0;
    ResetChecksum();
    m_nBlockBytes = 0;
    PutBinByte(0xA2);
    PutBin32(highAddress - lowAddress + 1);
    for (int i = 0; i < 71; ++i)
        PutBinByte(0);
    PutBin32(kHeaderSize);
    PutBin32(0);
    PutBin32(0); // the length, completed by End
    for (int i = 0; i < 8; ++i)
        PutBinByte(0);
    return 1;
}

void CI286FileWrite::PutRun(const uint8_t* data, uint32_t n, bool) {
    PutBin24(m_nAddress);
    PutBinWord(n);
    PutBytes(data, n);
    m_nBlockBytes += 5 + n;
}

int CI286FileWrite::End() {
    // The length field was written as zeros: its bytes join the sum now, and the field is
    // written in place before the file is closed.
    uint32_t length = kHeaderSize + m_nBlockBytes;
    for (int shift = 0; shift < 32; shift += 8)
        m_nChecksum = (m_nChecksum + static_cast<int>((length >> shift) & 0xFF)) & 0xFF;
    PutChecksum();
    m_Out.seekp(kLengthOffset);
    m_Out.PutDwordLE(length);
    return CloseOutput();
}
