/*
 * Writes two headers with the same body, then one checksummed record for each run, then a fixed
 * module end.
 */
#include "formats/I86FileWrite.h"

CI86FileWrite::CI86FileWrite(CObjFile* buffer) : CAbsObjFileWrite(buffer, 0x100000, 16384) {
    SetFormat(FORMAT_INTEL_8086);
}

void CI86FileWrite::PutHeader(uint8_t type) {
    ResetChecksum();
    PutBinByte(type);
    // Name length byte 1, name 15 and checksum 1 make 17.
    PutBinWord(17);
    PutBinByte(15);
    PutText("KVX_ELECTRONICS");
    PutChecksum();
}

int CI86FileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    if (!BeginOutput(lowAddress, highAddress))
        return 0;
    PutHeader(0x82);
    PutHeader(0x80);
    return 1;
}

void CI86FileWrite::PutRun(const uint8_t* data, uint32_t n, bool) {
    ResetChecksum();
    PutBinByte(0x84);
    PutBinWord(n + 4);
    // Address 0x12345 is split into frame 0x1234 and offset 5.
    PutBinWord(m_nAddress / 16); // frame
    PutBinByte(m_nAddress % 16); // offset
    PutBytes(data, n);
    PutChecksum();
}

int CI86FileWrite::End() {
    // The checksum is already included: 8A + 02 + 74 is 0x100.
    static const uint8_t kModuleEnd[] = {0x8A, 0x02, 0x00, 0x00, 0x74};
    PutBytes(kModuleEnd, sizeof kModuleEnd);
    return CloseOutput();
}
