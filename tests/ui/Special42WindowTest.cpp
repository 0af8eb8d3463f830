// The family-42 special-byte window offscreen with the sample database's AT89C51RD2 over the
// emulated Vireo: opening writes nothing, Enable Edit on a buffer that ends at the memory
// starts the bytes at zero, the bytes and bits are edited as a user types and clicks, written
// into the device with Prog and found there.

#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
