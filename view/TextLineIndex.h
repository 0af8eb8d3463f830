#pragma once
// The starts of the lines of a text (a JAM/STAPL source), for its line count and for scrolling
// and printing it by line.

#include <cstdint>
#include <vector>

class CTextLineIndex {
public:
    void Build(const uint8_t* text, uint64_t length);
    void Clear();
    bool IsBuilt() const { return m_built; }
    // Line feeds, plus one when the text does not end with one.
    uint64_t LineCount() const { return m_starts.size(); }
    // The offset of line n; the text's length past the last line.
    uint64_t LineOffset(uint64_t n) const;
    // The line holding an offset.
    uint64_t LineOf(uint64_t offset) const;

private:
    std::vector<uint64_t> m_starts;
    uint64_t m_length = 0;
    bool m_built = false;
};
