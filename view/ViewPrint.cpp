/*
 * Works out the page breaks and header text for printing an object view. PageCount and
 * FirstLineOfPage must be given the same lines per page, or the data pages would overlap or leave
 * gaps.
 */
#include "view/ViewPrint.h"

#include "platform/TextUtil.h"

#include <algorithm>

namespace ViewPrint {

const char* Ruler() {
    return "---------1---------2---------3---------4---------5---------6---------7---------8-";
}

int LinesPerPage(int printableHeight, int lineHeight) {
    if (lineHeight <= 0)
        return 2;
    return std::max(2, (printableHeight - 7 * lineHeight) / lineHeight);
}

uint64_t PageCount(uint64_t lineCount, int linesPerPage) {
    const uint64_t perPage = static_cast<uint64_t>(std::max(linesPerPage, 2) - 1);
    // Rounds up: 100 lines at 43 lines per page leave 42 for data, (100 + 41) / 42 = 3, plus the
    // information page = 4.
    return std::max<uint64_t>(1, (lineCount + perPage - 1) / perPage) + 1;
}

uint64_t FirstLineOfPage(uint64_t page, int linesPerPage) {
    return page < 2 ? 0 : (page - 2) * static_cast<uint64_t>(std::max(linesPerPage, 2) - 1);
}

std::string PageHeader(const std::string& path, const std::string& title, uint64_t page) {
    const std::string name = path.size() > kLongestHeaderPath ? title : path;
    const std::string number = Format("Page %llu", static_cast<unsigned long long>(page));
    const size_t blanks =
        name.size() + number.size() < kPageColumns ? kPageColumns - name.size() - number.size() : 1;
    return name + std::string(blanks, ' ') + number;
}

} // namespace ViewPrint
