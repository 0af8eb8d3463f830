// The option-byte windows offscreen over the emulated Vireo with devices of the sample
// database: the ST6 option word of the ST62T65C and option byte of the ST62T20C, the
// configuration byte of the Z86E04 and the AVR fuse and lock values of the AT90S2313, each
// typed (a wrong digit put back), written into the device with Prog and shown again with
// Read; the values typed stay the controller's special values after closing.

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

class OptionByteWindow : public SpecialWindowFixture {
protected:
    static void Type(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static std::string Text(QDialog& dialog, const char* name) {
        return Find<QLabel>(dialog, name)->text().toStdString();
    }
};

} // namespace

TEST_F(OptionByteWindow, TheSt6OptionIsTypedProgrammedAndReadBack) {
    const struct {
        const char* name;
        uint16_t code;
        const char* first; // the box at opening
        const char* typed;
        const char* value;  // read back
        const char* eeprom; // row 1's label; null: no EEPROM row
    } cases[] = {
        {"ST62T65C", 0x5665, "0000", "3c5a", "3C5Ah", "EEPROM (128 bytes)"},
        {"ST62T20C", 0x5620, "00", "e7", "E7h", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePic(c.name, c.code);
        GuiTest::OnNextModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Special Functions ST6");
            auto* eeprom = dialog.findChild<QLabel*>("label1");
            ASSERT_EQ(eeprom != nullptr, c.eeprom != nullptr);
            if (eeprom) {
                EXPECT_EQ(eeprom->text().toStdString(), c.eeprom);
            }
            EXPECT_TRUE(Find<QLabel>(dialog, "1232")->isVisible()) << "the option-word note";
            EXPECT_EQ(Text(dialog, "1186"), "-");
            EXPECT_FALSE(Find<QLabel>(dialog, "1186")->isEnabled());
            auto* option = Find<QLineEdit>(dialog, "1007");
            EXPECT_EQ(option->text().toStdString(), c.first);
            Type(option, "q");
            EXPECT_EQ(option->text().toStdString(), c.first) << "not a digit";
            Type(option, c.typed);
            Find<QPushButton>(dialog, "1020")->click();
            EXPECT_TRUE(Find<QLabel>(dialog, "1186")->isEnabled());
            EXPECT_EQ(Text(dialog, "1186"), c.value);
            EXPECT_EQ(Text(dialog, "1187"), "Programmed Correctly");
            GuiTest::Screenshot(dialog, std::string("special164-") + c.name);
            Find<QPushButton>(dialog, "1")->click();
        });
        ASSERT_EQ(Special().ran, 1);

        GuiTest::OnNextModal([&](QDialog& dialog) {
            Find<QPushButton>(dialog, "1098")->click();
            EXPECT_EQ(Text(dialog, "1186"), c.value);
            Find<QPushButton>(dialog, "1")->click();
        });
        ASSERT_EQ(Special().ran, 1);
    }
}

TEST_F(OptionByteWindow, TheZ86ConfigByteIsTypedProgrammedAndReadBack) {
    UsePic("Z86E04", 0x5804);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(),
                  "Special Functions " + Model().GetDeviceInfo().DisplayName);
        auto* config = Find<QLineEdit>(dialog, "1007");
        EXPECT_EQ(config->text(), "FF");
        Type(config, "z");
        EXPECT_EQ(config->text(), "FF");
        EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Asterisk});
        Type(config, "3d");
        EXPECT_EQ(config->text(), "3D");
        Find<QPushButton>(dialog, "1082")->click();
        EXPECT_EQ(Text(dialog, "1186"), "3D");
        Find<QCheckBox>(dialog, "1083")->click();
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(Ui().helpContexts,
                  std::vector<uint32_t>{256u + Model().GetDeviceInfo().NoteNumber});
        GuiTest::Screenshot(dialog, "special142-z86e04");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x3Du);
    EXPECT_EQ(Ctrl().GetSpecialFlag(0), 1);

    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Text(dialog, "1186"), "-");
        Find<QPushButton>(dialog, "1098")->click();
        EXPECT_EQ(Text(dialog, "1186"), "3D");
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1083")->isChecked());
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(OptionByteWindow, TheAvrFuseAndLockValuesAreWrittenAndReadBack) {
    UsePic("AT90S2313", 0x7213); // family 28, variant 1: 128 bytes of EEPROM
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
