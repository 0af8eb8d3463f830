// The append-specification and manual-programming dialogs without their windows: their
// fields, the rules that keep the ranges the same length, the refusals of what is typed and
// the error state of manual programming, on devices of the sample database.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/MemoryMap.h"
#include "link/LinkTypes.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/OperationDialogFakes.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr uint16_t kBytes = 0x1256; // 27C256
constexpr uint16_t kWords = 0x6054; // PIC16C54

// ---- Append specification ------------------------------------------------------------------

TEST(AppendSpecDlg, TheFieldsShowTheRangeInDeviceWords) {
    CRecordingUi ui;
    FakeAppendOwner owner(kWords);
    owner.start = 0x100;
    owner.length = 0x300;
    owner.file = 0x40;
    CAppendSpecDlg dialog(owner, 7);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetUnit(), 2u);
    EXPECT_EQ(dialog.GetDeviceTop(), owner.selected.Device().GetAreaEnd(MA_BUFFER) / 2);
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::DEVICE_FROM), "00000080");
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::DEVICE_TO), "000001FF");
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::FILE_FROM), "00000020");
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::FILE_TO), "0000019F");
}

TEST(AppendSpecDlg, EditingOneRangeKeepsTheOtherTheSameLength) {
    CRecordingUi ui;
    FakeAppendOwner owner(kBytes);
    owner.file = 0x40;
    CAppendSpecDlg dialog(owner, 7);
    dialog.OnInitDialog();
    dialog.OnChange(CAppendSpecDlg::DEVICE_TO, "10");
    EXPECT_EQ(dialog.Value(CAppendSpecDlg::FILE_TO), 0x50u);
    // What the user types stays as typed while it reads as the value.
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::DEVICE_TO), "10");
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::FILE_TO), "00000050");
    dialog.OnChange(CAppendSpecDlg::FILE_TO, "5f");
    EXPECT_EQ(dialog.Value(CAppendSpecDlg::DEVICE_TO), 0x1Fu);
    EXPECT_EQ(dialog.Text(CAppendSpecDlg::FILE_TO), "5F");
    dialog.OnChange(CAppendSpecDlg::FILE_FROM, "50");
    EXPECT_EQ(dialog.Value(CAppendSpecDlg::FILE_TO), 0x6Fu);
    EXPECT_TRUE(ui.beeps.empty());
}

TEST(AppendSpecDlg, AnInvalidTextBringsTheOldValueBackWithABeep) {
    for (const char* typed : {"12G", "", "123456789"}) {
        SCOPED_TRACE(typed);
        CRecordingUi ui;
        FakeAppendOwner owner(kBytes);
        owner.start = 0x20;
        CAppendSpecDlg dialog(owner, 7);
        dialog.OnInitDialog();
        dialog.OnChange(CAppendSpecDlg::DEVICE_FROM, typed);
        EXPECT_EQ(dialog.Text(CAppendSpecDlg::DEVICE_FROM), "00000020");
        EXPECT_EQ(dialog.Value(CAppendSpecDlg::DEVICE_FROM), 0x20u);
        EXPECT_EQ(ui.beeps, std::vector<BeepKind>{BeepKind::Asterisk});
    }
}

TEST(AppendSpecDlg, OkStoresTheRangeInBytesOnlyWhenItFitsTheDevice) {
    CRecordingUi ui;
    FakeAppendOwner owner(kWords);
    CAppendSpecDlg dialog(owner, 7);
    dialog.OnInitDialog();
    const uint32_t top = dialog.GetDeviceTop();
    const struct {
        uint32_t from, to;
        bool ok;
    } cases[] = {{0x10, 0x0F, false},
                 {0, top + 1, false},
                 {top + 1, top + 1, false},
                 {top, top, true},
                 {0x80, 0x8F, true}};
    for (const auto& c : cases) {
        ui.boxes.clear();
        dialog.OnChange(CAppendSpecDlg::DEVICE_FROM, Format("%X", c.from));
        dialog.OnChange(CAppendSpecDlg::DEVICE_TO, Format("%X", c.to));
        EXPECT_EQ(dialog.OnOK(), c.ok) << c.from << ".." << c.to;
        EXPECT_EQ(ui.Errors().empty(), c.ok);
    }
    // The last: words 0x80 to 0x8F of the file's words 0 on.
    EXPECT_EQ(owner.start, 0x100u);
    EXPECT_EQ(owner.length, 0x20u);
    EXPECT_EQ(owner.stores, 2);
}

// ---- Manual programming --------------------------------------------------------------------

TEST(ManualProgDlg, TheFirstLocationIsReadBackWhenTheDialogOpens) {
    CRecordingUi ui;
    FakeProgrammer programmer(kWords);
    programmer.memory = {{0, 0x12}, {1, 0x34}};
    CManualProgDlg dialog(programmer);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.AddressText(), "000000");
    // Words come high byte first.
    EXPECT_EQ(dialog.DataText(), "1234");
    EXPECT_EQ(programmer.reads, std::vector<uint32_t>{0});
}

TEST(ManualProgDlg, TheAddressStaysWithinTheDevice) {
    CRecordingUi ui;
    FakeProgrammer programmer(kBytes);
    CManualProgDlg dialog(programmer);
    dialog.OnInitDialog();
    const uint32_t highest = dialog.GetHighest();
    EXPECT_EQ(highest, programmer.selected.Device().GetAreaEnd(MA_MANUAL));
    dialog.OnDown();
    EXPECT_EQ(dialog.GetAddress(), 0u);
    EXPECT_EQ(ui.sounds, std::vector<std::string>{"SystemExclamation"});
    dialog.OnChangeAddress("FFFFFF");
    EXPECT_EQ(dialog.GetAddress(), highest);
    EXPECT_EQ(dialog.AddressText(), Format("%06X", highest));
    dialog.OnUp();
    EXPECT_EQ(dialog.GetAddress(), highest);
    EXPECT_EQ(ui.sounds.size(), 3u);
    // The location was read back each time.
    EXPECT_EQ(programmer.reads.back(), highest);
    ui.sounds.clear();
    dialog.OnChangeAddress("12Z");
    EXPECT_EQ(dialog.AddressText(), Format("%06X", highest));
    EXPECT_EQ(ui.sounds, std::vector<std::string>{"SystemExclamation"});
}

TEST(ManualProgDlg, ProgAcceptsAsManyDigitsAsTheDeviceHasAndNeedsAGoodStatus) {
    CRecordingUi ui;
    FakeProgrammer programmer(kWords);
    CManualProgDlg dialog(programmer);
    dialog.OnInitDialog();
    dialog.OnChangeAddress("3");
    dialog.OnChangeData("12345");
    dialog.OnProg();
    EXPECT_TRUE(programmer.writes.empty());
    EXPECT_EQ(dialog.DataText(), "FFFF");
    dialog.OnChangeData("1234");
    dialog.OnProg();
    ASSERT_EQ(programmer.writes.size(), 1u);
    EXPECT_EQ(programmer.writes[0].first, 6u);
    EXPECT_EQ(programmer.writes[0].second, (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(dialog.DataText(), "1234");
    programmer.statusOk = false;
    dialog.OnChangeData("0");
    dialog.OnProg();
    EXPECT_EQ(programmer.writes.size(), 1u);
}

TEST(ManualProgDlg, AProgrammingErrorHoldsUntilReset) {
    CRecordingUi ui;
    FakeProgrammer programmer(kBytes);
    programmer.memory = {{0, 0x00}};
    programmer.refuse = true;
    CManualProgDlg dialog(programmer);
    dialog.OnInitDialog();
    dialog.OnChangeData("FF");
    dialog.OnProg();
    EXPECT_EQ(dialog.StatusText(), CManualProgDlg::kProgrammingError);
    EXPECT_TRUE(dialog.InErrorState());
    EXPECT_EQ(dialog.DataText(), "00"); // what the location holds now
    // Typing another address clears the status but not the error state.
    dialog.OnChangeAddress("1");
    EXPECT_EQ(dialog.StatusText(), "");
    EXPECT_TRUE(dialog.InErrorState());
    dialog.OnReset();
    EXPECT_FALSE(dialog.InErrorState());
    EXPECT_EQ(programmer.resets, 1);
}

} // namespace
