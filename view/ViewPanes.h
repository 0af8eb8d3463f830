#pragma once
// What the object window's frame shows of its view, as pure functions: the texts of the four
// status panes, the five display-mode buttons and "Enable Edit" by file kind, and the title
// with its modified mark.

#include "view/ViewLayout.h"

#include <array>
#include <cstdint>
#include <string>

namespace ViewPanes {

struct PaneInput {
    bool hasData = false;
    ViewLayout layout = ViewLayout::Bytes;
    int readerFormat = 0;
    int formatVariant = 0;
    uint16_t fuseChecksum = 0;
    uint32_t high = 0;
    uint64_t textLines = 0;
    uint32_t caret = 0;
    std::string formatName;
};

// Panes 1 to 4 of the status bar (index 0 is the frame's message pane, left empty): the fuse
// checksum or, for data files, the caret address; the start of the range; its end (or lines,
// or fuses); the format's name.
std::array<std::string, 5> PaneTexts(const PaneInput& in);

struct ModeButton {
    bool shown = false;
    bool enabled = true;
    std::string caption;
    bool checked = false;
    bool operator==(const ModeButton&) const = default;
};

// The five display-mode buttons for a file and the mode shown.
std::array<ModeButton, 5> ModeButtons(int readerFormat, uint32_t eBits, int userSigBits, int mode);
// "Enable Edit" is offered for data files and fuse maps, not POF files nor JAM sources.
bool EditButtonShown(int readerFormat);
// The window title: the document's title, with " *" once when it is modified.
std::string TitleWithMark(const std::string& title, bool modified);

} // namespace ViewPanes
