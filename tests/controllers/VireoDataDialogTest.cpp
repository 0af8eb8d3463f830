// The Vireo's special dialogs that edit data in an object window, end to end with the sample
// database's devices: without a window their Auto boxes still work, and a device read from
// the dialog is programmed as one device, not as a set.

#include "controllers/ControllerMessages.h"
#include "platform/StringTable.h"
#include "specials/DataSpecialDlg.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace {

class VireoDataDialogTest : public VireoPicFixture {
protected:
    size_t SetQuestions() {
        size_t n = 0;
        for (const CRecordingUi::Box& box : Ui().boxes)
            n += box.text == LoadString(IDS_CTRL_SET_OF_DEVICES);
        return n;
    }
    CScriptedSpecialWindows windows;
};

} // namespace

// With no object window open there is no data to show or perform, but marking a function for
// the next programming runs needs none.
TEST_F(VireoDataDialogTest, WithoutAnObjectWindowTheAutoBoxesStayEnabled) {
    struct Case {
        const char* device;
        uint16_t code;
        int idd;
    };
    const Case cases[] = {
        {"PIC16C54", 0x6054, 255},   {"PIC12C508A", 0x6508, 256}, {"PIC16F84A", kPic16f84a, 169},
        {"PIC16C711", 0x6711, 169},  {"PIC17C44", 0x6C44, 177},   {"25LC640", 0x4640, 161},
        {"PIC18F452", 0x6452, 207},  {"ATmega88", 0x7088, 257},   {"AT89C51RD2", 0x5A54, 258},
        {"HT48R10A-1", 0x5481, 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        UsePic(c.device, c.code);
        ASSERT_EQ(Docs().active, nullptr);
        bool clicked = false;
        windows.script = [&](CSpecialDlg& dialog) {
            auto& dlg = dynamic_cast<CDataSpecialDlg&>(dialog);
            EXPECT_EQ(dlg.Idd(), c.idd);
            EXPECT_FALSE(dlg.FieldsEnabled());
            EXPECT_FALSE(dlg.EditEnabled());
            int autos = 0;
            for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
                const SpecialRow& r = dlg.Row(row);
                if (!r.visible)
                    continue;
                if (r.autoVisible) {
                    EXPECT_TRUE(r.autoEnabled) << "Auto " << row;
                    ++autos;
                }
                if (r.progVisible) {
                    EXPECT_FALSE(r.progEnabled) << "Prog " << row;
                }
            }
            EXPECT_GT(autos, 0);
            if (dlg.Row(1).visible && dlg.Row(1).autoVisible) {
                const int before = Ctrl().GetSpecialFlag(0);
                CScriptedSpecialWindows::ClickAuto(dialog, 1);
                EXPECT_NE(Ctrl().GetSpecialFlag(0), before) << "the click reaches the flag";
                clicked = true;
            }
        };
        ASSERT_EQ(Special().ran, 1);
        ASSERT_EQ(windows.opened.size(), 1u);
        windows.opened.clear();
        EXPECT_TRUE(clicked);
    }
}

// A device read carries its configuration words, ID locations and data EEPROM far beyond its
// memory; programming it back is programming one device.
TEST_F(VireoDataDialogTest, ADeviceReadFromTheDialogIsNotASetOfDevices) {
    UsePic("PIC16F84A", kPic16f84a);
    windows.script = [&](CSpecialDlg& dialog) {
        auto& dlg = dynamic_cast<CDataSpecialDlg&>(dialog);
        dlg.OnReadDevice();
        EXPECT_TRUE(dlg.IsLoaded());
    };
    ASSERT_EQ(Special().ran, 1);
    ASSERT_NE(Docs().active, nullptr);
    EXPECT_GT(Docs().active->GetObjFile().GetHighAddress(), Size());
    Ui().boxes.clear();
    const CVireoHarness::Outcome program = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(SetQuestions(), 0u);
    EXPECT_EQ(program.report.deviceText, "");
}

// One byte beyond the device's image is more than one device: the set is offered, from the
// byte past the image's end on.
TEST_F(VireoDataDialogTest, ASetIsOfferedOnlyBeyondTheDevicesImage) {
    struct Case {
        uint32_t high;
        size_t questions;
    };
    const Case cases[] = {{0x427F, 0}, {0x4280, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        UsePic("PIC16F84A", kPic16f84a);
        ASSERT_NE(harness->OpenImage(TestPattern(c.high + 1, 5), Model().GetWidthCode()), nullptr);
        Ui().answers = {IDYES, IDNO}; // unchecked specials: go on; no set
        const CVireoHarness::Outcome program = harness->Run([&] { return Ctrl().ProgramDevice(); });
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(SetQuestions(), c.questions);
    }
}
