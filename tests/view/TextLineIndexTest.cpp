// The line starts of a JAM/STAPL text.

#include "view/TextLineIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a CTextLineIndex over short texts and checks the count of lines, the offset of each
// start, and the way back from an offset to its line.
TEST(TextLineIndex, LinesOfTexts) {
    struct Case {
        std::string text;
        std::vector<uint64_t> starts;
    };
    // A newline opens another line when text follows it, so "A\n" has one line and "\n\n" has two.
    // CR and LF both belong to the line they end: "ab\r\n" is four bytes, and the next line starts
    // at 4.
    const Case cases[] = {
        {"", {}},         {"A", {0}},       {"A\n", {0}},
        {"A\nB", {0, 2}}, {"\n\n", {0, 1}}, {"ab\r\ncd\r\nef\r\n", {0, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTextLineIndex index;
        index.Build(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        ASSERT_EQ(index.LineCount(), c.starts.size());
        for (size_t n = 0; n < c.starts.size(); ++n) {
            EXPECT_EQ(index.LineOffset(n), c.starts[n]);
            EXPECT_EQ(index.LineOf(c.starts[n]), n);
        }
        // One past the last line gives the size of the text, so a line's end can be read as the
        // start of the next, also for the last line.
        EXPECT_EQ(index.LineOffset(c.starts.size()), c.text.size());
    }
}

} // namespace
