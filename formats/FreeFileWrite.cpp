/*
 * Writes bytes as lines of text, with BeginData opening the output, WriteData formatting each byte
 * through the derived class's PutValue, and End closing the output.
 */
#include "formats/FreeFileWrite.h"

#include <algorithm>

namespace {
constexpr uint32_t kValuesPerLine = 16;
}

int CFreeFileWrite::BeginData(uint32_t lowAddress, uint32_t) {
    if (!OpenOutput())
        return 0;
    m_nAddress = lowAddress;
    return 1;
}

int CFreeFileWrite::WriteData(const uint8_t* data, const uint8_t*, uint32_t count) {
    for (uint32_t i = 0; i < count;) {
        // Lines restart with each call: 20 bytes give a line of 16 and one of 4.
        uint32_t k = std::min(count - i, kValuesPerLine);
        for (uint32_t j = 0; j < k; ++j, ++i) {
            PutValue(data[i]);
            m_Out.PutChar(' ');
        }
        m_Out.PutString("\r\n");
    }
    return CheckOutput();
}

int CFreeFileWrite::End() { return CloseOutput(); }
