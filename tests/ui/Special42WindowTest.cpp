// The family-42 special-byte window offscreen with the sample database's AT89C51RD2 over the
// emulated Vireo: opening writes nothing, Enable Edit on a buffer that ends at the memory
// starts the bytes at zero, the bytes and bits are edited as a user types and clicks, written
// into the device with Prog and found there. And the layout of each variant over a buffer
// that holds the bytes.

#include "specials/ui/Special42Window.h"
#include "specials/Special42Dlg.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>

using GuiTest::Find;

namespace {

constexpr uint16_t kAt89c51rd2 = 0x5A54; // family 42, variant 1

class Special42Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("AT89C51RD2", kAt89c51rd2);
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(Special42Window, EditsTheBytesAndProgramsThem) {
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 3), Model().GetWidthCode());
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions");
        auto* status = Find<QLineEdit>(dialog, "1428");
        auto* vector = Find<QLineEdit>(dialog, "1429");
        EXPECT_FALSE(status->isEnabled()) << "until Enable Edit";
        EXPECT_EQ(Find<QCheckBox>(dialog, "1090")->text(), "Clock x12");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1430"), nullptr) << "no BVEC0 in this variant";
        EXPECT_EQ(dialog.findChild<QCheckBox*>("1091"), nullptr) << "Config stays hidden";
        EXPECT_TRUE(Find<QLabel>(dialog, "1516")->isVisible());
        EXPECT_FALSE(doc->IsModified()) << "opening writes nothing";

        Find<QCheckBox>(dialog, "1359")->click();
        EXPECT_EQ(status->text(), "00") << "bytes the buffer did not reach start at zero";
        EXPECT_EQ(vector->text(), "00");
        ASSERT_TRUE(vector->isEnabled());
        Type(vector, "fc");
        EXPECT_EQ(vector->text(), "FC");
        Type(status, "g");
        EXPECT_EQ(status->text(), "00") << "not a digit: put back";
        Find<QCheckBox>(dialog, "1087")->click(); // Lock 1
        Find<QCheckBox>(dialog, "1089")->click(); // Lock 3
        Find<QCheckBox>(dialog, "1090")->click(); // the clock bit
        GuiTest::Screenshot(dialog, "special258-at89c51rd2");
        Find<QPushButton>(dialog, "1082")->click(); // lock bits
        Find<QPushButton>(dialog, "1020")->click(); // status and vector
        Find<QPushButton>(dialog, "1021")->click(); // clock
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    CObjFile& file = doc->GetObjFile();
    const uint32_t s = Size();
    EXPECT_EQ(file.GetByte(s + 0), 0x00);
    EXPECT_EQ(file.GetByte(s + 1), 0xFC);
    EXPECT_EQ(file.GetByte(s + 2), 0x0A);
    EXPECT_EQ(file.GetByte(s + 3), 0x80);
    // The device holds what was programmed.
    EXPECT_EQ(Chip().Get(s + 0), 0x00);
    EXPECT_EQ(Chip().Get(s + 1), 0xFC);
    EXPECT_EQ(Chip().Get(s + 2), 0x0A);
    EXPECT_EQ(Chip().Get(s + 3), 0x80);

    // Opened again over the same window, the boxes show the bytes as they stand.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "1429")->text(), "FC");
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1087")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1088")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1090")->isChecked());
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Special42Window, EachVariantPlacesAndShowsItsBytes) {
    struct Case {
        int variant;
        uint32_t base;                 // from the device size
        std::array<bool, 4> rows;      // Lock Bits, Status Vector, Clock, Data
        std::array<bool, 4> byteBoxes; // status, vector, BVEC0, I2CSLAVE
        const char* vectorLabel;
        const char* clock;      // null: no clock box
        uint32_t lock;          // the lock byte's offset from the base
        uint8_t lockAfterLock2; // the lock byte once Lock 2 was clicked
        int clockAutoFlag;      // the flag the clock row's Auto box stands for
    };
    // The buffer holds 0xF1 in every special byte.
    // clang-format off
    const Case cases[] = {
        {0, 0, {true, true, true, true}, {true, true, false, false}, "Vector:", "Clock x12", 2, 0xF5, 2},
        {2, 0x1000, {true, true, true, true}, {true, true, false, false}, "Vector:", "Clock x6", 2, 0xF5, 2},
        {3, 0, {true, false, true, false}, {false, false, false, false}, "", "Clock x6", 0, 0x04, 1},
        {4, 0, {true, true, false, false}, {true, true, true, true}, "BVEC1:", nullptr, 4, 0xF5, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const uint32_t base = Size() + c.base;
        std::vector<uint8_t> image = TestPattern(Size() + 0x1008, 4);
        std::fill(image.begin() + base, image.begin() + base + 5, 0xF1);
        CObjDoc* doc = harness->OpenImage(image, Model().GetWidthCode());
        CSpecial42Dlg model;
        model.SetDialogOwner(&Ctrl());
        model.SetDialogKind(1);
        model.SetDialogVariant(c.variant);
        model.OnInitDialog();
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(model.Row(row).visible, c.rows[row - 1]) << "row " << row;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(model.ShowsBox(CSpecial42Dlg::kByteBoxes[i]), c.byteBoxes[i]) << i;
        if (c.byteBoxes[1]) {
            EXPECT_EQ(model.BoxLabel(1429), c.vectorLabel);
            EXPECT_EQ(model.BoxText(1429), "F1");
        }
        EXPECT_EQ(model.ShowsBox(CSpecial42Dlg::kClockBox), c.clock != nullptr);
        if (c.clock) {
            EXPECT_EQ(model.BoxLabel(CSpecial42Dlg::kClockBox), c.clock);
        }
        EXPECT_FALSE(model.ShowsBox(1091));
        EXPECT_EQ(model.ShowsNote(), c.variant != 3);
        EXPECT_FALSE(doc->IsModified()) << "opening writes nothing";

        model.OnEnableEdit(true);
        ASSERT_TRUE(model.FieldsEnabled());
        if (c.byteBoxes[0]) {
            EXPECT_EQ(model.BoxText(1428), "F1") << "a buffer holding the bytes keeps them";
        }
        model.OnBitClicked(1088, true); // Lock 2
        EXPECT_EQ(doc->GetObjFile().GetByte(base + c.lock), c.lockAfterLock2);
        if (c.clockAutoFlag >= 0) {
            for (const bool on : {true, false}) {
                model.Row(3).autoChecked = on;
                model.OnAuto(3);
                EXPECT_EQ(Ctrl().GetSpecialFlag(c.clockAutoFlag), on ? 1 : 0);
            }
        }
        CSpecial42Window window(model);
        window.show();
        GuiTest::Screenshot(window, "special258-variant" + std::to_string(c.variant));
        harness->shell.Clear();
    }
}

// Without an object window the boxes are empty and nothing can be programmed; Read Device
// reads the device into a window and shows its bytes.
TEST_F(Special42Window, ReadDeviceSuppliesTheWindow) {
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* status = Find<QLineEdit>(dialog, "1428");
        EXPECT_EQ(status->text(), "") << "nothing was read";
        EXPECT_FALSE(Find<QPushButton>(dialog, "1082")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        GuiTest::Screenshot(dialog, "special258-no-window");
        QTest::keyClick(Find<QPushButton>(dialog, "1098"), Qt::Key_F1);
        EXPECT_EQ(Ui().helpContexts, std::vector<uint32_t>{256 + 6}) << "the device's note";
        Find<QPushButton>(dialog, "1098")->click();
        EXPECT_EQ(status->text(), "FF") << "the blank device's byte";
        EXPECT_TRUE(Find<QPushButton>(dialog, "1082")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = Special();
    EXPECT_EQ(shown.ran, 1);
    EXPECT_TRUE(shown.errors.empty()) << ::testing::PrintToString(shown.errors);
    EXPECT_NE(Docs().active, nullptr) << "the device was read into a window";
}
