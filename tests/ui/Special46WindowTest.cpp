// The family-46 configuration byte window offscreen with the sample database's HT48R10A-1:
// over the emulated Vireo the byte lives in the object window, over the emulated Halcyon in
// its RAM buffer. Opening writes nothing; the byte is typed, programmed with Prog, found in
// the device, and shown again from where it lives.

#include "emulator/DeviceCatalogue.h"
#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/HalcyonFixture.h"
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

using GuiTest::Find;

namespace {

// Edits one configuration byte through its window and follows it into the device over two
// programmers. With the Vireo the dialog works on the object window's buffer; with the Halcyon it
// reads and writes the programmer's RAM, where a transfer can also be refused. In both cases a
// callback queued with OnNextModal plays the user, the Special command then opens the dialog, and
// the results are checked once it has closed. The edited byte is looked up in a second dialog too,
// which has to fetch it again from where it is kept.
constexpr uint16_t kHt48r10a = 0x5481; // family 46, variant 0
// Added to Size() to find the byte. The same sum addresses it in the object file, in the Halcyon's
// RAM and in the chip.
constexpr uint32_t kConfigOffset = 0x1000;

// Sends real key events, so the box judges each key as it arrives; the selection makes the first
// accepted key replace the old text.
void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class Special46Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("HT48R10A-1", kHt48r10a);
    }
};

} // namespace

TEST_F(Special46Window, VireoEditsTheObjectWindowAndProgramsTheByte) {
    // The image is Size() bytes long while the byte lies 0x1000 beyond that, so this also covers
    // editing a byte the loaded image does not reach.
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 5), Model().GetWidthCode());
    const uint32_t at = Size() + kConfigOffset;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions HT48R10A-1");
        auto* byte = Find<QLineEdit>(dialog, "1007");
        EXPECT_FALSE(byte->isEnabled()) << "until Enable Edit";
        EXPECT_TRUE(Find<QPushButton>(dialog, "1098")->isVisible()) << "Read Device";
        EXPECT_FALSE(doc->IsModified()) << "opening writes nothing";
        Find<QCheckBox>(dialog, "1359")->click();
        ASSERT_TRUE(byte->isEnabled());
        Type(byte, "3c");
        EXPECT_EQ(byte->text(), "3C");
        // Backspace on a full selection empties the box in one key, the state the next two checks
        // start from.
        byte->selectAll();
        QTest::keyClick(byte, Qt::Key_Backspace);
        EXPECT_EQ(byte->text(), "") << "an empty box keeps the byte, without a beep";
        QTest::keyClick(byte, Qt::Key_X);
        EXPECT_EQ(byte->text(), "") << "not a digit: taken back";
        // Qt hands out keyboard focus only within the active window. Without this wait the box
        // might never gain the focus, and so never lose it below.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kPatienceMs));
        byte->setFocus();
        // Taking the focus away from the empty box is what brings the byte back; 3C was the last
        // complete value typed.
        Find<QCheckBox>(dialog, "1359")->setFocus();
        EXPECT_EQ(byte->text(), "3C") << "left empty: the byte again";
        GuiTest::Screenshot(dialog, "special259-ht48r10a-vireo");
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(doc->GetObjFile().GetByte(at), 0x3C);
    EXPECT_EQ(Chip().Get(at), 0x3C) << "programmed into the device";

    // A new dialog over the same document: 3C can only come from a store that outlived the first
    // one.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "1007")->text(), "3C");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

// Without an object window nothing can be edited or programmed until Open File supplies
// one; the byte it holds is shown and nothing is written.
TEST_F(Special46Window, OpenFileSuppliesTheWindow) {
    const uint32_t at = Size() + kConfigOffset;
    // One byte longer than the offset, so the configuration byte is the last one of the image and
    // image[at] is in range.
    std::vector<uint8_t> image = TestPattern(at + 1, 6);
    image[at] = 0xC7;
    CObjDoc* opened = nullptr;
    // Stands in for the user's choice of a file: the dialog's Open File ends up here. The document
    // is kept in a variable outside the callback because it is checked after the dialog has
    // closed.
    harness->shell.onOpen = [&] { opened = harness->OpenImage(image, Model().GetWidthCode()); };
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* byte = Find<QLineEdit>(dialog, "1007");
        EXPECT_EQ(byte->text(), "");
        EXPECT_FALSE(Find<QPushButton>(dialog, "1082")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        Find<QPushButton>(dialog, "35002")->click();
        EXPECT_EQ(byte->text(), "C7");
        EXPECT_TRUE(Find<QPushButton>(dialog, "1082")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsModified()) << "showing the byte writes nothing";
}

namespace {

// The Halcyon with the device in its sockets, the emulated programmer knowing its family.
class Special46HalcyonWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        // The catalogue has to be in place before ConnectWith selects the device from it. The
        // entry carries family 46 and variant 0, as noted at kHt48r10a.
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {kHt48r10a, kHt48r10a, "HT48R10A-1", 0x800, 0xFF, 46, 0, true}}));
        ConnectWith(kHt48r10a);
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
    // Queue the OnNextModal callback before calling this, since the dialog opens and closes within
    // the call. The outcome holds the number of dialogs run and the errors reported.
    CHalcyonHarness::Outcome Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); });
    }
};

} // namespace

TEST_F(Special46HalcyonWindow, EditsTheRamBufferAndProgramsTheByte) {
    const uint32_t at = Size() + kConfigOffset;
    // Set before the dialog opens, because the box is filled from the RAM at that moment.
    emulator->Ram().at(at) = 0x5A;
    const size_t mark = Mark();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QPushButton*>("1098"), nullptr) << "no Read Device";
        EXPECT_EQ(dialog.findChild<QPushButton*>("35002"), nullptr) << "no Open File";
        auto* byte = Find<QLineEdit>(dialog, "1007");
        EXPECT_EQ(byte->text(), "5A") << "read from the RAM buffer";
        EXPECT_FALSE(byte->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1359")->isChecked());
        QTest::keyClick(Find<QPushButton>(dialog, "1082"), Qt::Key_F1);
        EXPECT_EQ(Ui().helpContexts, std::vector<uint32_t>{256 + 6}) << "the device's note";
        const std::vector<std::string> opened = Since(mark);
        // Opening has to read the RAM, so the traffic is not empty. Only lines that begin with FP
        // or FXP are counted, which rfind with position 0 tests.
        EXPECT_EQ(std::count_if(opened.begin(), opened.end(),
                                [](const std::string& l) {
                                    return l.rfind("FP", 0) == 0 || l.rfind("FXP", 0) == 0;
                                }),
                  0)
            << "opening writes nothing: " << ::testing::PrintToString(opened);
        Find<QCheckBox>(dialog, "1359")->click();
        Type(byte, "a5");
        EXPECT_EQ(emulator->Ram().at(at), 0xA5) << "written to the RAM at once";
        GuiTest::Screenshot(dialog, "special259-ht48r10a-halcyon");
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = Special();
    EXPECT_EQ(shown.ran, 1);
    EXPECT_TRUE(shown.errors.empty()) << ::testing::PrintToString(shown.errors);
    // One press of Prog has to reach the chip in each socket, not just the first.
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).Get(at), 0xA5) << "socket " << s;

    // Opened again, the byte is read back from the RAM.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "1007")->text(), "A5");
        Find<QPushButton>(dialog, "1")->click();
    });
    EXPECT_EQ(Special().ran, 1);
}

// A byte the RAM would not give is not shown or edited; an edit it refuses is reported.
TEST_F(Special46HalcyonWindow, RamTransfersThatFailAreReported) {
    // Refuses the RAM read, so the window opens without a byte to show, and editing stays
    // disabled.
    emulator->Faults().refusePrefix = "FR";
    emulator->Faults().refuseLetter = 'D';
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "1007")->text(), "");
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1359")->isEnabled());
        Find<QPushButton>(dialog, "1")->click();
    });
    auto shown = Special();
    // An assertion and not an expectation, since back() on an empty list is undefined.
    ASSERT_FALSE(shown.errors.empty());
    EXPECT_EQ(shown.errors.back(), LoadString(IDS_SPECIAL_RAM_READ_FAILED));

    const uint32_t at = Size() + kConfigOffset;
    emulator->Ram().at(at) = 0x5A;
    // Enable Edit works only if this opening can read the RAM, so this half depends on the earlier
    // read refusal no longer being in force.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        // Set once the dialog is open, so that the refusal meets the edit and not the opening.
        emulator->Faults().refusePrefix = "FXP";
        emulator->Faults().refuseLetter = 'D';
        // A single digit is already an edit and is sent to the RAM. The refusal leaves 0x5A there,
        // as checked at the end.
        Type(Find<QLineEdit>(dialog, "1007"), "1");
        Find<QPushButton>(dialog, "1")->click();
    });
    shown = Special();
    ASSERT_FALSE(shown.errors.empty());
    EXPECT_EQ(shown.errors.back(), LoadString(IDS_SPECIAL_RAM_WRITE_FAILED));
    EXPECT_EQ(emulator->Ram().at(at), 0x5A) << "the refused byte did not arrive";
}
