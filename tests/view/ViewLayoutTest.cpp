// Where things are in an object view: layouts, line counts, the caret's cell and steps, keys,
// and the address under a point.

#include "view/ViewLayout.h"
#include "buffer/ObjFileTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace ViewGeometry;
using L = ViewLayout;

// The element width counts for the binary and Intel hex rows. The JEDEC, POF and POF_17 rows pass
// a word or double word width and still expect Fuses or Bytes, so for them the reader format
// decides and the width has no effect.
TEST(ViewLayout, LayoutByReaderFormatAndWidth) {
    struct Case {
        int format;
        int width;
        ViewLayout layout;
    };
    const Case cases[] = {
        {FORMAT_BINARY, WIDTH_BYTE, L::Bytes},   {FORMAT_INTEL_HEX, WIDTH_WORD, L::Words},
        {FORMAT_BINARY, WIDTH_DWORD, L::Dwords}, {FORMAT_JEDEC, WIDTH_DWORD, L::Fuses},
        {FORMAT_POF, WIDTH_WORD, L::Bytes},      {FORMAT_POF_17, WIDTH_DWORD, L::Bytes},
        {FORMAT_JAM, WIDTH_BYTE, L::JamText},    {FORMAT_XSVF, WIDTH_BYTE, L::Bytes},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ doesn't end the loop on a mismatch, so the rest of the table still runs. The
        // trace puts the row's format into the failure message, which would otherwise show just
        // this one source line for every row.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(LayoutOf(c.format, c.width), c.layout);
    }
}

// A line holds 16 bytes, or 32 fuses in a fuse map, and the count is the line number of the
// highest address plus one. For bytes up to 0x102 that is 0x102 / 16 + 1 = 17; for fuses up to 99
// it is 99 / 32 + 1 = 4.
TEST(ViewLayout, LineCountsKeepThePartLastLine) {
    struct Case {
        ViewLayout layout;
        // Needed beside high because a high of 0 already means one byte and so one line. An empty
        // buffer can be told apart just by this flag, and then gives 0 lines even with high at
        // 0xFF.
        bool hasData;
        // The highest address, inclusive, not a size. The size of the full address space,
        // 0x100000000, doesn't fit in 32 bits: computing high + 1 in this type would wrap to 0 and
        // lose all the lines.
        uint32_t high;
        // Counts for JamText, where the result is this number and not one worked out from high: 12
        // lines, although high is 500.
        uint64_t textLines;
        uint64_t lines;
    };
    const Case cases[] = {
        {L::Bytes, false, 0xFF, 0, 0},
        {L::Bytes, true, 0, 0, 1},
        {L::Bytes, true, 0x0F, 0, 1},
        {L::Bytes, true, 0x10, 0, 2},    // one byte on the second line still shows it
        {L::Words, true, 0x1E, 0, 2},    // a part last line counts
        {L::Dwords, true, 0x102, 0, 17}, // 0x103 bytes: 16 whole lines and a part line
        {L::Fuses, true, 99, 0, 4},      // 100 fuses: three rows of 32 and one of 4
        {L::Fuses, true, 31, 0, 1},
        {L::JamText, true, 500, 12, 12},
        {L::Bytes, true, 0xFFFFFFFF, 0, 0x10000000}, // the whole address space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        EXPECT_EQ(LineCount(c.layout, c.hasData, c.high, c.textLines), c.lines);
    }
}

// The hex part starts at cell 9 and an element takes its digits plus a blank: 3 cells for a byte,
// 5 for a word, 9 for a double word. The word at 0x06 is element 3, so digit 2 sits at 9 + 3 * 5 +
// 2 = 26. The ASCII part starts at 57, 49 or 45 for the three widths. Fuses start at cell 8 with a
// gap after every four: fuse 37 is the sixth in its row, giving 8 + 5 + 1 = 14.
TEST(ViewLayout, CaretCellsByLayoutAndColumn) {
    struct Case {
        ViewLayout layout;
        // Address of the element, then the digit within it, then the column: 0 for hex, 1 for
        // ASCII. In the ASCII column of words and double words the second value picks the byte
        // instead. Fuse carets use column 1.
        Caret caret;
        // Address of the first line shown. Rows count from it: 0x120 with top 0x100 is two lines
        // down, plus one for the column header, so row 3. A fuse map has no header row, and its
        // first line is row 0.
        uint32_t top;
        Cell cell;
    };
    const Case cases[] = {
        {L::Bytes, {0x00, 0, 0}, 0, {9, 1}},
        {L::Bytes, {0x05, 1, 0}, 0, {9 + 15 + 1, 1}},
        {L::Bytes, {0x1F, 0, 1}, 0, {57 + 15, 2}},
        {L::Bytes, {0x120, 0, 0}, 0x100, {9, 3}},
        {L::Words, {0x06, 2, 0}, 0, {9 + 15 + 2, 1}},
        {L::Words, {0x0E, 1, 1}, 0, {49 + 21 + 1, 1}},
        {L::Dwords, {0x0C, 7, 0}, 0, {9 + 27 + 7, 1}},
        {L::Dwords, {0x14, 3, 1}, 0, {45 + 5 + 3, 2}},
        {L::Fuses, {0, 0, 1}, 0, {8, 0}},
        {L::Fuses, {37, 0, 1}, 0, {5 + 1 + 8, 1}},
        {L::Fuses, {31, 0, 1}, 0, {31 + 7 + 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret.address);
        EXPECT_EQ(CaretCell(c.layout, c.caret, c.top), c.cell);
    }
}

// One start position with the expected result of a step each way. A step that can't be made is
// expected to return the start position unchanged.
struct StepCase {
    const char* name;
    ViewLayout layout;
    Caret from;
    uint32_t high;
    Caret forward;
    Caret back;
};

// A step past the last digit goes to digit 0 of the next element, and a step back from digit 0
// goes to the last digit of the one before. The next element must start at or below high: from
// 0x18 a double word step reaches 0x1C when high is 0x1E, but stays when high is 0x1B. At
// 0xFFFFFFFC adding 4 would wrap to 0, so the caret has to stay there too.
TEST(ViewLayout, StepsThroughDigitsAndStopAtTheEnds) {
    const StepCase cases[] = {
        {"byte hex, first digit", L::Bytes, {0x10, 0, 0}, 0x1F, {0x10, 1, 0}, {0x0F, 1, 0}},
        {"byte hex, second digit", L::Bytes, {0x10, 1, 0}, 0x1F, {0x11, 0, 0}, {0x10, 0, 0}},
        {"byte hex, last digit of the last byte",
         L::Bytes,
         {0x1F, 1, 0},
         0x1F,
         {0x1F, 1, 0},
         {0x1F, 0, 0}},
        {"byte hex at 0", L::Bytes, {0, 0, 0}, 0x1F, {0, 1, 0}, {0, 0, 0}},
        {"byte ASCII", L::Bytes, {0x10, 0, 1}, 0x1F, {0x11, 0, 1}, {0x0F, 0, 1}},
        {"byte ASCII at the end", L::Bytes, {0x1F, 0, 1}, 0x1F, {0x1F, 0, 1}, {0x1E, 0, 1}},
        {"word hex, last digit", L::Words, {0x10, 3, 0}, 0x1F, {0x12, 0, 0}, {0x10, 2, 0}},
        {"word hex, first digit", L::Words, {0x10, 0, 0}, 0x1F, {0x10, 1, 0}, {0x0E, 3, 0}},
        {"word hex at the last word", L::Words, {0x1E, 3, 0}, 0x1F, {0x1E, 3, 0}, {0x1E, 2, 0}},
        {"word ASCII", L::Words, {0x10, 1, 1}, 0x1F, {0x12, 0, 1}, {0x10, 0, 1}},
        {"word ASCII, first byte", L::Words, {0x10, 0, 1}, 0x1F, {0x10, 1, 1}, {0x0E, 1, 1}},
        {"dword hex, last digit", L::Dwords, {0x10, 7, 0}, 0x1F, {0x14, 0, 0}, {0x10, 6, 0}},
        {"dword hex, first digit", L::Dwords, {0x10, 0, 0}, 0x1F, {0x10, 1, 0}, {0x0C, 7, 0}},
        // The last double word starts at 0x1C: a step from it would leave the range.
        {"dword hex at the last dword", L::Dwords, {0x1C, 7, 0}, 0x1F, {0x1C, 7, 0}, {0x1C, 6, 0}},
        {"dword hex into a part last dword",
         L::Dwords,
         {0x18, 7, 0},
         0x1E,
         {0x1C, 0, 0},
         {0x18, 6, 0}},
        {"dword hex, high just short of the next dword",
         L::Dwords,
         {0x18, 7, 0},
         0x1B,
         {0x18, 7, 0},
         {0x18, 6, 0}},
        {"dword ASCII walks the four bytes",
         L::Dwords,
         {0x10, 2, 1},
         0x1F,
         {0x10, 3, 1},
         {0x10, 1, 1}},
        {"dword ASCII, last byte", L::Dwords, {0x10, 3, 1}, 0x1F, {0x14, 0, 1}, {0x10, 2, 1}},
        {"dword ASCII at 0", L::Dwords, {0, 0, 1}, 0x1F, {0, 1, 1}, {0, 0, 1}},
        // A part double word at the end: digits stop at the last byte the range holds.
        {"part dword at the end", L::Dwords, {0x100, 5, 0}, 0x102, {0x100, 5, 0}, {0x100, 4, 0}},
        {"one-byte buffer of words", L::Words, {0, 1, 0}, 0, {0, 1, 0}, {0, 0, 0}},
        {"fuse", L::Fuses, {40, 0, 1}, 99, {41, 0, 1}, {39, 0, 1}},
        {"last fuse", L::Fuses, {99, 0, 1}, 99, {99, 0, 1}, {98, 0, 1}},
        {"top of the address space",
         L::Dwords,
         {0xFFFFFFFC, 7, 0},
         0xFFFFFFFF,
         {0xFFFFFFFC, 7, 0},
         {0xFFFFFFFC, 6, 0}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepForward(c.layout, c.from, c.high), c.forward);
        // Stepping back takes no high, since its end is fixed at address 0.
        EXPECT_EQ(StepBack(c.layout, c.from), c.back);
    }
}

// Page Down and Down treat the end differently. Page Down adds 0x100 and stops at the last
// element, keeping the digit: 0x10 with high 0x101 would be 0x110, so it lands on the word at
// 0x100. Down stays put if the same place a line below is past high: 0x05 with high 0x0A doesn't
// move. Page Up and Up also stay when less than a page or a line lies before them. Up and Down
// move 32 in a fuse map, 16 in the byte rows.
TEST(ViewLayout, MovementKeys) {
    struct Case {
        const char* name;
        ViewLayout layout;
        Caret from;
        MoveKey key;
        // Bounds the forward moves, which must also survive 32-bit wrap: 0xFFFFFFF5 + 0x10 becomes
        // 5, which is below high, so comparing the sum alone would send Down to the start of the
        // buffer.
        uint32_t high;
        Caret to;
    };
    const Case cases[] = {
        {"End in bytes", L::Bytes, {3, 1, 0}, MoveKey::End, 0x1F, {0x1F, 0, 0}},
        {"End in words", L::Words, {2, 1, 0}, MoveKey::End, 0x1F, {0x1E, 0, 0}},
        {"End in dwords, part last element",
         L::Dwords,
         {0, 0, 0},
         MoveKey::End,
         0x102,
         {0x100, 0, 0}},
        {"Home", L::Words, {0x40, 3, 1}, MoveKey::Home, 0x1FF, {0, 0, 1}},
        {"Page Up", L::Bytes, {0x234, 1, 0}, MoveKey::PageUp, 0xFFFF, {0x134, 1, 0}},
        {"Page Up near 0", L::Bytes, {0xFF, 1, 0}, MoveKey::PageUp, 0xFFFF, {0xFF, 1, 0}},
        {"Page Down", L::Bytes, {0x10, 1, 0}, MoveKey::PageDown, 0xFFFF, {0x110, 1, 0}},
        {"Page Down past the end", L::Words, {0x10, 2, 0}, MoveKey::PageDown, 0x101, {0x100, 2, 0}},
        {"Page Down at the top of the space",
         L::Bytes,
         {0xFFFFFF80, 0, 0},
         MoveKey::PageDown,
         0xFFFFFFFF,
         {0xFFFFFFFF, 0, 0}},
        {"Up", L::Bytes, {0x25, 1, 0}, MoveKey::Up, 0xFF, {0x15, 1, 0}},
        {"Up on the first line", L::Bytes, {0x0F, 1, 0}, MoveKey::Up, 0xFF, {0x0F, 1, 0}},
        {"Down", L::Bytes, {0x05, 1, 0}, MoveKey::Down, 0xFF, {0x15, 1, 0}},
        {"Down on the last line", L::Bytes, {0x05, 0, 0}, MoveKey::Down, 0x0A, {0x05, 0, 0}},
        {"Down at the top of the space",
         L::Bytes,
         {0xFFFFFFF5, 0, 0},
         MoveKey::Down,
         0xFFFFFFFF,
         {0xFFFFFFF5, 0, 0}},
        {"Up in a fuse map", L::Fuses, {40, 0, 1}, MoveKey::Up, 99, {8, 0, 1}},
        {"Down in a fuse map", L::Fuses, {40, 0, 1}, MoveKey::Down, 99, {72, 0, 1}},
        {"Down in a fuse map at the end", L::Fuses, {70, 0, 1}, MoveKey::Down, 99, {70, 0, 1}},
        {"Left in a fuse map", L::Fuses, {40, 0, 1}, MoveKey::Left, 99, {39, 0, 1}},
        {"Right in a fuse map", L::Fuses, {40, 0, 1}, MoveKey::Right, 99, {41, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveByKey(c.layout, c.from, c.key, c.high), c.to);
    }
}

// This is the reverse of the caret's cell, with misses added. A blank belongs to the element
// before it: column 14 is 5 cells into the hex part, 5 / 3 = 1 with 2 left over, so byte 1 with
// the digit held at 1. Headers, line addresses, the space between the columns and points past high
// give no caret.
TEST(ViewLayout, PointsMapToElementDigitAndColumn) {
    constexpr int cw = 7, lh = 14;
    // Gives a pixel inside the character cell, not on its edge: column 9 is 3 + 63 + 1 = 67, where
    // the 3 is the left offset of column 0.
    auto x = [](int column) { return 3 + column * cw + 1; };
    auto y = [](int row) { return row * lh + 2; };
    struct Case {
        const char* name;
        ViewLayout layout;
        int x, y;
        // The address worked out from top and the row must not pass high: top 0 at row 3, ASCII
        // cell 60 is 0x23, a miss when high is 0x22. With top 0xFFFFFFE0, row 3 would wrap to
        // address 0 and has to miss as well.
        uint32_t top, high;
        std::optional<Caret> hit;
    };
    const Case cases[] = {
        {"column header", L::Bytes, x(9), y(0), 0, 0xFF, std::nullopt},
        {"byte, first digit", L::Bytes, x(9), y(1), 0, 0xFF, Caret{0, 0, 0}},
        {"byte, second digit", L::Bytes, x(13), y(1), 0, 0xFF, Caret{1, 1, 0}},
        {"byte, its blank", L::Bytes, x(14), y(2), 0, 0xFF, Caret{0x11, 1, 0}},
        {"line address", L::Bytes, x(3), y(1), 0, 0xFF, std::nullopt},
        {"between the columns", L::Bytes, x(56), y(1), 0, 0xFF, std::nullopt},
        {"ASCII", L::Bytes, x(60), y(3), 0x100, 0xFFF, Caret{0x123, 0, 1}},
        {"past the ASCII", L::Bytes, x(73), y(1), 0, 0xFF, std::nullopt},
        {"past the highest address", L::Bytes, x(60), y(3), 0, 0x22, std::nullopt},
        {"word, digit 2", L::Words, x(11), y(1), 0, 0xFF, Caret{0, 2, 0}},
        {"word, its blank", L::Words, x(13), y(1), 0, 0xFF, Caret{0, 3, 0}},
        {"word ASCII, odd byte", L::Words, x(53), y(1), 0, 0xFF, Caret{2, 1, 1}},
        {"word ASCII, blank", L::Words, x(54), y(1), 0, 0xFF, Caret{2, 1, 1}},
        {"dword, digit 7", L::Dwords, x(25), y(1), 0, 0xFF, Caret{4, 7, 0}},
        {"dword, its blank", L::Dwords, x(26), y(1), 0, 0xFF, Caret{4, 7, 0}},
        {"dword ASCII", L::Dwords, x(52), y(2), 0, 0xFF, Caret{0x14, 2, 1}},
        {"fuse", L::Fuses, x(8), y(0), 0, 99, Caret{0, 0, 1}},
        {"fuse after the gap", L::Fuses, x(14), y(1), 0, 99, Caret{32 + 5, 0, 1}},
        {"fuse gap", L::Fuses, x(12), y(0), 0, 99, Caret{3, 0, 1}},
        {"fuse label", L::Fuses, x(4), y(0), 0, 99, std::nullopt},
        {"fuse past the last", L::Fuses, x(20), y(3), 0, 99, std::nullopt},
        {"above the window", L::Bytes, x(9), -3, 0, 0xFF, std::nullopt},
        {"left of the window", L::Bytes, -20, y(1), 0, 0xFF, std::nullopt},
        {"text has no elements", L::JamText, x(9), y(1), 0, 0xFF, std::nullopt},
        {"last line of the space", L::Bytes, x(9), y(2), 0xFFFFFFE0, 0xFFFFFFFF,
         Caret{0xFFFFFFF0, 0, 0}},
        {"below the last line of the space", L::Bytes, x(9), y(3), 0xFFFFFFE0, 0xFFFFFFFF,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitAt(c.layout, c.x, c.y, cw, lh, c.top, c.high), c.hit);
    }
}

} // namespace
