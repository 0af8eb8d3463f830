#include "devices/DeviceTables.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    uint8_t kind;
    int required;
    int proposed;
};

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, RequiredAndDefaultFormats) {
    const KindCase& c = GetParam();
    EXPECT_EQ(RequiredFormatOfKind(c.kind), c.required) << "kind 0x" << std::hex << +c.kind;
    EXPECT_EQ(DefaultFormatOfKind(c.kind), c.proposed) << "kind 0x" << std::hex << +c.kind;
}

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
