// The AVR fuse and lock value window offscreen with the sample database's AT90S2313 over the
// emulated Vireo: values typed (a wrong digit put back), written into the device with Prog,
// read back from it with Read, and kept as the controller's special values after closing.

#include "specials/Special28Dlg.h"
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

constexpr uint16_t kAt90s2313 = 0x7213; // family 28, variant 1: 128 bytes of EEPROM

class Special28Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("AT90S2313", kAt90s2313);
    }
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static std::string Text(QDialog& dialog, const char* name) {
        return Find<QLabel>(dialog, name)->text().toStdString();
    }
};

} // namespace

TEST_F(Special28Window, WritesAndReadsBackTheFuseAndLockValues) {
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions AVR Family");
        EXPECT_EQ(Find<QLabel>(dialog, "label1")->text(), "EEPROM (128 bytes)");
        EXPECT_FALSE(Find<QPushButton>(dialog, "1082")->isVisible()) << "no Prog for the EEPROM";
        EXPECT_EQ(Text(dialog, "1327"), "-");
        EXPECT_FALSE(Find<QLabel>(dialog, "1327")->isEnabled());
        auto* fuse = Find<QLineEdit>(dialog, "1324");
        EXPECT_EQ(fuse->text(), "FF");
        Type(fuse, "g");
        EXPECT_EQ(fuse->text(), "FF") << "not a digit";
        Type(fuse, "d9");
        EXPECT_EQ(fuse->text(), "D9");
        Type(Find<QLineEdit>(dialog, "1325"), "fc");
        Find<QPushButton>(dialog, "1020")->click(); // write the fuse value
        Find<QPushButton>(dialog, "1021")->click(); // write the lock bits
        EXPECT_EQ(Text(dialog, "1327"), "D9h");
        EXPECT_EQ(Text(dialog, "1328"), "FCh");
        GuiTest::Screenshot(dialog, "special184-at90s2313");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(1), 0xD9u);
    EXPECT_EQ(Ctrl().GetSpecialValue(2), 0xFCu);

    // Opened again, Read shows what the device holds now.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "1324")->text(), "D9");
        Find<QPushButton>(dialog, "1098")->click();
        EXPECT_TRUE(Find<QLabel>(dialog, "1327")->isEnabled());
        EXPECT_EQ(Text(dialog, "1327"), "D9h");
        EXPECT_EQ(Text(dialog, "1328"), "FCh");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}
