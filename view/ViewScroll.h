#pragma once
// The object view's vertical scrolling as pure functions. The scroll bar runs on a scale of
// 0 to 256 over the whole document, whatever its size, so a buffer spanning the 32-bit space
// scrolls like a small one; the view keeps the top line itself and maps it to and from the
// scale. Work is done in 64 bits: nothing wraps for small or huge line counts.

#include <cstdint>

namespace ViewScroll {

constexpr int kScale = 256;
// Page Up and Page Down of the scroll bar move this many lines.
constexpr uint64_t kPageLines = 16;
// Wheel movement of one line.
constexpr int kWheelStep = 120;

enum class Request {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    ThumbTrack,
    ThumbPosition,
    EndScroll
};

// The thumb's size on the scale for this many visible rows (the first one the column header):
// at least 1, the whole scale without lines.
int PageSize(int visibleRows, uint64_t lineCount);
// The highest position the thumb can take on the scale; 0 when the whole document fits.
int MaxPosition(int pageSize);
// Where a top line puts the thumb.
int PositionOfLine(uint64_t topLine, uint64_t lineCount);
// Where a top address puts the thumb in a buffer whose highest address is high.
int PositionOfAddress(uint32_t topAddress, uint32_t high);
// The top line after a request of the scroll bar; position is the thumb's for ThumbTrack.
uint64_t NewTopLine(Request request, uint64_t topLine, uint64_t lineCount, int position);
// Lines to scroll for a wheel movement, keeping what is left of a step in remainder:
// positive scrolls up (towards address 0).
int WheelLines(int& remainder, int delta);
// While dragging: rows the pointer is below the last visible row (positive) or above the
// window (negative); 0 inside.
int DragScrollAmount(int y, int lineHeight, int visibleRows);

} // namespace ViewScroll
