// The Vireo's special functions end to end, through the port object to the emulated
// programmer: the Special command and the dialog of each family, Prog and Auto in the switch
// dialogs, the special steps of the programming cycle, the special operations and their
// refusals.

#include "devices/DeviceRecord.h"
#include "devices/DeviceTables.h"
#include "emulator/DeviceCatalogue.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"
#include "specials/SpecialLaunch.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/ScriptedSpecialWindows.h"
#include "tests/controllers/VireoDeviceFixture.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;
using Outcome = CVireoHarness::Outcome;

// Codes that go to UseCode. The family noted beside each one decides which dialog opens, which
// rows it shows and whether an Auto special runs before or after the download.
constexpr uint16_t kAt28c256 = 0x3256; // family 2
constexpr uint16_t kAt89c51 = 0x5951;  // family 11
constexpr uint16_t k25lc640 = 0x4640;  // family 16
constexpr uint16_t k29lv160 = 0x2160;  // family 17

// Drives the special functions from the controller down to the emulated chip. A test first selects
// a device with UseCode or UseRecord, sets windows.script when a dialog has to be clicked, takes a
// Mark(), and runs the command through the harness. It then compares the port lines sent since the
// mark, the errors in the Outcome and the state of the chip. Selection comes first because Size(),
// the Auto flags and the emulator's catalogue all follow from the selected device.
class VireoSpecialsTest : public VireoDeviceFixture {
protected:
    // The device selected; the programmer knows its special family, so its special functions
    // change the emulated device's state.
    void UseCode(uint16_t code) {
        // The controller's selection has to come before the catalogue, whose one entry is filled
        // from the DeviceInfo that this selection leaves in the model.
        Use(SampleDevice{"device", code, false});
        const DeviceInfo& info = Model().GetDeviceInfo();
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {code, code, info.Name, info.Size, 0xFF, info.Family, info.Variant, true}}));
        // Selects the device again, now that the emulator has a catalogue entry for it.
        ASSERT_EQ(Ctrl().SetDeviceType(), 1);
        // Drops the message boxes of the selection, so that a test sees those of its own actions.
        Ui().boxes.clear();
    }
    // A database of one device of this family and variant, selected.
    void UseRecord(uint8_t family, uint8_t variant) {
        // Size is 0x2000 bytes whatever the family, so a test on such a record depends on the
        // family and variant alone. The database must be written before UseCode, which looks the
        // code up.
        DeviceRecord r = MakeRecord(0x7F01, ModelSupportBit(MODEL_VIREO), "SPECIAL");
        r.FileKind = 0x02;
        r.Size = 0x2000;
        r.Family = family;
        r.Variant = variant;
        r.ExtensionNumber = 3;
        r.LogicNumber = 1;
        harness->WriteDataFile("QED.BIN", DatabaseBytes({r}));
        UseCode(0x7F01);
    }
    // In the Outcome, ran is 1 when a dialog was opened and 0 when the command was refused.
    Outcome Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); });
    }
    Outcome Program() {
        return harness->Run([&] { return Ctrl().ProgramDevice(); });
    }
    CObjDoc* OpenPattern() { return harness->OpenImage(TestPattern(Size(), 3)); }
    // The lines of the special packets and Auto enables since mark.
    Lines SpecialLines(size_t mark) {
        // Reduces the traffic to its order. HXS lines stay whole because their number and data
        // matter, FXP lines are cut to their prefix because the downloaded data does not, and the
        // rest is dropped. rfind(prefix, 0) == 0 tests for a line that starts with the prefix.
        Lines lines;
        for (const std::string& line : Since(mark))
            if (line.rfind("HXS", 0) == 0 || line.rfind("FXP", 0) == 0)
                lines.push_back(line.rfind("FXP", 0) == 0 ? "FXP" : line);
        return lines;
    }

    CScriptedSpecialWindows windows;
    CScriptedDialogs dialogs;
};

// ---- The Special command ----------------------------------------------------------------------

TEST_F(VireoSpecialsTest, TheSpecialCommandOpensTheDialogOfTheDevicesFamily) {
    // A row has either a dialog or a message: idd 0 goes with the error expected in its place.
    const struct {
        uint16_t code;
        int idd; // 0: none
        uint32_t message;
    } cases[] = {
        {kAt28c256, 135, 0}, {0x5910, 136, 0},
        {kAt89c51, 145, 0},  {0x5C75, 153, 0},
        {0x4021, 154, 0},    {0x5852, 156, 0},
        {0x5520, 162, 0},    {0x2110, 178, 0},
        {0x5E58, 252, 0},    {0x1064, 0, IDS_SPECIAL_INAPPROPRIATE},
        {0x8016, 188, 0},    {0x5932, 253, 0},
        {0x5751, 138, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UseCode(c.code);
        // The same windows object serves every pass of the loop, so the record is emptied for the
        // count below to be 0 or 1.
        windows.opened.clear();
        const Outcome shown = Special();
        EXPECT_EQ(shown.ran, c.idd ? 1 : 0);
        ASSERT_EQ(windows.opened.size(), c.idd ? 1u : 0u);
        if (c.idd) {
            EXPECT_EQ(windows.opened[0].idd, c.idd);
        }
        EXPECT_EQ(shown.errors, c.message ? Lines{ErrorTextFor(c.message)} : Lines{});
        // The special settings count as examined, also when no dialog opened.
        EXPECT_TRUE(Ctrl().GetFrame().specialsExamined);
    }
}

TEST_F(VireoSpecialsTest, ADialogThisVersionDoesNotHaveSaysSo) {
    UseCode(kAt89c51);
    // Calls the launcher directly with a dialog number no family uses in the table above,
    // bypassing the choice by family that OnSpecial makes.
    const Outcome shown = harness->Run([&] { return LaunchSpecialDialog(Ctrl(), 9999); });
    EXPECT_EQ(shown.ran, 0);
    EXPECT_EQ(shown.errors, Lines{ErrorTextFor(IDS_SPECIAL_DIALOG_MISSING)});
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(VireoSpecialsTest, TheSpecialCommandRefusesOffLineAndWithoutADevice) {
    UseCode(kAt89c51);
    // Three states in turn: off line gives a beep and no dialog, demo mode opens the dialog, and
    // on line with no device gives an error. The count of 1 at the end shows that just the demo
    // step opened a window.
    Shell().connectionMode = CONNECTION_OFFLINE;
    EXPECT_EQ(Special().ran, 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    Shell().connectionMode = CONNECTION_DEMO;
    EXPECT_EQ(Special().ran, 1);
    Shell().connectionMode = CONNECTION_ONLINE;
    // Code 0 takes the selection away, and doing so counts as success.
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0, 0), 1);
    EXPECT_EQ(Special().errors, Lines{ErrorTextFor(IDS_SPECIAL_NO_TYPE)});
    EXPECT_EQ(windows.opened.size(), 1u);
}

// ---- Prog and Auto ------------------------------------------------------------------------------

TEST_F(VireoSpecialsTest, ProgPerformsTheSpecialAndAutoTellsTheProgrammer) {
    UseCode(kAt89c51);
    size_t mark = 0;
    windows.script = [&](CSpecialDlg& dialog) {
        // Marked inside the script, so that whatever goes out while the dialog opens is not taken
        // for the effect of a click.
        mark = Mark();
        dialog.OnProg(2);
        CScriptedSpecialWindows::ClickAuto(dialog, 3);
    };
    const Outcome shown = Special();
    EXPECT_EQ(shown.errors, Lines{});
    EXPECT_EQ(windows.opened[0].rows, (Lines{"Lock 1", "Lock 2", "Lock 3"}));
    const Lines lines = Since(mark);
    // Rows count from 1, the programmer's specials from 0: Prog on row 2 sends special 01. The
    // packet holds a length, the special's number, the data and the sum of those bytes. Without
    // data of its own it carries a single 00, so the length is 01 and the sum 01 + 01 + 00 = 02.
    EXPECT_TRUE(HasLine(lines, "HXS01010002")) << ::testing::PrintToString(lines);
    // Auto on row 3 goes out as number 0002 with state 0001. GetAutoSpecial below takes the row
    // number 3, IsSpecialEnabled the programmer's number 2.
    EXPECT_TRUE(HasLine(lines, "HML00020001"));
    EXPECT_EQ(Chip().performed[1], 1);
    EXPECT_EQ(Chip().performed[0], 0);
    EXPECT_TRUE(Chip().locked);
    // Each lock special sets the bit of its own number: special 1 gives 1 << 1 = 0x02.
    EXPECT_EQ(Chip().lockBits, 0x02);
    EXPECT_EQ(Ctrl().GetAutoSpecial(3), 1);
    EXPECT_TRUE(emulator->IsSpecialEnabled(2));
    EXPECT_EQ(windows.refreshes, 1);
}

TEST_F(VireoSpecialsTest, TheSt6LockRowTakesThePlaceOfTheOptionRowAndLocksTheDevice) {
    UseRecord(18, 0x04); // 64 bytes of EEPROM, no option bytes
    // The lock answers to row number 3 although it is second in the list of rows shown. Its packet
    // names special 0, so here the number sent is not the row number less one.
    windows.script = [](CSpecialDlg& dialog) { dialog.OnProg(3); };
    const size_t mark = Mark();
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(windows.opened[0].rows, (Lines{"EEPROM (64 bytes)", "Lock"}));
    EXPECT_TRUE(HasLine(Since(mark), "HXS01000001")) << ::testing::PrintToString(Since(mark));
    EXPECT_TRUE(Chip().locked);
}

TEST_F(VireoSpecialsTest, ProgIsRefusedInDemoModeWithABeep) {
    UseCode(kAt89c51);
    Shell().connectionMode = CONNECTION_DEMO;
    // Demo mode lets the dialog open; the refusal comes at the Prog button, before a packet is
    // sent.
    windows.script = [](CSpecialDlg& dialog) { dialog.OnProg(1); };
    const size_t mark = Mark();
    Special();
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    EXPECT_EQ(CountLines(Since(mark), "HXS"), 0u);
}

TEST_F(VireoSpecialsTest, TheDataDrivenDialogShowsTheFamilysItemsAndRunsItsOperations) {
    // Family 43 variant 4: its Prog buttons program the bytes behind the memory from the
    // active window.
    UseCode(0x5932);
    // The image runs 64 bytes past the memory, since the bytes this dialog programs are taken from
    // there. A file of just Size() bytes would have nothing at the offsets compared below.
    const std::vector<uint8_t> image = TestPattern(Size() + 64, 5);
    harness->OpenImage(image);
    size_t mark = 0;
    windows.script = [&](CSpecialDlg& dialog) {
        mark = Mark();
        dialog.OnProg(2);
    };
    const Outcome shown = Special();
    EXPECT_EQ(shown.errors, Lines{});
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.opened[0].rows, (Lines{"Secondary Block", "Option Bytes"}));
    EXPECT_EQ(windows.opened[0].caption, "Special Functions P89LPC932");
    // The bytes go out as one FXP download. Row 2's data is looked for from 32 bytes behind the
    // memory on.
    EXPECT_EQ(CountLines(Since(mark), "FXP"), 1u);
    EXPECT_EQ(Chip().Get(Size() + 32), image[Size() + 32]);
    EXPECT_EQ(Chip().Get(Size() + 33), image[Size() + 33]);
}

TEST_F(VireoSpecialsTest, TheBootBlockAutoBoxesExcludeEachOther) {
    UseRecord(43, 3);
    windows.script = [&](CSpecialDlg& dialog) {
        // Row 2 goes on, then row 1 goes on and clears row 2. The second click on row 1 turns it
        // off without bringing row 2 back, so both flags end at 0. The emulator must agree: its
        // special 1, enabled by the first click, has to be switched off there too.
        CScriptedSpecialWindows::ClickAuto(dialog, 2);
        CScriptedSpecialWindows::ClickAuto(dialog, 1);
        EXPECT_FALSE(dialog.Row(2).autoChecked);
        CScriptedSpecialWindows::ClickAuto(dialog, 1);
        EXPECT_FALSE(dialog.Row(2).autoChecked);
    };
    Special();
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.opened[0].rows, (Lines{"Boot Block 16K", "Boot Block 64K"}));
    EXPECT_EQ(Ctrl().GetSpecialFlag(0), 0);
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 0);
    EXPECT_FALSE(emulator->IsSpecialEnabled(1));
}

// ---- The programming cycle ----------------------------------------------------------------------

TEST_F(VireoSpecialsTest, AutoSpecialsRunBeforeAndAfterTheDownload) {
    // Expected lines give the order around FXP. Lock bits follow the specials performed: flags 1
    // and 3 of family 11 are specials 0 and 2, giving 0x01 + 0x04 = 0x05. In family 2 the unlock
    // sets no bit, so 0x02 of the lock is left. The last case repeats a device with no flags, so
    // selecting it again must drop the flags and lock bits of the case before.
    const struct {
        uint16_t code;
        std::vector<int> flags; // Auto flags set (1 to 5)
        Lines expected;
        uint8_t lockBits; // of the programmed device
    } cases[] = {
        // Family 2: "Unlock Device" before the data, "Lock Device" after it.
        {kAt28c256, {1, 2}, {"HXS01000001", "FXP", "HXS01010002"}, 0x02},
        {kAt89c51, {1, 3}, {"FXP", "HXS01000001", "HXS01020003"}, 0x05},
        {kAt89c51, {}, {"FXP"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UseCode(c.code);
        OpenPattern();
        for (int n : c.flags)
            Ctrl().SetSpecialEnable(n - 1, 1);
        // Marked after the flags are set, so the lines compared are those of the programming
        // cycle.
        const size_t mark = Mark();
        const Outcome program = Program();
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(SpecialLines(mark), c.expected);
        for (int n : c.flags)
            EXPECT_EQ(Chip().performed[static_cast<size_t>(n - 1)], 1);
        EXPECT_EQ(Chip().lockBits, c.lockBits);
    }
}

TEST_F(VireoSpecialsTest, AutoDataComesFromTheProgrammedBuffer) {
    // Family 16: the status byte at the end of the memory area goes as special 0's data.
    UseCode(k25lc640);
    const uint32_t end = static_cast<uint32_t>(Model().GetAreaEnd(0));
    // One byte longer than the area's end, so that offset end exists in the file. The status byte
    // is set after the image is opened, which shows that the cycle reads the buffer and not the
    // pattern it was loaded with.
    CObjDoc* file = harness->OpenImage(TestPattern(end + 1, 3));
    ASSERT_NE(file, nullptr);
    const uint8_t status = 0x8C;
    EXPECT_TRUE(file->GetObjFile().SetByte(end, status, 1));
    Ctrl().SetSpecialEnable(0, 1);
    const size_t mark = Mark();
    const Outcome program = Program();
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    // The emulated chip keeps the status byte directly behind its memory, at offset Size().
    EXPECT_EQ(Chip().Get(Size()), status) << ::testing::PrintToString(Since(mark));
}

TEST_F(VireoSpecialsTest, ADeviceChangeSetsTheFamilysDefaults) {
    // The cases run on one controller, so defaults must also clear what the previous device set:
    // the third flag of family 9 is gone in family 15. For a value of 0x3F the size is 0x80, as
    // 0x80 / 2 - 1 = 0x3F.
    const struct {
        uint16_t code;
        std::array<int, 5> flags;
        uint32_t value0;
    } cases[] = {
        {0x6054, {1, 1, 0, 0, 0}, 0},      // family 8
        {0x6084, {1, 1, 1, 0, 0}, 0},      // family 9
        {0x4946, {0, 0, 0, 0, 0}, 0x3F},   // family 15: half the size, less one
        {0x6C44, {1, 0, 0, 0, 0}, 0xFFFF}, // family 25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UseCode(c.code);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Ctrl().GetSpecialFlag(i), c.flags[static_cast<size_t>(i)]);
            // The controller's flags and the programmer's enables must match right after a
            // selection, without a dialog being opened.
            EXPECT_EQ(emulator->IsSpecialEnabled(i), c.flags[static_cast<size_t>(i)] != 0);
        }
        EXPECT_EQ(Ctrl().GetSpecialValue(0), c.value0);
    }
}

TEST_F(VireoSpecialsTest, TheStatusByteGoesOutOnTheTransferKindTheOperationFound) {
    UseRecord(27, 0);
    uint8_t status = 0;
    // 0x5A is the byte to program; status is the one-byte buffer that the read-back fills, checked
    // at the end.
    SpecialOpArgs args{1, &status, 1, 0x5A};
    const size_t mark = Mark();
    const Outcome op = harness->Run([&] { return Ctrl().RunSpecialOperation(22, args); });
    EXPECT_EQ(op.errors, Lines{});
    const Lines lines = Since(mark);
    // Length 02, special 00, data 5A followed by a 00, then the sum 02 + 00 + 5A + 00 = 5C.
    const auto special = std::find(lines.begin(), lines.end(), "HXS02005A005C");
    ASSERT_NE(special, lines.end()) << ::testing::PrintToString(lines);
    // No transfer kind since the operation began; the read-back sets its own.
    EXPECT_TRUE(std::none_of(lines.begin(), special, [](const std::string& line) {
        return line.rfind("HD", 0) == 0;
    })) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(special, lines.end(), "HD00"), lines.end());
    EXPECT_EQ(Chip().Get(Size()), 0x5A);
    EXPECT_EQ(status, 0x5A);
}

// ---- Refusals and soundness
// ----------------------------------------------------------------------

TEST_F(VireoSpecialsTest, DataLongerThanAPacketHoldsIsRefused) {
    UseCode(k29lv160);
    // Family-17 sector data of the largest variants is 270 bytes: more than a packet's count.
    std::vector<uint8_t> sectors(270, 0x01);
    // The packet's length is two hex digits, at most 0xFF, while 270 is 0x10E. The operation must
    // refuse before the first packet, as a shortened length would program part of the data.
    SpecialOpArgs args{1, sectors.data(), static_cast<uint32_t>(sectors.size())};
    size_t mark = Mark();
    Outcome op = harness->Run([&] { return Ctrl().RunSpecialOperation(19, args); });
    EXPECT_EQ(op.errors, Lines{ErrorTextFor(IDS_SPECIAL_NOT_VALID)});
    EXPECT_EQ(CountLines(Since(mark), "HXS"), 0u);
    // The generic operation takes at most 30 bytes.
    mark = Mark();
    // One byte over the limit. This refusal comes before a report is opened, so the outcome has an
    // error but no report.
    op = harness->Run([&] { return Ctrl().RunSpecialFunction(1, 31, sectors.data()); });
    EXPECT_EQ(op.ran, 0);
    EXPECT_FALSE(op.reported);
    EXPECT_EQ(op.errors, Lines{ErrorTextFor(IDS_SPECIAL_NOT_VALID)});
    EXPECT_EQ(CountLines(Since(mark), "HXS"), 0u);
    // 30 bytes go.
    op = harness->Run([&] { return Ctrl().RunSpecialFunction(1, 30, sectors.data()); });
    EXPECT_EQ(op.errors, Lines{});
    // The length counts one byte more than the data: 30 + 1 = 31 = 0x1F.
    EXPECT_EQ(CountLines(Since(mark), "HXS1F01"), 1u);
}

TEST_F(VireoSpecialsTest, Family40VariantsWithoutALayoutAreRefused) {
    // The dialog, the programming cycle and the direct operation each have to refuse such a
    // variant with the same message; a refusal in the dialog alone would leave the other two ways
    // open.
    UseRecord(40, 18);
    // Nothing to open, and nothing programmed behind the memory.
    const Outcome shown = Special();
    EXPECT_EQ(shown.errors, Lines{ErrorTextFor(IDS_SPECIAL_VARIANT_UNSUPPORTED)});
    EXPECT_TRUE(windows.opened.empty());
    OpenPattern();
    const size_t mark = Mark();
    const Outcome program = Program();
    EXPECT_EQ(program.errors, Lines{ErrorTextFor(IDS_SPECIAL_VARIANT_UNSUPPORTED)});
    EXPECT_EQ(CountLines(Since(mark), "HXS"), 0u);
    SpecialOpArgs args{1};
    const Outcome op = harness->Run([&] { return Ctrl().RunSpecialOperation(25, args); });
    EXPECT_EQ(op.errors, Lines{ErrorTextFor(IDS_SPECIAL_VARIANT_UNSUPPORTED)});
    EXPECT_FALSE(op.reported);
}

TEST_F(VireoSpecialsTest, TheReverseCheckComesBackAsTheUserHadIt) {
    UseCode(k25lc640);
    // The operation switches the reverse check off for itself with HMR00, whether it was on or
    // not, and must put the earlier setting back on both ways out: after success and after the
    // programmer refuses the packet.
    for (int before : {1, 0}) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "check " << before << " refused " << refused);
            uint32_t ignored = 0;
            ASSERT_EQ(Ctrl().GetProtocol().SetReverseCheck(before, ignored), 1);
            if (refused) {
                // Makes the emulator refuse lines starting with HXS, so the operation fails after
                // the check has been switched off.
                emulator->Faults().refusePrefix = "HXS";
                emulator->Faults().refuseLetter = 'D';
            }
            uint8_t status = 0x5A;
            SpecialOpArgs args{1, &status, 1};
            const size_t mark = Mark();
            harness->Run([&] { return Ctrl().RunSpecialOperation(18, args); });
            EXPECT_TRUE(HasLine(Since(mark), "HMR00"));
            EXPECT_EQ(emulator->Setting('R'), static_cast<uint32_t>(before));
            if (!refused) {
                EXPECT_EQ(Chip().Get(Size()), 0x5A);
            }
        }
    }
}

TEST_F(VireoSpecialsTest, ARegistryWithoutAFlagKeepsItsValue) {
    UseCode(kAt89c51);
    // Flag 1 is set in the controller and has no value in the registry. Registry names count from
    // 1, so Special1En belongs to flag 0. Loading must take over that 0 and leave flag 1 as it is,
    // not reset it.
    Ctrl().SetSpecialEnable(1, 1);
    CRegistryKey key;
    ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
    key.SetDword("Special1En", 0);
    Ctrl().LoadSpecialSettings(-1);
    EXPECT_EQ(Ctrl().GetSpecialFlag(0), 0);
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 1);
    // Loading settings leaves them unexamined; the Special command is what marks them as examined.
    EXPECT_FALSE(Ctrl().GetFrame().specialsExamined);
}

} // namespace
