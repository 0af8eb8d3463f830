/*
 * Builds, for each device variant, the table that ties dialog rows to bits of the configuration
 * words. Build picks the visible rows from a fixed table, then fills in all sixteen settings
 * whether or not the variant shows them, so two settings may name the same bit as long as no
 * variant shows both. GetPicWordLayout builds a layout at its first request and keeps it for later
 * calls. Reading and changing a setting then work only from the stored bit places and list values.
 */
#include "specials/PicWordLayout.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <mutex>

namespace {

using S = PicSetting;
// Added to a bit number of the second word to get its place in the combined value: bit 6 there is
// kW2 + 6 = 22.
constexpr int kW2 = 16; // the second word's bits

bool In(int v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
bool Between(int v, int low, int high) { return v >= low && v <= high; }

const std::vector<std::string> kEnableDisable = {"Enable", "Disable"};

// Variants that share the same rows and flags; Build copies the flags to hasDataEeprom and
// dataEeProtectShown.
struct RowSet {
    std::vector<int> variants;
    std::vector<S> rows;
    bool dataEeprom;
    bool dataEeProtect;
};

// Each variant from 0 to 37 stands in exactly one set; if one were listed twice, the later set
// would win in Build. Variants 5, 7 and 12 have no rows. Code protection and data EE protection
// are not listed as rows here; the latter has its own flag.
const std::vector<RowSet>& RowTable() {
    static const std::vector<RowSet> table = {
        {{0, 1, 8, 9, 24}, {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut}, false, false},
        {{2, 10, 11, 3, 4, 25}, {S::Oscillator, S::Watchdog, S::PowerUp}, false, false},
        {{5, 7}, {}, false, false},
        {{6, 15}, {S::Oscillator, S::Watchdog, S::PowerUp}, true, false},
        {{12}, {}, true, false},
        {{13, 22, 23, 26, 27},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut, S::LowVoltage, S::FlashWrite,
          S::Debug},
         true,
         true},
        {{14}, {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut, S::Parity}, false, false},
        {{16, 17}, {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear}, false, false},
        {{18, 19, 29, 30},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut, S::LowVoltage, S::MasterClear},
         true,
         true},
        {{20},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut, S::MasterClear, S::BrownOutVoltage},
         false,
         false},
        {{21},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::BrownOut, S::BrownOutVoltage},
         false,
         false},
        {{28}, {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut}, true, true},
        {{31},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut, S::LowVoltage,
          S::FlashWrite, S::Debug, S::CcpMux, S::FailSafe, S::IntExt},
         true,
         true},
        {{32, 33},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut, S::LowVoltage,
          S::FlashWrite, S::Debug, S::CcpMux},
         true,
         true},
        {{34, 35},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut, S::IntExt,
          S::FailSafe, S::WakeupReset},
         true,
         true},
        {{36},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut, S::IntExt,
          S::FailSafe},
         true,
         true},
        {{37},
         {S::Oscillator, S::Watchdog, S::PowerUp, S::MasterClear, S::BrownOut, S::BrownOutVoltage,
          S::CcpMux, S::FailSafe, S::IntExt},
         false,
         false},
    };
    return table;
}

// The list length must fit the number of oscillator bits chosen in Build: eight texts for variants
// 16 to 20 and 28 to 37, which get three bits, and four texts for the others, which get two.
std::vector<std::string> OscillatorItems(int v) {
    std::vector<std::string> eight = {"External RC Clockout",
                                      "External RC No Clock",
                                      "Internal RC Clockout",
                                      "Internal RC No Clock",
                                      "Invalid",
                                      "HS",
                                      "XT",
                                      "LP"};
    if (In(v, {16, 17}))
        return eight;
    if (Between(v, 18, 20) || Between(v, 28, 37)) {
        eight[4] = "External Clock";
        return eight;
    }
    if (v == 25)
        return {"E", "H", "EC", "HS"};
    return {"RC", "HS", "XT", "LP"};
}

// Variants whose oscillator, watchdog, power-up and master-clear bits sit one higher.
bool ShiftedLow(int v) { return In(v, {16, 17, 20, 28}) || Between(v, 34, 36); }

// The protection value is read from one place but written to several, so that all its copies in
// the word agree.
struct CodeProtect {
    BitPlaces read;
    std::vector<BitPlaces> writes;
};

// One single-bit place for each number: {4, 5} gives two separate copies, not one two-bit field.
std::vector<BitPlaces> Bits(std::initializer_list<int> bits) {
    std::vector<BitPlaces> places;
    for (int b : bits)
        places.push_back(BitPlaces{b});
    return places;
}

// One two-bit place for each number, which names the upper bit: {5, 9} gives bits 5-4 and bits
// 9-8.
std::vector<BitPlaces> Pairs(std::initializer_list<int> highs) {
    std::vector<BitPlaces> places;
    for (int h : highs)
        places.push_back(BitPlaces::Run(h, h - 1));
    return places;
}

// The copies must keep clear of bits the variant uses otherwise. Variant 0 leaves out bit 6, its
// brown-out bit, while variants 12 and 15 include it because they show no brown-out row.
CodeProtect CodeProtectPlaces(int v) {
    if (v == 0)
        return {{4}, Bits({4, 5, 7, 8, 9, 10, 11, 12, 13})};
    if (In(v, {3, 6, 24}))
        return {{4}, Bits({4})};
    if (In(v, {8, 11}))
        return {{4}, Bits({4, 5, 8, 9, 10, 11, 12, 13})};
    if (In(v, {12, 15}))
        return {{4}, Bits({4, 5, 6, 7, 8, 9, 10, 11, 12, 13})};
    if (v == 23)
        return {{4}, Bits({4, 5, 12, 13})};
    if (v == 20)
        return {{8}, Bits({8, 9, 12, 13})};
    if (v == 28)
        return {{7}, Bits({7})};
    if (Between(v, 34, 36))
        return {{6}, Bits({6})};
    if (In(v, {26, 27, 37}) || Between(v, 29, 33))
        return {{13}, Bits({13})};
    if (v == 2)
        return {BitPlaces::Run(5, 4), Pairs({5})};
    if (In(v, {1, 4, 14, 25, 9, 10}))
        return {BitPlaces::Run(5, 4), Pairs({5, 9, 11, 13})};
    if (v == 21)
        return {BitPlaces::Run(5, 4), Pairs({5, 9, 13})};
    if (In(v, {13, 22}))
        return {BitPlaces::Run(5, 4), Pairs({5, 13})};
    if (In(v, {17, 16}))
        return {BitPlaces::Run(6, 5), Pairs({6, 9, 11, 13})};
    if (In(v, {19, 18}))
        return {BitPlaces::Run(13, 12), Pairs({11, 13})};
    // Of the variants 0 to 37 only 5 and 7 get here; the empty read place tells CodeProtectLayout
    // that there is nothing to offer.
    return {};
}

// The choice of texts has to match CodeProtectPlaces: variants with a two-bit place get three or
// four items, those with a single bit get Off and All.
PicSettingLayout CodeProtectLayout(int v) {
    PicSettingLayout s;
    const CodeProtect places = CodeProtectPlaces(v);
    s.read = places.read;
    s.writes = places.writes;
    if (places.read.Empty())
        return s;
    if (In(v, {1, 2, 4, 14, 17, 19, 21, 25}))
        s.items = {"Off", "Upper 1/2", "Upper 3/4", "All"};
    else if (In(v, {13, 22}))
        s.items = {"Off", "Upper page", "Upper 1/2", "All"};
    else if (In(v, {9, 10, 16, 18})) {
        // These parts know three settings of the pair: off, the upper half (01) and all.
        s.items = {"Off", "Upper 1/2", "All"};
        // The stored value for each item in turn. The pair value 2 (binary 10) has no item, so a
        // word holding it matches no entry of the list.
        s.values = {3, 1, 0};
    } else
        s.items = {"Off", "All"};
    return s;
}

// Settings are filled in for unlisted variants too; above 37 the row list and the code protection
// stay empty, and the other settings take the default branches.
PicWordLayout Build(int v) {
    PicWordLayout layout;
    layout.variant = v;
    if (v <= 37) {
        for (const RowSet& set : RowTable())
            if (std::find(set.variants.begin(), set.variants.end(), v) != set.variants.end()) {
                layout.rows = set.rows;
                layout.hasDataEeprom = set.dataEeprom;
                layout.dataEeProtectShown = set.dataEeProtect;
            }
    }
    layout.hasSecondWord = In(v, {31, 37});
    layout.clearBit6 = In(v, {2, 10, 11});
    const bool up = ShiftedLow(v);

    // The three-bit field is split over bits 4, 1 and 0 where watchdog and power-up keep bits 2
    // and 3. Where it runs from bit 2 to 0 instead, those two move up to bits 3 and 4.
    BitPlaces osc = BitPlaces::Run(1, 0);
    if (In(v, {18, 19, 37}) || Between(v, 29, 33))
        osc = BitPlaces{4, 1, 0};
    else if (up)
        osc = BitPlaces::Run(2, 0);
    auto& s = layout.settings;
    auto at = [&s](PicSetting which) -> PicSettingLayout& { return s[static_cast<int>(which)]; };
    at(S::Oscillator) = SimpleSetting(OscillatorItems(v), osc);
    at(S::Watchdog) = SimpleSetting(kEnableDisable, BitPlaces{up ? 3 : 2});
    // Variants 2, 3 and 6 list the two texts the other way round, so the same bit value means the
    // opposite there.
    at(S::PowerUp) = SimpleSetting(In(v, {2, 3, 6}) ? kEnableDisable
                                                    : std::vector<std::string>{"Disable", "Enable"},
                                   BitPlaces{up ? 4 : 3});
    // These variants have four brown-out modes in two bits. For variant 37 the two bits lie in
    // different words: bit 6 of the first and bit 6 of the second.
    if (Between(v, 34, 37))
        at(S::BrownOut) = SimpleSetting(
            {"BOD En, SBOD Dis", "BOD En while running", "SBOD controls BOD", "Disable"},
            v == 37 ? BitPlaces{6, kW2 + 6} : BitPlaces::Run(9, 8));
    else
        at(S::BrownOut) = SimpleSetting(kEnableDisable, BitPlaces{6});
    at(S::LowVoltage) = SimpleSetting(kEnableDisable, BitPlaces{7});
    // Bit 10 joins bit 9 only for variants 26, 27 and 31 to 33; the same two bits have different
    // texts in the two groups.
    if (In(v, {26, 27}))
        at(S::FlashWrite) = SimpleSetting({"Disable", "First page", "First quarter", "First half"},
                                          BitPlaces::Run(10, 9));
    else if (Between(v, 31, 33))
        at(S::FlashWrite) =
            SimpleSetting({"Disable", "First page", "First half", "All"}, BitPlaces::Run(10, 9));
    else
        at(S::FlashWrite) = SimpleSetting(kEnableDisable, BitPlaces{9});
    at(S::Debug) = SimpleSetting({"Disable", "Enable"}, BitPlaces{11});
    // Shares bit 7 with low-voltage programming; only variant 14 shows parity, and it has no
    // low-voltage row.
    at(S::Parity) = SimpleSetting(kEnableDisable, BitPlaces{7});
    // Variants 16 and 17 use bit 7 because their code protection already takes bits 6 and 5.
    at(S::MasterClear) =
        SimpleSetting({"External", "Internal"}, BitPlaces{In(v, {16, 17}) ? 7 : 5});
    if (v == 37)
        at(S::BrownOutVoltage) =
            SimpleSetting({"2.0V", "2.7V", "4.2V", "4.5V"}, BitPlaces::Run(8, 7));
    else
        at(S::BrownOutVoltage) =
            SimpleSetting({"2.5V", "2.7V", "4.2V", "4.5V"}, BitPlaces::Run(11, 10));
    if (v == 37)
        at(S::CcpMux) = SimpleSetting({"CCP2 on RC1", "CCP2 on RB3"}, BitPlaces{12});
    else if (In(v, {32, 33}))
        at(S::CcpMux) = SimpleSetting({"CCP1 on RB2", "CCP1 on RB3"}, BitPlaces{12});
    else
        at(S::CcpMux) = SimpleSetting({"CCP1 on RB0", "CCP1 on RB3"}, BitPlaces{12});
    // Variants 34 to 36 keep fail-safe and switchover in the first word at bits 11 and 10. The
    // other variants that show these rows, 31 and 37, are the ones with a second word. Bit 11 is
    // free for this because 34 to 36 show no debug row.
    const bool inWord = Between(v, 34, 36);
    at(S::FailSafe) = SimpleSetting(kEnableDisable, BitPlaces{inWord ? 11 : kW2 + 0});
    at(S::IntExt) = SimpleSetting(kEnableDisable, BitPlaces{inWord ? 10 : kW2 + 1});
    at(S::WakeupReset) = SimpleSetting({"Continue", "Reset"}, BitPlaces{12});
    at(S::CodeProtect) = CodeProtectLayout(v);
    at(S::DataEeProtect) = SimpleSetting({"Off", "All"}, BitPlaces{inWord ? 7 : 8});
    return layout;
}

} // namespace

// The returned reference stays valid after the lock is released: a std::map does not move its
// elements on insertion, and no entry is ever removed. The layouts must stay unchanged once
// stored, since callers read them without the lock.
const PicWordLayout& GetPicWordLayout(int variant) {
    static std::mutex guard;
    static std::map<int, PicWordLayout> layouts;
    std::lock_guard lock(guard);
    auto it = layouts.find(variant);
    if (it == layouts.end())
        it = layouts.emplace(variant, Build(variant)).first;
    return it->second;
}

const char* PicSettingLabel(PicSetting s) {
    static const char* const labels[kPicSettingCount] = {
        "Oscillator:",         "Watchdog Timer",      "Power Up Timer",   "Brown Out Detect",
        "Low Voltage Program", "Flash Program Write", "Background Debug", "Parity",
        "Master Clear",        "Brown Out Voltage",   "CCP Mux",          "Fail-Safe Clk Mon",
        "Int/Ext Switchover",  "Wakeup Reset",        "Code Protect",     "Data EE Protect"};
    return labels[static_cast<int>(s)];
}

// The entries follow the order of PicSetting, not the numbers: LowVoltage is 1018 and FlashWrite
// 1017. A new setting needs its entry at the same position here and in the label table.
const char* PicSettingName(PicSetting s) {
    static const char* const names[kPicSettingCount] = {
        "1012", "1013", "1014", "1016", "1018", "1017", "1019", "1023",
        "1129", "1130", "1024", "1026", "1025", "1131", "1015", "1022"};
    return names[static_cast<int>(s)];
}

// Derived from the name, so the names must remain plain decimal numbers: "1012" gives 1012 for the
// oscillator.
int PicSettingId(PicSetting s) { return std::atoi(PicSettingName(s)); }

int PicSettingItem(const PicWordLayout& layout, PicSetting s, uint32_t words) {
    return SettingItem(layout.Of(s), words);
}

// Settings with several write places change all of them: for variant 0, a code protection value of
// 0 turns 0x3FFF into 0x004F.
uint32_t PicSettingEncode(const PicWordLayout& layout, PicSetting s, uint32_t words, int item) {
    return SettingEncode(layout.Of(s), words, item);
}
