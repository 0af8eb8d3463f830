/*
 * Checks the lookup tables and small functions that give meaning to the codes in a device record:
 * file kinds, data masks, model bits, manufacturers, categories and packages. Expected values are
 * written out as literals, so an entry changed or moved in a table fails here. Besides valid
 * codes, the tests try unknown and out-of-range ones, for which several lookups have a defined
 * fallback.
 */
#include "devices/DeviceTables.h"
#include "platform/ProgrammerFamilies.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct KindCase {
    uint8_t kind;
    int required;
    int proposed;
};

// The cast matters: a uint8_t sent to a stream prints as a character, not as a number. The unary
// plus in the test below does the same job.
void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind 0x" << std::hex << int(c.kind); }

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, RequiredAndDefaultFormats) {
    const KindCase& c = GetParam();
    EXPECT_EQ(RequiredFormatOfKind(c.kind), c.required) << "kind 0x" << std::hex << +c.kind;
    EXPECT_EQ(DefaultFormatOfKind(c.kind), c.proposed) << "kind 0x" << std::hex << +c.kind;
}

// For most kinds bit 0x80 decides whether the format is required: 0x02 requires format 3 and
// proposes 6, while 0x82 requires 6. Kinds 0x0C to 0x0F, 0x14 and 0x15 require their own format
// even without the bit. Kinds with no format of their own, such as 0x10, 0x7F and 0xFF, give 3 for
// both, with or without the bit.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileKindTest,
    ::testing::Values(KindCase{0x00, 3, 3}, KindCase{0x01, 3, 4}, KindCase{0x81, 4, 4},
                      KindCase{0x02, 3, 6}, KindCase{0x82, 6, 6}, KindCase{0x83, 7, 7},
                      KindCase{0x84, 11, 11}, KindCase{0x85, 12, 12}, KindCase{0x86, 13, 13},
                      KindCase{0x87, 14, 14}, KindCase{0x88, 15, 15}, KindCase{0x89, 16, 16},
                      KindCase{0x8A, 17, 17}, KindCase{0x0B, 3, 18}, KindCase{0x8B, 18, 18},
                      KindCase{0x0C, 19, 19}, KindCase{0x8C, 19, 19}, KindCase{0x0D, 23, 23},
                      KindCase{0x8D, 23, 23}, KindCase{0x0E, 22, 22}, KindCase{0x0F, 21, 21},
                      KindCase{0x10, 3, 3}, KindCase{0x90, 3, 3}, KindCase{0x11, 3, 8},
                      KindCase{0x91, 8, 8}, KindCase{0x12, 3, 3}, KindCase{0x14, 26, 26},
                      KindCase{0x94, 26, 26}, KindCase{0x15, 5, 5}, KindCase{0x16, 3, 3},
                      KindCase{0x7F, 3, 3}, KindCase{0xFF, 3, 3}));

} // namespace

namespace {

TEST(DeviceTablesTest, DataMaskByLowByteOfTheCode) {
    struct Case {
        uint16_t code;
        uint16_t mask;
    };
    // Only the low byte counts: 0x0102 gives the mask of code 2, and 0x0300 that of code 0, which
    // is empty. Low bytes without a mask of their own, such as 5 and 0xFF, give all 16 bits.
    const Case cases[] = {{0, 0x0000},      {1, 0xFFFF},     {2, 0x0FFF},    {3, 0x3FFF},
                          {4, 0x01FF},      {5, 0xFFFF},     {0xFF, 0xFFFF}, {0x0102, 0x0FFF},
                          {0x0300, 0x0000}, {0x0104, 0x01FF}};
    for (const Case& c : cases)
        EXPECT_EQ(DataMaskOfCode(c.code), c.mask) << "code 0x" << std::hex << c.code;
}

TEST(DeviceTablesTest, ModelSupportBitOfEachModel) {
    // Indexed by model number. Models 4 and 5 share a bit, as do 7 and 9, so a bit does not
    // identify one model.
    const uint32_t bits[] = {0,     0x20000, 0x40,  0x400,  0x2000,  0x2000,  0x40000,
                             0x800, 0x4000,  0x800, 0x8000, 0x10000, 0x80000, 0x800000};
    for (int model = 0; model < static_cast<int>(std::size(bits)); ++model)
        EXPECT_EQ(ModelSupportBit(model), bits[model]) << "model " << model;
    // The first number past the last model, and a negative one, give no bits instead of reading
    // outside the table.
    EXPECT_EQ(ModelSupportBit(static_cast<int>(ProgrammerModels().size())), 0u);
    EXPECT_EQ(ModelSupportBit(-1), 0u);
}

TEST(DeviceTablesTest, ManufacturerFilterListHoldsEveryCodeButGenericOnce) {
    auto table = ManufacturerTable();
    ASSERT_EQ(table.size(), 76u);
    EXPECT_EQ(table.front(), 0);
    EXPECT_EQ(table[1], 53);
    EXPECT_EQ(table.back(), 37);
    std::vector<int> seen(kManufacturerCount, 0);
    for (int code : table) {
        // Ends the test on a bad code before it is used as an index into seen.
        ASSERT_TRUE(IsManufacturerCode(code)) << code;
        ++seen[code];
    }
    // With 76 entries, each code occurring once and the generic one absent, the codes run from 0
    // to 76.
    for (int code = 0; code < kManufacturerCount; ++code)
        EXPECT_EQ(seen[code], code == kGenericManufacturer ? 0 : 1) << code;
}

TEST(DeviceTablesTest, ManufacturerNamesComeFromTheStringTable) {
    struct Case {
        int code;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {{0, "All Manufacturers", "ALL"},
                          {1, "Advanced Micro Devices", "AMD"},
                          {42, "Generic", "GENER"},
                          {53, "Altera Corporation", "ALTER"},
                          {76, "Spansion", "SPANS"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ManufacturerLongName(c.code), c.longName);
        EXPECT_EQ(ManufacturerShortName(c.code), c.shortName);
    }
    // Starts at 1 because code 0 stands for all manufacturers and is checked above.
    for (int code = 1; code < kManufacturerCount; ++code)
        EXPECT_FALSE(ManufacturerShortName(code).empty()) << code;
}

TEST(DeviceTablesTest, CategoryAndPackageTablesHaveTheirNames) {
    ASSERT_EQ(CategoryTable().size(), 40u);
    for (int code : CategoryTable())
        EXPECT_FALSE(CategoryName(code).empty()) << code;
    EXPECT_EQ(CategoryName(145), "EPROM - Parallel");
    ASSERT_EQ(PackageCodes().size(), 61u);
    for (int code : PackageCodes())
        EXPECT_FALSE(PackageName(code).empty()) << code;
    // The table has one entry fewer than PackageCodes and leaves out 160, which the group filter
    // test uses as the filter for a whole group.
    ASSERT_EQ(PackageTable().size(), 60u);
    for (int code : PackageTable()) {
        EXPECT_TRUE(IsPackageCode(code)) << code;
        EXPECT_NE(code, 160);
    }
    EXPECT_EQ(PackageName(161), "JTAG/ISP");
    EXPECT_FALSE(IsPackageCode(20));
    EXPECT_FALSE(IsCategoryCode(1));
}

TEST(DeviceTablesTest, GroupFiltersPassTheirMembers) {
    struct Case {
        int filter;
        int code;
        bool passes;
    };
    // Filter 0 passes everything. A filter whose low four bits are zero passes the codes with the
    // same high four bits: 144 is 0x90, so it passes 145 and 159 (0x9F) but not 160 (0xA0). Other
    // filters need an exact match, so 145 does not pass its own group code 144.
    const Case cases[] = {{0, 145, true},    {144, 144, true}, {144, 145, true},  {144, 159, true},
                          {144, 160, false}, {145, 145, true}, {145, 146, false}, {145, 144, false},
                          {16, 18, true},    {32, 18, false},  {161, 161, true},  {160, 161, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GroupFilterPasses(c.filter, c.code), c.passes)
            << "filter " << c.filter << " code " << c.code;
}

} // namespace
