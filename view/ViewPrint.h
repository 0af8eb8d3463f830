#pragma once
// How an object view prints, as pure functions: lines per page from the printable height,
// the page count (page 1 is the file information, the data follows), where each page starts
// and the page header line.

#include <cstdint>
#include <string>

namespace ViewPrint {

// Characters of a printed line: the ruler that centres the page and the header's width.
constexpr int kPageColumns = 81;
// A path longer than this is replaced by the document's title in the page header.
constexpr size_t kLongestHeaderPath = 68;
// The text that measures the printed width.
const char* Ruler();

// Text lines a page holds below the header for a printable height; never fewer than 2, so
// every page holds at least one line of data.
int LinesPerPage(int printableHeight, int lineHeight);
// Pages of a printout: the information page and as many data pages as the lines need, a last
// partly filled page included (at least one).
uint64_t PageCount(uint64_t lineCount, int linesPerPage);
// The first line of data page p (p >= 2), lines per page minus one to a page.
uint64_t FirstLineOfPage(uint64_t page, int linesPerPage);
// The header line: the path (the title when the path is long), blanks, "Page %d", 81 wide.
std::string PageHeader(const std::string& path, const std::string& title, uint64_t page);

} // namespace ViewPrint
