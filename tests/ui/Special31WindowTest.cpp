// The window of the 8051 parts with special bytes, run offscreen: with the sample database's
// T89C51RD2 over the emulated Vireo, Fix File Size grows the object window to carry the
// special bytes, which the programming cycle then programs; with the AT89C51ED2 over the
// emulated Halcyon, the EEPROM row's Auto box and no Fix File Size. Also the rows by variant.

#include "specials/ui/Special31Window.h"
#include "controllers/ControllerMessages.h"
#include "emulator/DeviceCatalogue.h"
#include "platform/StringTable.h"
#include "specials/Special31Dlg.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

using GuiTest::Find;

namespace {

constexpr uint16_t kT89c51rd2 = 0x5A53;  // family 31, variant 0
constexpr uint16_t kAt89c51ed2 = 0x5A58; // family 31, variant 5

// Adds nothing to the shared fixture, not even a device: each test calls UsePic first.
class Special31Window : public SpecialWindowFixture {};

} // namespace

TEST_F(Special31Window, FixFileSizeMakesTheFileCarryTheSpecialBytes) {
    UsePic("T89C51RD2", kT89c51rd2);
    // GetAreaEnd gives the last address itself, not one past it. With the data at 0 to Size() - 1,
    // an end of Size() + 2 leaves three special bytes, at Size(), Size() + 1 and Size() + 2.
    const uint32_t end = Model().GetAreaEnd(0);
    ASSERT_EQ(end, Size() + 2);
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 3), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    CObjFile& file = doc->GetObjFile();
    // The image holds only the Size() data bytes, so its highest address lies below the end.
    // Without this gap the button would have nothing to add and the checks after the dialog would
    // prove nothing.
    ASSERT_LT(file.GetHighAddress(), end);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions T89C51RD2");
        EXPECT_EQ(Find<QLabel>(dialog, "label1")->text(), "BSB, SBV and HSB");
        auto* always = Find<QCheckBox>(dialog, "1074");
        EXPECT_TRUE(always->isChecked());
        EXPECT_FALSE(always->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, "35009")->isEnabled());
        EXPECT_EQ(dialog.findChild<QCheckBox*>("1075"), nullptr) << "no EEPROM row";
        // Checked before the click, so that opening the window is shown to leave the document
        // alone and the growth found later comes from the button.
        EXPECT_FALSE(doc->IsModified());
        GuiTest::Screenshot(dialog, "special31-t89c51rd2");
        Find<QPushButton>(dialog, "1124")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(file.GetHighAddress(), end);
    // The end is inclusive, hence <=, which makes three rounds.
    for (uint32_t a = Size(); a <= end; ++a) {
        // Reset for each address, so that a 1 left from the byte before cannot pass for this one.
        // The flag tells a byte the file really carries as 0xFF from a mere gap.
        int defined = 0;
        EXPECT_EQ(file.GetByte(a, &defined), 0xFF) << a;
        EXPECT_EQ(defined, 1) << a;
    }
    // The same size and seed give the same pattern again, so its last byte can be compared with
    // the one just below the added bytes.
    EXPECT_EQ(file.GetByte(Size() - 1), TestPattern(Size(), 3).back()) << "the data kept";

    // The special bytes as the user sets them; the cycle programs them with the device.
    const uint8_t bytes[3] = {0xFC, 0x00, 0x7F};
    // The three values differ from each other and from the 0xFF fill, so a skipped or swapped byte
    // shows up: 0xFC goes to Size(), 0x7F to Size() + 2.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(file.SetByte(Size() + i, bytes[i], 1));
    const auto program = harness->Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Chip().Get(Size() + i), bytes[i]) << i;
}

// Without an object window Fix File Size asks whether to open a file; declined, nothing
// changes.
TEST_F(Special31Window, FixFileSizeWithoutAWindowAsksFirst) {
    UsePic("T89C51RD2", kT89c51rd2);
    ASSERT_EQ(Docs().active, nullptr);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        // The answer is queued before the click because the question comes up while the click is
        // being handled.
        Ui().answers.push_back(IDNO);
        Find<QPushButton>(dialog, "1124")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = Special();
    ASSERT_EQ(shown.ran, 1);
    // The count must be asserted first, as the next line reads boxes[0].
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));
    EXPECT_EQ(Docs().active, nullptr);
}

// The rows, texts and buttons by variant and programmer.
TEST_F(Special31Window, RowsByVariant) {
    UsePic("T89C51RD2", kT89c51rd2);
    // The model column goes to SetDialogKind. Kind 1 shows Fix File Size and kind 2 does not; the
    // help text follows the kind too, except that variant 6, of kind 1, has a note of its own.
    // Variant 5 is the one row here that shows the EEPROM.
    const struct {
        int variant;
        int model;
        const char* label;
        bool eeprom;
        uint32_t help;
    } cases[] = {
        {0, 1, "BSB, SBV and HSB", false, IDS_SPECIAL_HELP_AUTO_FROM_FILE},
        {1, 1, "Seeds and Option", false, IDS_SPECIAL_HELP_AUTO_FROM_FILE},
        {2, 2, "Option bytes", false, IDS_SPECIAL_HELP_AUTO_FROM_BUFFER},
        {3, 1, "User and Config. bytes", false, IDS_SPECIAL_HELP_AUTO_FROM_FILE},
        {4, 1, "BSB, SBV and HSB", false, IDS_SPECIAL_HELP_AUTO_FROM_FILE},
        {5, 2, "BSB, SBV and HSB", true, IDS_SPECIAL_HELP_AUTO_FROM_BUFFER},
        {6, 1, "Option bytes", false, IDS_SPECIAL_HELP_AUTO_READ_NOTE},
        {9, 2, "Option bytes", false, IDS_SPECIAL_HELP_AUTO_FROM_BUFFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        // The connected part stays the T89C51RD2 for all cases; variant and kind come from the
        // setters, which must run before OnInitDialog. The rows and texts are read after it.
        CSpecial31Dlg model;
        model.SetDialogOwner(&Ctrl());
        model.SetDialogKind(c.model);
        model.SetDialogVariant(c.variant);
        model.OnInitDialog();
        EXPECT_EQ(model.Row(1).label, c.label);
        EXPECT_EQ(model.Row(2).visible, c.eeprom);
        EXPECT_EQ(model.HelpText(), LoadString(c.help));
        EXPECT_EQ(model.ShowsFixFileSize(), c.model == 1);
        // Declared after the model it is built on, so it is destroyed first.
        CSpecial31Window window(model);
        window.show();
        // For kind 2 the button is not created at all, rather than hidden or disabled, so the
        // lookup gives null.
        EXPECT_EQ(window.findChild<QPushButton*>("1124") != nullptr, c.model == 1);
        if (c.variant == 5)
            GuiTest::Screenshot(window, "special31-variant5-ram");
    }
}

namespace {

class Special31RamWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        // The catalogue is replaced before ConnectWith, which then finds the AT89C51ED2 as its
        // single entry. The closing 31 and 5 are the family and variant.
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {kAt89c51ed2, kAt89c51ed2, "AT89C51ED2", 0x10000, 0xFF, 31, 5}}));
        ConnectWith(kAt89c51ed2);
        InstallSpecialWindows();
    }
    void TearDown() override {
        // Takes back what InstallSpecialWindows set up, before the base fixture goes, so that the
        // windows do not outlast this test.
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
};

} // namespace

TEST_F(Special31RamWindow, TheEepromRowsAutoBoxGoesToTheProgrammer) {
    // Flag 1 belongs to the EEPROM row and flag 0 to the special bytes. Starting from 0, one click
    // on the box must bring it to 1.
    ASSERT_EQ(Ctrl().GetSpecialFlag(1), 0);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions AT89C51ED2");
        EXPECT_EQ(dialog.findChild<QPushButton*>("1124"), nullptr) << "Fix File Size: Vireo only";
        EXPECT_EQ(Find<QLabel>(dialog, "label2")->text(), "EEPROM Data Memory");
        EXPECT_FALSE(Find<QPushButton>(dialog, "1536")->isEnabled());
        auto* eeprom = Find<QCheckBox>(dialog, "1075");
        ASSERT_TRUE(eeprom->isEnabled());
        eeprom->click();
        GuiTest::Screenshot(dialog, "special31-at89c51ed2-ram");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(harness->Run([&] { return Ctrl().OnSpecial(); }).ran, 1);
    // The choice is checked at both ends: kept by the controller, and arrived in the emulated
    // programmer.
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 1);
    EXPECT_TRUE(emulator->IsSpecialEnabled(1));
    EXPECT_TRUE(emulator->IsSpecialEnabled(0)) << "the special bytes: always on";
}
