/*
 * Collects the line starts in one pass over the text; lookups then work from those offsets alone.
 */
#include "view/TextLineIndex.h"

#include <algorithm>
#include <cstring>

void CTextLineIndex::Build(const uint8_t* text, uint64_t length) {
    m_starts.clear();
    m_length = length;
    m_built = true;
    if (length == 0)
        return;
    m_starts.push_back(0);
    const uint8_t* at = text;
    const uint8_t* end = text + length;
    while (at < end) {
        const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at));
        if (!feed)
            break;
        at = static_cast<const uint8_t*>(feed) + 1;
        // A feed that ends the text starts no further line: "a\nb\n" gives the starts 0 and 2.
        if (at < end)
            m_starts.push_back(static_cast<uint64_t>(at - text));
    }
}

void CTextLineIndex::Clear() {
    m_starts.clear();
    m_length = 0;
    m_built = false;
}

uint64_t CTextLineIndex::LineOffset(uint64_t n) const {
    return n < m_starts.size() ? m_starts[n] : m_length;
}

uint64_t CTextLineIndex::LineOf(uint64_t offset) const {
    if (m_starts.empty())
        return 0;
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return static_cast<uint64_t>(it - m_starts.begin()) - 1;
}
