// How an object view prints: lines to a page, pages, where they start, the header line.

#include "view/ViewPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace ViewPrint;

TEST(ViewPrint, PagesHoldEveryLineOnce) {
    const int L = LinesPerPage(6700, 100); // (6700 - 700) / 100
    ASSERT_EQ(L, 60);
    struct Case {
        uint64_t lines;
        uint64_t pages;
    };
    const Case cases[] = {
        {0, 2},                                 // the information and one empty data page
        {1, 2},          {59, 2},               // one full data page
        {60, 3},                                // a last page of one line is printed, not dropped
        {2 * 59, 3},                            // two full data pages
        {2 * 59 + 1, 4}, {0x10000000, 4549755}, // a buffer over the whole address space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(PageCount(c.lines, L), c.pages);
        // The last page starts within the lines, and the one before ends before them.
        const uint64_t last = FirstLineOfPage(c.pages, L);
        EXPECT_TRUE(c.lines == 0 || last < c.lines);
        EXPECT_GE(last + (L - 1), c.lines);
    }
    EXPECT_EQ(FirstLineOfPage(2, L), 0u);
    EXPECT_EQ(FirstLineOfPage(3, L), 59u);
    EXPECT_EQ(FirstLineOfPage(4, L), 118u);
}

TEST(ViewPrint, TinyPagesStillHoldALine) {
    EXPECT_EQ(LinesPerPage(500, 100), 2);
    EXPECT_EQ(LinesPerPage(500, 0), 2);
    EXPECT_EQ(PageCount(5, 2), 6u);
}

TEST(ViewPrint, HeaderIsEightyOneWideWithThePageNumber) {
    const std::string path = "/home/user/designs/board.hex";
    const std::string header = PageHeader(path, "board.hex", 3);
    EXPECT_EQ(header.size(), 81u);
    EXPECT_EQ(header.substr(0, path.size()), path);
    EXPECT_EQ(header.substr(81 - 6), "Page 3");
    const std::string deep = "/" + std::string(70, 'd') + "/board.hex";
    EXPECT_EQ(PageHeader(deep, "board.hex", 12).substr(0, 10), "board.hex ");
    EXPECT_EQ(PageHeader(deep, "board.hex", 12).size(), 81u);
    EXPECT_EQ(std::string(Ruler()).size(), 81u);
}

} // namespace
