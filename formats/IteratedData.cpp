/*
 * Parses nested repeat blocks into a tree and replays them as addressed bytes. Parse copies the
 * record, builds the tree recursively and totals its size; Expand then walks the tree, jumping
 * straight to the repetitions that meet the wanted address window. Leaves hold offsets into the
 * copied bytes, so the tree is meaningful only together with m_bytes.
 */
#include "formats/IteratedData.h"

#include <algorithm>

namespace {

uint64_t CappedProduct(uint64_t a, uint64_t b) {
    if (a == 0 || b == 0)
        return 0;
    // Dividing first keeps the product from overflowing 64 bits, which a few nested repeats of
    // 0xFFFF would otherwise do.
    if (a > CIteratedData::kSizeCap / b)
        return CIteratedData::kSizeCap;
    return std::min(a * b, CIteratedData::kSizeCap);
}

} // namespace

int CIteratedData::Parse(const uint8_t* bytes, size_t count) {
    m_bytes.assign(bytes, bytes + count);
    m_blocks.clear();
    m_size = 0;
    size_t pos = 0;
    // After a failure the size stays 0 but blocks parsed before the error may remain, so callers
    // must go by the result.
    int result = ParseList(pos, 1, m_blocks);
    if (result == 0)
        m_size = SizeOf(m_blocks);
    return result;
}

int CIteratedData::ParseList(size_t& pos, int depth, std::vector<Block>& list) {
    if (depth > kMaxDepth)
        return 11;
    auto word = [&](uint32_t& value) {
        if (m_bytes.size() - pos < 2)
            return false;
        value = m_bytes[pos] | (m_bytes[pos + 1] << 8);
        pos += 2;
        return true;
    };
    while (pos < m_bytes.size()) {
        Block block;
        uint32_t blockCount = 0;
        // Words are little-endian: 02 00 00 00 03 AA BB CC is repeat 2, block count 0 and three
        // content bytes, expanding to 6 bytes.
        if (!word(block.repeat) || !word(blockCount))
            return 2;
        if (blockCount == 0) {
            if (pos >= m_bytes.size())
                return 2;
            block.count = m_bytes[pos++];
            if (m_bytes.size() - pos < block.count)
                return 2;
            block.first = pos;
            pos += block.count;
            block.unit = block.count;
        } else {
            // The nested blocks take the rest of the record, whatever the block count says.
            block.leaf = false;
            // pos is shared with the nested call, which on success leaves it at the record's end,
            // so this loop then stops too.
            int result = ParseList(pos, depth + 1, block.children);
            if (result != 0)
                return result;
            block.unit = SizeOf(block.children);
        }
        list.push_back(std::move(block));
    }
    return 0;
}

uint64_t CIteratedData::SizeOf(const std::vector<Block>& list) {
    uint64_t total = 0;
    for (const Block& block : list)
        total = std::min(total + CappedProduct(block.repeat, block.unit), kSizeCap);
    return total;
}

void CIteratedData::Expand(uint32_t start, uint32_t lo, uint32_t hi,
                           const std::function<void(uint32_t, uint8_t)>& store) const {
    uint64_t address = start;
    ExpandList(m_blocks, address, lo, hi, store);
}

void CIteratedData::ExpandList(const std::vector<Block>& list, uint64_t& address, uint64_t lo,
                               uint64_t hi,
                               const std::function<void(uint32_t, uint8_t)>& store) const {
    for (const Block& block : list) {
        uint64_t unit = block.unit;
        // Skipping empty blocks also keeps the divisions by unit below from dividing by zero.
        if (unit == 0 || block.repeat == 0)
            continue;
        uint64_t end = address + unit * block.repeat;
        if (end > lo && address <= hi) {
            // With address 0x100, unit 4, repeat 10 and window 0x109..0x112, repetitions 2 to 4
            // are visited; the leaf test then drops 0x108 and 0x113.
            uint64_t firstRep = lo > address ? (lo - address) / unit : 0;
            uint64_t lastRep = std::min<uint64_t>(block.repeat - 1, (hi - address) / unit);
            for (uint64_t rep = firstRep; rep <= lastRep; ++rep) {
                uint64_t at = address + rep * unit;
                if (block.leaf) {
                    for (size_t i = 0; i < block.count; ++i, ++at)
                        if (at >= lo && at <= hi)
                            store(static_cast<uint32_t>(at), m_bytes[block.first + i]);
                } else {
                    // The nested call advances the local copy, so each repetition starts from its
                    // own computed address.
                    ExpandList(block.children, at, lo, hi, store);
                }
            }
        }
        address = end;
    }
}
