// Runs of defined bytes and holes in a writer's chunk, found a word at a time: the same runs a
// byte-by-byte walk of the mask finds, from every start, for every limit, to the chunk's end.

#include "formats/DataRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool Bit(const std::vector<uint8_t>& mask, uint32_t i) { return (mask[i / 8] >> (i % 8)) & 1; }

uint32_t Walk(const std::vector<uint8_t>& mask, uint32_t count, uint32_t i, uint32_t limit,
              bool defined) {
    uint32_t n = 0;
    while (i + n < count && n < limit && Bit(mask, i + n) == defined)
        ++n;
    return n;
}

TEST(DataRuns, RunsAreWhatAByteByByteWalkFinds) {
    std::mt19937 random(3);
    for (uint32_t count : {1u, 7u, 8u, 63u, 64u, 65u, 200u, 1000u}) {
        // Masks of single bits, of long runs, all set and all clear.
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<uint8_t> mask((count + 7) / 8);
            for (uint32_t i = 0; i < count; ++i) {
                bool set = kind == 0   ? random() % 2 == 0
                           : kind == 1 ? (i / 37 + random() % 2) % 2 == 0
                                       : kind == 2;
                if (set)
                    mask[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
            }
            const CDataRuns runs(mask.data(), count);
            for (uint32_t i = 0; i < count; ++i) {
                for (uint32_t limit : {1u, 5u, 16u, 64u, 100u, count}) {
                    SCOPED_TRACE(::testing::Message() << "count " << count << " kind " << kind
                                                      << " from " << i << " limit " << limit);
                    ASSERT_EQ(runs.DefinedFrom(i, limit), Walk(mask, count, i, limit, true));
                    ASSERT_EQ(runs.HolesFrom(i, limit), Walk(mask, count, i, limit, false));
                }
                ASSERT_EQ(runs.AnyDefined(i, count),
                          Walk(mask, count, i, count, false) < count - i);
            }
        }
    }
}

TEST(DataRuns, WithoutAMaskEveryByteIsDefined) {
    const CDataRuns runs(nullptr, 100);
    EXPECT_EQ(runs.DefinedFrom(10, 16), 16u);
    EXPECT_EQ(runs.DefinedFrom(90, 16), 10u);
    EXPECT_EQ(runs.HolesFrom(10, 16), 0u);
    EXPECT_TRUE(runs.AnyDefined(99, 100));
}

} // namespace
