/*
 * Builds the text an object view shows, for dumps and fuse maps together with a style per
 * character. DumpLine and FuseRow place their pieces by column through StyledLine::Put, reading
 * dump bytes from a ShownBytes window that answers for missing addresses too. Styles stay abstract
 * until ColoursOf turns them into colours for the current edit mode and background. Plain text
 * takes another path: it is split into strings, without styles.
 */
#include "view/ViewText.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cstring>

namespace ViewText {

using ViewGeometry::ElementSize;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kDarkGrey{64, 64, 64};

// DumpHeader picks by index, so the order must stay bytes, words, double words.
const char* const kHeaders[] = {
    "         -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -A -B -C -D -E -F 0123456789ABCDEF",
    "          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F",
    "          0/4/8/C  1/5/9/D  2/6/A/E  3/7/B/F",
};

// Where byte k of element t of a dump line goes: its hex cell and its ASCII cell.
struct ByteCells {
    int hex;
    int ascii;
};

// Must agree with the column tables in ViewLayout.cpp, or the caret and mouse hits miss the drawn
// cells. Byte 1 of word 2 goes to hex column 9 + 10 + 2 = 21 and ASCII column 49 + 6 + 1 = 56.
ByteCells CellsOf(ViewLayout layout, int t, int k) {
    switch (layout) {
    case ViewLayout::Words: return {9 + 5 * t + 2 * k, 49 + 3 * t + k};
    case ViewLayout::Dwords: return {9 + 9 * t + 2 * k, 45 + 5 * t + k};
    default: return {9 + 3 * t, 57 + t};
    }
}

char Printable(uint8_t value) { return value >= 0x20 && value <= 0x7E ? char(value) : '.'; }

} // namespace

Colours ColoursOf(Style style, bool editMode, Rgb background) {
    // Applies to dump blocks only; a fuse block is navy in both modes.
    const Rgb block = editMode ? kNavy : kDarkGrey;
    switch (style) {
    case Style::Blank: return {background, background};
    case Style::Grey: return {kGrey, background};
    case Style::Defined: return {kBlack, background};
    case Style::Undefined: return {kBlue, background};
    case Style::BlockDefined: return {kWhite, block};
    case Style::BlockUndefined: return {kGrey, block};
    case Style::Fuse: return {kBlack, background};
    case Style::BlockFuse: return {kWhite, kNavy};
    }
    return {kBlack, background};
}

Rgb FromBgr(uint32_t bgr) {
    // Red sits in the lowest byte: 0x00FF8000 becomes {0x00, 0x80, 0xFF}. The top byte is dropped.
    return {static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>(bgr >> 8 & 0xFF),
            static_cast<uint8_t>(bgr >> 16 & 0xFF)};
}

void StyledLine::Put(int column, std::string_view part, Style style) {
    // column must not be negative, as the cast would make it huge. text and styles grow together
    // so that their indexes keep matching, and a gap that is skipped over stays Blank until a
    // later call fills it.
    const size_t end = static_cast<size_t>(column) + part.size();
    if (text.size() < end) {
        text.resize(end, ' ');
        styles.resize(end, Style::Blank);
    }
    std::copy(part.begin(), part.end(), text.begin() + column);
    std::fill(styles.begin() + column, styles.begin() + static_cast<long>(end), style);
}

bool ShownBytes::Has(uint64_t address) const {
    // The lower bound is tested first because the unsigned subtraction would wrap for an address
    // before the window.
    return address >= first && address - first < values.size();
}

uint8_t ShownBytes::Value(uint64_t address) const {
    return Has(address) ? values[address - first] : 0;
}

bool ShownBytes::IsDefined(uint64_t address) const {
    // defined may be shorter than values; a byte without an entry counts as undefined.
    return Has(address) && address - first < defined.size() && defined[address - first] != 0;
}

const char* DumpHeader(ViewLayout layout) {
    return kHeaders[layout == ViewLayout::Words ? 1 : layout == ViewLayout::Dwords ? 2 : 0];
}

StyledLine DumpLine(ViewLayout layout, uint32_t lineAddress, uint32_t high, const ShownBytes& bytes,
                    const Selection& block) {
    StyledLine line;
    const uint32_t size = ElementSize(layout);
    // The label counts elements, not bytes: with words, line address 0x20 shows as 00000010.
    line.Put(0, Format("%08X ", lineAddress / size), Style::Grey);
    const int perLine = static_cast<int>(16 / size);
    if (lineAddress > high)
        return line;
    const int last =
        static_cast<int>(std::min<uint64_t>(perLine - 1, (uint64_t{high} - lineAddress) / size));
    for (int t = 0; t <= last; ++t) {
        const uint32_t element = lineAddress + static_cast<uint32_t>(t) * size;
        // The element's first address decides for all its bytes.
        const bool inBlock = block.Contains(element);
        for (int k = 0; k < static_cast<int>(size); ++k) {
            const uint64_t address = uint64_t{element} + k;
            const uint8_t value = bytes.Value(address);
            const bool defined = bytes.IsDefined(address);
            const Style style = inBlock ? (defined ? Style::BlockDefined : Style::BlockUndefined)
                                        : (defined ? Style::Defined : Style::Undefined);
            // The element's last byte carries the blank that separates it from the next.
            const bool separated = k == static_cast<int>(size) - 1 && t < last;
            const ByteCells cells = CellsOf(layout, t, k);
            line.Put(cells.hex, Format(separated ? "%02X " : "%02X", value), style);
            std::string ascii(1, Printable(value));
            // The blank takes the element's style, so a marked block looks unbroken. In the byte
            // layout the ASCII cells adjoin and leave no room for one.
            if (separated && layout != ViewLayout::Bytes)
                ascii += ' ';
            line.Put(cells.ascii, ascii, style);
        }
    }
    return line;
}

StyledLine FuseRow(uint32_t firstFuse, uint32_t highFuse, const std::array<uint8_t, 4>& rowBytes,
                   const Selection& block) {
    StyledLine line;
    line.Put(0, Format("L%06u ", firstFuse), Style::Grey);
    if (firstFuse > highFuse)
        return line;
    const int last = static_cast<int>(std::min<uint64_t>(31, uint64_t{highFuse} - firstFuse));
    for (int e = 0; e <= last; ++e) {
        // Lowest bit first: fuse 10 of the row is bit 2 of rowBytes[1].
        const int bit = rowBytes[e / 8] >> (e % 8) & 1;
        const Style style =
            block.Contains(firstFuse + static_cast<uint32_t>(e)) ? Style::BlockFuse : Style::Fuse;
        // The same column formula as in CaretCell; HitAt inverts it.
        line.Put(e + e / 4 + 8, bit ? "1" : "0", style);
    }
    return line;
}

std::vector<std::string> PageLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        // Cuts only when a further character arrives, so exactly 73 characters and a newline stay
        // one line, while 80 characters give 73 and 7.
        if (line.size() == static_cast<size_t>(ViewGeometry::kTextPageWidth)) {
            lines.push_back(line);
            line.clear();
        }
        line += c;
        open = true;
    }
    // Text that ends in a newline adds no empty line here, though blank lines inside the text are
    // kept.
    if (open)
        lines.push_back(line);
    return lines;
}

std::string EFieldText(const uint8_t* area, uint64_t areaBytes, uint32_t eBits) {
    std::string text = "E";
    for (uint64_t i = eBits; i-- > 0;) {
        // Bits run from the highest down to 0 and rows are counted from the low end, so a short
        // row comes first: 70 bits give 6, then 64. The second test prevents a break straight
        // after the E.
        if ((i + 1) % 64 == 0 && i + 1 != eBits)
            text += "\n ";
        // The bounds test comes before the read, so bits past areaBytes show as 0 without touching
        // area.
        const bool set = i / 8 < areaBytes && (area[i / 8] >> (i % 8) & 1);
        text += set ? '1' : '0';
    }
    return text + "*\n";
}

std::vector<std::string> TextLines(const uint8_t* text, uint64_t available, size_t maxLines) {
    std::vector<std::string> lines;
    std::string line;
    // Unlike PageLines this leaves long lines whole, and it stops reading once maxLines lines are
    // complete.
    for (uint64_t i = 0; i < available && lines.size() < maxLines; ++i) {
        const char c = static_cast<char>(text[i]);
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty() && lines.size() < maxLines)
        lines.push_back(line);
    return lines;
}

} // namespace ViewText
