#pragma once
// What the object view writes, as pure functions: the lines of the dumps and fuse rows with the
// colour of every character, the text pages (description, header, E field) and the lines of a
// JAM/STAPL source. They read only the bytes they are given, so the widget hands them just
// what is on screen; the same lines are printed.

#include "view/ViewLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ViewText {

// How a character is coloured (the colour rules of the view).
enum class Style : uint8_t {
    Blank,          // nothing drawn: the window's background
    Grey,           // column header, line address, fuse-row label
    Defined,        // a defined byte outside the block
    Undefined,      // an undefined byte outside the block
    BlockDefined,   // a defined byte inside the block
    BlockUndefined, // an undefined byte inside the block
    Fuse,           // a fuse outside the block
    BlockFuse,      // a fuse inside the block
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Colours {
    Rgb text;
    Rgb back;
    bool operator==(const Colours&) const = default;
};

// The text and cell colours of a style; the block is navy in edit mode, dark grey otherwise.
Colours ColoursOf(Style style, bool editMode, Rgb background);
// A colour stored as 0xBBGGRR, as the settings keep it.
Rgb FromBgr(uint32_t bgr);

// One line of characters, each with its style.
struct StyledLine {
    std::string text;
    std::vector<Style> styles;
    // Writes the text from a column, widening the line with blanks as needed.
    void Put(int column, std::string_view part, Style style);
};

// The bytes on screen: from address first, each with its defined flag. Addresses outside read
// as undefined zero (they are never drawn).
struct ShownBytes {
    uint32_t first = 0;
    std::vector<uint8_t> values;
    std::vector<uint8_t> defined;
    bool Has(uint64_t address) const;
    uint8_t Value(uint64_t address) const;
    bool IsDefined(uint64_t address) const;
};

// The block: elements from start to end (element addresses) when defined.
struct Selection {
    bool defined = false;
    uint32_t start = 0;
    uint32_t end = 0;
    bool Contains(uint32_t address) const { return defined && start <= address && address <= end; }
};

// The grey column header of a dump (line 0).
const char* DumpHeader(ViewLayout layout);
// One dump line from lineAddress (a multiple of 16): its address, hex and ASCII cells up to the
// highest address; the line's last element has no trailing blank.
StyledLine DumpLine(ViewLayout layout, uint32_t lineAddress, uint32_t high, const ShownBytes& bytes,
                    const Selection& block);
// One fuse row from firstFuse (a multiple of 32): its label and up to 32 fuses up to the
// highest; fuse firstFuse + e is bit e mod 8 of row byte e / 8.
StyledLine FuseRow(uint32_t firstFuse, uint32_t highFuse, const std::array<uint8_t, 4>& rowBytes,
                   const Selection& block);

// A text page: lines at each line feed, carriage returns dropped, a line that reaches the page
// width continuing on the next.
std::vector<std::string> PageLines(std::string_view text);
// The E field of a fuse map as text: "E", the bits from the highest down, 64 to a line after
// the first, continuation lines indented one blank, then "*". Bits beyond the bytes given
// read as 0.
std::string EFieldText(const uint8_t* area, uint64_t areaBytes, uint32_t eBits);
// Up to maxLines lines of a text from its bytes (no more than available are read): line feeds
// end lines, carriage returns are dropped, an unterminated last line counts.
std::vector<std::string> TextLines(const uint8_t* text, uint64_t available, size_t maxLines);

} // namespace ViewText
