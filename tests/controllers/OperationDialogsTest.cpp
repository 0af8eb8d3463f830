// The models of the dialogs the device operations open, without windows: the linked address
// ranges of the append and send-data dialogs, what their OK stores and refuses, the manual
// programming dialog's stepping through the device, and the need-blank dialog's answers.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ControllerMessages.h"
#include "controllers/LinkedRanges.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/NeedBlankDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/FakeDialogTargets.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kVireoBit = 0x20000;
constexpr uint16_t kCode = 0x1234;

class OperationDialogsTest : public ::testing::Test {
protected:
    // Settings are reset before the model is connected, so each test starts from the same state.
    void SetUp() override {
        ResetSettings();
        ConnectModel(device, MODEL_VIREO);
    }
    // Selects a device with these record fields.
    void Select(const std::function<void(DeviceRecord&)>& edit) {
        // The database holds this one record, edited before it is written, so a test sees exactly
        // the fields it set. A failed ASSERT returns from this helper only, not from the test that
        // called it.
        DeviceRecord r = MakeRecord(kCode, kVireoBit, "DEVICE");
        edit(r);
        data.WriteDatabase({r});
        device.OpenDatabase();
        ASSERT_NE(device.SelectByCode(kCode, 0), 0);
    }
    // A 16-bit device is addressed in words of two bytes, while Size stays in bytes: 0x10000 bytes
    // are 0x8000 words.
    void SelectWords(uint32_t bytes) {
        Select([&](DeviceRecord& r) {
            r.Size = bytes;
            r.DataBits = 16;
        });
    }

    // The order matters: members are destroyed from last to first, so the device goes before the
    // data folder its database was opened in.
    CRecordingUi ui;
    CScopedDataFolder data{"dialogs"};
    CDeviceTypeDlg device;
};

// ---- The linked ranges ---------------------------------------------------------------------

TEST_F(OperationDialogsTest, EditsKeepTheTwoRangesTheSameLength) {
    // Each case starts from 0..FF and file 40..13F. A new start or device end moves the file's
    // end: TO 10 gives 40 + 10 = 50, FILE_FROM 8 gives 8 + FF = 107, and FROM F leaves a distance
    // of F0, so 40 + F0 = 130. A new file end moves the device end instead: 60 - 40 = 20.
    const struct {
        CLinkedRanges::Field field;
        const char* typed;
        uint32_t to, fileTo;
        const char* shown; // the edited field's text afterwards
        bool beep;
    } cases[] = {
        {CLinkedRanges::TO, "10", 0x10, 0x50, "10", false},
        {CLinkedRanges::FILE_FROM, "8", 0xFF, 0x107, "8", false},
        {CLinkedRanges::FROM, "f", 0xFF, 0x130, "F", false},
        {CLinkedRanges::FILE_TO, "60", 0x20, 0x60, "60", false},
        // Refused texts: the text before them stays.
        {CLinkedRanges::TO, "12G", 0xFF, 0x13F, "000000FF", true},
        {CLinkedRanges::TO, "123456789", 0xFF, 0x13F, "000000FF", true},
        // An emptied edit is no address yet: it stays empty and keeps the value.
        {CLinkedRanges::TO, "", 0xFF, 0x13F, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CLinkedRanges ranges;
        ranges.Set(0, 0xFF, 0x40, 0x13F);
        // The recorder outlives the case, so a beep from the previous one would be counted again.
        ui.beeps.clear();
        ranges.Edit(c.field, c.typed);
        EXPECT_EQ(ranges.Value(CLinkedRanges::TO), c.to);
        EXPECT_EQ(ranges.Value(CLinkedRanges::FILE_TO), c.fileTo);
        EXPECT_EQ(ranges.Text(c.field), c.shown);
        // The end the user did not type in is rewritten with eight digits, while the edited field
        // keeps the typed form without padding. For an edit of FILE_TO that other end is TO; for
        // the other fields it is FILE_TO.
        EXPECT_EQ(ranges.Text(c.field == CLinkedRanges::FILE_TO ? CLinkedRanges::TO
                                                                : CLinkedRanges::FILE_TO),
                  Format("%08X", c.field == CLinkedRanges::FILE_TO ? c.to : c.fileTo));
        EXPECT_EQ(ui.beeps,
                  c.beep ? std::vector<BeepKind>{BeepKind::Asterisk} : std::vector<BeepKind>{});
    }
}

// ---- Append range --------------------------------------------------------------------------

TEST_F(OperationDialogsTest, AppendShowsTheRangeInDeviceWords) {
    SelectWords(0x10000);
    CAppendTarget target(device);
    // The target counts in bytes and the dialog shows words: start 0x100 becomes 80, and 0x300
    // bytes are 0x180 words, so the last one is 80 + 180 - 1 = 1FF. The file range starts at 80 /
    // 2 = 40 and ends at 40 + 17F = 1BF.
    target.start = 0x100;
    target.count = 0x300;
    target.fileStart = 0x80;
    CAppendSpecDlg dialog;
    dialog.SetController(&target, 7);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetUnit(), 2u);
    EXPECT_EQ(dialog.GetDeviceTop(), device.GetAreaEnd(MA_BUFFER) / 2);
    EXPECT_EQ(dialog.Ranges().Text(CLinkedRanges::FROM), "00000080");
    EXPECT_EQ(dialog.Ranges().Text(CLinkedRanges::TO), "000001FF");
    EXPECT_EQ(dialog.Ranges().Text(CLinkedRanges::FILE_FROM), "00000040");
    EXPECT_EQ(dialog.Ranges().Text(CLinkedRanges::FILE_TO), "000001BF");
    EXPECT_EQ(dialog.GetHelpText(), LoadString(CAppendSpecDlg::kHelpTextId));
}

TEST_F(OperationDialogsTest, AppendStoresItsRangeInBytesOrRefusesIt) {
    SelectWords(0x10000);
    // The area's end is a byte address; halved, it is the highest word the dialog accepts, and one
    // more is refused.
    const uint32_t top = device.GetAreaEnd(MA_BUFFER) / 2;
    // Both ends are inclusive, so 0..7F is 0x80 words, stored as 0x100 bytes, and a range from top
    // to top is one word, not an empty range. The last case is valid on the device, but FFFFFFF0 +
    // FF does not fit in 32 bits.
    const struct {
        const char* name;
        uint32_t from, to, fileFrom;
        bool stored;
    } cases[] = {
        {"words 0..7F from file word 40", 0, 0x7F, 0x40, true},
        {"the last word", top, top, 0, true},
        {"reversed", 0x10, 0xF, 0, false},
        {"past the device", 0, top + 1, 0, false},
        {"a file range past the last address", 0, 0xFF, 0xFFFFFFF0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAppendTarget target(device);
        CAppendSpecDlg dialog;
        dialog.SetController(&target, 7);
        dialog.OnInitDialog();
        // The file start is typed last, when the first two edits have fixed the length; the file's
        // end is not typed because it follows from the link.
        dialog.Edit(CLinkedRanges::FROM, Format("%X", c.from));
        dialog.Edit(CLinkedRanges::TO, Format("%X", c.to));
        dialog.Edit(CLinkedRanges::FILE_FROM, Format("%X", c.fileFrom));
        // Cleared after the typing, so that the errors compared below come from OnOK alone.
        ui.boxes.clear();
        EXPECT_EQ(dialog.OnOK(), c.stored);
        EXPECT_EQ(ui.Errors(), c.stored
                                   ? std::vector<std::string>{}
                                   : std::vector<std::string>{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
        if (c.stored) {
            EXPECT_EQ(target.start, c.from * 2);
            EXPECT_EQ(target.count, (c.to - c.from + 1) * 2);
            EXPECT_EQ(target.fileStart, c.fileFrom * 2);
        }
    }
}

// OnOK accepts the range in both rounds, so only the answer DoModal gets decides whether the
// operation code given to SetController reaches the target.
TEST_F(OperationDialogsTest, AppendStartsItsOperationOnlyAfterProgram) {
    Select([](DeviceRecord& r) { r.Size = 0x100; });
    CScriptedDialogs dialogs;
    for (int answer : {IDOK, IDCANCEL}) {
        CAppendTarget target(device);
        // As long as the device itself, which makes the range one that OnOK accepts.
        target.count = 0x100;
        // Assigned anew in each round, because the lambda refers to that round's answer.
        dialogs.onAppend = [&](CAppendSpecDlg& dialog) {
            EXPECT_TRUE(dialog.OnOK());
            return answer;
        };
        CAppendSpecDlg dialog;
        dialog.SetController(&target, 7);
        EXPECT_EQ(dialog.DoModal(), answer);
        EXPECT_EQ(target.codes, answer == IDOK ? std::vector<int>{7} : std::vector<int>{});
    }
}

// ---- Manual programming ----------------------------------------------------------------------

TEST_F(OperationDialogsTest, ManualProgrammingStaysInsideTheDevice) {
    // The bottom address is not zero, so the lower limit tested is the device's own and not simply
    // address 0.
    Select([](DeviceRecord& r) {
        r.Size = 0x100;
        r.BottomAddress = 0x10;
    });
    CManualTarget target(device);
    CManualProgDlg dialog;
    dialog.SetController(&target);
    dialog.OnInitDialog();
    const uint32_t highest = device.GetAreaEnd(MA_MANUAL);
    EXPECT_EQ(dialog.GetLowest(), 0x10u);
    EXPECT_EQ(dialog.GetHighest(), highest);
    EXPECT_EQ(dialog.GetAddressText(), "000010");
    // Opening the dialog already reads the byte at the lowest address, once, before any button is
    // pressed.
    EXPECT_EQ(target.reads, std::vector<uint32_t>{0x10});
    EXPECT_EQ(dialog.GetHelpText(), LoadString(CManualProgDlg::kHelpTextId));
    // The steps share one dialog and run in order, each starting from the address the one before
    // it left: Up reaches 11, the typed 2 leaves it there, and leaving the edit brings 10.
    // Inserting or moving a step changes what the later ones must expect.
    const struct {
        const char* name;
        std::function<void()> action;
        uint32_t address;
        bool sound;
        // Typed text is shown as it was typed, without padding, so those steps name it; the rest
        // expect six digits, such as 00003A after the emptied edit is left.
        const char* text = nullptr; // what the address edit shows; null: the address
        bool read = true;           // the address was read back
    } steps[] = {
        {"Down at the lowest", [&] { dialog.OnDown(); }, 0x10, true},
        {"Up", [&] { dialog.OnUp(); }, 0x11, false},
        // Below the lowest is no address yet (more digits may follow); leaving the edit
        // brings the lowest.
        {"typed below the lowest", [&] { dialog.OnChangeAddress("2"); }, 0x11, false, "2", false},
        {"left below the lowest", [&] { dialog.OnAddressEditFinished(); }, 0x10, true},
        {"typed above the highest", [&] { dialog.OnChangeAddress("FFFF"); }, highest, true},
        {"Up at the highest", [&] { dialog.OnUp(); }, highest, true},
        {"Down", [&] { dialog.OnDown(); }, highest - 1, false},
        // The user's typing stays as typed, in upper case.
        {"typed, lower case", [&] { dialog.OnChangeAddress("3a"); }, 0x3A, false, "3A"},
        // A text that is no address is refused: the text before it stays.
        {"not hexadecimal", [&] { dialog.OnChangeAddress("3X"); }, 0x3A, true, "3A", false},
        // An emptied edit stays empty until it is left.
        {"emptied", [&] { dialog.OnChangeAddress(""); }, 0x3A, false, "", false},
        {"left empty", [&] { dialog.OnAddressEditFinished(); }, 0x3A, false, nullptr, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ui.sounds.clear();
        // Both records are emptied before the action, so a step that expects no read also proves
        // that the dialog did not read the old address again.
        target.reads.clear();
        step.action();
        EXPECT_EQ(dialog.GetAddress(), step.address);
        EXPECT_EQ(dialog.GetAddressText(), step.text ? step.text : Format("%06X", step.address));
        // A step at a limit still reads: Up at the highest sounds and reads the same address
        // again.
        EXPECT_EQ(target.reads,
                  step.read ? std::vector<uint32_t>{step.address} : std::vector<uint32_t>{});
        EXPECT_EQ(ui.sounds, step.sound ? std::vector<std::string>{"SystemExclamation"}
                                        : std::vector<std::string>{});
    }
}

// ---- Need blank device -----------------------------------------------------------------------

TEST_F(OperationDialogsTest, NeedBlankAnswersByItsButtons) {
    // Each button is pressed from inside DoModal, whose result must be that button's; only Cancel
    // also marks the dialog aborted, so Ignore stays distinct from giving up.
    const struct {
        std::function<int(CNeedBlankDlg&)> press;
        int result;
        bool aborted;
    } cases[] = {
        {[](CNeedBlankDlg& d) { return d.OnOK(); }, CNeedBlankDlg::RESULT_OK, false},
        {[](CNeedBlankDlg& d) { return d.OnIgnore(); }, CNeedBlankDlg::RESULT_IGNORE, false},
        {[](CNeedBlankDlg& d) { return d.OnCancel(); }, CNeedBlankDlg::RESULT_ABORT, true},
    };
    CScriptedDialogs dialogs;
    for (const auto& c : cases) {
        dialogs.onNeedBlank = c.press;
        // A new dialog for each button, so an abort flag cannot carry over from another case.
        CNeedBlankDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.IsAborted(), c.aborted);
    }
    // Without windows the question is aborted.
    SetOperationDialogs(nullptr);
    // With no dialogs installed nobody can answer, and DoModal must still return; the answer is
    // the abort, not OK or Ignore, so an unasked question does not count as consent.
    CNeedBlankDlg unanswered;
    EXPECT_EQ(unanswered.DoModal(), CNeedBlankDlg::RESULT_ABORT);
    EXPECT_TRUE(unanswered.IsAborted());
}

} // namespace
