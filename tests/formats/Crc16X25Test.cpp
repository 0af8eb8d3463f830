/*
 * Pins down the CRC class through known values and through comparisons: single bytes against one
 * block, and a text against its one-bit variants. The helper resets a new object before each block
 * it sums.
 */
#include "formats/Crc16X25.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint16_t CrcOf(const std::string& bytes) {
    CCrc16X25 crc;
    crc.Reset();
    crc.Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return crc.Get();
}

TEST(Crc16X25Test, MatchesTheCatalogueCheckValue) { EXPECT_EQ(CrcOf("123456789"), 0x906E); }

TEST(Crc16X25Test, ByteAtATimeEqualsBlockUpdate) {
    const std::string text = "123456789";
    CCrc16X25 crc;
    crc.Reset();
    for (char c : text)
        crc.Update(static_cast<uint8_t>(c));
    EXPECT_EQ(crc.Get(), CrcOf(text));
}

TEST(Crc16X25Test, ResetStartsAFreshSum) {
    CCrc16X25 crc;
    // Gives Reset some state to clear; without it the test could pass with a Reset that does
    // nothing.
    crc.Update(0x55);
    crc.Reset();
    EXPECT_EQ(crc.Get(), 0x0000); // complement of the initial 0xFFFF
    crc.Update(reinterpret_cast<const uint8_t*>("123456789"), 9);
    EXPECT_EQ(crc.Get(), 0x906E);
}

TEST(Crc16X25Test, AnySingleBitChangeChangesTheSum) {
    const std::string base = "POF file body";
    // 13 characters of 8 bits make 104 variants.
    for (size_t i = 0; i < base.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = base;
            changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
            EXPECT_NE(CrcOf(changed), CrcOf(base)) << "byte " << i << " bit " << bit;
        }
}

} // namespace
