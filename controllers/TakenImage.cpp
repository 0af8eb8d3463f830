/*
 * Serves single-byte reads from one held piece and takes another through the frame when an address
 * falls outside it.
 */
#include "controllers/TakenImage.h"

#include "controllers/OperationFrame.h"

#include <algorithm>

uint8_t CTakenImage::GetByte(uint32_t address, int* defined) {
    const uint32_t at = address + m_offset;
    // The mask needs a power-of-two piece: offset 0x1800 and address 0x900 give at 0x2100, first
    // 0x2000, index 0x100.
    const uint32_t first = at & ~(kPiece - 1);
    if (m_values.empty() || first != m_first) {
        m_values.assign(kPiece, 0);
        m_defined.assign(kPiece, 0);
        m_first = first;
        if (!m_frame.TakeBytes(first, kPiece, m_values.data(), m_defined.data())) {
            m_failed = true;
            // Fill stands in, as undefined bytes: nothing of it is the file's.
            std::fill(m_values.begin(), m_values.end(), uint8_t{0xFF});
            std::fill(m_defined.begin(), m_defined.end(), uint8_t{0});
        }
    }
    if (defined)
        *defined = m_defined[at - first];
    return m_values[at - first];
}
