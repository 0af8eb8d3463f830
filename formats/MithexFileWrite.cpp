#include "formats/MithexFileWrite.h"

#include "buffer/ObjFile.h"

#include <algorithm>

namespace {
constexpr uint32_t kRecordWords = 16;
constexpr uint32_t kUpperHalf = 0x1000;
} // namespace

CMithexFileWrite::CMithexFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_M34280_HEX);
}

int CMithexFileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    // Byte 0x2000 would be word 4096, whose record address is that of word 0's even byte.
    if (!OpenOutputBelow(kHighestByte + 1, highAddress))
        return 0;
    m_nByteAddress = lowAddress;
    m_nWordAddress = lowAddress / 2;
    return 1;
}

int CMithexFileWrite::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    // The chunk holds bytes [first, first + count); word w is bytes 2w and 2w + 1. A word is
    // written when its even byte is defined; its odd byte goes with it, defined or not.
    const int64_t first = m_nByteAddress;
    const uint8_t* window = GetDataBuffer();
    const uint8_t* windowEnd = window ? window + m_pBuffer->GetWindowSize() : nullptr;
    auto indexOf = [&](uint32_t word, int odd) { return 2 * int64_t{word} + odd - first; };
    auto evenDefined = [&](uint32_t word) {
        int64_t i = indexOf(word, 0);
        return i >= 0 && i < count && (!mask || (mask[i / 8] >> (i % 8) & 1));
    };
    auto byteOf = [&](uint32_t word, int odd) -> uint8_t {
        int64_t i = indexOf(word, odd);
        // The odd byte after a chunk's last even byte is taken from the window when it is
        // there.
        if (i >= 0 && (i < count || (windowEnd && data + i < windowEnd)))
            return data[i];
        return 0xFF;
    };
    uint32_t end = static_cast<uint32_t>((first + count + 1) / 2);
    for (uint32_t word = m_nWordAddress; word < end;) {
        uint32_t limit = std::min(end - word, kRecordWords);
        uint32_t n = 0;
        while (n < limit && evenDefined(word + n))
            ++n;
        if (n > 0) {
            uint8_t odd[kRecordWords], even[kRecordWords];
            for (uint32_t k = 0; k < n; ++k) {
                odd[k] = byteOf(word + k, 1);
                even[k] = byteOf(word + k, 0);
            }
            PutIntelHexRecord(0, word, odd, n);
            PutIntelHexRecord(0, word + kUpperHalf, even, n);
        } else {
            while (n < limit && !evenDefined(word + n))
                ++n;
        }
        word += n;
    }
    m_nByteAddress += count;
    m_nWordAddress = end;
    return CheckOutput();
}

int CMithexFileWrite::End() {
    m_Out.PutString(":00000001FF\r\n");
    return CloseOutput();
}
