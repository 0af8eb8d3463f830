/*
 * Starts output through BeginRange under the format's address limit, then sends data and text
 * bytewise through PutBinByte.
 */
#include "formats/AbsObjFileWrite.h"

bool CAbsObjFileWrite::BeginOutput(uint32_t lowAddress, uint32_t highAddress) {
    return BeginRange(lowAddress, highAddress, m_nAddressLimit) != 0;
}

void CAbsObjFileWrite::PutBytes(const uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        PutBinByte(data[i]);
}

void CAbsObjFileWrite::PutText(const char* text) {
    // The terminating zero is not written.
    for (; *text; ++text)
        PutBinByte(static_cast<uint8_t>(*text));
}
