#include "ReferenceChecks.h"

#include "FakeSpecialBytes.h"
#include "ReferenceFiles.h"
#include "specials/AvrFuseLayout.h"
#include "specials/BaselineWordDlg.h"
#include "specials/Pic17ConfigDlg.h"
#include "specials/Pic18Config.h"
#include "specials/PicConfigWord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using S = PicSetting;

struct SettingSymbols {
    PicSetting setting;
    std::vector<std::string> symbols; // item 0 first
    int word = 0;                     // 1: the second configuration word
};

struct PicWordCase {
    const char* part;
    std::vector<SettingSymbols> settings;
};

const std::vector<PicWordCase> kPicWordParts = {
    {"p16c711",
     {{S::Oscillator, {"_RC_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::Watchdog, {"_WDT_ON", "_WDT_OFF"}},
      {S::PowerUp, {"_PWRTE_OFF", "_PWRTE_ON"}},
      {S::BrownOut, {"_BODEN_ON", "_BODEN_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16c84",
     {{S::PowerUp, {"_PWRTE_ON", "_PWRTE_OFF"}}, {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16f84a",
     {{S::Oscillator, {"_RC_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::Watchdog, {"_WDT_ON", "_WDT_OFF"}},
      {S::PowerUp, {"_PWRTE_OFF", "_PWRTE_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ON"}}}},
    {"p16c622",
     {{S::BrownOut, {"_BODEN_ON", "_BODEN_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_75", "_CP_ALL"}}}},
    {"p16c621", {{S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_ALL"}}}},
    {"p16f877",
     {{S::LowVoltage, {"_LVP_ON", "_LVP_OFF"}},
      {S::FlashWrite, {"_WRT_ON", "_WRT_OFF"}},
      {S::Debug, {"_DEBUG_OFF", "_DEBUG_ON"}},
      {S::DataEeProtect, {"_CPD_OFF", "_CPD_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_UPPER_256", "_CP_HALF", "_CP_ALL"}}}},
    {"p16f877a",
     {{S::BrownOut, {"_BOREN_ON", "_BOREN_OFF"}},
      {S::FlashWrite, {"_WRT_OFF", "_WRT_256", "_WRT_1FOURTH", "_WRT_HALF"}},
      {S::DataEeProtect, {"_CPD_OFF", "_CPD_ON"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ALL"}}}},
    {"p16f628",
     {{S::Oscillator,
       {"_ER_OSC_CLKOUT", "_ER_OSC_NOCLKOUT", "_INTRC_OSC_CLKOUT", "_INTRC_OSC_NOCLKOUT",
        "_EXTCLK_OSC", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {S::MasterClear, {"_MCLRE_ON", "_MCLRE_OFF"}},
      {S::LowVoltage, {"_LVP_ON", "_LVP_OFF"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_50", "_CP_75", "_CP_ALL"}}}},
    {"p16f88",
     {{S::Oscillator,
       {"_EXTRC_CLKOUT", "_EXTRC_IO", "_INTRC_CLKOUT", "_INTRC_IO", "_EXTCLK", "_HS_OSC", "_XT_OSC",
        "_LP_OSC"}},
      {S::FlashWrite, {"_WRT_OFF", "_WRT_256", "_WRT_2048", "_WRT_ALL"}},
      {S::CcpMux, {"_CCPMX_RB0", "_CCPMX_RB3"}},
      {S::CodeProtect, {"_CP_OFF", "_CP_ALL"}},
      {S::FailSafe, {"_FCMEN_ON", "_FCMEN_OFF"}, 1},
      {S::IntExt, {"_IESO_ON", "_IESO_OFF"}, 1}}},
};

const PicWordCase* FindPicWord(const std::string& part) {
    for (const PicWordCase& c : kPicWordParts)
        if (c.part == part)
            return &c;
    return nullptr;
}

struct ControlSymbols {
    int id;                           // a list or a protection box
    const char* configSymbol;         // the byte's symbol, "_CONFIG1H"
    std::vector<std::string> symbols; // list: item 0 first; box: unchecked, checked
    std::vector<int> items = {};      // the items the symbols stand for, where not 0, 1, ...
};

struct Pic18Case {
    const char* part;
    std::vector<ControlSymbols> controls;
};

const std::vector<Pic18Case> kPic18Parts = {
    {"p18f452",
     {{1012,
       "_CONFIG1H",
       {"_RCIO_OSC_1H", "_HSPLL_OSC_1H", "_ECIO_OSC_1H", "_EC_OSC_1H", "_RC_OSC_1H", "_HS_OSC_1H",
        "_XT_OSC_1H", "_LP_OSC_1H"}},
      {1019, "_CONFIG1H", {"_OSCS_OFF_1H", "_OSCS_ON_1H"}},
      {1015, "_CONFIG2L", {"_PWRT_OFF_2L", "_PWRT_ON_2L"}},
      {1017, "_CONFIG2L", {"_BOR_ON_2L", "_BOR_OFF_2L"}},
      {1018, "_CONFIG2L", {"_BORV_20_2L", "_BORV_27_2L", "_BORV_42_2L", "_BORV_45_2L"}},
      {1013, "_CONFIG2H", {"_WDT_ON_2H", "_WDT_OFF_2H"}},
      {1014,
       "_CONFIG2H",
       {"_WDTPS_128_2H", "_WDTPS_64_2H", "_WDTPS_32_2H", "_WDTPS_16_2H", "_WDTPS_8_2H",
        "_WDTPS_4_2H", "_WDTPS_2_2H", "_WDTPS_1_2H"}},
      {1020, "_CONFIG3H", {"_CCP2MX_ON_3H", "_CCP2MX_OFF_3H"}},
      {1021, "_CONFIG4L", {"_STVR_ON_4L", "_STVR_OFF_4L"}},
      {1025, "_CONFIG4L", {"_LVP_ON_4L", "_LVP_OFF_4L"}},
      {1023, "_CONFIG4L", {"_DEBUG_OFF_4L", "_DEBUG_ON_4L"}},
      {1476, "_CONFIG5L", {"_CP0_OFF_5L", "_CP0_ON_5L"}},
      {1479, "_CONFIG5L", {"_CP3_OFF_5L", "_CP3_ON_5L"}},
      {1480, "_CONFIG5H", {"_CPB_OFF_5H", "_CPB_ON_5H"}},
      {1481, "_CONFIG5H", {"_CPD_OFF_5H", "_CPD_ON_5H"}},
      {1483, "_CONFIG6L", {"_WRT1_OFF_6L", "_WRT1_ON_6L"}},
      {1488, "_CONFIG6H", {"_WRTC_OFF_6H", "_WRTC_ON_6H"}},
      {1486, "_CONFIG6H", {"_WRTB_OFF_6H", "_WRTB_ON_6H"}},
      {1487, "_CONFIG6H", {"_WRTD_OFF_6H", "_WRTD_ON_6H"}},
      {1491, "_CONFIG7L", {"_EBTR2_OFF_7L", "_EBTR2_ON_7L"}},
      {1493, "_CONFIG7H", {"_EBTRB_OFF_7H", "_EBTRB_ON_7H"}}}},
    {"p18f4550",
     {{1030,
       "_CONFIG1L",
       {"_PLLDIV_12_1L", "_PLLDIV_10_1L", "_PLLDIV_6_1L", "_PLLDIV_5_1L", "_PLLDIV_4_1L",
        "_PLLDIV_3_1L", "_PLLDIV_2_1L", "_PLLDIV_1_1L"}},
      {1031,
       "_CONFIG1L",
       {"_CPUDIV_OSC4_PLL6_1L", "_CPUDIV_OSC3_PLL4_1L", "_CPUDIV_OSC2_PLL3_1L",
        "_CPUDIV_OSC1_PLL2_1L"}},
      {1029, "_CONFIG1L", {"_USBDIV_2_1L", "_USBDIV_1_1L"}},
      {1024, "_CONFIG1H", {"_FCMEN_ON_1H", "_FCMEN_OFF_1H"}},
      {1026, "_CONFIG1H", {"_IESO_ON_1H", "_IESO_OFF_1H"}},
      {1017, "_CONFIG2L", {"_BOR_ON_2L", "_BOR_ON_ACTIVE_2L", "_BOR_SOFT_2L", "_BOR_OFF_2L"}},
      {1018, "_CONFIG2L", {"_BORV_3_2L", "_BORV_2_2L", "_BORV_1_2L", "_BORV_0_2L"}},
      {1032, "_CONFIG2L", {"_VREGEN_ON_2L", "_VREGEN_OFF_2L"}},
      {1028, "_CONFIG3H", {"_PBADEN_ON_3H", "_PBADEN_OFF_3H"}},
      {1033, "_CONFIG3H", {"_LPT1OSC_ON_3H", "_LPT1OSC_OFF_3H"}},
      {1027, "_CONFIG3H", {"_MCLRE_ON_3H", "_MCLRE_OFF_3H"}},
      {1034, "_CONFIG4L", {"_XINST_ON_4L", "_XINST_OFF_4L"}},
      {1035, "_CONFIG4L", {"_ICPRT_ON_4L", "_ICPRT_OFF_4L"}},
      {1012,
       "_CONFIG1H",
       {"_FOSC_HSPLL_HS_1H", "_FOSC_HS_1H", "_FOSC_INTOSC_HS_1H", "_FOSC_INTOSC_XT_1H",
        "_FOSC_INTOSC_EC_1H", "_FOSC_INTOSCIO_EC_1H", "_FOSC_ECPLL_EC_1H", "_FOSC_ECPLLIO_EC_1H",
        "_FOSC_EC_EC_1H", "_FOSC_ECIO_EC_1H", "_FOSC_XTPLL_XT_1H", "_FOSC_XT_XT_1H"},
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15}}}},
};

struct FieldSymbols {
    int id;
    std::vector<std::string> symbols; // item 0 first
};

struct WordCase {
    const char* part;
    std::vector<FieldSymbols> fields;
};

// The 12-bit parts.
const std::vector<WordCase> kBaselineParts = {
    {"p16c54",
     {{1012, {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"}},
      {1013, {"_WDT_OFF", "_WDT_ON"}},
      {1015, {"_CP_ON", "_CP_OFF"}}}},
    {"p16c54c", {{1015, {"_CP_ON", "_CP_OFF"}}}},
    {"p12c508a",
     {{1012, {"_ExtRC_OSC", "_IntRC_OSC", "_XT_OSC", "_LP_OSC"}},
      {1013, {"_WDT_ON", "_WDT_OFF"}},
      {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
      {1015, {"_CP_OFF", "_CP_ON"}}}},
    {"p16c505",
     {{1013, {"_WDT_ON", "_WDT_OFF"}},
      {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
      {1015, {"_CP_OFF", "_CP_ON"}}}},
    {"p16f505",
     {{1012,
       {"_ExtRC_OSC_CLKOUTEN", "_ExtRC_OSC_RB4EN", "_IntRC_OSC_CLKOUTEN", "_IntRC_OSC_RB4EN",
        "_EC_RB4EN", "_HS_OSC", "_XT_OSC", "_LP_OSC"}},
      {1013, {"_WDT_ON", "_WDT_OFF"}},
      {1129, {"_MCLRE_ON", "_MCLRE_OFF"}},
      {1015, {"_CP_OFF", "_CP_ON"}}}},
};

// The PIC17 parts.
const std::vector<WordCase> kPic17Parts = {
    {"p17c42",
     {{1012, {"_EC_OSC", "_XT_OSC", "_RC_OSC", "_LF_OSC"}},
      {1013, {"_WDT_1", "_WDT_256", "_WDT_64", "_WDT_OFF"}},
      {1498, {"_MP_MODE", "_MC_MODE", "_XMC_MODE", "_PMC_MODE"}}}},
    {"p17c44", {{1498, {"_MP_MODE", "_MC_MODE", "_XMC_MODE", "_PMC_MODE"}}}},
    {"p17c756a", {{1016, {"_BODEN_ON", "_BODEN_OFF"}}}},
};

const WordCase* FindWord(const std::vector<WordCase>& cases, const std::string& part) {
    for (const WordCase& c : cases)
        if (c.part == part)
            return &c;
    return nullptr;
}

int AvrFuseCount(const std::string& part) {
    if (AvrdudeMemorySize(part, "fuse") == 1)
        return 1;
    int count = 0;
    for (const char* fuse : {"lfuse", "hfuse", "efuse"})
        count += AvrdudeMemorySize(part, fuse) == 1;
    return count;
}

constexpr uint32_t kErased = 0x3FFF3FFF;
constexpr uint32_t kBaselineSize = 0x400;

} // namespace

void ExpectPicWordMatches(const std::string& part, int variant) {
    const PicWordCase* c = FindPicWord(part);
    ASSERT_NE(c, nullptr) << "no reference case for " << part;
    const auto symbols = GputilsSymbols(part);
    const PicWordLayout& layout = GetPicWordLayout(variant);
    for (const SettingSymbols& s : c->settings) {
        ASSERT_EQ(layout.Of(s.setting).items.size(), s.symbols.size())
            << part << " variant " << variant << " " << PicSettingLabel(s.setting);
        for (size_t item = 0; item < s.symbols.size(); ++item) {
            SCOPED_TRACE(part + " variant " + std::to_string(variant) + " " + s.symbols[item]);
            ASSERT_TRUE(symbols.count(s.symbols[item]));
            const uint32_t shift = s.word ? 16 : 0;
            const uint32_t expected =
                (kErased & ~(0x3FFFu << shift)) | ((symbols.at(s.symbols[item]) & 0x3FFF) << shift);
            EXPECT_EQ(PicSettingEncode(layout, s.setting, kErased, static_cast<int>(item)),
                      expected);
            EXPECT_EQ(PicSettingItem(layout, s.setting, expected), static_cast<int>(item));
        }
    }
}

void ExpectPic18Matches(const std::string& part, int variant) {
    auto it = std::find_if(kPic18Parts.begin(), kPic18Parts.end(),
                           [&](const Pic18Case& c) { return c.part == part; });
    ASSERT_NE(it, kPic18Parts.end()) << "no reference case for " << part;
    const auto symbols = GputilsSymbols(part);
    for (const ControlSymbols& c : it->controls) {
        const bool box = FindPic18Box(c.id) != nullptr;
        if (!box && c.items.empty()) {
            ASSERT_EQ(Pic18Items(c.id, variant).size(), c.symbols.size()) << c.id;
        }
        for (size_t i = 0; i < c.symbols.size(); ++i) {
            SCOPED_TRACE(part + " variant " + std::to_string(variant) + " " + c.symbols[i]);
            ASSERT_TRUE(symbols.count(c.symbols[i]) && symbols.count(c.configSymbol));
            const int item = c.items.empty() ? static_cast<int>(i) : c.items[i];
            CPic18Config dlg(variant);
            if (box)
                dlg.Check(c.id, item == 1);
            else
                dlg.Select(c.id, item);
            CFakeSpecialBytes file;
            ASSERT_TRUE(dlg.Write(file, false));
            // The buffer holds each word high byte first: device byte A at A XOR 1.
            const uint32_t stored = symbols.at(c.configSymbol) ^ 1u;
            EXPECT_EQ(file.At(stored), symbols.at(c.symbols[i]));

            CPic18Config back(variant);
            ASSERT_TRUE(back.Read(file));
            if (box) {
                EXPECT_EQ(back.IsChecked(c.id), item == 1);
            } else if (c.items.empty()) {
                EXPECT_EQ(back.Selection(c.id), item);
            }
        }
    }
}

void ExpectBaselineMatches(const std::string& part, int family, int variant) {
    const WordCase* c = FindWord(kBaselineParts, part);
    ASSERT_NE(c, nullptr) << "no reference case for " << part;
    const auto symbols = GputilsSymbols(part);
    auto make = [&]() -> std::unique_ptr<CBaselineWordDlg> {
        if (family == 8)
            return std::make_unique<CSpecial8Dlg>(variant, kBaselineSize);
        return std::make_unique<CSpecial10Dlg>(variant, kBaselineSize);
    };
    for (const FieldSymbols& f : c->fields)
        for (size_t item = 0; item < f.symbols.size(); ++item) {
            SCOPED_TRACE(part + " variant " + std::to_string(variant) + " " + f.symbols[item]);
            ASSERT_TRUE(symbols.count(f.symbols[item]));
            CFakeSpecialBytes file;
            file.bytes[CBaselineWordDlg::kHighAddress] = 0x0F; // erased: 0x0FFF
            auto dlg = make();
            ASSERT_TRUE(dlg->Load(file, false));
            dlg->Select(f.id, static_cast<int>(item));
            ASSERT_TRUE(dlg->Store(file, false));
            const uint32_t word = (file.At(CBaselineWordDlg::kHighAddress) << 8) |
                                  file.At(CBaselineWordDlg::kLowAddress);
            EXPECT_EQ(word, symbols.at(f.symbols[item]));
            auto back = make();
            ASSERT_TRUE(back->Load(file, false));
            EXPECT_EQ(back->Selection(f.id), static_cast<int>(item));
        }
}

void ExpectPic17Matches(const std::string& part, int variant) {
    const WordCase* c = FindWord(kPic17Parts, part);
    ASSERT_NE(c, nullptr) << "no reference case for " << part;
    const auto symbols = GputilsSymbols(part);
    for (const FieldSymbols& f : c->fields)
        for (size_t item = 0; item < f.symbols.size(); ++item) {
            SCOPED_TRACE(part + " variant " + std::to_string(variant) + " " + f.symbols[item]);
            ASSERT_TRUE(symbols.count(f.symbols[item]));
            CFakeSpecialBytes file;
            CSpecial25Dlg dlg(variant);
            ASSERT_TRUE(dlg.Read(file));
            dlg.Select(f.id, static_cast<int>(item));
            ASSERT_TRUE(dlg.Write(file));
            EXPECT_EQ((file.At(CSpecial25Dlg::kAddress) << 8) |
                          file.At(CSpecial25Dlg::kAddress + 1),
                      symbols.at(f.symbols[item]));
            CSpecial25Dlg back(variant);
            ASSERT_TRUE(back.Read(file));
            EXPECT_EQ(back.Selection(f.id), static_cast<int>(item));
        }
}

void ExpectAvrFuseMatches(const std::string& part, int variant) {
    SCOPED_TRACE(part + " variant " + std::to_string(variant));
    const auto layout = GetAvrFuseLayout(variant);
    ASSERT_TRUE(layout);
    const int eeprom = std::max(0, AvrdudeMemorySize(part, "eeprom"));
    EXPECT_EQ(layout->fuseOffset, static_cast<uint32_t>(eeprom));
    EXPECT_EQ(layout->dataEeprom, eeprom > 0);
    EXPECT_EQ(layout->fuseCount, AvrFuseCount(part));
    EXPECT_EQ(AvrdudeMemorySize(part, "lock"), 1);
    EXPECT_EQ(layout->lockOffset, layout->fuseOffset + layout->fuseCount);
    if (layout->calibrationWidth) {
        EXPECT_GT(AvrdudeMemorySize(part, "calibration"), 0);
        EXPECT_EQ(layout->calibrationOffset, layout->lockOffset + 1);
        // The address of a calibration byte in the program memory needs three bytes only
        // beyond 64K.
        EXPECT_EQ(layout->calibrationWidth, AvrdudeMemorySize(part, "flash") > 0x10000 ? 3 : 2);
    }
}

void ExpectFamily28Matches(const std::string& part, int variant) {
    EXPECT_EQ(Family28EepromSize(variant), static_cast<uint32_t>(AvrdudeMemorySize(part, "eeprom")))
        << part << " variant " << variant;
}
