// What the object view writes: dump lines, fuse rows, text pages, the E field, JAM text lines
// and the colours of each kind of character.

#include "view/ViewText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ViewText;
using L = ViewLayout;

// Bytes from first, each defined unless listed.
ShownBytes Shown(uint32_t first, const std::vector<uint8_t>& values,
                 const std::vector<size_t>& undefined = {}) {
    // The undefined list holds indexes into values, not addresses, and they must be below
    // values.size() because they are used unchecked.
    ShownBytes shown;
    shown.first = first;
    shown.values = values;
    shown.defined.assign(values.size(), 1);
    for (size_t i : undefined)
        shown.defined[i] = 0;
    return shown;
}

// The cast wraps past 0xFF, so Range(0xFE, 3) gives FE FF 00.
std::vector<uint8_t> Range(uint8_t from, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(from + i);
    return bytes;
}

// The style of the characters from a column on, as one letter each: the view's colour rules.
std::string StylesAt(const StyledLine& line, size_t column, size_t n) {
    // A style's numeric value is the index into these letters, so a style inserted in the enum
    // needs its letter at the same place or the later ones shift.
    static const char letters[] = "_GDUBuFf"; // in the order of Style
    std::string out;
    // A line shorter than asked for gives a shorter string, which fails the comparison instead of
    // reading past the styles.
    for (size_t i = column; i < column + n && i < line.styles.size(); ++i)
        out += letters[static_cast<int>(line.styles[i])];
    return out;
}

// The line and the highest address are byte addresses in all three layouts, but the printed
// address counts units: 0x10 appears as 00000008 in words and 0x100 as 00000040 in double words.
// The characters start at a fixed column, 57, 49 or 45 by layout, which is why short lines are
// padded with 40, 31 or 28 spaces. A highest address of 0x12 ends inside a word, so that case
// supplies byte 0x13 too.
TEST(ViewText, DumpLinesByLayout) {
    struct Case {
        const char* name;
        ViewLayout layout;
        uint32_t line;
        uint32_t high;
        ShownBytes bytes;
        std::string text;
    };
    const std::string dots(16, '.');
    const Case cases[] = {
        {"bytes", L::Bytes, 0x10, 0xFF, Shown(0x10, Range(0x10, 16)),
         "00000010 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F " + dots},
        {"a part last line stops at the highest address, its last byte without a blank", L::Bytes,
         0x10, 0x12, Shown(0x10, Range(0x41, 3)),
         "00000010 41 42 43" + std::string(40, ' ') + "ABC"},
        {"words read high byte first", L::Words, 0, 0x0F,
         Shown(0, {0x12, 0x34, 0x56, 0x78, 0x41, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "00000000 1234 5678 4142 0000 0000 0000 0000 0000 .4 Vx AB .. .. .. .. .."},
        {"a part last word is shown whole", L::Words, 0x10, 0x12,
         Shown(0x10, {0x61, 0x62, 0x63, 0x64}),
         "00000008 6162 6364" + std::string(31, ' ') + "ab cd"},
        {"double words", L::Dwords, 0x100, 0x10F, Shown(0x100, Range(0x30, 16)),
         "00000040 30313233 34353637 38393A3B 3C3D3E3F 0123 4567 89:; <=>?"},
        {"a part last double word", L::Dwords, 0x100, 0x102, Shown(0x100, Range(0x30, 4)),
         "00000040 30313233" + std::string(28, ' ') + "0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DumpLine(c.layout, c.line, c.high, c.bytes, {}).text, c.text);
    }
}

// After nine columns of address each byte takes three, and the blank has the style of the byte
// before it. The characters start at column 57, one column a byte, and follow the same styles.
TEST(ViewText, DumpCellsTakeTheirColours) {
    // Bytes 2 and 3 undefined; the block from 4 to 5 (bytes) or the word at 4 (words).
    const ShownBytes bytes = Shown(0, Range(0x40, 16), {2, 3});
    const Selection block{true, 4, 5};
    const StyledLine line = DumpLine(L::Bytes, 0, 0xFF, bytes, block);
    EXPECT_EQ(StylesAt(line, 0, 9), std::string(9, 'G')); // the address
    EXPECT_EQ(StylesAt(line, 9, 3 * 7), "DDDDDDUUUUUUBBBBBBDDD");
    EXPECT_EQ(StylesAt(line, 57, 8), "DDUUBBDD");
    // In a word dump both bytes of a word go by the word's address.
    const StyledLine words = DumpLine(L::Words, 0, 0xFF, bytes, {true, 4, 4});
    // The block runs from 4 to 4, yet all five columns of the word at 4 take the block style. In
    // the next check the first field is false, so the same addresses mark nothing.
    EXPECT_EQ(StylesAt(words, 9, 15), "DDDDDUUUUUBBBBB");
    EXPECT_EQ(StylesAt(DumpLine(L::Words, 0, 0xFF, bytes, {false, 4, 4}), 19, 5), "DDDDD");
}

// A row holds 32 fuses, lowest bit of each byte first: 0x05 reads 1010 0000. The pattern belongs
// to the row and not to the whole map, so row 96 starts at its first byte again and ends after
// four fuses, 99 being the highest.
TEST(ViewText, FuseRowsOfAHundredFuses) {
    const std::array<uint8_t, 4> pattern{0x05, 0xF0, 0x00, 0xFF};
    EXPECT_EQ(FuseRow(0, 99, pattern, {}).text, "L000000 1010 0000 0000 1111 0000 0000 1111 1111");
    EXPECT_EQ(FuseRow(96, 99, pattern, {}).text, "L000096 1010");
    // Column 8 is fuse 32, columns 9 to 11 are fuses 33 to 35, column 12 is the blank between
    // groups and column 13 is fuse 36, the last of the block.
    const StyledLine row = FuseRow(32, 99, pattern, {true, 33, 36});
    EXPECT_EQ(StylesAt(row, 0, 8), "GGGGGGGG");
    EXPECT_EQ(StylesAt(row, 8, 4), "Ffff");
    EXPECT_EQ(StylesAt(row, 13, 4), "fFFF");
}

// Edit mode changes the background of selected bytes, dark blue while editing and dark grey
// otherwise. A selected fuse is dark blue even outside edit mode.
TEST(ViewText, ColoursByStyleAndEditMode) {
    const Rgb background{255, 255, 224};
    struct Case {
        Style style;
        bool edit;
        Colours colours;
    };
    const Case cases[] = {
        {Style::Grey, false, {{128, 128, 128}, background}},
        {Style::Defined, false, {{0, 0, 0}, background}},
        {Style::Undefined, true, {{0, 0, 255}, background}},
        {Style::BlockDefined, true, {{255, 255, 255}, {0, 0, 128}}},
        {Style::BlockDefined, false, {{255, 255, 255}, {64, 64, 64}}},
        {Style::BlockUndefined, true, {{128, 128, 128}, {0, 0, 128}}},
        {Style::BlockUndefined, false, {{128, 128, 128}, {64, 64, 64}}},
        {Style::Fuse, true, {{0, 0, 0}, background}},
        {Style::BlockFuse, false, {{255, 255, 255}, {0, 0, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(ColoursOf(c.style, c.edit, background), c.colours);
    }
    // The lowest byte is red, so 0xE0FFFF is full red and green with 224 of blue.
    EXPECT_EQ(FromBgr(0x0000FF), (Rgb{255, 0, 0}));
    EXPECT_EQ(FromBgr(0xE0FFFF), (Rgb{255, 255, 224}));
}

// Lines are cut at 73 characters, so 80 become 73 and 7. A line end closes a line rather than
// opening one: a final one adds no empty line, not even after exactly 73 characters, while two in
// a row do.
TEST(ViewText, TextPagesCutLongLinesAndDropReturns) {
    const std::string long80(80, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {long80 + "\ny", {std::string(73, 'x'), std::string(7, 'x'), "y"}},
        {std::string(73, 'z') + "\n", {std::string(73, 'z')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PageLines(c.text), c.lines);
    }
}

// The short line comes first: 100 bits give 36 and then a full 64. The highest bit leads, so 0x0A
// in four bits reads 1010, and bits missing from the given bytes appear as zeros in front.
TEST(ViewText, EFieldSixtyFourBitsToALine) {
    const std::vector<uint8_t> ones(16, 0xFF);
    EXPECT_EQ(EFieldText(ones.data(), ones.size(), 100),
              "E" + std::string(36, '1') + "\n " + std::string(64, '1') + "*\n");
    EXPECT_EQ(EFieldText(ones.data(), ones.size(), 64), "E" + std::string(64, '1') + "*\n");
    EXPECT_EQ(EFieldText(ones.data(), ones.size(), 128),
              "E" + std::string(64, '1') + "\n " + std::string(64, '1') + "*\n");
    const uint8_t bits[] = {0x0A};
    EXPECT_EQ(EFieldText(bits, 1, 4), "E1010*\n");
    // Bits beyond the bytes given read as 0.
    EXPECT_EQ(EFieldText(ones.data(), 1, 16), "E0000000011111111*\n");
    EXPECT_EQ(EFieldText(ones.data(), 0, 0), "E*\n");
}

TEST(ViewText, TextLinesReadNoFurtherThanGiven) {
    const std::string text = "first\r\nsecond\nthird";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(TextLines(bytes, text.size(), 69),
              (std::vector<std::string>{"first", "second", "third"}));
    // The last argument limits the lines and the size limits the bytes: nine bytes cover the first
    // word, its two line-end characters and the letters se.
    EXPECT_EQ(TextLines(bytes, text.size(), 2), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(TextLines(bytes, 9, 69), (std::vector<std::string>{"first", "se"}));
    // A window of exactly its bytes, with no line end in it: read to its end and no further.
    const size_t size = 40;
    // The heap block is exactly as long as its text and has no terminator, so a memory checker can
    // catch a read beyond it.
    auto window = std::make_unique<uint8_t[]>(size);
    std::fill(window.get(), window.get() + size, 'w');
    EXPECT_EQ(TextLines(window.get(), size, 69), (std::vector<std::string>{std::string(40, 'w')}));
}

} // namespace
