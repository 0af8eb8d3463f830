#pragma once
// The state of every page of a buffer, one byte a page (PageState), and the scans over it.

#include <array>
#include <cstdint>
#include <cstring>

using PageTable = std::array<uint8_t, 65536>;

// take(page) for each page of the table in a state, in order. Nearly all of a table is in one
// state, so the search goes through the C library's scan rather than page by page.
template <typename Take> void ForEachPageIn(const PageTable& table, uint8_t state, Take take) {
    const uint8_t* begin = table.data();
    const uint8_t* end = begin + table.size();
    for (const uint8_t* at = begin;
         (at = static_cast<const uint8_t*>(std::memchr(at, state, static_cast<size_t>(end - at))));
         ++at)
        take(static_cast<uint32_t>(at - begin));
}
