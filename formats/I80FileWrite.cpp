/*
 * Emits self-contained records, each with its own checksum, in the order BeginData, PutRun for
 * each run, End.
 */
#include "formats/I80FileWrite.h"

CI80FileWrite::CI80FileWrite(CObjFile* buffer) : CAbsObjFileWrite(buffer, 0x10000, 32768) {
    SetFormat(FORMAT_INTEL_8080);
}

int CI80FileWrite::BeginData(uint32_t lowAddress, uint32_t highAddress) {
    if (!BeginOutput(lowAddress, highAddress))
        return 0;
    ResetChecksum();
    PutBinByte(0x02);
    // Name length byte 1, name 15, translator bytes 2 and checksum 1 make 19.
    PutBinWord(19);
    PutBinByte(15);
    PutText("KVX@ELECTRONICS");
    PutBinByte(0); // translator id
    PutBinByte(0); // translator version
    PutChecksum();
    return 1;
}

void CI80FileWrite::PutRun(const uint8_t* data, uint32_t n, bool) {
    ResetChecksum();
    PutBinByte(0x06);
    PutBinWord(n + 4);
    PutBinByte(0); // absolute segment
    PutBinWord(m_nAddress);
    PutBytes(data, n);
    PutChecksum();
}

int CI80FileWrite::End() {
    // Checksums are already in place, so no PutChecksum follows: 04 + 05 + F7 is 0x100, zero in
    // the low byte.
    static const uint8_t kTrailer[] = {0x04, 0x05, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0xF7, 0x0E, 0x01, 0x00, 0xF1};
    PutBytes(kTrailer, sizeof kTrailer);
    return CloseOutput();
}
