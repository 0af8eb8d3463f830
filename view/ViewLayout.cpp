/*
 * Converts between buffer addresses and character cells of the object view, in both directions,
 * and moves the caret through a buffer. A reader format and data width first become a ViewLayout,
 * which then selects the arithmetic; dump layouts look their columns up in one shared table, so
 * the caret's cell and the mouse hit agree. Nothing is kept between calls: the caller passes the
 * top address, the highest address and the caret, and gets a new value back. The highest address
 * is inclusive, so it is a valid caret position and not a count.
 */
#include "view/ViewLayout.h"

#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"

#include <algorithm>
#include <climits>

namespace ViewGeometry {

namespace {

// A dump's columns: where the hex and ASCII cells of element e start and how wide one step of
// the digit (or byte) is inside them, and where the hex area ends for the mouse.
struct DumpColumns {
    int hexFirst;        // hex cell of element 0
    int hexPitch;        // columns from one element's hex cell to the next
    int asciiFirst;      // ASCII cell of element 0
    int asciiPitch;      // columns from one element's ASCII cell to the next
    int hexAreaColumns;  // points left of this column (and half a column more) are hex
    int hexLast;         // last column a hex point may fall on
    int asciiLast;       // last column an ASCII point may fall on
    int elementsPerLine; // 16, 8 or 4
};

constexpr DumpColumns kBytes{9, 3, 57, 1, 56, 55, 72, 16};
// Word 7 has its digits in columns 9 + 5 * 7 = 44 to 47 and its characters in 70 and 71. CellsOf
// in ViewText.cpp draws with the same first columns and pitches, so a change in either place must
// be made in both.
constexpr DumpColumns kWords{9, 5, 49, 3, 48, 49, 72, 8};
constexpr DumpColumns kDwords{9, 9, 45, 5, 44, 45, 64, 4};

const DumpColumns& ColumnsOf(ViewLayout layout) {
    return layout == ViewLayout::Words ? kWords : layout == ViewLayout::Dwords ? kDwords : kBytes;
}

// C++ division rounds towards zero, which would put a pixel just outside the origin in cell 0.
// Here FloorDiv(-1, 8) is -((1 + 7) / 8) = -1. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The digits (hex column) or bytes (ASCII column) of one element.
int PlacesOf(ViewLayout layout, int column) {
    return column == 0 ? HexDigits(layout) : static_cast<int>(ElementSize(layout));
}

// The byte a digit (or byte) of the element at the caret stands on.
uint64_t ByteOfPlace(ViewLayout layout, uint32_t address, int place, int column) {
    // Two digits show one byte: digit 5 of a double word at 0x20 stands on byte 0x22. An ASCII
    // place counts bytes already.
    return uint64_t{address} +
           static_cast<uint64_t>(column == 0 && layout != ViewLayout::Fuses ? place / 2 : place);
}

} // namespace

ViewLayout LayoutOf(int readerFormat, int dataWidth) {
    // The format's kind decides first. The data width counts only for the remaining kinds, and a
    // width that is neither word nor double word gives bytes.
    switch (CFormatTable::KindOf(readerFormat)) {
    case FormatKind::FuseMap: return ViewLayout::Fuses;
    case FormatKind::Jam: return ViewLayout::JamText;
    case FormatKind::Pof: return ViewLayout::Bytes;
    default: break;
    }
    return dataWidth == WIDTH_WORD    ? ViewLayout::Words
           : dataWidth == WIDTH_DWORD ? ViewLayout::Dwords
                                      : ViewLayout::Bytes;
}

uint32_t ElementSize(ViewLayout layout) {
    return layout == ViewLayout::Words ? 2 : layout == ViewLayout::Dwords ? 4 : 1;
}

uint32_t AddressesPerLine(ViewLayout layout) {
    return layout == ViewLayout::Fuses ? 32 : layout == ViewLayout::JamText ? 1 : 16;
}

int HexDigits(ViewLayout layout) {
    return layout == ViewLayout::Fuses ? 1 : 2 * static_cast<int>(ElementSize(layout));
}

uint32_t AlignToElement(uint32_t address, ViewLayout layout) {
    // Works because element sizes are powers of two: for double words 0x17 & ~3 = 0x14. With size
    // 1 the mask keeps the address as it is.
    return address & ~(ElementSize(layout) - 1);
}

bool IsDump(ViewLayout layout) {
    return layout == ViewLayout::Bytes || layout == ViewLayout::Words ||
           layout == ViewLayout::Dwords;
}

uint64_t LineCount(ViewLayout layout, bool hasData, uint32_t high, uint64_t textLines) {
    if (!hasData)
        return 0;
    if (layout == ViewLayout::JamText)
        return textLines;
    const uint64_t per = AddressesPerLine(layout);
    // Equals high / per + 1: with 16 addresses to a line, high 15 gives 31 / 16 = 1 line and high
    // 16 gives 32 / 16 = 2.
    return (uint64_t{high} + per) / per;
}

Cell CaretCell(ViewLayout layout, const Caret& caret, uint32_t top) {
    // A caret before top is placed as if it stood on top, since the unsigned difference would wrap
    // to a huge row.
    const uint64_t d = caret.address >= top ? uint64_t{caret.address} - top : 0;
    auto row = [](uint64_t r) { return static_cast<int>(std::min<uint64_t>(r, INT_MAX)); };
    if (layout == ViewLayout::Fuses) {
        const int a = static_cast<int>(d % 32);
        // Fuses follow an eight-column label in groups of four with a blank between: fuse 5 lands
        // in column 5 + 1 + 8 = 14. There is no header line, so the first row is 0.
        return {a + a / 4 + 8, row(d / 32)};
    }
    if (layout == ViewLayout::JamText)
        return {0, row(d)};
    const DumpColumns& c = ColumnsOf(layout);
    const int e = static_cast<int>(d / ElementSize(layout) % c.elementsPerLine);
    const int column = caret.column == 0 ? c.hexFirst + c.hexPitch * e + caret.digit
                                         : c.asciiFirst + c.asciiPitch * e + caret.digit;
    // Row 0 belongs to the column header. For words with top 0, address 0x16 is element 11, index
    // 3 in its line: hex column 9 + 5 * 3 = 24, row 22 / 16 + 1 = 2.
    return {column, row(d / 16 + 1)};
}

Caret StepForward(ViewLayout layout, Caret caret, uint32_t high) {
    // These cells have one place per element, so a step changes the address and leaves digit
    // alone.
    if (layout == ViewLayout::Fuses || (layout == ViewLayout::Bytes && caret.column == 1)) {
        if (caret.address < high)
            ++caret.address;
        return caret;
    }
    const int places = PlacesOf(layout, caret.column);
    if (caret.digit + 1 < places) {
        // Only onto a byte that the range holds: a part element at the end stops short.
        if (ByteOfPlace(layout, caret.address, caret.digit + 1, caret.column) <= high)
            ++caret.digit;
        return caret;
    }
    // Added in 64 bits: 0xFFFFFFFC + 4 would otherwise wrap to 0 and pass the range check.
    const uint64_t next = uint64_t{caret.address} + ElementSize(layout);
    if (next <= high) {
        caret.address = static_cast<uint32_t>(next);
        caret.digit = 0;
    }
    return caret;
}

Caret StepBack(ViewLayout layout, Caret caret) {
    if (layout == ViewLayout::Fuses || (layout == ViewLayout::Bytes && caret.column == 1)) {
        if (caret.address > 0)
            --caret.address;
        return caret;
    }
    if (caret.digit > 0) {
        --caret.digit;
        return caret;
    }
    if (caret.address >= ElementSize(layout)) {
        caret.address -= ElementSize(layout);
        // Enters the previous element at its last place, so Left retraces Right: from hex digit 0
        // of a word to digit 3 of the word before.
        caret.digit = PlacesOf(layout, caret.column) - 1;
    }
    return caret;
}

Caret MoveByKey(ViewLayout layout, Caret caret, MoveKey key, uint32_t high) {
    // Line and window steps are multiples of the element sizes, so an aligned caret stays aligned.
    // Up, Down and Page Up leave the caret where it is when the full step does not fit; Page Down
    // goes to the last element instead.
    const uint32_t line = layout == ViewLayout::Fuses ? 32 : 16;
    switch (key) {
    case MoveKey::PageUp:
        if (caret.address >= kCaretWindow)
            caret.address -= kCaretWindow;
        break;
    case MoveKey::PageDown:
        if (high < uint64_t{caret.address} + kCaretWindow)
            caret.address = AlignToElement(high, layout);
        else
            caret.address += kCaretWindow;
        break;
    case MoveKey::End:
        caret.address = AlignToElement(high, layout);
        caret.digit = 0;
        break;
    case MoveKey::Home:
        caret.address = 0;
        caret.digit = 0;
        break;
    case MoveKey::Left: return StepBack(layout, caret);
    case MoveKey::Right: return StepForward(layout, caret, high);
    case MoveKey::Up:
        if (caret.address >= line)
            caret.address -= line;
        break;
    case MoveKey::Down:
        if (uint64_t{caret.address} + line <= high)
            caret.address += line;
        break;
    }
    return caret;
}

int ColumnAt(int x, int charWidth) { return FloorDiv(x - kLeftMargin, std::max(charWidth, 1)); }

int RowAt(int y, int lineHeight) { return FloorDiv(y, std::max(lineHeight, 1)); }

std::optional<Caret> HitAt(ViewLayout layout, int x, int y, int charWidth, int lineHeight,
                           uint32_t top, uint32_t high) {
    const int col = ColumnAt(x, charWidth);
    const int row = RowAt(y, lineHeight);
    if (row < 0 || layout == ViewLayout::JamText)
        return std::nullopt;
    uint64_t address = 0;
    Caret hit;
    if (layout == ViewLayout::Fuses) {
        if (col < 8 || col > 47)
            return std::nullopt;
        // Five columns hold four fuses and a blank, and the blank counts as the fuse to its left.
        // Column 12 gives g = 4, cut to fuse 3; column 47 gives 3 + 7 * 4 = 31, the last of the
        // row.
        int g = (col - 8) % 5;
        if (g == 4)
            g = 3;
        address = uint64_t{top} + 32 * uint64_t(row) + g + (col - 8) / 5 * 4;
        hit.column = 1;
    } else {
        if (row == 0)
            return std::nullopt;
        const DumpColumns& c = ColumnsOf(layout);
        // The border lies in the middle of a column. For words the left half of column 48 still
        // belongs to the last hex element; the right half counts as ASCII and is then refused,
        // because the ASCII cells start at 49.
        const bool hex = x < charWidth * c.hexAreaColumns + charWidth / 2 + kLeftMargin;
        const int first = hex ? c.hexFirst : c.asciiFirst;
        const int last = hex ? c.hexLast : c.asciiLast;
        const int pitch = hex ? c.hexPitch : c.asciiPitch;
        if (col < first || col > last)
            return std::nullopt;
        const int element = (col - first) / pitch;
        if (element >= c.elementsPerLine)
            return std::nullopt;
        int digit = (col - first) % pitch;
        const int places = hex ? HexDigits(layout) : static_cast<int>(ElementSize(layout));
        // The blank after an element counts as its last place: for bytes column 11 gives 2, taken
        // as digit 1; for words column 13 gives 4, cut to digit 3.
        if (layout == ViewLayout::Bytes && hex)
            digit = digit == 0 ? 0 : 1;
        else if (digit >= places)
            digit = places - 1;
        if (layout == ViewLayout::Bytes && !hex)
            digit = 0;
        hit.digit = digit;
        hit.column = hex ? 0 : 1;
        address = uint64_t{top} + 16 * uint64_t(row - 1) + uint64_t(element) * ElementSize(layout);
    }
    // Compared before narrowing: near the end of the address space the rows below top can pass 32
    // bits, and a wrapped sum would look like a valid low address.
    if (address > high)
        return std::nullopt;
    hit.address = static_cast<uint32_t>(address);
    return hit;
}

} // namespace ViewGeometry
