// The sector-locking window run for real offscreen over the emulated Vireo with the sample
// database's 29LV160B: the boxes stay disabled until Read, a box clicked, the locks
// programmed and shown as the device read them back; and the tab pages of the largest table.

#include "specials/ui/SectorLockWindow.h"
#include "specials/SectorLockDlg.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

using GuiTest::Find;

namespace {

constexpr uint16_t k29lv160b = 0x2160; // family 17, variant 16

class SectorLockWindow : public SpecialWindowFixture {
protected:
    void SetUp() override {
        SpecialWindowFixture::SetUp();
        UsePic("29LV160B", k29lv160b);
    }
};

} // namespace

TEST_F(SectorLockWindow, ReadLockAndProgram) {
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* box = Find<QCheckBox>(dialog, "2003/0");
        EXPECT_EQ(box->text(), "004000") << "the bottom boot block's last sector";
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, "1158")->isEnabled());
        GuiTest::Screenshot(dialog, "sector-lock-29lv160b-opened");
        Find<QPushButton>(dialog, "1098")->click();
        ASSERT_TRUE(box->isEnabled());
        box->click();
        Find<QPushButton>(dialog, "1158")->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(Find<QTabWidget>(dialog, "1522")->tabText(0), "Sectors 0-34");
        GuiTest::Screenshot(dialog, "sector-lock-29lv160b-programmed");
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Chip().Get(Size() + 2 * 3 + 1), 1);
}

TEST_F(SectorLockWindow, TheLargestTableOnFourPages) {
    CSectorLockDlg model(17);
    model.SetDialogOwner(&Ctrl());
    model.SetDialogKind(1);
    model.SetDialogVariant(33);
    model.OnInitDialog();
    CSectorLockWindow window(model);
    window.show();
    auto* tabs = Find<QTabWidget>(window, "1522");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), "Sectors 120-134");
    tabs->setCurrentIndex(3);
    EXPECT_EQ(Find<QCheckBox>(window, "2014/3")->text(), "3FF000");
    GuiTest::Screenshot(window, "sector-lock-variant33-page4");
    tabs->setCurrentIndex(0);
    GuiTest::Screenshot(window, "sector-lock-variant33-page1");
}

namespace {

constexpr uint16_t k29lv320dt = 0x22F6; // family 17, variant 35: 71 sectors, OTP block

// The lock bits the emulated device keeps beside its memory: the OTP block's and the
// permanent lock's.
constexpr uint8_t kOtpLocked = 1u << 2, kPermanentlyLocked = 1u << 3;

} // namespace

// The rows of the parts with a one-time programmable block and a permanent lock: the locks
// performed now, and the Auto boxes sent to the programmer for the programming cycle.
TEST_F(SectorLockWindow, TheOtpBlockAndPermanentLockRows) {
    UsePic("29LV320DT", k29lv320dt);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(Find<QTabWidget>(dialog, "1522")->count(), 2);
        EXPECT_EQ(Find<QPushButton>(dialog, "1180")->text(), "Lock OTP");
        EXPECT_EQ(Find<QPushButton>(dialog, "1124")->text(), "Perm Lock");
        GuiTest::Screenshot(dialog, "sector-lock-29lv320dt");
        Find<QPushButton>(dialog, "1180")->click();
        EXPECT_EQ(Chip().lockBits, kOtpLocked);
        Find<QPushButton>(dialog, "1124")->click();
        EXPECT_EQ(Chip().lockBits, kOtpLocked | kPermanentlyLocked);
        EXPECT_FALSE(Chip().locked) << "the memory stays programmable";
        Find<QCheckBox>(dialog, "1423")->click(); // Prog OTP Block
        Find<QCheckBox>(dialog, "1425")->click(); // Permanent Lock
        Find<QPushButton>(dialog, "1")->click();
    });
    ASSERT_EQ(Special().ran, 1);
    const bool sent[5] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Ctrl().GetSpecialFlag(i) != 0, sent[i]) << i;
        EXPECT_EQ(emulator->IsSpecialEnabled(i), sent[i]) << i;
    }
}
