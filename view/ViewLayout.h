#pragma once
// Where things are in an object view, as pure functions of the layout: how many bytes a line
// and an element hold, how many lines a buffer takes, where the caret stands, how it steps and
// moves by keys, and which address a point of the window shows. The widget and the printout
// measure in character columns and text rows of a fixed-pitch font; pixels only enter through
// the character width and line height given here. Sizes are worked in 64 bits, so nothing
// wraps at the top of the 32-bit address space.

#include <cstdint>
#include <optional>

// How a buffer is laid out, from its reader format and data width.
enum class ViewLayout { Bytes, Words, Dwords, Fuses, JamText };

namespace ViewGeometry {

// The drawing starts this many pixels from the left edge.
constexpr int kLeftMargin = 3;
// Text pages are cut at this many characters.
constexpr int kTextPageWidth = 73;
// The caret's window: Page Up and Page Down move by it, and the view scrolls to it.
constexpr uint32_t kCaretWindow = 256;

// Fuse maps (19) show fuse rows, JAM/STAPL sources (23) text; POF files (20) are byte dumps
// and every other file a dump by its data width (0 byte, 1 word, 2 double word).
ViewLayout LayoutOf(int readerFormat, int dataWidth);
// Bytes of one element: 1, 2 or 4; one fuse in a fuse map.
uint32_t ElementSize(ViewLayout layout);
// Addresses of one line: 16 bytes, or 32 fuses; 1 for text (one line is one line).
uint32_t AddressesPerLine(ViewLayout layout);
// Hexadecimal digits of one element (2, 4 or 8); 1 for a fuse.
int HexDigits(ViewLayout layout);
// The address with the bits below the element cleared.
uint32_t AlignToElement(uint32_t address, ViewLayout layout);
// Whether the layout is a dump with a column header line (bytes, words, double words).
bool IsDump(ViewLayout layout);

// The lines of a buffer whose highest address is high: a partly filled last line counts.
// 0 without data; for text the text's line count.
uint64_t LineCount(ViewLayout layout, bool hasData, uint32_t high, uint64_t textLines);

// The caret: an element's first address (a fuse number in fuse maps), the hex digit in the
// hex column or the byte of the element in the ASCII column, and the column.
struct Caret {
    uint32_t address = 0;
    int digit = 0;
    int column = 0; // 0 hexadecimal, 1 ASCII
    bool operator==(const Caret&) const = default;
};

// A character column and text row of the window.
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// Where the caret stands, the window showing from top (the caret at or after top).
Cell CaretCell(ViewLayout layout, const Caret& caret, uint32_t top);
// One step right or left: through the digits (or bytes) of an element, then to the next
// element, never past the highest address nor below 0.
Caret StepForward(ViewLayout layout, Caret caret, uint32_t high);
Caret StepBack(ViewLayout layout, Caret caret);

enum class MoveKey { PageUp, PageDown, End, Home, Left, Right, Up, Down };
// The caret after a movement key.
Caret MoveByKey(ViewLayout layout, Caret caret, MoveKey key, uint32_t high);

// The column and row of a pixel, rounding towards minus infinity.
int ColumnAt(int x, int charWidth);
int RowAt(int y, int lineHeight);
// The element, digit and column a point of the window shows; none for the column header,
// between the columns and past the highest address.
std::optional<Caret> HitAt(ViewLayout layout, int x, int y, int charWidth, int lineHeight,
                           uint32_t top, uint32_t high);

} // namespace ViewGeometry
