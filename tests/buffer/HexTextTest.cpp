// Bytes to hexadecimal text and back, many at a time: every byte value, every length around
// the sixteen-byte steps, and every place a bad character can take.

#include "buffer/HexText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Values(size_t n, size_t first) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((first + i * 37) & 0xFF);
    return bytes;
}

std::string Printed(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

uint32_t Sum(const std::vector<uint8_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

TEST(HexText, EveryByteValueAtEveryLengthGoesToTextAndBack) {
    for (size_t first = 0; first < 256; first += 5) {
        for (size_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE("first " + std::to_string(first) + ", " + std::to_string(n) + " bytes");
            const std::vector<uint8_t> bytes = Values(n, first);
            std::string text(2 * n, '?');
            EXPECT_EQ(EncodeHex(bytes.data(), n, text.data()), Sum(bytes));
            EXPECT_EQ(text, Printed(bytes));

            std::vector<uint8_t> back(n, 0xEE);
            uint32_t sum = 7;
            ASSERT_TRUE(
                DecodeUpperHex(reinterpret_cast<const uint8_t*>(text.data()), n, back.data(), sum));
            EXPECT_EQ(back, bytes);
            EXPECT_EQ(sum, 7 + Sum(bytes));
        }
    }
}

TEST(HexText, AnyCharacterButAnUpperCaseDigitRefusesTheWholeRun) {
    const std::vector<uint8_t> bytes = Values(40, 3);
    const std::string good = Printed(bytes);
    const char bad[] = {'a', 'f', 'g', 'G', '/', ':', '@', ' ', '\0', '\x80', '\xB0', '\xFF'};
    for (size_t n : {1u, 7u, 8u, 9u, 16u, 40u}) {
        for (size_t at = 0; at < 2 * n; ++at) {
            for (char c : bad) {
                std::string text = good.substr(0, 2 * n);
                text[at] = c;
                std::vector<uint8_t> out(n);
                uint32_t sum = 99;
                EXPECT_FALSE(DecodeUpperHex(reinterpret_cast<const uint8_t*>(text.data()), n,
                                            out.data(), sum))
                    << n << " bytes, character " << int{static_cast<uint8_t>(c)} << " at " << at;
                EXPECT_EQ(sum, 99u);
            }
        }
    }
}

} // namespace
