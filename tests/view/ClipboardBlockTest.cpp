// The clipboard's private format and its text: the count before the values, line ends where
// the dump's lines end, and data whose count claims more than it holds refused.

#include "view/ClipboardBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardBlock, ThreeBytesCarryTheirCountAndATextWithoutLineEnd) {
    const std::vector<uint8_t> values = {0x12, 0x34, 0x56};
    EXPECT_EQ(ClipboardBlock::Encode(values),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56}));
    EXPECT_EQ(ClipboardBlock::Text(values, 0x10), "12 34 56 ");
    EXPECT_EQ(ClipboardBlock::Decode(ClipboardBlock::Encode(values)), values);
}

TEST(ClipboardBlock, TextLinesEndAfterTheAddressesEndingInF) {
    std::vector<uint8_t> values(0x20);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(0x08 + i);
    const std::string text = ClipboardBlock::Text(values, 0x08);
    EXPECT_EQ(text.substr(0, 25), "08 09 0A 0B 0C 0D 0E 0F \n");
    EXPECT_EQ(text.find('\n', 25), 25u + 16 * 3);
    EXPECT_EQ(text.substr(text.size() - 24), "20 21 22 23 24 25 26 27 ");
}

TEST(ClipboardBlock, DataShorterThanItsCountIsRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        std::optional<std::vector<uint8_t>> values;
    };
    const Case cases[] = {
        {"no count", {0x01, 0x00}, std::nullopt},
        {"empty", {0x00, 0x00, 0x00, 0x00}, std::vector<uint8_t>{}},
        {"a count past the data", {0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB}, std::nullopt},
        {"a count near 2^32", {0xFF, 0xFF, 0xFF, 0xFF, 0xAA}, std::nullopt},
        {"room to spare keeps the count", {0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB}, {{0xAA}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardBlock::Decode(c.data), c.values) << c.name;
}

} // namespace
