// The option-byte dialogs end to end on the Vireo with devices of the sample database: the
// ST6 option word and byte written into the emulated device and read back with their state,
// also when the programming cycle writes the word from the buffer,
// the configuration byte of the Z86E04, and the AVR fuse dialog's Auto boxes, which store
// their flags without a host command yet repaint the special indicator.

#include "specials/Special18Dlg.h"
#include "specials/Special27Dlg.h"
#include "specials/Special28Dlg.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kSt62t65c = 0x5665;  // family 18, variant 0x1A: option word, 128 bytes EEPROM
constexpr uint16_t kSt62t20c = 0x5620;  // family 18, variant 0x11: option byte
constexpr uint16_t kZ86e04 = 0x5804;    // family 27
constexpr uint16_t kAt90s2313 = 0x7213; // family 28

COptionByteDlg& Dialog(CSpecialDlg& dialog) { return dynamic_cast<COptionByteDlg&>(dialog); }

class OptionByteDialogTest : public VireoPicFixture {
protected:
    CScriptedSpecialWindows windows;
};

} // namespace

TEST_F(OptionByteDialogTest, TheSt6OptionIsWrittenAndReadBackWithItsState) {
    const struct {
        const char* name;
        uint16_t code;
        const char* typed;
        uint32_t stored;
        const char* value; // read back after Prog
    } cases[] = {
        {"ST62T65C", kSt62t65c, "1234", 0x1234, "1234h"},
        {"ST62T20C", kSt62t20c, "a5", 0xA5, "A5h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePic(c.name, c.code);
        windows.script = [&](CSpecialDlg& dialog) {
            COptionByteDlg& dlg = Dialog(dialog);
            EXPECT_EQ(dlg.Idd(), CSpecial18Dlg::kIdd);
            dlg.OnRead();
            EXPECT_EQ(dlg.StateText(1187), "Not Programmed");
            ASSERT_TRUE(dlg.OnBoxEdited(1007, c.typed));
            dlg.OnProg(2);
            EXPECT_EQ(dlg.StateText(1186), c.value);
            EXPECT_EQ(dlg.StateText(1187), "Programmed Correctly");
        };
        ASSERT_EQ(Special().ran, 1);
        EXPECT_EQ(Ctrl().GetSpecialValue(1), c.stored) << "kept after closing";
        EXPECT_FALSE(Chip().locked);

        // Opened again, Read shows what the device holds.
        windows.script = [&](CSpecialDlg& dialog) {
            COptionByteDlg& dlg = Dialog(dialog);
            EXPECT_EQ(dlg.StateText(1186), "-");
            dlg.OnRead();
            EXPECT_EQ(dlg.StateText(1186), c.value);
        };
        ASSERT_EQ(Special().ran, 1);
    }
}

TEST_F(OptionByteDialogTest, TheConfigByteIsTheSpecialValueWrittenAndReadBack) {
    UsePic("Z86E04", kZ86e04);
    size_t mark = 0;
    windows.script = [&](CSpecialDlg& dialog) {
        COptionByteDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), CSpecial27Dlg::kIdd);
        EXPECT_EQ(dlg.Caption(), "Special Functions " + Model().GetDeviceInfo().DisplayName);
        EXPECT_TRUE(dlg.HasHelp());
        EXPECT_EQ(dlg.BoxText(1007), "FF");
        ASSERT_TRUE(dlg.OnBoxEdited(1007, "5b"));
        EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x5Bu) << "stored at the keystroke";
        EXPECT_FALSE(dlg.OnBoxEdited(1007, "5x"));
        EXPECT_EQ(dlg.BoxText(1007), "5B");
        dlg.OnProg(1);
        EXPECT_EQ(dlg.StateText(1186), "5B");
        mark = Mark();
        CScriptedSpecialWindows::ClickAuto(dialog, 1);
    };
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Chip().Get(Size()), 0x5B);
    // The usual form: the flag goes to the programmer at the click.
    EXPECT_TRUE(HasLine(Since(mark), "HML00000001"));
    EXPECT_EQ(windows.refreshes, 1);

    windows.script = [&](CSpecialDlg& dialog) {
        COptionByteDlg& dlg = Dialog(dialog);
        EXPECT_TRUE(dlg.Row(1).autoChecked);
        dlg.OnRead();
        EXPECT_EQ(dlg.StateText(1186), "5B");
    };
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(OptionByteDialogTest, DirectStoreAutoBoxesRepaintTheIndicatorWithoutAHostCommand) {
    const struct {
        const char* name;
        uint16_t code;
        int row;
    } cases[] = {{"AT90S2313", kAt90s2313, 2}, {"ST62T65C", kSt62t65c, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePic(c.name, c.code);
        windows.refreshes = 0;
        const size_t mark = Mark();
        windows.script = [&](CSpecialDlg& dialog) {
            CScriptedSpecialWindows::ClickAuto(dialog, c.row);
        };
        ASSERT_EQ(Special().ran, 1);
        EXPECT_EQ(Ctrl().GetSpecialFlag(c.row - 1), 1);
        EXPECT_EQ(CountLines(Since(mark), "HML"), 0u);
        EXPECT_EQ(windows.refreshes, 1);
    }
}

TEST_F(OptionByteDialogTest, TheProgrammingCycleWritesTheSt6OptionFromTheBuffer) {
    UsePic("ST62T65C", kSt62t65c);
    // The option word follows the 128 bytes of EEPROM behind the memory, low byte first.
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 5));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetObjFile().SetByte(Size() + 0x80, 0x5A, 1));
    EXPECT_TRUE(doc->GetObjFile().SetByte(Size() + 0x81, 0x3C, 1));
    Ctrl().SetSpecialEnable(1, 1);
    const size_t mark = Mark();
    const auto program = harness->Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_TRUE(HasLine(Since(mark), "HXS03013C5A009A")) << "the option word, high byte first";
    windows.script = [&](CSpecialDlg& dialog) {
        COptionByteDlg& dlg = Dialog(dialog);
        dlg.OnRead();
        EXPECT_EQ(dlg.StateText(1186), "3C5Ah");
        EXPECT_EQ(dlg.StateText(1187), "Programmed Correctly");
    };
    ASSERT_EQ(Special().ran, 1);
}
