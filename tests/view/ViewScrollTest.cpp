// The object view's scrolling: the 0..256 scale, scroll-bar requests, the wheel and the drag
// amount.

#include "view/ViewScroll.h"

#include <gtest/gtest.h>

namespace {

using namespace ViewScroll;

// The thumb sizes agree with (rows - 1) * 256 / lines, kept between 1 and 257: 17 rows over 100
// lines give 16 * 256 / 100 = 40, and the greatest position is then 257 - 40 = 217. The lower
// bound leaves a thumb to grab in a huge file. Sizes 256 and 257 both mean a greatest position of
// 0.
TEST(ViewScroll, ThumbSizeAndReach) {
    struct Case {
        int rows;
        uint64_t lines;
        int page;
        int max;
    };
    const Case cases[] = {
        {17, 0, 256, 0},          {17, 16, 256, 0}, {17, 100, 40, 217},
        {17, 0x10000000, 1, 256}, {1, 100, 1, 256}, {30, 10, 257, 0}, // fits: nothing scrolls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(PageSize(c.rows, c.lines), c.page);
        EXPECT_EQ(MaxPosition(PageSize(c.rows, c.lines)), c.max);
    }
}

TEST(ViewScroll, PositionsOnTheScale) {
    EXPECT_EQ(PositionOfLine(0, 100), 0);
    EXPECT_EQ(PositionOfLine(50, 100), 128);
    EXPECT_EQ(PositionOfLine(99, 100), 253);
    EXPECT_EQ(PositionOfLine(5, 0), 256);
    EXPECT_EQ(PositionOfLine(0x8000000, 0x10000000), 128);
    EXPECT_EQ(PositionOfAddress(0x80, 0xFF), 128);
    EXPECT_EQ(PositionOfAddress(0x80000000, 0xFFFFFFFF), 128); // no wrap of high + 1
    EXPECT_EQ(PositionOfAddress(0xFFFFFF00, 0xFFFFFFFF), 255);
    EXPECT_EQ(PositionOfAddress(0x100, 0xFF), 256);
}

TEST(ViewScroll, RequestsMoveTheTopLine) {
    struct Case {
        const char* name;
        Request request;
        uint64_t top, lines;
        int position;
        uint64_t newTop;
    };
    const Case cases[] = {
        {"line up", Request::LineUp, 5, 100, 0, 4},
        {"line up at the top", Request::LineUp, 0, 100, 0, 0},
        {"line down", Request::LineDown, 5, 100, 0, 6},
        {"line down at the last line", Request::LineDown, 99, 100, 0, 99},
        {"page up", Request::PageUp, 20, 100, 0, 4},
        {"page up near the top", Request::PageUp, 10, 100, 0, 0},
        {"page down", Request::PageDown, 20, 100, 0, 36},
        {"page down near the end", Request::PageDown, 90, 100, 0, 90},
        {"top", Request::Top, 50, 100, 0, 0},
        {"bottom", Request::Bottom, 3, 100, 0, 84},
        {"bottom of a short file", Request::Bottom, 3, 10, 0, 0},
        {"thumb at the middle", Request::ThumbTrack, 0, 100, 128, 50},
        {"thumb at the end", Request::ThumbTrack, 0, 100, 256, 84},
        // A thumb at the end of a file of fewer than 16 lines goes to its top, not round.
        {"thumb at the end of a short file", Request::ThumbTrack, 0, 10, 256, 0},
        {"thumb in a huge file", Request::ThumbTrack, 0, 0x10000000, 128, 0x8000000},
        {"thumb position", Request::ThumbPosition, 7, 100, 200, 7},
        {"end scroll", Request::EndScroll, 7, 100, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewTopLine(c.request, c.top, c.lines, c.position), c.newTop);
    }
}

TEST(ViewScroll, WheelStepsOfOneHundredTwenty) {
    // The checks share this remainder, so their order matters: two half steps of 60 make one line,
    // and 250 gives two lines with 10 left over for the next call.
    int remainder = 0;
    EXPECT_EQ(WheelLines(remainder, 60), 0);
    EXPECT_EQ(WheelLines(remainder, 60), 1);
    EXPECT_EQ(remainder, 0);
    EXPECT_EQ(WheelLines(remainder, -360), -3);
    EXPECT_EQ(WheelLines(remainder, 250), 2);
    EXPECT_EQ(remainder, 10);
}

// Below the window the amount is y / 14 - 10, so y = 213 gives 5. Above it the division rounds
// down: -57 gives -5, where plain integer division would give -4 and would turn -1 into 0, which
// is no scrolling.
TEST(ViewScroll, DragAmountOutsideTheWindow) {
    constexpr int lh = 14, rows = 10;
    EXPECT_EQ(DragScrollAmount(5, lh, rows), 0);
    EXPECT_EQ(DragScrollAmount(rows * lh - 1, lh, rows), 0);
    EXPECT_EQ(DragScrollAmount((rows + 2) * lh, lh, rows), 2);
    EXPECT_EQ(DragScrollAmount((rows + 5) * lh + 3, lh, rows), 5);
    EXPECT_EQ(DragScrollAmount(-1, lh, rows), -1); // just above the window is outside
    EXPECT_EQ(DragScrollAmount(-4 * lh - 1, lh, rows), -5);
}

} // namespace
