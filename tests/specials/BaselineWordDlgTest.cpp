// The 12-bit PIC configuration dialogs (PIC16C5x and PIC12C50x / 16C50x): settings against
// gputils' device headers, the user ID, the masked high byte and the transfer orders.

#include "specials/BaselineWordDlg.h"
#include "FakeSpecialBytes.h"
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct FieldSymbols {
    int id;
    std::vector<std::string> symbols; // item 0 first
};

struct PartCase {
    const char* part;
    std::function<std::unique_ptr<CBaselineWordDlg>()> make;
    std::vector<FieldSymbols> fields;
};

const uint32_t kSize = 0x400;

const std::vector<PartCase>& Parts() {
    static const std::vector<PartCase> parts = {
        {"p16c54",
         [] { return std::make_unique<CSpecial8Dlg>(0, kSize); },
         {{1012, {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"}},
          {1013, {"_WDT_OFF", "_WDT_ON"}},
          {1015, {"_CP_ON", "_CP_OFF"}}}},
        {"p16c54c",
         [] { return std::make_unique<CSpecial8Dlg>(1, kSize); },
         {{1015, {"_CP_ON", "_CP_OFF"}}}},
        {"p12c508a",
         [] { return std::make_unique<CSpecial10Dlg>(0, kSize); },
         {{1012, {"_ExtRC_OSC", "_IntRC_OSC", "_XT_OSC", "_LP_OSC"}},
          {1013, {"_WDT_ON", "_WDT_OFF"}},
          {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
          {1015, {"_CP_OFF", "_CP_ON"}}}},
        {"p16c505",
         [] { return std::make_unique<CSpecial10Dlg>(1, kSize); },
         {{1013, {"_WDT_ON", "_WDT_OFF"}},
          {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
          {1015, {"_CP_OFF", "_CP_ON"}}}},
        {"p16f505",
         [] { return std::make_unique<CSpecial10Dlg>(3, kSize); },
         {{1012,
           {"_ExtRC_OSC_CLKOUTEN", "_ExtRC_OSC_RB4EN", "_IntRC_OSC_CLKOUTEN", "_IntRC_OSC_RB4EN",
            "_EC_RB4EN", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
          {1013, {"_WDT_ON", "_WDT_OFF"}},
          {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
          {1015, {"_CP_OFF", "_CP_ON"}}}},
    };
    return parts;
}

// Loads an erased word (0x0FFF) and no ID.
std::unique_ptr<CBaselineWordDlg> Erased(const PartCase& part, CFakeSpecialBytes& file) {
    file.bytes[0x1FFE] = 0x0F;
    auto dlg = part.make();
    EXPECT_TRUE(dlg->Load(file, false));
    return dlg;
}

} // namespace

TEST(BaselineWordDlg, SettingsAgreeWithGputilsHeaders) {
    for (const PartCase& part : Parts()) {
        const auto symbols = GputilsSymbols(part.part);
        for (const FieldSymbols& f : part.fields)
            for (size_t item = 0; item < f.symbols.size(); ++item) {
                SCOPED_TRACE(std::string(part.part) + " " + f.symbols[item]);
                ASSERT_TRUE(symbols.count(f.symbols[item]));
                CFakeSpecialBytes file;
                auto dlg = Erased(part, file);
                dlg->Select(f.id, static_cast<int>(item));
                ASSERT_TRUE(dlg->Store(file, false));
                const uint32_t word = (file.At(0x1FFE) << 8) | file.At(0x1FFF);
                EXPECT_EQ(word, symbols.at(f.symbols[item]));
                auto back = part.make();
                ASSERT_TRUE(back->Load(file, false));
                EXPECT_EQ(back->Selection(f.id), static_cast<int>(item));
            }
    }
}

TEST(BaselineWordDlg, UserIdBytes) {
    CFakeSpecialBytes file;
    CSpecial8Dlg dlg(0, kSize);
    ASSERT_TRUE(dlg.Load(file, false));
    ASSERT_TRUE(dlg.EditUserId("12"));
    ASSERT_TRUE(dlg.Store(file, false));
    const uint8_t expected[8] = {0, 0, 0, 0, 0, 1, 0, 2};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(file.At(kSize + i), expected[i]) << i;
    EXPECT_EQ(dlg.UserIdText(), "0012");
    for (const char* refused : {"", "12345", "X1"}) {
        EXPECT_FALSE(dlg.EditUserId(refused)) << refused;
        EXPECT_EQ(dlg.UserIdText(), "0012");
    }
}

TEST(BaselineWordDlg, HighByteIsMaskedOnStore) {
    CFakeSpecialBytes file; // erased: high byte FF
    CSpecial10Dlg dlg(0, kSize);
    EXPECT_EQ(dlg.WordText(), "-");
    ASSERT_TRUE(dlg.Load(file, false));
    EXPECT_TRUE(file.writes.empty()) << "loading writes nothing back";
    EXPECT_EQ(dlg.WordText(), "FFFF");
    dlg.Select(1012, 3);
    ASSERT_TRUE(dlg.Store(file, false));
    EXPECT_EQ(dlg.WordText(), "FFFC") << "shown as it was before the masking";
    EXPECT_EQ(file.At(0x1FFE), 0x0F);
    CSpecial10Dlg again(0, kSize);
    ASSERT_TRUE(again.Load(file, false));
    EXPECT_EQ(again.WordText(), "0FFC");
}

TEST(BaselineWordDlg, VariantsAndSettingsKeepOtherBits) {
    CFakeSpecialBytes file;
    file.bytes[0x1FFE] = 0x0F;
    file.bytes[0x1FFF] = 0xF0; // oscillator LP, watchdog off
    CSpecial8Dlg dlg(1, kSize);
    ASSERT_TRUE(dlg.Load(file, false));
    dlg.Select(1012, 3);
    EXPECT_EQ(dlg.Word(), 0x0FF3) << "RC leaves the watchdog bit";
    dlg.Select(1015, 0);
    EXPECT_EQ(dlg.Word(), 0x0003);
    dlg.Select(1015, 1);
    EXPECT_EQ(dlg.Word(), 0x0FFB);

    CSpecial10Dlg noMasterClear(2, kSize);
    for (const BaselineField& f : noMasterClear.Fields())
        EXPECT_NE(f.id, 1129);
}

TEST(BaselineWordDlg, RamTransfersInOrderAndFailures) {
    CFakeSpecialBytes ram;
    ram.bytes[0x1FFF] = 0x12;
    CSpecial8Dlg dlg(0, kSize);
    ASSERT_TRUE(dlg.Load(ram, true));
    ASSERT_TRUE(dlg.Store(ram, true));
    ASSERT_EQ(ram.writes.size(), 10u);
    EXPECT_EQ(ram.writes[0], 0x1FFEu);
    EXPECT_EQ(ram.writes[1], 0x1FFFu);
    EXPECT_EQ(ram.writes[2], kSize);

    CFakeSpecialBytes failing;
    failing.bytes[0x1FFF] = 0x34;
    failing.failAtTransfer = 5;
    EXPECT_FALSE(dlg.Load(failing, true));
    EXPECT_EQ(dlg.Word() & 0xFF, 0x12) << "a failed load keeps the loaded word";
    failing.transfers = 0;
    failing.failAtTransfer = 1;
    EXPECT_FALSE(dlg.Store(failing, true));
    EXPECT_EQ(failing.writes.size(), 1u);
}
