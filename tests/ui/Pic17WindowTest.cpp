// The PIC17 configuration window offscreen with the sample database's PIC17C44: over the
// emulated Vireo on an object window, and over the emulated Halcyon on its RAM, edited
// through its lists, written, shown again from what was written; the Halcyon's Prog sends
// the special to the programmer.

#include "emulator/DeviceCatalogue.h"
#include "specials/Pic17SpecialDlg.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using GuiTest::Find;

namespace {

constexpr uint16_t kPic17c44 = 0x6C44; // family 25, variant 1
constexpr uint32_t kWordHigh = 0x1FC00, kWordLow = 0x1FC01;

void Choose(QDialog& dialog, const char* list, int item) {
    auto* box = Find<QComboBox>(dialog, list);
    ASSERT_TRUE(box->isEnabled()) << list;
    box->setCurrentIndex(item);
    emit box->activated(item);
}

class Pic17Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("PIC17C44", kPic17c44);
    }
};

class Pic17RamWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        emulator->SetRamSize(0x40000); // the smallest module; it reaches the word at 0x1FC00
        ConnectWith(kPic17c44);
        // The programmer knows the device's special-function family, so that its specials
        // change the emulated devices.
        const DeviceInfo& info = Ctrl().GetDeviceTypeDlg().GetDeviceInfo();
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {kPic17c44, kPic17c44, info.Name, info.Size, 0xFF, info.Family, info.Variant, true}}));
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kPic17c44), 1);
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
};

} // namespace

TEST_F(Pic17Window, EditsTheWordInTheObjectWindow) {
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 4), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    CObjFile& file = doc->GetObjFile();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions - PIC Family");
        EXPECT_FALSE(doc->IsModified()) << "showing the word writes nothing";
        EXPECT_FALSE(Find<QPushButton>(dialog, "1082")->isVisible()) << "no Prog on the Vireo";
        EXPECT_FALSE(Find<QLabel>(dialog, "1135")->isVisible()) << "nor its heading";
        EXPECT_EQ(dialog.findChild<QComboBox*>("1016"), nullptr) << "no brown-out on variant 1";
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1097"), nullptr) << "no user ID";
        EXPECT_FALSE(Find<QComboBox>(dialog, "1012")->isEnabled()) << "until Enable Edit";
        Find<QCheckBox>(dialog, "1359")->click();
        Choose(dialog, "1012", 1); // XT: bits 1-0 = 10
        Choose(dialog, "1498", 3); // protected microcontroller: bits 6 and 4 clear
        GuiTest::Screenshot(dialog, "special177-pic17c44");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    // Protected: the high byte's top bit is cleared with them.
    EXPECT_EQ(file.GetByte(kWordHigh), 0x7F);
    EXPECT_EQ(file.GetByte(kWordLow), 0xAE);

    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "1012")->currentText(), "XT");
        EXPECT_EQ(Find<QComboBox>(dialog, "1498")->currentText(), "Prot. Microcontroller");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Pic17RamWindow, EditsTheWordInTheRamAndProgramsIt) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[kWordHigh] = 0xFF;
    ram[kWordLow] = 0xFF;
    size_t mark = 0;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QPushButton*>("35001"), nullptr);
        auto* edit = Find<QCheckBox>(dialog, "1359");
        EXPECT_FALSE(edit->isChecked());
        edit->click();
        Choose(dialog, "1013", 2); // x64: bits 3-2 = 01
        mark = Mark();
        auto* prog = Find<QPushButton>(dialog, "1082");
        ASSERT_TRUE(prog->isVisible());
        prog->click();
        GuiTest::Screenshot(dialog, "special177-pic17c44-ram");
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = harness->Run([&] { return Ctrl().OnSpecial(); });
    EXPECT_EQ(shown.ran, 1);
    EXPECT_TRUE(shown.errors.empty()) << ::testing::PrintToString(shown.errors);
    EXPECT_EQ(ram[kWordHigh], 0xFF);
    EXPECT_EQ(ram[kWordLow], 0xF7);
    const std::vector<std::string> sent = Since(mark);
    EXPECT_EQ(CountLines(sent, "HS"), 1u) << ::testing::PrintToString(sent);
}

TEST_F(Pic17RamWindow, TheProgrammedWordIsReadBackFromTheDevices) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[kWordHigh] = ram[kWordLow] = 0xFF;
    emulator->Chip(2).present = false;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        Choose(dialog, "1012", 1); // XT
        Choose(dialog, "1498", 1); // microcontroller
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto programmed = harness->Run([&] { return Ctrl().OnSpecial(); });
    EXPECT_TRUE(programmed.errors.empty()) << ::testing::PrintToString(programmed.errors);
    // gputils' p17c44.inc: _XT_OSC & _MC_MODE & _WDT_1 is 0xFFEE.
    for (int s = 0; s < Sockets(); ++s) {
        const CEmulatedChip& chip = emulator->Chip(s);
        if (!chip.present)
            continue;
        EXPECT_EQ(chip.Get(kWordHigh), 0xFF) << s;
        EXPECT_EQ(chip.Get(kWordLow), 0xEE) << s;
    }
    EXPECT_EQ(emulator->Chip(2).Get(kWordLow), 0xFF) << "an empty socket";

    // Read back: the device's word comes into the RAM with its memory, and the dialog shows it.
    ram[kWordHigh] = ram[kWordLow] = 0x00;
    const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(read)) << ::testing::PrintToString(read.errors);
    EXPECT_EQ(ram[kWordLow], 0xEE);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "1012")->currentText(), "XT");
        EXPECT_EQ(Find<QComboBox>(dialog, "1013")->currentText(), "x1");
        EXPECT_EQ(Find<QComboBox>(dialog, "1498")->currentText(), "Microcontroller");
        Find<QPushButton>(dialog, "1")->click();
    });
    EXPECT_EQ(harness->Run([&] { return Ctrl().OnSpecial(); }).ran, 1);
}
