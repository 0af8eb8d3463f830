#include "specials/Pic18Layout.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
bool Between(int v, int low, int high) { return v >= low && v <= high; }

enum Id {
    Osc = 1012,
    Wdt,
    WdtPs,
    Pwrt,
    CodeProt,
    Bod,
    Bov,
    OscSw,
    Ccp2,
    Stvr,
    Bus,
    Debug,
    Fscm,
    Lvp,
    Ieso,
    Mclr,
    Pbad,
    UsbClk,
    Pll,
    SysClk,
    UsbReg,
    Lpt1,
    Xinst,
    Icsp,
    Boot,
    ProcMode,
    Wait,
    LpClk
};

const int kCodeBlocks[8] = {1476, 1477, 1478, 1479, 1513, 1514, 1515, 1516};
const int kWriteBlocks[8] = {1482, 1483, 1484, 1485, 1511, 1517, 1518, 1519};
const int kReadBlocks[8] = {1489, 1490, 1491, 1492, 1512, 1520, 1521, 1522};

// Field bits of the settings whose place does not change with the variant.
struct FixedPlaces {
    int id;
    int high, low;
};
const FixedPlaces kFixed[] = {
    {Wdt, 0, 0},    {Pwrt, 0, 0},     {OscSw, 5, 5},  {Ccp2, 0, 0},   {Stvr, 0, 0}, {Bus, 6, 6},
    {Debug, 7, 7},  {Fscm, 6, 6},     {Lvp, 2, 2},    {Ieso, 7, 7},   {Mclr, 7, 7}, {Pbad, 1, 1},
    {UsbClk, 5, 5}, {Pll, 2, 0},      {SysClk, 4, 3}, {UsbReg, 5, 5}, {Lpt1, 2, 2}, {Xinst, 6, 6},
    {Icsp, 5, 5},   {ProcMode, 1, 0}, {Wait, 7, 7},   {LpClk, 5, 5},
};

using Items = std::vector<std::string>;

Items Repeat(const std::string& text, int n) { return Items(n, text); }
Items Join(std::initializer_list<Items> parts) {
    Items all;
    for (const Items& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct FixedItems {
    int id;
    Items items;
};
const std::vector<FixedItems>& FixedItemLists() {
    static const std::vector<FixedItems> lists = {
        {Wdt, {"Enabled", "Disabled"}},
        {Pwrt, {"Disabled", "Enabled"}},
        {CodeProt, {"Disabled", "Enabled"}},
        {OscSw, {"Disabled", "Enabled"}},
        {Ccp2, {"RC1", "RB3"}},
        {Stvr, {"Enabled", "Disabled"}},
        {Bus, {"16 Bit", "8 Bit"}},
        {Debug, {"Disabled", "Enabled"}},
        {Fscm, {"Enabled", "Disabled"}},
        {Lvp, {"Enabled", "Disabled"}},
        {Ieso, {"Enabled", "Disabled"}},
        {Mclr, {"Enabled", "Disabled"}},
        {Pbad, {"Analog Input", "Digital IO"}},
        {UsbClk, {"PLL/2", "OSC1/OSC2"}},
        {Pll,
         {"/12 (48 MHz)", "/10 (40 MHz)", "/6 (24 MHz)", "/5 (20 MHz)", "/4 (16 MHz)",
          "/3 (12 MHz)", "/2 (8 MHz)", "No divide (4 MHz)"}},
        {SysClk, {"/4", "/3", "/2", "No divide"}},
        {UsbReg, {"Enabled", "Disabled"}},
        {Lpt1, {"Timer1 Low Power", "Timer1 Higher Power"}},
        {Xinst, {"Enabled", "Disabled"}},
        {Icsp, {"Enabled", "Disabled"}},
        {ProcMode,
         {"Microcontroller", "Microprocessor", "Microprocessor with Boot Block",
          "Extended Microcontroller"}},
        {Wait, {"Unavailable", "Use WAIT1:0 in MEMCOM"}},
        {LpClk, {"Disabled", "Enabled"}},
    };
    return lists;
}

// Setting rows of each page, by variant.
std::vector<std::vector<int>> PagesOfRows(int v) {
    const std::vector<int> page1Of5 = {Osc, Fscm, Ieso, Pwrt, Bod, Bov, Wdt, WdtPs};
    const std::vector<int> page1Of9 = {Osc, Fscm, Ieso, Pwrt, Bod, Bov, Wdt};
    const std::vector<int> page2Of9 = {WdtPs, Ccp2, Pbad, Lpt1, Mclr, Stvr, Lvp, Debug, Xinst};
    const std::vector<int> page1Of14 = {Pll,  SysClk, UsbClk, Osc,    Fscm, Ieso,
                                        Pwrt, Bod,    Bov,    UsbReg, Wdt};
    const std::vector<int> page2Of19 = {WdtPs, Pbad, Lpt1, Mclr, Stvr, Lvp, Debug, Xinst, Boot};
    const std::vector<int> page1Of22 = {LpClk, Osc, Pwrt, Bod, Bov, Wdt};
    const std::vector<int> page2Of22 = {WdtPs, Mclr, Stvr, Lvp, Debug};
    auto plus = [](std::vector<int> rows, std::initializer_list<int> more) {
        rows.insert(rows.end(), more);
        return rows;
    };
    switch (v) {
    case 0: return {{Osc, Wdt, WdtPs, Pwrt, CodeProt, Bod, Bov, OscSw, Ccp2, Stvr}};
    case 1: return {{Osc, Wdt, WdtPs, Pwrt, Debug, Stvr, Bus}};
    case 2: return {{Osc, Wdt, WdtPs, Pwrt, CodeProt, Bod, Bov, OscSw, Stvr}};
    case 3: return {{Osc, Wdt, WdtPs, Pwrt, Bod, Bov, Lvp, Debug, OscSw, Ccp2, Stvr}, {}};
    case 4: return {{Osc, Wdt, WdtPs, Pwrt, Bod, Bov, Lvp, Debug, OscSw, Stvr}, {}};
    case 5:
    case 6: return {page1Of5, {Ccp2, Pbad, Mclr, Stvr, Lvp, Debug}, {}};
    case 7:
    case 8: return {page1Of5, {Mclr, Stvr, Lvp, Debug}, {}};
    case 9:
    case 12:
    case 10:
    case 18:
    case 11:
    case 15:
    case 20: return {page1Of9, page2Of9, {}};
    case 13:
    case 17: return {page1Of9, plus(page2Of9, {Boot}), {}};
    case 14:
    case 16: return {page1Of14, plus(page2Of9, {Icsp}), {}};
    case 19:
    case 21: return {page1Of9, page2Of19, {}};
    case 22:
    case 23: return {page1Of22, page2Of22, {}};
    case 24:
    case 25: return {plus(page1Of22, {ProcMode, Wait}), page2Of22, {}};
    case 29: return {page1Of5, {Ccp2, Pbad, Lpt1, Mclr, Stvr, Lvp, Debug, Xinst, Boot}, {}};
    case 31:
        return {
            {LpClk, Osc, Pwrt, Bod, Bov, Wdt, ProcMode, Ccp2, Wait}, {WdtPs, Stvr, Lvp, Debug}, {}};
    case 32: return {{LpClk, Osc, Pwrt, Bod, Bov, Wdt, Ccp2}, {WdtPs, Stvr, Lvp, Debug}, {}};
    default: return {};
    }
}

int BlockCount(int v) {
    if (In(v, {3, 4, 5, 6, 11, 15, 20, 17, 16, 21, 23, 25, 32}))
        return 4;
    if (In(v, {7, 8, 9, 12, 13}))
        return 2;
    if (In(v, {10, 18, 14, 19, 22, 24}))
        return 3;
    if (v == 29)
        return 5;
    if (v == 31)
        return 8;
    return 0;
}

// Column x and row of one protection control.
struct Cell {
    int column;
    int row;
    int id;
};

std::vector<Cell> StandardArrangement(int n) {
    std::vector<Cell> cells = {{0, 0, 1494},     {0, 1, 1480},     {0, n + 2, 1481},
                               {1, 0, 1495},     {1, 1, 1486},     {1, n + 2, 1487},
                               {1, n + 3, 1488}, {1, n + 5, 1496}, {1, n + 6, 1493}};
    for (int j = 0; j < n; ++j) {
        cells.push_back({0, 2 + j, kCodeBlocks[j]});
        cells.push_back({1, 2 + j, kWriteBlocks[j]});
        cells.push_back({1, n + 7 + j, kReadBlocks[j]});
    }
    return cells;
}

std::vector<Cell> Arrangement31() {
    std::vector<Cell> cells = {{0, 0, 1494},  {0, 1, 1480},  {0, 10, 1481},
                               {0, 12, 1495}, {0, 13, 1486}, {1, 5, 1487},
                               {1, 6, 1488},  {1, 8, 1496},  {1, 9, 1493}};
    for (int j = 0; j < 8; ++j) {
        cells.push_back({0, 2 + j, kCodeBlocks[j]});
        cells.push_back(j < 4 ? Cell{0, 14 + j, kWriteBlocks[j]} : Cell{1, j - 3, kWriteBlocks[j]});
        cells.push_back({1, 10 + j, kReadBlocks[j]});
    }
    return cells;
}

std::vector<Cell> Arrangement32() {
    std::vector<Cell> cells = {{0, 0, 1494},  {0, 1, 1480}, {0, 6, 1481},
                               {0, 8, 1495},  {0, 9, 1486}, {0, 14, 1487},
                               {0, 15, 1488}, {1, 1, 1496}, {1, 2, 1493}};
    for (int j = 0; j < 4; ++j) {
        cells.push_back({0, 2 + j, kCodeBlocks[j]});
        cells.push_back({0, 10 + j, kWriteBlocks[j]});
        cells.push_back({1, 3 + j, kReadBlocks[j]});
    }
    return cells;
}

bool IsHeading(int id) { return id == 1494 || id == 1495 || id == 1496; }

} // namespace

const std::vector<Pic18Setting>& Pic18Settings() {
    static const std::vector<Pic18Setting> settings = {
        {Osc, 1460, "Oscillator", 1},
        {Wdt, 1461, "Watchdog Timer", 3},
        {WdtPs, 1462, "Watchdog Postscaler", 3},
        {Pwrt, 1463, "Power Up Timer", 2},
        {CodeProt, 1436, "Code Protect", 0},
        {Bod, 1465, "Brown Out Detect", 2},
        {Bov, 1466, "Brown Out Voltage", 2},
        {OscSw, 1467, "Osc. Switch Enable", 1},
        {Ccp2, 1468, "CCP2 Mux", 5},
        {Stvr, 1469, "Stack Overflow Reset", 6},
        {Bus, 1470, "Bus Width", 2},
        {Debug, 1471, "Background Debug", 6},
        {Fscm, 1474, "Failsafe Clk Mon Enable", 1},
        {Lvp, 1475, "Low Voltage Program", 6},
        {Ieso, 1497, "Int/Ext Switchover Bit", 1},
        {Mclr, 1498, "\\MCLR Pin", 5},
        {Pbad, 1499, "PORTB A/D", 5},
        {UsbClk, 1500, "USB Clock", 0},
        {Pll, 1501, "PLL Selection", 0},
        {SysClk, 1502, "System Clock Selection", 0},
        {UsbReg, 1503, "USB Voltage Regulator", 2},
        {Lpt1, 1504, "Low Power Timer1 Osc", 5},
        {Xinst, 1505, "Extended Instruction Set", 6},
        {Icsp, 1506, "Dedicated ICSP Port", 6},
        {Boot, 1507, "Boot Block Size", 6},
        {ProcMode, 1508, "Processor Mode", 4},
        {Wait, 1509, "Wait Enable", 4},
        {LpClk, 1510, "Low Power Clock", 1},
    };
    return settings;
}

const std::vector<Pic18Box>& Pic18Boxes() {
    static const std::vector<Pic18Box> boxes = [] {
        std::vector<Pic18Box> all;
        static const char* const blockTexts[8] = {"Block 0", "Block 1", "Block 2", "Block 3",
                                                  "Block 4", "Block 5", "Block 6", "Block 7"};
        for (int j = 0; j < 8; ++j)
            all.push_back({kCodeBlocks[j], blockTexts[j], 8, j});
        all.push_back({1480, "Boot Block", 9, 6});
        all.push_back({1481, "Data EEPROM", 9, 7});
        for (int j = 0; j < 8; ++j)
            all.push_back({kWriteBlocks[j], blockTexts[j], 10, j});
        all.push_back({1488, "Configuration", 11, 5});
        all.push_back({1486, "Boot Block", 11, 6});
        all.push_back({1487, "Data EEPROM", 11, 7});
        for (int j = 0; j < 8; ++j)
            all.push_back({kReadBlocks[j], blockTexts[j], 12, j});
        all.push_back({1493, "Boot Block", 13, 6});
        return all;
    }();
    return boxes;
}

const Pic18Setting* FindPic18Setting(int id) {
    for (const Pic18Setting& s : Pic18Settings())
        if (s.id == id)
            return &s;
    return nullptr;
}

const Pic18Box* FindPic18Box(int id) {
    for (const Pic18Box& b : Pic18Boxes())
        if (b.id == id)
            return &b;
    return nullptr;
}

BitPlaces Pic18Places(int id, int v) {
    const bool wide = Between(v, 5, 25) || v == 29;
    const bool bor4 = Between(v, 9, 21) || v == 29;
    switch (id) {
    case Osc:
        if (v == 1)
            return BitPlaces::Run(1, 0);
        return wide ? BitPlaces::Run(3, 0) : BitPlaces::Run(2, 0);
    case WdtPs: return wide ? BitPlaces::Run(4, 1) : BitPlaces::Run(3, 1);
    case Bod: return bor4 ? BitPlaces::Run(2, 1) : BitPlaces{1};
    case Bov: return bor4 ? BitPlaces::Run(4, 3) : BitPlaces::Run(3, 2);
    case Boot: return In(v, {19, 21, 29}) ? BitPlaces::Run(5, 4) : BitPlaces{5};
    case CodeProt: return {};
    default:
        for (const FixedPlaces& f : kFixed)
            if (f.id == id)
                return BitPlaces::Run(f.high, f.low);
        return {};
    }
}

Items Pic18Items(int id, int v) {
    switch (id) {
    case Osc:
        if (v == 1)
            return {"RC", "HS", "XT", "LP"};
        if (Between(v, 5, 13) || v == 15 || Between(v, 17, 21) || v == 29)
            return Join({Repeat("Ext RC, RA6=CLKO", 6),
                         {"Int RC, RA6=CLKO, RA7=port", "Int RC, RA6-RA7=Port", "Ext RC, RA6=Port",
                          "HS, PLL On", "EC, RA6=Port", "EC, RA6=CLKO", "Ext RC, RA6=CLKO", "HS",
                          "XT", "LP"}});
        if (In(v, {14, 16}))
            return Join(
                {Repeat("HS, PLL on, USB=HS", 2),
                 Repeat("HS, USB=HS", 2),
                 {"IntRC, USB=HS", "IntRC, USB=XT", "IntRC, RA6=CKO,USB=EC",
                  "IntRC, RA6=Port,USB=EC", "EC, RA6=CKO, PLL, USB=EC", "EC, RA6=Port, PLL, USB=EC",
                  "EC, RA6=CKO, USB=EC", "EC, RA6=Port, USB=EC"},
                 Repeat("XT, PLL, USB=XT", 2),
                 Repeat("XT, USB=XT", 2)});
        if (Between(v, 22, 25))
            return Join(
                {{"RC, RA6=OSC2", "HS, s/w PLL", "XT, RA6=OSC2, s/w PLL", "LP, RA6=OSC2, PLL On"},
                 Repeat("Do not use", 4),
                 {"RC, RA6=Port", "HS, PLL On", "EC, RA6=Port", "EC, RA6=CLK/4", "RC", "HS", "XT",
                  "LP"}});
        return {"RC-OSC2 as RA6",
                "HS-PLL Enabled",
                "EC-OSC2 as RA6",
                "EC-OSC2 as Clock Out",
                "RC",
                "HS",
                "XT",
                "LP"};
    case WdtPs:
        if (Between(v, 5, 25) || v == 29)
            return {"1:32768", "1:16384", "1:8192", "1:4096", "1:2048", "1:1024", "1:512", "1:256",
                    "1:128",   "1:64",    "1:32",   "1:16",   "1:8",    "1:4",    "1:2",   "1:1"};
        return {"1:128", "1:64", "1:32", "1:16", "1:8", "1:4", "1:2", "1:1"};
    case Bod:
        if (Between(v, 9, 21) || v == 29)
            return {"Enabled", "Enable except sleep mode", "Enabled, SBOREN Enabled", "Disabled"};
        return {"Enabled", "Disabled"};
    case Bov:
        if (v <= 2)
            return {"2.5V", "2.7V", "4.2V", "4.5V"};
        return {"2.0V", "2.7V", "4.2V", "4.5V"};
    case Boot:
        if (In(v, {19, 21, 29}))
            return {"4K words", "4K words", "2K words", "1K words"};
        return {"2K words", "1K words"};
    default:
        for (const FixedItems& f : FixedItemLists())
            if (f.id == id)
                return f.items;
        return {};
    }
}

std::string Pic18BoxText(int boxId, int v) {
    const Pic18Box* box = FindPic18Box(boxId);
    if (!box)
        return {};
    // Boot Block and blocks 0 to 3 name their address ranges on most variants.
    int index = -1;
    if (boxId == 1480 || boxId == 1486 || boxId == 1493)
        index = 0;
    for (int j = 0; j < 4; ++j)
        if (boxId == kCodeBlocks[j] || boxId == kWriteBlocks[j] || boxId == kReadBlocks[j])
            index = j + 1;
    if (index < 0 || In(v, {29, 31, 32}))
        return box->text;
    static const char* const small[5] = {"0000h-01FFh", "0200h-07FFh", "0800h-0FFFh", "1000h-17FFh",
                                         "1800h-1FFFh"};
    static const char* const v7[3] = {"0000h-01FFh", "0200h-0FFFh", "1000h-1FFFh"};
    static const char* const others[5] = {"0000h-01FFh", "0200h-1FFFh", "2000h-3FFFh",
                                          "4000h-5FFFh", "6000h-7FFFh"};
    if (In(v, {5, 6, 8}))
        return small[index];
    if (v == 7)
        return index < 3 ? v7[index] : box->text;
    return others[index];
}

Pic18Layout GetPic18Layout(int v) {
    Pic18Layout layout;
    layout.variant = v;
    if (In(v, {0, 1, 2, 9, 10, 11}))
        layout.rangeEnd = 0x300007;
    else if (Between(v, 18, 25) || In(v, {29, 31, 32}))
        layout.rangeEnd = 0xF003FF;
    layout.showDataEepromAuto = !In(v, {0, 1, 2, 9, 10, 11});
    layout.showIdAuto = v != 1;
    layout.showUserId = v != 1;

    const auto pages = PagesOfRows(v);
    if (pages.empty())
        return layout;
    layout.pageCount = static_cast<int>(pages.size());
    for (int page = 0; page < layout.pageCount; ++page)
        for (size_t r = 0; r < pages[page].size(); ++r) {
            const int id = pages[page][r];
            const int row = static_cast<int>(r);
            layout.placements.push_back(
                {FindPic18Setting(id)->labelId, page, 150, 44 + 14 * row, 80, 8});
            layout.placements.push_back({id, page, 240, 42 + 14 * row, 100, 12});
        }
    const int blocks = BlockCount(v);
    if (blocks == 0)
        return layout;
    const std::vector<Cell> cells = v == 31   ? Arrangement31()
                                    : v == 32 ? Arrangement32()
                                              : StandardArrangement(blocks);
    const int page = layout.pageCount - 1;
    for (const Cell& c : cells)
        layout.placements.push_back(
            {c.id, page, c.column ? 260 : 160, 40 + 9 * c.row, 64, IsHeading(c.id) ? 8 : 10});
    return layout;
}

int Pic18WrittenConfigBytes(int v) { return v <= 2 ? 8 : kPic18ConfigBytes; }
