// The clipboard's private format and its text: the count before the values, line ends where
// the dump's lines end, and data whose count claims more than it holds refused.

#include "view/ClipboardBlock.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The count is a 32-bit number, low byte first: three values give 03 00 00 00 and then the bytes.
// In the text each value takes three characters, the last one keeping its blank.
TEST(ClipboardBlock, ThreeBytesCarryTheirCountAndATextWithoutLineEnd) {
    const std::vector<uint8_t> values = {0x12, 0x34, 0x56};
    EXPECT_EQ(ClipboardBlock::Encode(values),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56}));
    EXPECT_EQ(ClipboardBlock::Text(values, 0x10), "12 34 56 ");
    EXPECT_EQ(ClipboardBlock::Decode(ClipboardBlock::Encode(values)), values);
}

// Lines follow the address, not the number of values. From 0x08 the first line holds 8 values, 24
// characters and a line end at index 24; the next holds 16, so its line end is at 25 + 48 = 73.
// The last 8 values stop at address 0x27 and get no line end.
TEST(ClipboardBlock, TextLinesEndAfterTheAddressesEndingInF) {
    std::vector<uint8_t> values(0x20);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(0x08 + i);
    const std::string text = ClipboardBlock::Text(values, 0x08);
    EXPECT_EQ(text.substr(0, 25), "08 09 0A 0B 0C 0D 0E 0F \n");
    EXPECT_EQ(text.find('\n', 25), 25u + 16 * 3);
    EXPECT_EQ(text.substr(text.size() - 24), "20 21 22 23 24 25 26 27 ");
}

// A count of zero is valid and gives an empty list, unlike the refusals. The count near 2^32
// guards the length check against overflow: 0xFFFFFFFF + 4 wraps to 3 in 32 bits, which would seem
// to fit in the 5 bytes given.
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

// Text without any value is refused, whereas Decode accepts a block of none.
TEST(ClipboardBlock, HexadecimalTextIsReadBackAsItsBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::vector<uint8_t>> values;
    };
    // In the zero byte row the literal is split because "\034" would be read as one octal escape,
    // and the length 5 is given because the string would otherwise end at the zero.
    const Case cases[] = {
        {"pairs with blanks", "DE AD BE EF", std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}},
        {"pairs run together", "deadBEEF", std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}},
        {"commas, tabs, line ends", "01,\t02\r\n03\n", std::vector<uint8_t>{1, 2, 3}},
        {"C items of one and two digits", "0x1, 0XFF,0x0a", std::vector<uint8_t>{1, 0xFF, 0x0A}},
        {"a single byte", "7f", std::vector<uint8_t>{0x7F}},
        {"empty", "", std::nullopt},
        {"blanks only", " \r\n\t,", std::nullopt},
        {"an odd digit", "ABC", std::nullopt},
        {"a letter past F", "0G", std::nullopt},
        {"a word", "data", std::nullopt},
        {"a prefix alone", "0x", std::nullopt},
        {"a prefixed word of two bytes", "0x1234", std::nullopt},
        {"another separator", "12;34", std::nullopt},
        {"a zero byte inside",
         std::string("12\0"
                     "34",
                     5),
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardBlock::ParseText(c.text), c.values) << c.name;
}

// The text a copy writes, from any address and of any length, reads back as the same values.
TEST(ClipboardBlock, TheTextOfACopyReadsBackWhereverTheBlockStarts) {
    // The fixed seed makes every run use the same blocks, so a failure can be repeated.
    std::mt19937 random(53);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 1 to 300; zero is left out since its empty text would be refused.
        std::vector<uint8_t> values(1 + random() % 300);
        for (uint8_t& value : values)
            value = static_cast<uint8_t>(random());
        const auto first = static_cast<uint32_t>(random());
        const std::string text = ClipboardBlock::Text(values, first);
        ASSERT_EQ(ClipboardBlock::ParseText(text), values) << "from " << first;
        // As another program gives it back: Windows line ends.
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        ASSERT_EQ(ClipboardBlock::ParseText(crlf), values) << "from " << first;
    }
}

} // namespace
