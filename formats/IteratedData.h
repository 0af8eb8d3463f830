#pragma once
// The iterated data blocks of an 8086 physical iterated data record: a repeat count, a block
// count, and either a run of content bytes (block count 0) or nested blocks that run to the
// end of the record. The blocks are parsed once from the record's bytes and then expanded
// arithmetically, so a repetition that lies outside the wanted addresses costs nothing and a
// block that would expand beyond the 32-bit address space is refused before anything is
// stored.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CIteratedData {
public:
    // Deepest nesting the format allows: a block inside 17 enclosing blocks.
    static constexpr int kMaxDepth = 18;

    // Parses the blocks of one record's content; returns a ParseResult: 0, 2 when a count
    // runs past the record's end, 11 when the blocks nest deeper than kMaxDepth.
    int Parse(const uint8_t* bytes, size_t count);

    // Bytes the blocks expand to; saturates at kSizeCap, far beyond the 32-bit space.
    static constexpr uint64_t kSizeCap = uint64_t(1) << 40;
    uint64_t ExpandedSize() const { return m_size; }

    // Calls store(address, value) for every expanded byte whose address lies in [lo, hi],
    // in address order, the expansion starting at start. The caller has checked that
    // start + ExpandedSize() stays within the 32-bit space.
    void Expand(uint32_t start, uint32_t lo, uint32_t hi,
                const std::function<void(uint32_t, uint8_t)>& store) const;

private:
    struct Block {
        uint32_t repeat = 0;
        bool leaf = true;
        size_t first = 0;  // leaf: offset of the content bytes in m_bytes
        size_t count = 0;  // leaf: number of content bytes
        uint64_t unit = 0; // bytes one repetition expands to
        std::vector<Block> children;
    };

    int ParseList(size_t& pos, int depth, std::vector<Block>& list);
    void ExpandList(const std::vector<Block>& list, uint64_t& address, uint64_t lo, uint64_t hi,
                    const std::function<void(uint32_t, uint8_t)>& store) const;
    static uint64_t SizeOf(const std::vector<Block>& list);

    std::vector<uint8_t> m_bytes;
    std::vector<Block> m_blocks;
    uint64_t m_size = 0;
};
