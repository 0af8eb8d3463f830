// The AVR fuse and lock byte window offscreen over the emulated Vireo: the ATmega88's three
// fuse boxes and the ATtiny12's calibration record, edited as a user types. On the Halcyon,
// which programs those bytes from its buffer anyway, the information box in its place.

#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/HalcyonFixture.h"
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

// Runs the fuse byte window as a user would and checks where typed values land in the object file.
// The first test picks a device, opens an image, queues a callback with OnNextModal and only then
// runs the Special command, whose dialog the callback works in. The callback ends by pressing
// button 1, which closes the dialog, and the bytes are then read from the document. The second
// fixture connects the emulated Halcyon instead, and its test looks at the traffic since a mark to
// show that nothing was sent.
class Special40Window : public SpecialWindowFixture {
protected:
    // Selecting everything first makes the typed text replace the old one. The keys pass one by
    // one through the box's own input handling, which setText would bypass.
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
        QTest::keyClick(Find<QCheckBox>(dialog, "1359"), Qt::Key_F1);
        EXPECT_EQ(Ui().helpContexts.size(), 1u) << "F1 opens the device's note";
        Find<QCheckBox>(dialog, "1359")->click();
        Type(Find<QLineEdit>(dialog, "1326"), "d9");
        EXPECT_EQ(Find<QLineEdit>(dialog, "1326")->text(), "D9") << "typed in upper case";
        GuiTest::Screenshot(dialog, "special40-atmega88");
        Find<QPushButton>(dialog, "1")->click();
    });
    // The expectations in the callback are checked only if the dialog opened, so the run count
    // comes before the bytes.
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
    // The address is stored low byte first: 1000 was cut to 03FF, so 0xFF is at +66 and 0x03 at
    // +67.
    EXPECT_EQ(doc->GetObjFile().GetByte(Size() + 66), 0xFF);
    EXPECT_EQ(doc->GetObjFile().GetByte(Size() + 67), 0x03);
}

namespace {

class Special40InfoWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        ConnectWith(0x7088); // ATmega88
        InstallSpecialWindows();
    }
    // The windows are taken out before the base fixture goes down, the reverse of SetUp, so none
    // stay installed for a later test.
    void TearDown() override {
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
};

} // namespace

TEST_F(Special40InfoWindow, SaysTheBytesComeFromTheBufferAndSendsNothing) {
    // Taken after SetUp has connected, so the traffic of the connection itself does not count
    // against the window.
    const size_t mark = Mark();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Function");
        EXPECT_EQ(Find<QLabel>(dialog, "1086")->text().toStdString(),
                  LoadString(IDS_SPECIAL_ALWAYS_ON));
        EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty());
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1) << "Done only";
        GuiTest::Screenshot(dialog, "special40-info-halcyon");
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = harness->Run([&] { return Ctrl().OnSpecial(); });
    EXPECT_EQ(shown.ran, 1);
    EXPECT_TRUE(shown.errors.empty()) << ::testing::PrintToString(shown.errors);
    EXPECT_TRUE(Since(mark).empty()) << ::testing::PrintToString(Since(mark));
}
