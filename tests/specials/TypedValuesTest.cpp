// The value dialogs' entries and read-back texts.

#include "specials/TypedValues.h"

#include <gtest/gtest.h>

TEST(TypedValues, BlockProtection) {
    EXPECT_EQ(ValidateHighEnduranceBlock("15"), 15u);
    EXPECT_FALSE(ValidateHighEnduranceBlock("16"));
    // 10 and 6 add up to 16 and pass; one more makes 17 and is refused.
    EXPECT_TRUE(ValidateProtectBlocks("10", "6"));
    EXPECT_FALSE(ValidateProtectBlocks("10", "7"));
    EXPECT_FALSE(ValidateProtectBlocks("1x", "2"));
    EXPECT_FALSE(ValidateHighEnduranceBlock("12a"));
    EXPECT_FALSE(ValidateHighEnduranceBlock(""));
    EXPECT_EQ(ProtectedBlocksText(3, 0), "None");
    EXPECT_EQ(ProtectedBlocksText(3, 2), "3-5");
    // The high four bits of 0xF7 do not show in the text.
    EXPECT_EQ(HighEnduranceText(0xF7), "7");
}

TEST(TypedValues, ProtectRegister) {
    // Entries are read as hex without a prefix. For 8192 the entry 0x1000, which is 4096 or half
    // of it, still passes, and 0x1001 does not.
    EXPECT_EQ(ValidateLowestAddress("FF", 8192), 0xFFu);
    EXPECT_EQ(ValidateLowestAddress("1000", 8192), 0x1000u);
    EXPECT_FALSE(ValidateLowestAddress("1001", 8192));
    EXPECT_FALSE(ValidateLowestAddress("fg", 8192));
    // The two bytes join as 0x1234, and the text keeps 0x234 of it.
    EXPECT_EQ(LowestLockedText(0x12, 0x34, 8192), "234h");
}

// With a variant whose operation reads no state back, the read-back shows that nothing was
// read rather than four stale bytes.
TEST(TypedValues, Family23ShowsOnlyTheBytesRead) {
    const std::array<uint8_t, 4> state = {0x00, 0xFC, 0x0E, 0x80};
    EXPECT_EQ(Family23StateBytes(0), 3);
    EXPECT_EQ(Family23StateBytes(2), 4);
    EXPECT_EQ(Family23StateBytes(1), 0);
    // The second argument says how many leading bytes were read. A byte that was read as zero
    // shows as 00h, so it stays distinct from the "-" of one that was not.
    EXPECT_EQ(Family23StateTexts(state, 4),
              (std::array<std::string, 4>{"00h", "FCh", "0Eh", "80h"}));
    EXPECT_EQ(Family23StateTexts(state, 3), (std::array<std::string, 4>{"00h", "FCh", "0Eh", "-"}));
    EXPECT_EQ(Family23StateTexts(state, 0), (std::array<std::string, 4>{"-", "-", "-", "-"}));
}

TEST(TypedValues, St6OptionBytes) {
    // For 0x11 bytes 2 and 4 must be complements: 0x5A and 0xA5 add up to 0xFF. For 0x12 below,
    // bytes 1 and 2 are matched in the same way by 3 and 4.
    EXPECT_EQ(St6OptionState(0x11, {0, 0, 0x5A, 0, 0xA5}), "Programmed Correctly");
    EXPECT_EQ(St6OptionState(0x11, {0, 0, 0x5A, 0, 0x5A}), "Programmed Incorrectly");
    EXPECT_EQ(St6OptionState(0x11, {0, 0, 0, 0, 0}), "Not Programmed");
    EXPECT_EQ(St6OptionState(0x12, {0, 0x12, 0x34, 0xED, 0xCB}), "Programmed Correctly");
    EXPECT_EQ(St6OptionState(0x02, {0, 0x12, 0x34, 0xED, 0xCB}), "");
    EXPECT_EQ(St6EepromText(0x04), "(64 bytes)");
    EXPECT_EQ(St6EepromText(0x0C), "");
    EXPECT_EQ(St6OptionValueText(0x12, {0, 0x12, 0x34, 0, 0}), "1234h");
    EXPECT_EQ(St6OptionValueText(0x11, {0, 0x12, 0x34, 0, 0}), "34h");
}
