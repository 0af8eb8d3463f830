// The sector-locking dialogs end to end: on the Vireo with the sample database's 29LV160B
// the locks are read from the emulated device, changed and programmed, and read back; on the
// Halcyon with the 28F320J5 the lock data lives in the programmer's RAM behind the device.

#include "platform/StringTable.h"
#include "specials/SectorLockDlg.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoPicFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t k29lv160b = 0x2160; // family 17, variant 16: 35 sectors, two bytes each
constexpr uint16_t k28f320j5 = 0x2325; // family 24, variant 13: 32 blocks, one byte each

CSectorLockDlg& Dialog(CSpecialDlg& dialog) { return dynamic_cast<CSectorLockDlg&>(dialog); }

class VireoSectorLockTest : public VireoPicFixture {
protected:
    void SetUp() override {
        VireoPicFixture::SetUp();
        UsePic("29LV160B", k29lv160b);
    }
    CScriptedSpecialWindows windows;
};

class HalcyonSectorLockTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        emulator->SetRamSize(0x800000); // a module that holds the lock data behind 4M
        ConnectWith(k28f320j5);
    }
    int Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); }).ran;
    }
    CScriptedSpecialWindows windows;
};

} // namespace

TEST_F(VireoSectorLockTest, ReadProgramAndReadBack) {
    const uint32_t size = Size();
    windows.script = [&](CSpecialDlg& dialog) {
        CSectorLockDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 160);
        EXPECT_FALSE(dlg.BoxesEnabled()) << "nothing read yet";
        EXPECT_FALSE(dlg.Row(1).progEnabled);
        dlg.OnBox(3, true);
        EXPECT_FALSE(dlg.Locks().IsLocked(3));
        dlg.OnRead();
        ASSERT_TRUE(dlg.BoxesEnabled());
        EXPECT_TRUE(dlg.Row(1).progEnabled);
        EXPECT_FALSE(dlg.Locks().IsLocked(3));
        dlg.OnBox(3, true);
        dlg.OnBox(34, true);
        dlg.OnProg(1);
        EXPECT_TRUE(dlg.Locks().IsLocked(3));
        EXPECT_TRUE(dlg.Locks().IsLocked(34));
    };
    ASSERT_EQ(Special().ran, 1);
    ASSERT_EQ(windows.opened.size(), 1u);
    // The device holds the pairs behind its memory: the flag is each pair's second byte.
    EXPECT_EQ(Chip().Get(size + 2 * 3 + 1), 1);
    EXPECT_EQ(Chip().Get(size + 2 * 34 + 1), 1);
    EXPECT_EQ(Chip().Get(size + 2 * 4 + 1), 0);

    windows.script = [&](CSpecialDlg& dialog) {
        CSectorLockDlg& dlg = Dialog(dialog);
        dlg.OnRead();
        EXPECT_TRUE(dlg.Locks().IsLocked(3));
        EXPECT_TRUE(dlg.Locks().IsLocked(34));
        EXPECT_FALSE(dlg.Locks().IsLocked(0));
    };
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(HalcyonSectorLockTest, TheRamCopyIsReadAndWrittenBehindTheDevice) {
    std::vector<uint8_t>& ram = emulator->Ram();
    const uint32_t size = Size();
    std::fill(ram.begin() + size, ram.begin() + size + 32, 0);
    ram[size + 5] = 1;
    windows.script = [&](CSpecialDlg& dialog) {
        CSectorLockDlg& dlg = Dialog(dialog);
        EXPECT_EQ(dlg.Idd(), 170);
        ASSERT_TRUE(dlg.BoxesEnabled());
        EXPECT_TRUE(dlg.Locks().IsLocked(5));
        dlg.OnBox(31, true);
    };
    ASSERT_EQ(Special(), 1);
    EXPECT_EQ(ram[size + 31], 1);
    EXPECT_EQ(ram[size + 5], 1);
    EXPECT_EQ(ram[size + 32], 0xFF) << "nothing past the data";
}

// A RAM copy that cannot be read is said so, and its boxes stay disabled: a click cannot
// write all-unlocked data over the locks the programmer holds.
TEST_F(HalcyonSectorLockTest, AFailedReadLeavesTheBoxesDisabled) {
    std::vector<uint8_t>& ram = emulator->Ram();
    const uint32_t size = Size();
    ram[size + 5] = 1;
    emulator->SetRamSize(size + 8); // the data lies partly beyond the RAM
    windows.script = [&](CSpecialDlg& dialog) {
        CSectorLockDlg& dlg = Dialog(dialog);
        EXPECT_FALSE(dlg.BoxesEnabled());
        dlg.OnBox(5, false);
        EXPECT_FALSE(dlg.Locks().IsLoaded());
    };
    const auto shown = harness->Run([&] { return Ctrl().OnSpecial(); });
    EXPECT_EQ(shown.ran, 1);
    EXPECT_EQ(shown.errors, std::vector<std::string>{LoadString(IDS_SPECIAL_RAM_READ_FAILED)});
}

namespace {

constexpr uint16_t k29lv320dt = 0x22F6; // family 17, variant 35: OTP block, permanent lock

class HalcyonOtpLockTest : public HalcyonFixture {
protected:
    void SetUp() override {
        HalcyonFixture::SetUp();
        emulator->SetRamSize(0x800000); // a module that holds the lock data behind 4M
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {k29lv320dt, k29lv320dt, "29LV320DT", 0x400000, 0xFF, 17, 35}}));
        ConnectWith(k29lv320dt);
    }
    CScriptedSpecialWindows windows;
};

} // namespace

// On the Halcyon the lock data lies 0x2000 behind the device in the RAM, and the OTP and
// permanent-lock rows use the Halcyon's own indexes.
TEST_F(HalcyonOtpLockTest, TheOtpAndPermanentLockRowsUseTheHalcyonsIndexes) {
    std::vector<uint8_t>& ram = emulator->Ram();
    const uint32_t data = Size() + 0x2000;
    std::fill(ram.begin() + data, ram.begin() + data + 2 * 71, 0);
    ram[data + 2 * 70 + 1] = 1;
    windows.script = [&](CSpecialDlg& dialog) {
        CSectorLockDlg& dlg = Dialog(dialog);
        ASSERT_TRUE(dlg.BoxesEnabled());
        EXPECT_TRUE(dlg.Locks().IsLocked(70));
        EXPECT_EQ(dlg.Row(2).label, "Prog OTP Block");
        EXPECT_EQ(dlg.ButtonText(3), "Lock OTP");
        EXPECT_EQ(dlg.ButtonText(4), "Perm Lock");
        dlg.OnProg(3);
        dlg.OnProg(4);
        CScriptedSpecialWindows::ClickAuto(dialog, 2); // Prog OTP Block
        CScriptedSpecialWindows::ClickAuto(dialog, 4); // Permanent Lock
        dlg.OnBox(0, true);
    };
    ASSERT_EQ(harness->Run([&] { return Ctrl().OnSpecial(); }).ran, 1);
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).lockBits, (1u << 2) | (1u << 3)) << "socket " << s;
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 1);
    EXPECT_EQ(Ctrl().GetSpecialFlag(3), 1);
    EXPECT_TRUE(emulator->IsSpecialEnabled(1));
    EXPECT_TRUE(emulator->IsSpecialEnabled(3));
    EXPECT_EQ(ram[data + 1], 1) << "the box's lock written to the RAM";
    EXPECT_EQ(ram[data + 2 * 70 + 1], 1);
}
