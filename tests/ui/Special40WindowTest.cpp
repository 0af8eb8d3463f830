// The AVR fuse and lock byte window offscreen over the emulated Vireo: the ATmega88's three
// fuse boxes and the ATtiny12's calibration record, edited as a user types.

#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using GuiTest::Find;

namespace {

class Special40Window : public SpecialWindowFixture {
protected:
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(Special40Window, TheFuseBoxesOfEachLayout) {
    UsePic("ATmega88", 0x7088);
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 9), Model().GetWidthCode());
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1505"), nullptr);
        Find<QCheckBox>(dialog, "1359")->click();
        Type(Find<QLineEdit>(dialog, "1326"), "d9");
        GuiTest::Screenshot(dialog, "special40-atmega88");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(doc->GetObjFile().GetByte(Size() + 513), 0xD9);

    UsePic("ATtiny12", 0x7012);
    doc = harness->OpenImage(TestPattern(Size(), 9), Model().GetWidthCode());
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        auto* address = Find<QLineEdit>(dialog, "1505");
        Type(address, "1000"); // above the program memory: the last byte of it instead
        EXPECT_EQ(address->text(), "03FF");
        EXPECT_TRUE(Find<QLabel>(dialog, "1509")->isVisible()) << "its byte is not FF";
        GuiTest::Screenshot(dialog, "special40-attiny12");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(doc->GetObjFile().GetByte(Size() + 66), 0xFF);
    EXPECT_EQ(doc->GetObjFile().GetByte(Size() + 67), 0x03);
}
