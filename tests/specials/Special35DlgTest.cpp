// The PIC18 configuration dialog's model: the settings and protection boxes against gputils'
// device headers, the exchanged byte pairs of the buffer, the layouts by variant, and reads
// and writes that fail part way.

#include "specials/Special35Dlg.h"
#include "FakeSpecialBytes.h"
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

namespace {

// One control and the header symbols its states must produce. The position in symbols is the item
// number passed to Select, or 0 and 1 for a box, so the order must follow the dialog's list and
// not the header.
struct ControlSymbols {
    int id;                           // a list or a protection box
    const char* configSymbol;         // the byte's symbol, "_CONFIG1H"
    std::vector<std::string> symbols; // list: item 0 first; box: unchecked, checked
};

// A header paired with the dialog variant that should encode it.
struct Pic18Case {
    const char* part;
    int variant;
    std::vector<ControlSymbols> controls;
};

// The same control can have other items in another variant: 1017 has two for variant 3 but four
// for variant 16. Symbols therefore belong to a part and cannot be shared between entries.
const std::vector<Pic18Case> kParts = {
    {"p18f452",
     3,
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
     16,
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
      {1035, "_CONFIG4L", {"_ICPRT_ON_4L", "_ICPRT_OFF_4L"}}}},
};

// The oscillator items of the USB parts whose code gputils names.
const std::vector<std::pair<int, const char*>> k4550Oscillator = {
    {1, "_FOSC_HSPLL_HS_1H"},  {3, "_FOSC_HS_1H"},         {4, "_FOSC_INTOSC_HS_1H"},
    {5, "_FOSC_INTOSC_XT_1H"}, {6, "_FOSC_INTOSC_EC_1H"},  {7, "_FOSC_INTOSCIO_EC_1H"},
    {8, "_FOSC_ECPLL_EC_1H"},  {9, "_FOSC_ECPLLIO_EC_1H"}, {10, "_FOSC_EC_EC_1H"},
    {11, "_FOSC_ECIO_EC_1H"},  {13, "_FOSC_XTPLL_XT_1H"},  {15, "_FOSC_XT_XT_1H"},
};

// The buffer's byte of a device configuration byte: pairs exchanged.
uint32_t Stored(uint32_t deviceAddress) { return deviceAddress ^ 1u; }

} // namespace

// Each item or box state, written on an erased device and stored into a buffer, leaves at
// the buffer address of the header's configuration byte exactly the header's symbol; read
// back, the byte shows the same item again.
TEST(Special35Dlg, SettingsAgreeWithGputilsHeaders) {
    for (const Pic18Case& part : kParts) {
        const auto symbols = GputilsSymbols(part.part);
        for (const ControlSymbols& c : part.controls) {
            // Lists and boxes share the id column; an id that FindPic18Box does not know is
            // treated as a list.
            const bool box = FindPic18Box(c.id) != nullptr;
            if (!box) {
                // The sizes must agree before the loop, because its index is used both as the item
                // and as the symbol's position.
                ASSERT_EQ(Pic18Items(c.id, part.variant).size(), c.symbols.size()) << c.id;
            }
            for (size_t i = 0; i < c.symbols.size(); ++i) {
                SCOPED_TRACE(std::string(part.part) + " " + c.symbols[i]);
                // Checked first because at() below throws on a missing name, which would hide
                // which symbol was absent.
                ASSERT_TRUE(symbols.count(c.symbols[i]) && symbols.count(c.configSymbol));
                // A fresh dialog starts with configuration bytes of 0xFF. Reusing one would leave
                // the previous control's bits cleared, and the whole-byte comparison with the
                // symbol would fail.
                CSpecial35Dlg dlg(part.variant);
                if (box)
                    dlg.Check(c.id, i == 1);
                else
                    dlg.Select(c.id, static_cast<int>(i));
                CFakeSpecialBytes file;
                ASSERT_TRUE(dlg.Write(file, false));
                // The header gives the device's address, while the buffer holds the pair
                // exchanged: device byte 300001h is found at 300000h.
                const uint32_t address = symbols.at(c.configSymbol);
                EXPECT_EQ(file.At(Stored(address)), symbols.at(c.symbols[i]));

                // A second dialog makes the shown state come from the file and not from the
                // selection made above.
                CSpecial35Dlg back(part.variant);
                ASSERT_TRUE(back.Read(file));
                if (box)
                    EXPECT_EQ(back.IsChecked(c.id), i == 1);
                else
                    EXPECT_EQ(back.Selection(c.id), static_cast<int>(i));
            }
        }
    }
    // Here the item number is stored beside the name, since the list has items without a symbol in
    // the table and positions would not line up. The byte is compared in the dialog itself,
    // without a trip through the buffer; index 1 is the byte at 300001h.
    const auto symbols = GputilsSymbols("p18f4550");
    for (const auto& [item, name] : k4550Oscillator) {
        CSpecial35Dlg dlg(16);
        dlg.Select(1012, item);
        EXPECT_EQ(dlg.ConfigByte(1), symbols.at(name)) << name;
    }
}

TEST(Special35Dlg, ReadExchangesPairsAndShowsTheBytes) {
    CFakeSpecialBytes file;
    file.bytes[0x300001] = 0xFE; // device byte 0x300000, bit 0 clear
    file.bytes[0x200000] = 0x34; // device byte 0x200001
    file.bytes[0x200001] = 0x12; // device byte 0x200000
    CSpecial35Dlg dlg(0);
    ASSERT_TRUE(dlg.Read(file));
    // The cleared bit 0 selects item 1; an erased byte would show item 0.
    EXPECT_EQ(dlg.Selection(1016), 1) << "Code Protect shows Enabled";
    // The text shows the low hex digit of each ID byte in device order: 12h gives 2, 34h gives 4,
    // and the six erased bytes give F.
    EXPECT_EQ(dlg.UserIdText(), "24FFFFFF");
    EXPECT_EQ(dlg.ConfigBytesText(), "Config bytes: FE FF FF FF FF FF FF FF");
    EXPECT_TRUE(file.writes.empty()) << "reading writes nothing back";

    // Item 0 sets bit 0 again, so the byte must return to FFh at the exchanged address it was read
    // from.
    dlg.Select(1016, 0);
    ASSERT_TRUE(dlg.Write(file, false));
    EXPECT_EQ(file.At(0x300001), 0xFF);

    CSpecial35Dlg wide(3);
    // Variant 3 shows fourteen bytes where variant 0 shows eight. They are all FF because the
    // write above restored the one that was cleared.
    ASSERT_TRUE(wide.Read(file));
    EXPECT_EQ(wide.ConfigBytesText(), "Config bytes: FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
}

// The target decides the order. The programmer's RAM gets the configuration bytes first and then
// the ID, 8 + 8 = 16 writes for variant 2; a buffer gets the ID first, 8 + 14 = 22 writes for
// variant 3.
TEST(Special35Dlg, WriteOrderAndTheBytesOfEightByteVariants) {
    CSpecial35Dlg small(2);
    CFakeSpecialBytes ram;
    ASSERT_TRUE(small.Write(ram, true));
    ASSERT_EQ(ram.writes.size(), 16u);
    EXPECT_EQ(ram.writes.front(), 0x300000u);
    EXPECT_EQ(ram.writes[7], 0x300007u);
    EXPECT_EQ(ram.writes[8], 0x200000u);

    CSpecial35Dlg full(3);
    CFakeSpecialBytes file;
    ASSERT_TRUE(full.Write(file, false));
    ASSERT_EQ(file.writes.size(), 22u);
    EXPECT_EQ(file.writes.front(), 0x200000u);
    EXPECT_EQ(file.writes.back(), 0x30000Du);
}

// A read that fails part way leaves the working copy as it was, so the next edit cannot
// write half-read bytes out.
TEST(Special35Dlg, FailedReadKeepsTheWorkingCopy) {
    // Zeros differ from the dialog's initial FFh, so a configuration byte that slipped into the
    // working copy would show.
    CFakeSpecialBytes ram;
    for (uint32_t a = 0; a < 14; ++a)
        ram.bytes[0x300000 + a] = 0x00;
    // Counting from 0, the ID takes transfers 0 to 7 and four configuration bytes take 8 to 11, so
    // 12 is the fifth configuration byte.
    ram.failAtTransfer = 12; // after the ID and four configuration bytes
    CSpecial35Dlg dlg(3);
    EXPECT_FALSE(dlg.Read(ram));
    for (int i = 0; i < kPic18ConfigBytes; ++i)
        EXPECT_EQ(dlg.ConfigByte(i), 0xFF) << i;
    EXPECT_EQ(dlg.UserIdText(), "FFFFFFFF");

    CFakeSpecialBytes failingWrite;
    // Transfers 0 to 2 succeed and the fourth fails; three recorded writes show that nothing is
    // sent after the failure.
    failingWrite.failAtTransfer = 3;
    EXPECT_FALSE(dlg.Write(failingWrite, true));
    EXPECT_EQ(failingWrite.writes.size(), 3u);
}

// An entry is padded on the left with zeros to eight digits, and each digit is stored in its own
// byte under a high half of F. "12" thus gives six bytes F0h, then F1h and F2h.
TEST(Special35Dlg, UserIdEntries) {
    CSpecial35Dlg dlg(3);
    ASSERT_TRUE(dlg.EditUserId("12"));
    const uint8_t expected[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF1, 0xF2};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(dlg.IdByte(k), expected[k]) << k;
    // Empty, nine digits and a non-hex character: each is refused and the ID accepted before
    // stays.
    for (const char* refused : {"", "123456789", "G"}) {
        EXPECT_FALSE(dlg.EditUserId(refused)) << refused;
        EXPECT_EQ(dlg.UserIdText(), "00000012");
    }
}

namespace {

// Finds the first placement of a control, or null when the layout leaves it out. The pointer leads
// into the layout passed in, so it must not be kept beyond that layout's life.
const Pic18Placement* Placed(const Pic18Layout& layout, int id) {
    for (const Pic18Placement& p : layout.placements)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

TEST(Special35Dlg, LayoutsByVariant) {
    const Pic18Layout v0 = GetPic18Layout(0);
    EXPECT_EQ(v0.pageCount, 1);
    EXPECT_EQ(v0.placements.size(), 20u); // ten rows of label and list
    EXPECT_FALSE(v0.showDataEepromAuto);
    EXPECT_TRUE(v0.showIdAuto);
    EXPECT_EQ(v0.rangeEnd, 0x300007u);

    const Pic18Layout v1 = GetPic18Layout(1);
    // Rows start at 42 and are 14 apart, so the seventh row is at 42 + 84 = 126.
    EXPECT_EQ(Placed(v1, 1022)->y, 42 + 14 * 6) << "Bus Width is the seventh row";
    EXPECT_FALSE(v1.showUserId);
    EXPECT_FALSE(v1.showIdAuto);

    // Variant 4 is variant 3 without CCP2 Mux: Stack Overflow Reset moves up a row.
    EXPECT_EQ(Placed(GetPic18Layout(3), 1021)->y, 42 + 14 * 10);
    // One row fewer above it moves the control from 182 to 168.
    EXPECT_EQ(Placed(GetPic18Layout(4), 1021)->y, 42 + 14 * 9);
    EXPECT_EQ(Placed(GetPic18Layout(3), 1494)->page, 1);

    const Pic18Layout v14 = GetPic18Layout(14);
    EXPECT_EQ(v14.pageCount, 3);
    // A label sits 2 below the top of its row's list, hence 44 here and 42 for the lists.
    EXPECT_EQ(Placed(v14, 1461)->y, 44 + 14 * 10) << "Watchdog Timer's label, the last row";

    const Pic18Layout v29 = GetPic18Layout(29);
    EXPECT_EQ(Placed(v29, 1496)->x, 260);
    EXPECT_EQ(Placed(v29, 1496)->y, 130);
    // Pages count from 0, so this is the third one.
    EXPECT_EQ(Placed(v29, 1513)->page, 2) << "block 4 of five";
    EXPECT_EQ(Placed(v29, 1520), nullptr);
    EXPECT_EQ(Placed(v29, 1512)->y, 184) << "the last Table Read Protect block";

    const Pic18Layout v31 = GetPic18Layout(31);
    EXPECT_EQ(Placed(v31, 1495)->x, 160);
    // The boxes of this variant are packed 9 apart from 40: step 12 is at 148, and the right
    // column's block 4 is at step 1, 49.
    EXPECT_EQ(Placed(v31, 1495)->y, 40 + 9 * 12);
    EXPECT_EQ(Placed(v31, 1511)->x, 260) << "Write Protect block 4 opens the right column";
    EXPECT_EQ(Placed(v31, 1511)->y, 40 + 9);

    // A variant can have no rows at all and still keep a page and the user ID.
    const Pic18Layout v26 = GetPic18Layout(26);
    EXPECT_EQ(v26.pageCount, 1);
    EXPECT_TRUE(v26.placements.empty());
    EXPECT_TRUE(v26.showUserId);

    EXPECT_EQ(Placed(GetPic18Layout(8), 1478), nullptr) << "two blocks only";
    // Block 0 starts at 0200h, behind the range 0000h-01FFh that the boot block's box shows for
    // variant 3. Variants 7 and 31 give block names in place of address ranges.
    EXPECT_EQ(Pic18BoxText(1476, 8), "0200h-07FFh");
    EXPECT_EQ(Pic18BoxText(1477, 8), "0800h-0FFFh");
    EXPECT_EQ(Pic18BoxText(1480, 3), "0000h-01FFh");
    EXPECT_EQ(Pic18BoxText(1479, 7), "Block 3");
    EXPECT_EQ(Pic18BoxText(1476, 31), "Block 0");
    EXPECT_EQ(Pic18BoxText(1487, 3), "Data EEPROM");
}

// Two rows that edit one bit never share a layout.
TEST(Special35Dlg, RowsSharingABitNeverMeet) {
    for (int v = 0; v < 40; ++v) {
        const Pic18Layout layout = GetPic18Layout(v);
        // If both were shown, changing one row would silently change the other's setting.
        EXPECT_FALSE(Placed(layout, 1019) && Placed(layout, 1039)) << v;
        // These two clash just where 1036 is one bit wide, so a layout may hold both when it is
        // wider.
        EXPECT_FALSE(Placed(layout, 1035) && Placed(layout, 1036) &&
                     Pic18Places(1036, v).Width() == 1)
            << v;
    }
}
