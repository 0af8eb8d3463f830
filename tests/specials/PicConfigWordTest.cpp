// The PIC configuration word dialog's model: every setting of a variant encoded as gputils'
// device header defines its configuration symbols, the ID bytes, the load and store order
// and the refused entries.

#include "specials/PicConfigWord.h"
#include "FakeSpecialBytes.h"
#include "ReferenceChecks.h"

#include <gtest/gtest.h>

namespace {

using S = PicSetting;

} // namespace

// Each item written on an erased word gives the header's symbol, and the symbol's word shows
// that item again: one mapping both ways.
TEST(PicConfigWord, SettingsAgreeWithGputilsHeaders) {
    const std::pair<const char*, int> parts[] = {{"p16c711", 0},   {"p16c84", 6},   {"p16f84a", 15},
                                                 {"p16c622", 1},   {"p16c621", 9},  {"p16f877", 22},
                                                 {"p16f877a", 27}, {"p16f628", 19}, {"p16f88", 31}};
    for (const auto& [part, variant] : parts)
        ExpectPicWordMatches(part, variant);
}

// Wakeup Reset of variants 34 and 35 is bit 12 of the word.
TEST(PicConfigWord, WakeupResetIsWritten) {
    CPicConfigWord dlg(34);
    CFakeSpecialBytes ram;
    ASSERT_TRUE(dlg.Load(ram));
    EXPECT_EQ(dlg.Selection(S::WakeupReset), 0);
    dlg.Select(S::WakeupReset, 1);
    ASSERT_TRUE(dlg.Store(ram, false));
    EXPECT_EQ(ram.At(0x400E), 0x2F); // bit 12 clear, bits 15-14 cleared by the store
    EXPECT_EQ(dlg.Selection(S::WakeupReset), 1);
}

TEST(PicConfigWord, UserIdEntries) {
    struct Case {
        const char* text;
        bool accepted;
        const char* idText;
    };
    const Case cases[] = {
        {"abc", true, "0ABC"},    {"12", true, "0012"},  {"", false, "FFFF"},
        {"12345", false, "FFFF"}, {"1G", false, "FFFF"}, {"ffff", true, "FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPicConfigWord dlg(6);
        CFakeSpecialBytes file;
        ASSERT_TRUE(dlg.Load(file));
        EXPECT_EQ(dlg.EditUserId(c.text), c.accepted);
        EXPECT_EQ(dlg.UserIdText(), c.idText);
    }
    CPicConfigWord dlg(6);
    CFakeSpecialBytes file;
    ASSERT_TRUE(dlg.Load(file));
    ASSERT_TRUE(dlg.EditUserId("abc"));
    ASSERT_TRUE(dlg.Store(file, false));
    const uint8_t expected[8] = {0x3F, 0xF0, 0x3F, 0xFA, 0x3F, 0xFB, 0x3F, 0xFC};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(file.At(0x4000 + i), expected[i]) << i;
}

TEST(PicConfigWord, StoreClearsUnusedBitsAndKeepsTheShownWord) {
    CPicConfigWord dlg(31);
    CFakeSpecialBytes file; // erased: every byte 0xFF
    ASSERT_TRUE(dlg.Load(file));
    EXPECT_EQ(dlg.WordText(), "FFFF/FFFF");
    ASSERT_TRUE(dlg.Store(file, false));
    EXPECT_EQ(dlg.Word(), 0x3FFF);
    EXPECT_EQ(dlg.SecondWord(), 0xFFFF);
    EXPECT_EQ(dlg.WordText(), "FFFF/FFFF");
    EXPECT_EQ(file.At(0x400E), 0x3F);
    EXPECT_EQ(file.At(0x4011), 0xFF);

    CPicConfigWord clears6(10);
    ASSERT_TRUE(clears6.Load(file));
    ASSERT_TRUE(clears6.Store(file, false));
    EXPECT_EQ(file.At(0x400F) & 0x40, 0);
}

TEST(PicConfigWord, TransfersInOrderAndStopAtTheFirstFailure) {
    CPicConfigWord dlg(37);
    CFakeSpecialBytes ram;
    ram.bytes[0x400E] = 0x12;
    ASSERT_TRUE(dlg.Load(ram));
    ASSERT_TRUE(dlg.Store(ram, true));
    const std::vector<uint32_t> ramOrder = {0x400E, 0x400F, 0x4010, 0x4011, 0x4000, 0x4001,
                                            0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007};
    EXPECT_EQ(ram.writes, ramOrder);

    CFakeSpecialBytes failing;
    failing.bytes[0x400E] = 0x34;
    failing.failAtTransfer = 9; // the second word's high byte
    ASSERT_FALSE(dlg.Load(failing));
    EXPECT_EQ(dlg.Word(), 0x12FF) << "a failed load leaves what was loaded before";

    failing.transfers = 0;
    failing.failAtTransfer = 2;
    EXPECT_FALSE(dlg.Store(failing, true));
    EXPECT_EQ(failing.writes.size(), 2u);
}

TEST(PicConfigWord, CodeProtectWritesEveryPlace) {
    CPicConfigWord dlg(12);
    CFakeSpecialBytes file;
    ASSERT_TRUE(dlg.Load(file));
    dlg.Select(S::CodeProtect, 1);
    EXPECT_EQ(dlg.Word() & 0x3FF0, 0);
    dlg.Select(S::CodeProtect, 0);
    EXPECT_EQ(dlg.Word() & 0x3FF0, 0x3FF0);

    CPicConfigWord v37(37);
    ASSERT_TRUE(v37.Load(file));
    v37.Select(S::BrownOut, 2); // "SBOD controls BOD": value 01 over W bit 6, W2 bit 6
    EXPECT_EQ(v37.Word() & 0x40, 0);
    EXPECT_EQ(v37.SecondWord() & 0x40, 0x40);
}

TEST(PicConfigWord, RowsByVariant) {
    EXPECT_EQ(GetPicWordLayout(0).rows.size(), 4u);
    EXPECT_TRUE(GetPicWordLayout(5).rows.empty());
    EXPECT_TRUE(GetPicWordLayout(5).Of(S::CodeProtect).items.empty());
    EXPECT_TRUE(GetPicWordLayout(40).rows.empty());
    EXPECT_TRUE(GetPicWordLayout(40).Of(S::CodeProtect).items.empty());
    EXPECT_EQ(GetPicWordLayout(31).rows.size(), 11u);
    EXPECT_TRUE(GetPicWordLayout(31).hasSecondWord);
    EXPECT_TRUE(GetPicWordLayout(22).dataEeProtectShown);
    EXPECT_FALSE(GetPicWordLayout(37).hasDataEeprom);
}
