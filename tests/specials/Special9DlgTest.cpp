// The PIC configuration word dialog's model: every setting of a variant encoded as gputils'
// device header defines its configuration symbols, the ID bytes, the load and store order
// and the refused entries.

#include "specials/Special9Dlg.h"
#include "FakeSpecialBytes.h"
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

namespace {

using S = PicSetting;

// The position in symbols is the item number given to PicSettingEncode, so the order has to follow
// the dialog's list.
struct SettingSymbols {
    PicSetting setting;
    std::vector<std::string> symbols; // item 0 first
    int word = 0;                     // 1: the second configuration word
};

// A header paired with the dialog variant that should encode it; settings may cover part of what
// the variant offers.
struct PartCase {
    const char* part;
    int variant;
    std::vector<SettingSymbols> settings;
};

// Item order differs between variants: item 0 of PowerUp is _PWRTE_OFF for p16c711 but _PWRTE_ON
// for p16c84. Copying a row from one part to another can therefore swap its meaning.
const std::vector<PartCase> kParts = {
    {"p16c711",
     0,
     {{S::Oscillator, {"_RC_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::Watchdog, {"_WDT_ON", "_WDT_OFF"}},
      {S::PowerUp, {"_PWRTE_OFF", "_PWRTE_ON"}},
      {S::BrownOut, {"_BODEN_ON", "_BODEN_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16c84",
     6,
     {{S::PowerUp, {"_PWRTE_ON", "_PWRTE_OFF"}}, {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16f84a",
     15,
     {{S::Oscillator, {"_RC_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::Watchdog, {"_WDT_ON", "_WDT_OFF"}},
      {S::PowerUp, {"_PWRTE_OFF", "_PWRTE_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16c622",
     1,
     {{S::BrownOut, {"_BODEN_ON", "_BODEN_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_75", "_CP_ALL"}}}},
    {"p16c621", 9, {{S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_ALL"}}}},
    {"p16f877",
     22,
     {{S::LowVoltage, {"_LVP_ON", "_LVP_OFF"}},
      {S::FlashWrite, {"_WRT_ON", "_WRT_OFF"}},
      {S::Debug, {"_DEBUG_OFF", "_DEBUG_ON"}},
      {S::DataEeProtect, {"_CPD_OFF", "_CPD_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_UPPER_256", "_CP_HALF", "_CP_ALL"}}}},
    {"p16f877a",
     27,
     {{S::BrownOut, {"_BOREN_ON", "_BOREN_OFF"}},
      {S::FlashWrite, {"_WRT_OFF", "_WRT_256", "_WRT_1FOURTH", "_WRT_HALF"}},
      {S::DataEeProtect, {"_CPD_OFF", "_CPD_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ALL"}}}},
    {"p16f628",
     19,
     {{S::Oscillator,
       {"_ER_OSC_CLKOUT", "_ER_OSC_NOCLKOUT", "_INTRC_OSC_CLKOUT", "_INTRC_OSC_NOCLKOUT",
        "_EXTCLK_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::MasterClear, {"_MCLRE_ON", "_MCLRE_OFF"}},
      {S::LowVoltage, {"_LVP_ON", "_LVP_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_75", "_CP_ALL"}}}},
    {"p16f88",
     31,
     {{S::Oscillator,
       {"_EXTRC_CLKOUT", "_EXTRC_IO", "_INTRC_CLKOUT", "_INTRC_IO", "_EXTCLK", "_HS_OSC", "_XT_OSC",
        "_LP_OSC"}},
      {S::FlashWrite, {"_WRT_OFF", "_WRT_256", "_WRT_2048", "_WRT_ALL"}},
      {S::CcpMux, {"_CCPMX_RB0", "_CCPMX_RB3"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ALL"}},
      {S::FailSafe, {"_FCMEN_ON", "_FCMEN_OFF"}, 1},
      {S::IntExt, {"_IESO_ON", "_IESO_OFF"}, 1}}},
};

// Both configuration words in one value, the first in the low half and the second in the high
// half, each with its 14 bits set.
constexpr uint32_t kErased = 0x3FFF3FFF;

} // namespace

// Each item written on an erased word gives the header's symbol, and the symbol's word shows
// that item again: one mapping both ways.
TEST(Special9Dlg, SettingsAgreeWithGputilsHeaders) {
    for (const PartCase& part : kParts) {
        const auto symbols = GputilsSymbols(part.part);
        const PicWordLayout& layout = GetPicWordLayout(part.variant);
        for (const SettingSymbols& s : part.settings) {
            // The sizes must agree before the loop, because its index serves both as the item and
            // as the symbol's position.
            ASSERT_EQ(layout.Of(s.setting).items.size(), s.symbols.size())
                << part.part << " " << PicSettingLabel(s.setting);
            for (size_t item = 0; item < s.symbols.size(); ++item) {
                SCOPED_TRACE(std::string(part.part) + " " + s.symbols[item]);
                ASSERT_TRUE(symbols.count(s.symbols[item]));
                const uint32_t shift = s.word ? 16 : 0;
                // Replaces the tested word and leaves the other erased, so a setting that spills
                // into the wrong word fails. With word 1, a symbol of 3FFBh gives 3FFB3FFFh. The
                // mask drops header bits above the 14 of a word.
                const uint32_t expected = (kErased & ~(0x3FFFu << shift)) |
                                          ((symbols.at(s.symbols[item]) & 0x3FFF) << shift);
                const uint32_t words =
                    PicSettingEncode(layout, s.setting, kErased, static_cast<int>(item));
                EXPECT_EQ(words, expected);
                // Decoding starts from the header's value and not from the encoder's result, so
                // two matching errors cannot cancel out.
                EXPECT_EQ(PicSettingItem(layout, s.setting, expected), static_cast<int>(item));
            }
        }
    }
}

// Wakeup Reset of variants 34 and 35 is bit 12 of the word.
TEST(Special9Dlg, WakeupResetIsWritten) {
    CSpecial9Dlg dlg(34);
    CFakeSpecialBytes ram;
    ASSERT_TRUE(dlg.Load(ram));
    EXPECT_EQ(dlg.Selection(S::WakeupReset), 0);
    dlg.Select(S::WakeupReset, 1);
    ASSERT_TRUE(dlg.Store(ram, false));
    // The word's high byte comes first, at 400Eh: FFFFh without bit 12 is EFFFh, and without bits
    // 15 and 14 it is 2FFFh.
    EXPECT_EQ(ram.At(0x400E), 0x2F); // bit 12 clear, bits 15-14 cleared by the store
    EXPECT_EQ(dlg.Selection(S::WakeupReset), 1);
}

// One to four hex digits are accepted in either case and padded on the left with zeros. A refused
// entry leaves the ID that was loaded, here FFFF from an erased file.
TEST(Special9Dlg, UserIdEntries) {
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
        CSpecial9Dlg dlg(6);
        CFakeSpecialBytes file;
        ASSERT_TRUE(dlg.Load(file));
        EXPECT_EQ(dlg.EditUserId(c.text), c.accepted);
        EXPECT_EQ(dlg.UserIdText(), c.idText);
    }
    CSpecial9Dlg dlg(6);
    CFakeSpecialBytes file;
    ASSERT_TRUE(dlg.Load(file));
    ASSERT_TRUE(dlg.EditUserId("abc"));
    ASSERT_TRUE(dlg.Store(file, false));
    // Each digit takes a two-byte word, 3Fh and then the digit under a high half of F; "abc" is
    // stored as the digits 0, A, B, C.
    const uint8_t expected[8] = {0x3F, 0xF0, 0x3F, 0xFA, 0x3F, 0xFB, 0x3F, 0xFC};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(file.At(0x4000 + i), expected[i]) << i;
}

TEST(Special9Dlg, StoreClearsUnusedBitsAndKeepsTheShownWord) {
    CSpecial9Dlg dlg(31);
    CFakeSpecialBytes file; // erased: every byte 0xFF
    ASSERT_TRUE(dlg.Load(file));
    EXPECT_EQ(dlg.WordText(), "FFFF/FFFF");
    ASSERT_TRUE(dlg.Store(file, false));
    // The store changes the first word in the dialog itself, while the text keeps the value that
    // was loaded. The second word is left at FFFFh, in the dialog as in the file.
    EXPECT_EQ(dlg.Word(), 0x3FFF);
    EXPECT_EQ(dlg.SecondWord(), 0xFFFF);
    EXPECT_EQ(dlg.WordText(), "FFFF/FFFF");
    EXPECT_EQ(file.At(0x400E), 0x3F);
    EXPECT_EQ(file.At(0x4011), 0xFF);

    // Variant 10 also clears bit 6 of the low byte at 400Fh, which the store of variant 31 left
    // set.
    CSpecial9Dlg clears6(10);
    ASSERT_TRUE(clears6.Load(file));
    ASSERT_TRUE(clears6.Store(file, false));
    EXPECT_EQ(file.At(0x400F) & 0x40, 0);
}

TEST(Special9Dlg, TransfersInOrderAndStopAtTheFirstFailure) {
    CSpecial9Dlg dlg(37);
    CFakeSpecialBytes ram;
    ram.bytes[0x400E] = 0x12;
    ASSERT_TRUE(dlg.Load(ram));
    ASSERT_TRUE(dlg.Store(ram, true));
    // Configuration words go out before the ID bytes, high byte first.
    const std::vector<uint32_t> ramOrder = {0x400E, 0x400F, 0x4010, 0x4011, 0x4000, 0x4001,
                                            0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007};
    EXPECT_EQ(ram.writes, ramOrder);

    CFakeSpecialBytes failing;
    failing.bytes[0x400E] = 0x34;
    failing.failAtTransfer = 9; // the second word's high byte
    ASSERT_FALSE(dlg.Load(failing));
    // The first word's high byte would read 34h had the failed load been taken over in part; 12h
    // is from the earlier load and FFh is the erased low byte.
    EXPECT_EQ(dlg.Word(), 0x12FF) << "a failed load leaves what was loaded before";

    // The fake's counter runs on across calls, so it is reset to make number 2 the store's third
    // transfer. Two writes are then recorded and none after the failure.
    failing.transfers = 0;
    failing.failAtTransfer = 2;
    EXPECT_FALSE(dlg.Store(failing, true));
    EXPECT_EQ(failing.writes.size(), 2u);
}

// Variant 12 repeats the protection over bits 4 to 13, the mask 3FF0h. Switching it on must clear
// all ten bits, and switching it off must set all ten again.
TEST(Special9Dlg, CodeProtectWritesEveryPlace) {
    CSpecial9Dlg dlg(12);
    CFakeSpecialBytes file;
    ASSERT_TRUE(dlg.Load(file));
    dlg.Select(S::CodeProtect, 1);
    EXPECT_EQ(dlg.Word() & 0x3FF0, 0);
    dlg.Select(S::CodeProtect, 0);
    EXPECT_EQ(dlg.Word() & 0x3FF0, 0x3FF0);

    CSpecial9Dlg v37(37);
    ASSERT_TRUE(v37.Load(file));
    // The setting's two bits lie in different words: the high one, 0, goes to the first word and
    // the low one, 1, to the second.
    v37.Select(S::BrownOut, 2); // "SBOD controls BOD": value 01 over W bit 6, W2 bit 6
    EXPECT_EQ(v37.Word() & 0x40, 0);
    EXPECT_EQ(v37.SecondWord() & 0x40, 0x40);
}

TEST(Special9Dlg, RowsByVariant) {
    // Rows do not count all settings: variant 0 has four, though five of its settings are checked
    // against the p16c711 header.
    EXPECT_EQ(GetPicWordLayout(0).rows.size(), 4u);
    // Variants without a layout, 5 and also 40, must give empty rows and an empty item list, so a
    // caller can ask for a setting without testing the variant first.
    EXPECT_TRUE(GetPicWordLayout(5).rows.empty());
    EXPECT_TRUE(GetPicWordLayout(5).Of(S::CodeProtect).items.empty());
    EXPECT_TRUE(GetPicWordLayout(40).rows.empty());
    EXPECT_TRUE(GetPicWordLayout(40).Of(S::CodeProtect).items.empty());
    EXPECT_EQ(GetPicWordLayout(31).rows.size(), 11u);
    EXPECT_TRUE(GetPicWordLayout(31).hasSecondWord);
    EXPECT_TRUE(GetPicWordLayout(22).dataEeProtectShown);
    EXPECT_FALSE(GetPicWordLayout(37).hasDataEeprom);
}
