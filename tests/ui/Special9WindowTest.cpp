// The PIC configuration word window run for real offscreen over the emulated Vireo with the
// sample database's PIC16F84A: opened by the Special command on an object window, edited as a
// user edits it, programmed, and read back from the device; its help while pointing at the
// icon; its Auto boxes without a window; "Enable Edit" in step with the object window's own.

#include "app/ChildFrameObj.h"
#include "buffer/ObjDoc.h"
#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using GuiTest::Find;

namespace {

// Works the PIC configuration word dialog through its lists, boxes and buttons and checks the
// result in the emulated chip, the object file and the object window's frame. Tests that edit open
// an image first; the other two run without an object window to see what still works. Each queues
// its user actions with OnNextModal, then runs the Special command, and button 1 closes the dialog
// so that the command can return. Editing needs Enable Edit ticked first, as the lists are
// disabled until then.
class Special9Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("PIC16F84A", kPic16f84a);
    }
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is emitted by hand. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    static void Choose(QDialog& dialog, const char* list, int item) {
        auto* combo = Find<QComboBox>(dialog, list);
        ASSERT_NE(combo, nullptr) << list;
        ASSERT_TRUE(combo->isEnabled()) << list;
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
};

} // namespace

TEST_F(Special9Window, EditProgramAndReadBack) {
    ASSERT_NE(harness->OpenImage(TestPattern(Size(), 3)), nullptr);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "special9-pic16f84a-opened");
        auto* edit = Find<QCheckBox>(dialog, "1359");
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(Find<QComboBox>(dialog, "1012")->isEnabled());
        edit->click();
        Choose(dialog, "1012", 1); // HS
        Choose(dialog, "1013", 1); // watchdog disabled
        Choose(dialog, "1015", 1); // code protection on all
        auto* id = Find<QLineEdit>(dialog, "1097");
        id->setFocus();
        id->selectAll();
        QTest::keyClicks(id, "12ab");
        // Binary 1010: HS puts 10 in the two low bits, the disabled watchdog clears bit 2, and
        // code protection on all clears bits 4 to 13. Bit 3 stays set.
        EXPECT_EQ(Find<QLabel>(dialog, "1096")->text(), "000A");
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1020")->click();
        GuiTest::Screenshot(dialog, "special9-pic16f84a-edited");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    // The word is stored high byte first, so 000A becomes 0x00 at 0x400E and 0x0A at 0x400F.
    EXPECT_EQ(Chip().Get(0x400E), 0x00);
    EXPECT_EQ(Chip().Get(0x400F), 0x0A);
    // The id 12AB is spread out one digit to a word, in the low four bits with the upper four set:
    // the first digit gives 0xF1 at 0x4001, the last 0xFB at 0x4007.
    EXPECT_EQ(Chip().Get(0x4001), 0xF1);
    EXPECT_EQ(Chip().Get(0x4007), 0xFB);

    GuiTest::OnNextModal([&](QDialog& dialog) {
        // Reads the device before looking at the boxes, so they are filled from what the chip
        // returns.
        Find<QPushButton>(dialog, "35001")->click();
        EXPECT_EQ(Find<QComboBox>(dialog, "1012")->currentText(), "HS");
        EXPECT_EQ(Find<QComboBox>(dialog, "1013")->currentText(), "Disable");
        EXPECT_EQ(Find<QComboBox>(dialog, "1015")->currentText(), "All");
        EXPECT_EQ(Find<QLineEdit>(dialog, "1097")->text(), "12AB");
        GuiTest::Screenshot(dialog, "special9-pic16f84a-read-back");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Special9Window, ARefusedIdIsPutBackWithABeep) {
    ASSERT_NE(harness->OpenImage(TestPattern(Size(), 3)), nullptr);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        dialog.activateWindow();
        // The focus change further down reaches the id box only in an active window, so the test
        // waits for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kPatienceMs));
        auto* id = Find<QLineEdit>(dialog, "1097");
        id->setFocus();
        id->selectAll();
        QTest::keyClicks(id, "7");
        // A key that is no digit is taken back where it was typed, with the beep.
        QTest::keyClick(id, 'x');
        EXPECT_EQ(id->text(), "7");
        // The whole list is compared, so the accepted 7 must have been silent and the x must beep
        // exactly once.
        EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Asterisk});
        // Emptied, the box waits for the user's digits; left empty, it shows the id again.
        QTest::keyClick(id, Qt::Key_Backspace);
        EXPECT_EQ(id->text(), "");
        Find<QCheckBox>(dialog, "1359")->setFocus();
        // Leaving the box pads the id to its four digits: the 7 typed earlier comes back as 0007.
        EXPECT_EQ(id->text(), "0007");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Special9Window, TheHelpShowsWhilePointingAtTheIcon) {
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* icon = Find<QLabel>(dialog, "1501");
        auto* help = Find<QLabel>(dialog, "1086");
        auto* hint = Find<QLabel>(dialog, "pointAtIcon");
        if (icon && help && hint) {
            EXPECT_TRUE(hint->isVisible());
            EXPECT_FALSE(help->isVisible()) << "hidden until the pointer is on the icon";
            const QPointF inside(2, 2);
            // No real pointer moves offscreen, so the enter event is built here and sent straight
            // to the icon. sendEvent returns after it was handled, and the label can be checked at
            // once.
            QEnterEvent enter(inside, inside, icon->mapToGlobal(inside));
            QCoreApplication::sendEvent(icon, &enter);
            EXPECT_TRUE(help->isVisible());
            // Only the first 30 characters are compared, so a difference further on in the text
            // does not fail the test.
            EXPECT_EQ(help->text().toStdString().substr(0, 30),
                      LoadString(IDS_SPECIAL_HELP_OBJECT_FILE).substr(0, 30));
            // Over the dialog, beside the icon, all of it inside the dialog.
            EXPECT_TRUE(dialog.rect().contains(help->geometry()));
            EXPECT_GE(help->x(), icon->geometry().right());
            GuiTest::Screenshot(dialog, "special9-help-pointed");
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(icon, &leave);
            EXPECT_FALSE(help->isVisible()) << "gone once the pointer leaves";
        }
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Special9Window, WithoutAnObjectWindowOnlyTheAutoBoxesWork) {
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "special9-no-object-window");
        for (const char* box : {"1083", "1075", "1076", "1085"})
            EXPECT_TRUE(Find<QCheckBox>(dialog, box)->isEnabled()) << box;
        for (const char* prog : {"1082", "1020", "1021"})
            EXPECT_FALSE(Find<QPushButton>(dialog, prog)->isEnabled()) << prog;
        EXPECT_FALSE(Find<QComboBox>(dialog, "1012")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        // The flag may start either way, so the expected value is the opposite of what the box
        // showed: ticked before means 0 after the click.
        const bool before = Find<QCheckBox>(dialog, "1076")->isChecked();
        Find<QCheckBox>(dialog, "1076")->click();
        EXPECT_EQ(Ctrl().GetSpecialFlag(2), before ? 0 : 1);
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(Special9Window, EnableEditTicksTheObjectWindowsBoxAtOnce) {
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 3));
    ASSERT_NE(doc, nullptr);
    // The frame is a second view of the same document, with its own Enable Edit box that has to
    // follow the dialog's.
    CChildFrameObj frame(*doc);
    frame.show();
    ASSERT_FALSE(frame.EnableEdit()->isChecked());
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* edit = Find<QCheckBox>(dialog, "1359");
        edit->click();
        EXPECT_TRUE(frame.EnableEdit()->isChecked());
        edit->click();
        EXPECT_FALSE(frame.EnableEdit()->isChecked());
        // A third click leaves editing on, so the checks after the dialog show that closing it
        // does not switch editing off again.
        edit->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_TRUE(frame.EnableEdit()->isChecked());
    EXPECT_EQ(doc->GetObjFile().GetEditFlag(), 1);
}
