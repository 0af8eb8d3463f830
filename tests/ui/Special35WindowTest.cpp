// The PIC18 configuration window run for real offscreen with the sample database's PIC18F452:
// over the emulated Vireo on an object window, and over the emulated Halcyon on its RAM, every
// page looked at, settings, a protection box and the User ID edited, written and read back.
// Also the pages of the variants with the most rows and boxes.

#include "specials/ui/Special35Window.h"
#include "platform/StringTable.h"
#include "specials/Special35Dlg.h"
#include "specials/SpecialMessages.h"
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
#include <QTabWidget>
#include <QTest>

using GuiTest::Find;

namespace {

constexpr uint16_t kPic18f452 = 0x6452; // family 35, variant 3

class Special35Window : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("PIC18F452", kPic18f452);
    }
    // Every tab page shown and grabbed.
    static void LookAtPages(QDialog& dialog, const std::string& name) {
        auto* tabs = Find<QTabWidget>(dialog, "1540");
        ASSERT_NE(tabs, nullptr);
        for (int p = 0; p < tabs->count(); ++p) {
            tabs->setCurrentIndex(p);
            GuiTest::Screenshot(dialog, name + "-page" + std::to_string(p + 1));
        }
        tabs->setCurrentIndex(0);
    }
};

} // namespace

TEST_F(Special35Window, EditsTheObjectWindowsBytes) {
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 5), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* tabs = Find<QTabWidget>(dialog, "1540");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "(cont. 2)");
        EXPECT_FALSE(doc->IsModified()) << "showing the bytes writes nothing";
        Find<QCheckBox>(dialog, "1359")->click();
        auto* osc = Find<QComboBox>(dialog, "1012");
        ASSERT_TRUE(osc->isEnabled());
        osc->setCurrentIndex(5);
        emit osc->activated(5); // HS
        tabs->setCurrentIndex(1);
        Find<QCheckBox>(dialog, "1482")->click(); // write protect block 0
        auto* id = Find<QLineEdit>(dialog, "1097");
        id->selectAll();
        QTest::keyClicks(id, "c0ffee");
        EXPECT_EQ(Find<QLabel>(dialog, "1176")->text().toStdString(),
                  "Config bytes: FF FA FF FF FF FF FF FF FF FF FE FF FF FF");
        LookAtPages(dialog, "special35-pic18f452");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    // The buffer holds each word high byte first: CONFIG1H (0x300001) at 0x300000.
    CObjFile& file = doc->GetObjFile();
    EXPECT_EQ(file.GetByte(0x300000), 0xFA);
    EXPECT_EQ(file.GetByte(0x30000B), 0xFE);
    EXPECT_EQ(file.GetByte(0x200003), 0xFC); // ID byte 0x200002 (the digit C)
    EXPECT_EQ(file.GetByte(0x200007), 0xFE); // ID byte 0x200006 (the digit E)

    // Opened again on the same window, the dialog shows what the buffer now holds.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "1012")->currentText(), "HS");
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1482")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(dialog, "1097")->text(), "00C0FFEE");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
}

// The fullest layouts, looked at page by page.
TEST_F(Special35Window, TheFullestPagesAreReadable) {
    for (int variant : {14, 29, 31, 32}) {
        CSpecial35Dlg model;
        model.SetDialogOwner(&Ctrl());
        model.SetDialogKind(1);
        model.SetDialogVariant(variant);
        model.OnInitDialog();
        CSpecial35Window window(model);
        window.show();
        auto* tabs = Find<QTabWidget>(window, "1540");
        ASSERT_NE(tabs, nullptr);
        for (int p = 0; p < tabs->count(); ++p) {
            tabs->setCurrentIndex(p);
            QWidget* page = tabs->currentWidget();
            // Every list and box of the page shows its whole text.
            for (QComboBox* list : page->findChildren<QComboBox*>())
                EXPECT_GE(list->width(), list->sizeHint().width()) << variant << " " << p;
            for (QCheckBox* box : page->findChildren<QCheckBox*>())
                EXPECT_GE(box->width(), box->sizeHint().width()) << variant << " " << p;
            GuiTest::Screenshot(window, "special35-variant" + std::to_string(variant) + "-page" +
                                            std::to_string(p + 1));
        }
    }
}

namespace {

class Special35RamWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        // RAM that reaches the configuration bytes at 0x300000.
        emulator->SetRamSize(0x400000);
        ConnectWith(kPic18f452);
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
    int Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); }).ran;
    }
};

} // namespace

TEST_F(Special35RamWindow, EditsAndReadsBackTheProgrammersRam) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ASSERT_GT(ram.size(), 0x30000Du);
    std::fill(ram.begin() + 0x200000, ram.begin() + 0x200008, 0xF5);
    std::fill(ram.begin() + 0x300000, ram.begin() + 0x30000E, 0xFF);
    ram[0x300000] = 0xFA; // device byte 0x300001: HS
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QPushButton*>("35001"), nullptr);
        auto* edit = Find<QCheckBox>(dialog, "1359");
        EXPECT_EQ(edit->text(), "Enable RAM Buffer Edit");
        EXPECT_FALSE(edit->isChecked());
        auto* osc = Find<QComboBox>(dialog, "1012");
        EXPECT_EQ(osc->currentText(), "HS");
        EXPECT_FALSE(osc->isEnabled());
        EXPECT_EQ(Find<QLineEdit>(dialog, "1097")->text(), "55555555");
        edit->click();
        osc->setCurrentIndex(6);
        emit osc->activated(6); // XT
        Find<QTabWidget>(dialog, "1540")->setCurrentIndex(1);
        Find<QCheckBox>(dialog, "1476")->click(); // code protect block 0
        GuiTest::Screenshot(dialog, "special35-pic18f452-ram");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special(), 1);
    EXPECT_EQ(ram[0x300000], 0xF9);
    EXPECT_EQ(ram[0x300009], 0xFE);
    EXPECT_EQ(ram[0x200000], 0xF5) << "the ID was not edited";

    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "1012")->currentText(), "XT");
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1476")->isChecked());
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special(), 1);
}

// An edit the programmer's RAM refuses is reported, not passed over as written.
TEST_F(Special35RamWindow, AnEditTheRamRefusesIsReported) {
    std::vector<uint8_t>& ram = emulator->Ram();
    std::fill(ram.begin() + 0x300000, ram.begin() + 0x30000E, 0xFF);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        emulator->Faults().refusePrefix = "FXP";
        emulator->Faults().refuseLetter = 'D';
        auto* osc = Find<QComboBox>(dialog, "1012");
        osc->setCurrentIndex(6);
        emit osc->activated(6); // XT
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = harness->Run([&] { return Ctrl().OnSpecial(); });
    EXPECT_EQ(shown.ran, 1);
    // The transfer's own refusal, then what it means for the dialog's bytes.
    ASSERT_FALSE(shown.errors.empty());
    EXPECT_EQ(shown.errors.back(), LoadString(IDS_SPECIAL_RAM_WRITE_FAILED));
    EXPECT_EQ(ram[0x300000], 0xFF) << "the refused byte did not arrive";
}
