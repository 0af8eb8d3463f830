/*
 * Runs the CRC, the signature and the element sum over a block that may arrive in pieces. All
 * state between calls to Add is in the members, so the pieces must come in address order but may
 * be cut anywhere. The CRC and the signature take each byte through tables built at compile time;
 * the sum gathers bytes into elements first.
 */
#include "view/BlockChecksums.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <array>

namespace {

enum : uint32_t {
    IDS_BYTE_CHECKSUM = 3908,
    IDS_WORD_CHECKSUM = 3909,
    IDS_CRC16 = 3910,
    IDS_SIGNATURE = 3911,
};

// CRC-16/MODBUS: the polynomial 0x8005 worked bit-reversed.
constexpr uint16_t kCrcPolynomial = 0xA001;
// Fed back into the signature when its top bit leaves.
constexpr uint32_t kSignatureFeedback = 0x00400007;
// Where bits 0 to 7 of a byte enter the signature.
constexpr int kSpreadBits[8] = {0, 3, 5, 8, 10, 13, 16, 18};

// Each entry is the register after eight shifts of its index, so that CrcStep handles a whole byte
// with one lookup. Entry 1 comes out as 0xC0C1.
constexpr std::array<uint16_t, 256> CrcTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

// Each entry holds the spread bits of one byte value: 0x05 has bits 0 and 2 set, which go to bits
// 0 and 5 and give 0x21.
constexpr std::array<uint32_t, 256> SpreadTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b)
        for (int bit = 0; bit < 8; ++bit)
            if (b >> bit & 1)
                table[b] |= uint32_t{1} << kSpreadBits[bit];
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = CrcTable();
constexpr std::array<uint32_t, 256> kSpreadTable = SpreadTable();

uint16_t CrcStep(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>(crc >> 8 ^ kCrcTable[(crc ^ byte) & 0xFF]);
}

// The signature shifts left; the top bit that leaves feeds back.
uint32_t SignatureStep(uint32_t signature, uint8_t byte) {
    // The subtraction turns the top bit into a mask, all ones for 1 and zero for 0, so the
    // feedback needs no branch.
    const uint32_t feedback = (0u - (signature >> 31)) & kSignatureFeedback;
    return (signature << 1) ^ kSpreadTable[byte] ^ feedback;
}

} // namespace

CBlockChecksums::CBlockChecksums(int elementBytes) : m_elementBytes(elementBytes) {}

// The result can be passed back in as crc to go on with the next piece.
uint16_t CBlockChecksums::Crc16Modbus(uint16_t crc, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        crc = CrcStep(crc, bytes[i]);
    return crc;
}

void CBlockChecksums::Add(const uint8_t* bytes, size_t count) {
    // One pass for all three, so that the two chains of steps overlap.
    uint16_t crc = m_crc;
    uint32_t signature = m_signature;
    for (size_t i = 0; i < count; ++i) {
        crc = CrcStep(crc, bytes[i]);
        signature = SignatureStep(signature, bytes[i]);
    }
    m_crc = crc;
    m_signature = signature;
    // Single bytes need no gathering. The sum wraps at 32 bits here as it does for larger
    // elements.
    if (m_elementBytes == 1) {
        for (size_t i = 0; i < count; ++i)
            m_sum += bytes[i];
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // With two-byte elements, 0x12 then 0x34 adds 0x1234. An element cut by the end of a piece
        // waits in m_element for the next call, and one never completed is not in the sum.
        m_element = m_element << 8 | bytes[i];
        if (++m_elementFill == m_elementBytes) {
            m_sum += m_element;
            m_element = 0;
            m_elementFill = 0;
        }
    }
}

std::string CBlockChecksums::Text() const {
    // Double words share the label of the words.
    const uint32_t label = m_elementBytes == 1 ? IDS_BYTE_CHECKSUM : IDS_WORD_CHECKSUM;
    return LoadString(label) + Format("%08X", m_sum) + "\n" + LoadString(IDS_CRC16) +
           Format("%04X", m_crc) + "\n" + LoadString(IDS_SIGNATURE) + Format("%08X", m_signature);
}
