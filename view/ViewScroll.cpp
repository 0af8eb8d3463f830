/*
 * Maps a top line to a thumb position and back, and turns wheel and drag movement into line
 * amounts. The caller owns the top line and the wheel remainder; nothing is stored here.
 */
#include "view/ViewScroll.h"

#include "view/ViewLayout.h"

#include <algorithm>

namespace ViewScroll {

int PageSize(int visibleRows, uint64_t lineCount) {
    if (lineCount == 0)
        return kScale;
    const uint64_t rows = visibleRows > 1 ? uint64_t(visibleRows - 1) : 0;
    // 17 visible rows over 1024 lines give 16 * 256 / 1024 = 4, for which MaxPosition returns 257
    // - 4 = 253.
    return static_cast<int>(std::clamp<uint64_t>(rows * kScale / lineCount, 1, kScale + 1));
}

int MaxPosition(int pageSize) { return pageSize >= kScale ? 0 : kScale + 1 - pageSize; }

int PositionOfLine(uint64_t topLine, uint64_t lineCount) {
    if (lineCount == 0)
        return kScale;
    return static_cast<int>(std::min<uint64_t>(topLine * kScale / lineCount, kScale));
}

int PositionOfAddress(uint32_t topAddress, uint32_t high) {
    // The 64-bit sum keeps the divisor above zero when high is 0xFFFFFFFF.
    return static_cast<int>(
        std::min<uint64_t>(uint64_t{topAddress} * kScale / (uint64_t{high} + 1), kScale));
}

uint64_t NewTopLine(Request request, uint64_t t, uint64_t n, int position) {
    const uint64_t lastPage = n > kPageLines ? n - kPageLines : 0;
    switch (request) {
    case Request::LineUp: return t > 0 ? t - 1 : t;
    case Request::LineDown: return t + 1 < n ? t + 1 : t;
    case Request::PageUp: return t >= kPageLines ? t - kPageLines : 0;
    case Request::PageDown: return t + kPageLines < n ? t + kPageLines : t;
    case Request::Top: return 0;
    case Request::Bottom: return lastPage;
    case Request::ThumbTrack: {
        const uint64_t p = static_cast<uint64_t>(std::clamp(position, 0, kScale));
        const uint64_t line = (p * n + kScale / 2) / kScale;
        // Position 256 yields n, one past the last line, so it goes to the last page instead.
        return line >= n ? lastPage : line;
    }
    case Request::ThumbPosition:
    case Request::EndScroll: break;
    }
    return t;
}

int WheelLines(int& remainder, int delta) {
    remainder += delta;
    int lines = 0;
    // remainder must survive between calls: from 0, a delta of -200 returns -1 and leaves -80; a
    // further -40 returns -1 and leaves 0.
    while (remainder >= kWheelStep) {
        remainder -= kWheelStep;
        ++lines;
    }
    while (remainder <= -kWheelStep) {
        remainder += kWheelStep;
        --lines;
    }
    return lines;
}

int DragScrollAmount(int y, int lineHeight, int visibleRows) {
    // RowAt rounds down, so y = -1 is already row -1 and scrolls by one.
    const int line = ViewGeometry::RowAt(y, lineHeight);
    if (line >= visibleRows)
        return line - visibleRows;
    return line < 0 ? line : 0;
}

} // namespace ViewScroll
