// The locking window of the memories with a status byte, run offscreen with the sample
// database's AT25256: over the emulated Vireo on an object window (the lock bits and the write
// protect edited, programmed into the device and read back into a new window), and over the
// emulated Halcyon on its RAM (edited after Enable Edit and performed from the RAM; a write
// the RAM refuses is reported).

#include "emulator/DeviceCatalogue.h"
#include "platform/StringTable.h"
#include "specials/SpecialMessages.h"
#include "specials/StatusSpecialDlg.h"
#include "specials/ui/WordSpecialWindow.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

using GuiTest::Find;

namespace {

constexpr uint16_t kAt25256 = 0x4656; // family 16, variant 1

void Choose(QDialog& dialog, const char* list, int item) {
    auto* box = Find<QComboBox>(dialog, list);
    box->setCurrentIndex(item);
    emit box->activated(item);
}

class StatusByteWindow : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("AT25256", kAt25256);
    }
};

} // namespace

TEST_F(StatusByteWindow, EditsProgramsAndReadsBackTheStatusByte) {
    const uint32_t status = Model().GetAreaEnd(0);
    CObjDoc* doc = harness->OpenImage(TestPattern(Size(), 5), Model().GetWidthCode());
    ASSERT_NE(doc, nullptr);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions - Locking");
        EXPECT_FALSE(doc->IsModified()) << "showing the byte writes nothing";
        auto* lock = Find<QComboBox>(dialog, "1015");
        ASSERT_EQ(lock->count(), 4);
        EXPECT_EQ(lock->currentText(), "Lock all") << "an erased byte: 0xFF";
        EXPECT_FALSE(lock->isEnabled());
        Find<QCheckBox>(dialog, "1359")->click();
        ASSERT_TRUE(lock->isEnabled());
        Choose(dialog, "1015", 2); // Lock upper 1/2
        EXPECT_EQ(Find<QLabel>(dialog, "1096")->text(), "88");
        Find<QCheckBox>(dialog, "1502")->click();
        EXPECT_EQ(Find<QLabel>(dialog, "1096")->text(), "08");
        GuiTest::Screenshot(dialog, "status-byte-at25256");
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(doc->GetObjFile().GetByte(status), 0x08);
    EXPECT_EQ(Chip().Get(status), 0x08) << "the Prog programmed the byte";

    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QPushButton>(dialog, "35001")->click(); // Read Device
        EXPECT_EQ(Find<QComboBox>(dialog, "1015")->currentText(), "Lock upper 1/2");
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1502")->isChecked());
        EXPECT_EQ(Find<QLabel>(dialog, "1096")->text(), "08");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_NE(Docs().active, doc) << "read into a new window";
}

// The lock list and the write-protect box by variant; the longest list looked at.
TEST_F(StatusByteWindow, ListsAndBoxByVariant) {
    const struct {
        int variant;
        int items;
        bool writeProtect;
        int half; // the item "Lock upper 1/2"
    } cases[] = {
        {0, 4, false, 2}, {1, 4, true, 2}, {2, 4, true, 2}, {3, 8, true, 3},
        {4, 8, true, 5},  {5, 8, true, 6}, {6, 8, true, 4}, {7, 16, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        CStatusSpecialDlg model;
        model.SetDialogOwner(&Ctrl());
        model.SetDialogKind(1);
        model.SetDialogVariant(c.variant);
        model.OnInitDialog();
        CWordSpecialWindow window(model);
        window.show();
        auto* lock = Find<QComboBox>(window, "1015");
        ASSERT_EQ(lock->count(), c.items);
        EXPECT_EQ(lock->findText("Lock upper 1/2"), c.half);
        EXPECT_EQ(window.findChild<QCheckBox*>("1502") != nullptr, c.writeProtect);
        EXPECT_EQ(Find<QLabel>(window, "1096")->text(), "-") << "no object window: nothing read";
        EXPECT_FALSE(lock->isEnabled());
        if (c.variant == 7) {
            lock->setEnabled(true);
            lock->showPopup();
            GuiTest::Screenshot(*lock->view()->window(), "status-byte-variant7-list");
            lock->hidePopup();
            GuiTest::Screenshot(window, "status-byte-variant7");
        }
    }
}

namespace {

class StatusByteRamWindow : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        emulator->SetCatalogue(std::make_shared<CDeviceList>(
            std::vector<EmulatedDeviceType>{{kAt25256, kAt25256, "AT25256", 0x8000, 0xFF, 16, 1}}));
        ConnectWith(kAt25256);
        status = Ctrl().GetDeviceTypeDlg().GetAreaEnd(0);
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        HalcyonFixture::TearDown();
    }
    CControllerHarness::Outcome Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); });
    }
    // The lines that wrote into the programmer's RAM since mark.
    size_t RamWrites(size_t mark) const {
        size_t writes = 0;
        for (const std::string& line : Since(mark))
            writes += line.rfind("FXP", 0) == 0;
        return writes;
    }
    uint32_t status = 0;
};

} // namespace

TEST_F(StatusByteRamWindow, EditsTheRamCopyAndProgramsItFromThere) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[status] = 0x8C;
    const size_t opened = Mark();
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "1015")->currentText(), "Lock all");
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1502")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1502")->isEnabled());
        EXPECT_EQ(dialog.findChild<QPushButton*>("35002"), nullptr) << "no file buttons on RAM";
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(RamWrites(opened), 0u) << "showing the byte writes nothing";

    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        Choose(dialog, "1015", 1); // Lock upper 1/4
        EXPECT_EQ(ram[status], 0x84);
        GuiTest::Screenshot(dialog, "status-byte-at25256-ram");
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).Get(status), 0x84) << "socket " << s;
}

// A write the programmer's RAM refuses is reported, not passed over as written.
TEST_F(StatusByteRamWindow, AWriteTheRamRefusesIsReported) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[status] = 0x00;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        emulator->Faults().refusePrefix = "FXP";
        emulator->Faults().refuseLetter = 'D';
        Find<QCheckBox>(dialog, "1502")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const auto shown = Special();
    EXPECT_EQ(shown.ran, 1);
    ASSERT_FALSE(shown.errors.empty());
    EXPECT_EQ(shown.errors.back(), LoadString(IDS_SPECIAL_RAM_WRITE_FAILED));
    EXPECT_EQ(ram[status], 0x00) << "the refused byte did not arrive";
}

// With its Auto box checked the programming cycle has the programmer set the status byte
// from its RAM after programming.
TEST_F(StatusByteRamWindow, TheAutoBoxHasTheCycleSetTheRamsByte) {
    std::vector<uint8_t>& ram = emulator->Ram();
    ram[status] = 0x00;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1359")->click();
        Choose(dialog, "1015", 3); // Lock all
        Find<QCheckBox>(dialog, "1083")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    ASSERT_EQ(ram[status], 0x0C);
    const auto program = harness->Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).Get(status), 0x0C) << "socket " << s;
}
