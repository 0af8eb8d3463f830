/*
 * Tests the checksum that a stored recipe describes: an initial sum plus blocks of rows and bytes,
 * each with its own mask. Every test writes the recipe to a library file and finds it again before
 * using it. They pin down which data bytes a block covers, how a byte is widened before masking,
 * and what happens when recipe or data are too short.
 */
#include "devices/ChecksumRecipe.h"
#include "tests/devices/XformTestFiles.h"

namespace {

using Lib = CTransformFileWriter;

class ChecksumRecipeTest : public XformFilesTest {
protected:
    // The sum is passed by reference, so a caller can preset it and see whether a failed
    // calculation left it alone.
    int Calc(const std::vector<uint8_t>& body, const std::vector<uint8_t>& data, uint16_t& sum) {
        WriteLibrary({{2, {{XF_CHECKSUM, body}}}}, 2);
        CXformRecord record;
        EXPECT_EQ(CTransformLibrary::FindTransform(2, XF_CHECKSUM, record), XformLookup::Found);
        return CChecksumRecipe::Calc(record, data.data(), data.size(), sum);
    }
};

TEST_F(ChecksumRecipeTest, BytesCountSignedUnderTheMask) {
    // The first block starts at byte 18. The 0x77 bytes before it would change the sum if they
    // were counted.
    std::vector<uint8_t> data(20, 0x77);
    data[18] = 0x80;
    data[19] = 0x01;
    struct Case {
        uint16_t mask;
        uint16_t sum;
    };
    // 0x80 is widened with its sign to 0xFF80. Under 0x00FF it adds 0x80, so 0x1234 + 0x80 + 0x01
    // = 0x12B5; under 0xFFFF the total is 0x111B5, cut to 0x11B5.
    const Case cases[] = {{0x00FF, 0x12B5}, {0xFFFF, 0x11B5}, {0x0000, 0x1234}};
    for (const Case& c : cases) {
        uint16_t sum = 0;
        EXPECT_EQ(Calc(Lib::RecipeBody(0x1234, {{1, 2, c.mask}}), data, sum), 1);
        EXPECT_EQ(sum, c.sum) << std::hex << c.mask;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ChecksumRecipeTest, BlocksFollowEighteenBytesApart) {
    // Block 1: bytes 18..23 (2 rows x 3); block 2 starts 18 bytes after 24: bytes 42..43.
    std::vector<uint8_t> data(44, 0x40);
    for (int i = 18; i < 24; ++i)
        data[i] = static_cast<uint8_t>(i);
    // These are the last two of 44 bytes, so the block ends exactly at the end of the data, which
    // is still allowed.
    data[42] = 0x02;
    data[43] = 0x03;
    uint16_t sum = 0;
    EXPECT_EQ(Calc(Lib::RecipeBody(0x10000, {{2, 3, 0xFF}, {1, 2, 0xFF}}), data, sum), 1);
    EXPECT_EQ(sum, 18 + 19 + 20 + 21 + 22 + 23 + 2 + 3); // the initial sum's bit 16 is cut
}

TEST_F(ChecksumRecipeTest, RecipesThatCannotBeApplied) {
    std::vector<uint8_t> data(20, 0);
    auto cut = Lib::RecipeBody(0, {{1, 2, 0xFF}});
    cut.resize(cut.size() - 5);
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        const char* message;
    };
    // An unreadable recipe and a readable one that needs more data give different messages. One
    // row of three bytes from 18 needs 21 bytes, and there are 20. The huge block's size,
    // 0xFFFE0001, does not fit a signed 32-bit integer and must not wrap into a small one.
    const Case cases[] = {
        {"no blocks", Lib::RecipeBody(0x1234, {}), "incorrect version"},
        {"block cut short", cut, "incorrect version"},
        {"runs past the data", Lib::RecipeBody(0, {{1, 3, 0xFF}}),
         "File invalid for this device type"},
        {"huge block", Lib::RecipeBody(0, {{0xFFFF, 0xFFFF, 0xFF}}),
         "File invalid for this device type"},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        uint16_t sum = 0xABCD;
        EXPECT_EQ(Calc(c.body, data, sum), 0) << c.what;
        EXPECT_EQ(sum, 0xABCD) << c.what;
        ASSERT_EQ(ui.Errors().size(), 1u) << c.what;
        EXPECT_NE(ui.Errors()[0].find(c.message), std::string::npos) << c.what;
    }
}

TEST_F(ChecksumRecipeTest, InitialSum) {
    WriteLibrary({{2, {{XF_CHECKSUM, Lib::RecipeBody(0xCAFE1234, {{1, 1, 0xFF}})}}}}, 2);
    CXformRecord record;
    ASSERT_EQ(CTransformLibrary::FindTransform(2, XF_CHECKSUM, record), XformLookup::Found);
    // ReadInit hands out all 32 bits, whereas Calc returns a sum cut to 16.
    uint32_t init = 0;
    EXPECT_EQ(CChecksumRecipe::ReadInit(record, init), 1);
    EXPECT_EQ(init, 0xCAFE1234u);
}

} // namespace
