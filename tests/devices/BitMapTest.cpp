/*
 * Tests CBitMap::Apply, which moves single bits between two buffers as a list of descriptors tells
 * it. A gather map names a source bit for each destination bit, and a scatter map names a
 * destination for each source bit; the E kinds do the same with the bits of a byte listed in the
 * opposite order. Each test builds a map body, and the fixture stores it in a file, looks it up
 * again and applies it, so the lookup is exercised too. The cases cover both descriptor formats,
 * the special values, the error codes and a round trip through scatter and gather.
 */
#include "devices/BitMap.h"
#include "tests/devices/XformTestFiles.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using Lib = CTransformFileWriter;

bool IsE(BitMapKind kind) { return kind == BitMapKind::EGather || kind == BitMapKind::EScatter; }

uint16_t TypeOf(BitMapKind kind) {
    switch (kind) {
    case BitMapKind::Gather: return XF_GATHER;
    case BitMapKind::Scatter: return XF_SCATTER;
    case BitMapKind::EGather: return XF_E_GATHER;
    case BitMapKind::EScatter: break;
    }
    return XF_E_SCATTER;
}

// Shared by the tests below: Run takes a map from raw body to result, and the recorded message
// boxes tell which fault was reported.
class BitMapTest : public XformFilesTest {
protected:
    // Stores the body as entry 1 of the file of its kind and applies it.
    int Run(BitMapKind kind, const std::vector<uint8_t>& body, const std::vector<uint8_t>& src,
            std::vector<uint8_t>& dst, uint32_t* count = nullptr) {
        // The E kinds live in a different file with its own lookup, so both the writer and the
        // finder must be chosen by kind.
        XformEntryMap entries{{1, {{TypeOf(kind), body}}}};
        CXformRecord record;
        if (IsE(kind)) {
            WriteEMaps(entries, 1);
            EXPECT_EQ(CTransformLibrary::FindEMap(1, TypeOf(kind), record), XformLookup::Found);
        } else {
            WriteLibrary(entries, 1);
            EXPECT_EQ(CTransformLibrary::FindTransform(1, TypeOf(kind), record),
                      XformLookup::Found);
        }
        // The 0xAA pattern tells bytes that Apply cleared from bytes it never wrote. The
        // destination gets the size of the source because one length is passed for both buffers.
        dst.assign(src.size(), 0xAA);
        return CBitMap::Apply(kind, record, src.data(), dst.data(),
                              static_cast<uint32_t>(src.size()), count);
    }

    std::string LastError() const { return ui.Errors().empty() ? "" : ui.Errors().back(); }
};

std::vector<XformDescriptor> Fill(size_t n, XformDescriptor d) { return {n, d}; }

TEST_F(BitMapTest, GatherFormatTwoInvertsAndPlacesConstants) {
    // In a gather map 0xFFFF yields a constant 1, so the seven other bits of dst[0] are set. Bit 3
    // of 0x08 is 1 and arrives inverted as 0 in bit 7, which leaves 0x7F.
    auto descs = Fill(8, {0xFFFF, 0});
    descs[0] = {0x8003, 0}; // bit 7 of dst[0]: inverted bit 3 of src[0]
    std::vector<uint8_t> src{0x08, 0x00}, dst;
    EXPECT_EQ(Run(BitMapKind::Gather, Lib::MapBody(2, 1, descs), src, dst), 1);
    EXPECT_EQ(dst[0], 0x7F);
    EXPECT_EQ(dst[1], 0x00); // beyond the map's count: cleared
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(BitMapTest, ScatterFormatTwoOperations) {
    struct Case {
        uint16_t operation;
        uint8_t source;
        uint8_t expected; // dst[1]
    };
    // Bits 13 and 14 of the descriptor choose the operation. Destination bit 9 is bit 1 of dst[1],
    // hence 0x02. Set yields 1 even from a source bit of 0, and clear yields 0 even from a 1.
    const Case cases[] = {
        {0x0000, 0x80, 0x02}, {0x0000, 0x00, 0x00}, // copy
        {0x2000, 0x80, 0x00},                       // clear
        {0x4000, 0x00, 0x02}, {0x4000, 0x80, 0x00}, // invert
        {0x6000, 0x00, 0x02},                       // set
    };
    for (const Case& c : cases) {
        // 0xFFFE in a scatter map drops its source bit, so only the first descriptor can produce
        // output.
        auto descs = Fill(8, {0xFFFE, 0});
        descs[0] = {static_cast<uint16_t>(0x0009 | c.operation), 0}; // source bit 7 -> bit 9
        std::vector<uint8_t> src{c.source, 0x00}, dst;
        EXPECT_EQ(Run(BitMapKind::Scatter, Lib::MapBody(2, 1, descs), src, dst), 1);
        EXPECT_EQ(dst[1], c.expected) << std::hex << c.operation << ' ' << int(c.source);
        EXPECT_EQ(dst[0], 0x00);
    }
}

TEST_F(BitMapTest, FormatThreeIndexesAndFlags) {
    // 0x2000 bytes hold 65536 bits, which makes 0xFFFF the index of the very last one, bit 7 of
    // byte 0x1FFF. A smaller buffer could not show that this index is usable in format 3.
    std::vector<uint8_t> src(0x2000, 0);
    src[0x1FFF] = 0x80;
    // Index 0xFFFF with flags 0x00 is a bit index, not a constant.
    auto descs = Fill(8, {0xFFFE, 0xFF});
    descs[0] = {0xFFFF, 0x00};
    std::vector<uint8_t> dst;
    EXPECT_EQ(Run(BitMapKind::Gather, Lib::MapBody(3, 1, descs), src, dst), 1);
    EXPECT_EQ(dst[0], 0x80);
    // Flags bit 7 inverts; 0xFFFF with flags 0xFF is the constant 1.
    descs = Fill(8, {0xFFFE, 0xFF});
    // Source bit 0xFFFF is 1, so inverted it leaves bit 7 at 0. The constant in the last slot sets
    // bit 0, and together they give 0x01.
    descs[0] = {0xFFFF, 0x80};
    descs[7] = {0xFFFF, 0xFF};
    EXPECT_EQ(Run(BitMapKind::Gather, Lib::MapBody(3, 1, descs), src, dst), 1);
    EXPECT_EQ(dst[0], 0x01);
    // Scatter operations sit in flags bits 5 and 6.
    std::vector<uint8_t> one(4, 0);
    one[0] = 0x80;
    // As a scatter filler, 0xFFFF with flags 0xFF sends its source bit nowhere, like 0xFFFE.
    descs = Fill(8, {0xFFFF, 0xFF});
    descs[0] = {8, 0x00};  // copy bit 7 -> bit 8
    descs[1] = {9, 0x60};  // set -> bit 9
    // The third slot stands for source bit 5, which is 0 in 0x80, so the inversion sets bit 10.
    // Bits 8, 9 and 10 are then set and bit 11 is not: 0x07 in dst[1].
    descs[2] = {10, 0x40}; // invert 0 -> bit 10
    descs[3] = {11, 0x20}; // clear
    EXPECT_EQ(Run(BitMapKind::Scatter, Lib::MapBody(3, 1, descs), one, dst), 1);
    EXPECT_EQ(dst[1], 0x07);
}

TEST_F(BitMapTest, EMapsRunFromBitZeroUp) {
    std::vector<uint8_t> src{0x01, 0x00}, dst;
    auto descs = Fill(8, {0xFFFE, 0});
    // The two ends of the byte get opposite values, so a map read from bit 7 downwards would give
    // 0x80 instead of 0x01.
    descs[0] = {8, 0};      // first descriptor: bit 0 of dst[0] from bit 8
    descs[7] = {0x8008, 0}; // bit 7 from bit 8 inverted
    std::vector<uint8_t> gatherSrc{0x00, 0x01};
    EXPECT_EQ(Run(BitMapKind::EGather, Lib::MapBody(2, 1, descs), gatherSrc, dst), 1);
    EXPECT_EQ(dst[0], 0x01);

    auto scatter = Fill(8, {0xFFFF, 0});
    // Source bit 0 is 1 and lands on bit 15; source bit 1 is 0 and lands inverted on bit 14. That
    // makes 0x80 + 0x40 = 0xC0 in dst[1].
    scatter[0] = {0x000F, 0};          // source bit 0 -> bit 15
    scatter[1] = {0x4000 | 0x000E, 0}; // source bit 1 inverted -> bit 14
    EXPECT_EQ(Run(BitMapKind::EScatter, Lib::MapBody(2, 1, scatter), src, dst), 1);
    EXPECT_EQ(dst[1], 0xC0);
    EXPECT_EQ(dst[0], 0x00);
}

TEST_F(BitMapTest, ScatteredBitsCombineByOr) {
    auto descs = Fill(8, {0x0000, 0}); // every bit of src[0] lands on bit 0
    // Only bit 4 of 0x10 is set. The zero bits copied to the same destination after it must not
    // wipe the 1 out. The 0xFF lies beyond the one byte the map covers, so it has no effect.
    std::vector<uint8_t> src{0x10, 0xFF}, dst;
    EXPECT_EQ(Run(BitMapKind::Scatter, Lib::MapBody(2, 1, descs), src, dst), 1);
    EXPECT_EQ(dst[0], 0x01);
    EXPECT_EQ(dst[1], 0x00); // nobody names it
}

TEST_F(BitMapTest, CountZeroIsTheIdentity) {
    for (BitMapKind kind :
         {BitMapKind::Gather, BitMapKind::Scatter, BitMapKind::EGather, BitMapKind::EScatter}) {
        std::vector<uint8_t> src{1, 2, 3, 4}, dst;
        // Starts at 99 so that the 0 expected below must have been written by Apply.
        uint32_t count = 99;
        // Format 9 is not one the other tests accept, yet the result is 1: with a count of zero
        // the format does not matter and the source is copied whole.
        EXPECT_EQ(Run(kind, Lib::MapBody(9, 0, {}), src, dst, &count), 1);
        EXPECT_EQ(dst, src);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(BitMapTest, FaultsGiveTheirCodes) {
    struct Case {
        BitMapKind kind;
        unsigned format;
        XformDescriptor bad;
        const char* code;
    };
    // The code's prefix names the map kind: none for the library kinds, EN for E gather, RC for E
    // scatter. In format 3 the E kinds reject 0xFFFF and 0xFFFE with the flags tried here, under
    // codes of their own, whereas a library gather reads 0xFFFF with flags 0x00 as a bit index.
    // Two bytes hold bits 0 to 15, so 0x0010 is the first index outside.
    const Case cases[] = {
        {BitMapKind::Gather, 2, {0xFFF0, 0}, "01"},
        {BitMapKind::Gather, 3, {0xFFFD, 0xFF}, "05"},
        {BitMapKind::Gather, 4, {0, 0}, "07"},
        {BitMapKind::Scatter, 2, {0xFFF5, 0}, "10"},
        {BitMapKind::Scatter, 3, {0xFFF0, 0xFF}, "13"},
        {BitMapKind::Scatter, 1, {0, 0}, "15"},
        {BitMapKind::EGather, 2, {0xFFF1, 0}, "EN01"},
        {BitMapKind::EGather, 3, {0xFFF2, 0xFF}, "EN05"},
        {BitMapKind::EGather, 3, {0xFFFE, 0x00}, "EN04"},
        {BitMapKind::EGather, 3, {0xFFFF, 0x7F}, "EN03"},
        {BitMapKind::EGather, 5, {0, 0}, "EN07"},
        {BitMapKind::EScatter, 2, {0xFFFA, 0}, "RC10"},
        {BitMapKind::EScatter, 3, {0xFFF3, 0xFF}, "RC13"},
        {BitMapKind::EScatter, 3, {0xFFFE, 0x01}, "RC12"},
        {BitMapKind::EScatter, 3, {0xFFFF, 0x00}, "RC12"},
        {BitMapKind::EScatter, 0, {0, 0}, "RC15"},
        // Bit indexes beyond the two-byte buffers.
        {BitMapKind::Gather, 2, {0x0010, 0}, "B2"},
        {BitMapKind::Scatter, 3, {0x1000, 0x00}, "B4"},
        {BitMapKind::EGather, 2, {0x3FFF, 0}, "ENB2"},
        {BitMapKind::EScatter, 3, {0x0010, 0x00}, "RCB4"},
    };
    for (const Case& c : cases) {
        auto descs = Fill(8, {0xFFFE, 0xFF});
        // The bad descriptor sits in the middle of valid ones, so the fault has to be found while
        // walking the list and not just at its start.
        descs[3] = c.bad;
        std::vector<uint8_t> src{0xFF, 0xFF}, dst;
        // LastError looks at the latest box only, so boxes of an earlier case must go, or a case
        // that reports nothing could pass on an old message.
        ui.boxes.clear();
        EXPECT_EQ(Run(c.kind, Lib::MapBody(c.format, 1, descs), src, dst), 0) << c.code;
        EXPECT_EQ(LastError(), std::string("Invalid transformation routine - \nplease contact "
                                           "KVX - code ") +
                                   c.code);
    }
}

TEST_F(BitMapTest, CountBeyondTheBuffersIsRefused) {
    const std::pair<BitMapKind, const char*> cases[] = {
        {BitMapKind::Gather, "B1"},
        {BitMapKind::Scatter, "B3"},
        {BitMapKind::EGather, "ENB1"},
        {BitMapKind::EScatter, "RCB3"},
    };
    for (auto [kind, code] : cases) {
        // The map is complete for its three bytes, 24 descriptors, so the only thing wrong is that
        // the buffers hold two.
        std::vector<XformDescriptor> descs = Fill(8 * 3, {0xFFFE, 0});
        std::vector<uint8_t> src{1, 2}, dst;
        ui.boxes.clear();
        EXPECT_EQ(Run(kind, Lib::MapBody(2, 3, descs), src, dst), 0) << code;
        EXPECT_NE(LastError().find(std::string("code ") + code), std::string::npos) << code;
        // The count has to be checked before the destination is cleared or written; otherwise the
        // 0xAA bytes would be gone.
        EXPECT_EQ(dst, (std::vector<uint8_t>{0xAA, 0xAA})) << "untouched";
    }
}

TEST_F(BitMapTest, BodyCutShortIsABadFile) {
    // A count of 1 calls for eight descriptors and the body has five, so the file is blamed and no
    // map code is shown.
    auto descs = Fill(5, {0xFFFE, 0});
    std::vector<uint8_t> src{1, 2}, dst;
    EXPECT_EQ(Run(BitMapKind::Gather, Lib::MapBody(2, 1, descs), src, dst), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
}

// A random bit permutation with inversions, as a scatter map and as its inverse gather map.
struct Permutation {
    // Both lists are indexed by descriptor slot, not by bit number.
    std::vector<XformDescriptor> scatter, gather;
};

// Shuffles all bit numbers with a fixed seed, so a failure can be repeated, and writes each pair
// of bits into both maps. For bit 10, a library map uses slot 8 + 5 = 13 and an E map slot 10. A
// bit inverted by the scatter is inverted again by the gather, which restores it.
Permutation MakePermutation(BitMapKind gatherKind, unsigned format, uint32_t bytes, unsigned seed) {
    std::vector<uint32_t> to(bytes * 8);
    std::iota(to.begin(), to.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(to.begin(), to.end(), random);
    std::vector<bool> invert(to.size());
    for (size_t i = 0; i < invert.size(); ++i)
        invert[i] = random() % 2;
    bool e = gatherKind == BitMapKind::EGather;
    Permutation p;
    p.scatter.resize(to.size());
    p.gather.resize(to.size());
    // Scatter: source bit `from` goes to bit to[from]; gather: bit `from` comes back from it.
    // Inversion is the scatter operation 2 (or the E scatter's invert bit) and the gather's
    // invert bit; both sit at the same place in either map family.
    for (uint32_t from = 0; from < to.size(); ++from) {
        // Descriptor slot of a bit: library maps list bit 7 first, E maps bit 0 first.
        uint32_t slot = from / 8 * 8 + (e ? from % 8 : 7 - from % 8);
        // In format 2 the index shares its word with the operation bits, so it has to stay below
        // 0x2000. The 300 bytes used below reach 2399 at most.
        uint16_t other = static_cast<uint16_t>(to[from]);
        if (format == 2) {
            p.scatter[slot] = {static_cast<uint16_t>(other | (invert[from] ? 0x4000 : 0)), 0};
            p.gather[slot] = {static_cast<uint16_t>(other | (invert[from] ? 0x8000 : 0)), 0};
        } else {
            p.scatter[slot] = {other, static_cast<uint8_t>(invert[from] ? 0x40 : 0x00)};
            p.gather[slot] = {other, static_cast<uint8_t>(invert[from] ? 0x80 : 0x00)};
        }
    }
    return p;
}

TEST_F(BitMapTest, ScatterThenGatherRoundTrips) {
    const uint32_t bytes = 300;
    std::vector<uint8_t> original(bytes);
    std::mt19937 random(7);
    for (auto& b : original)
        b = static_cast<uint8_t>(random());
    struct Case {
        BitMapKind scatter, gather;
        unsigned format;
    };
    const Case cases[] = {
        {BitMapKind::Scatter, BitMapKind::Gather, 2},
        {BitMapKind::Scatter, BitMapKind::Gather, 3},
        {BitMapKind::EScatter, BitMapKind::EGather, 2},
        {BitMapKind::EScatter, BitMapKind::EGather, 3},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // The seed goes up with each case, so each one gets a different permutation.
        Permutation p = MakePermutation(c.gather, c.format, bytes, seed++);
        std::vector<uint8_t> device, back;
        ASSERT_EQ(Run(c.scatter, Lib::MapBody(c.format, bytes, p.scatter), original, device), 1);
        // Without this, a pair of maps that merely copied the data would also pass the round trip.
        EXPECT_NE(device, original);
        ASSERT_EQ(Run(c.gather, Lib::MapBody(c.format, bytes, p.gather), device, back), 1);
        EXPECT_EQ(back, original) << "format " << c.format;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
