// The Vireo's programming end to end, through the port object to the emulated programmer: the
// programming cycle of memory and fuse devices with its erase, blank check and verify, sets of
// devices from one file, devices that fail or are not blank, an abort, append and manual
// programming.

#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "devices/ObjFileImage.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/MomentTransport.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/VireoDeviceFixture.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Outcome = CVireoHarness::Outcome;

// Builds the full text a socket's cell is expected to show. With a value the two are joined
// without a separator, so a failure text ends in its eight-digit address, such as 00000020;
// without one the bare resource text is returned.
std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

// Fixture for the whole programming cycle. Memory devices are compared byte for byte with the
// opened file. Fuse devices need a detour, because a window holds a fuse map while the chip holds
// device bytes, and DeviceBytesOf turns the first into the second.
class VireoProgramTest : public VireoDeviceFixture {
protected:
    // The device's bytes as the chip holds them now.
    Bytes ChipBytes(uint32_t from, uint32_t count) {
        Bytes bytes(count);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = Chip().Get(from + i);
        return bytes;
    }
    // A fresh blank chip of the device's size in the socket.
    void InsertBlankChip() { Chip() = CEmulatedChip(Size()); }
    // A blank fuse device in the socket, as the device's transforms see one.
    void InsertBlankFuseChip() {
        // The chip starts with no bytes of its own and takes its contents from the Fill alone.
        // Size() would be the wrong length here: for a fuse device it counts fuses, eight to a
        // byte of the window.
        Chip() = CEmulatedChip(0);
        Chip().Fill(0, DeviceBytesOf(BlankFuses()));
    }
    // A programmed fuse device: some of the bits of a blank one cleared.
    Bytes ProgrammedFuseImage(uint32_t seed) {
        // Clearing bits is all that programming can do, so the pattern is ANDed into the blank
        // image and not copied over it. A blank byte 0xFF with pattern 0x5A gives 0x5A, and a bit
        // that is already 0 in the blank image stays 0.
        Bytes image = DeviceBytesOf(BlankFuses());
        const Bytes pattern = TestPattern(image.size(), seed);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] &= pattern[i];
        return image;
    }
    // The fuse map of a programmed device, read into a new window; what programming it into a
    // device writes there.
    Bytes ReadFuseMap(const Bytes& device) {
        // Has two lasting effects that callers build on: the chip keeps the given device until
        // another is inserted, and the window opened by the read becomes the active one, from
        // which the next Program takes its data.
        Chip().Fill(0, device);
        CObjDoc* file = ReadIntoWindow();
        // ASSERT_NE can only be used in a function that returns void, so the failure is recorded
        // here and the test goes on with an empty result.
        EXPECT_NE(file, nullptr);
        if (!file)
            return {};
        uint8_t* window = nullptr;
        uint32_t windowSize = 0;
        file->GetObjFile().GetWindow(&window, &windowSize);
        // The window holds one bit per fuse, and the division rounds up so that a last, partly
        // used byte is kept: 9 fuses need (9 + 7) / 8 = 2 bytes.
        return DeviceBytesOf(Bytes(window, window + (Size() + 7) / 8));
    }
    // A memory image of the whole device, as the active window.
    CObjDoc* OpenPattern(uint32_t bytes, uint32_t seed) {
        return harness->OpenImage(TestPattern(bytes, seed), Model().GetWidthCode());
    }
    // Runs the command through the harness, which hands back what the report showed, the errors
    // and whether the command ran at all. Image, chip contents, scripted answers and faults must
    // be in place before the call.
    Outcome Program() {
        return harness->Run([&] { return Ctrl().ProgramDevice(); });
    }
    // The report the running command shows.
    CHeadlessReport* RunningReport() {
        // For use from a hook while a command is running. Once the command has returned, the tests
        // read the report from the Outcome instead.
        return static_cast<CHeadlessReport*>(Ctrl().GetFrame().Report());
    }
    // The boxes of a text shown so far.
    size_t BoxesStartingWith(const std::string& text) {
        // rfind with position 0 matches only at the start of the text. A prefix is compared
        // because some questions carry a tail, such as ": 2 / 3" after the one for the next
        // device.
        return static_cast<size_t>(
            std::count_if(Ui().boxes.begin(), Ui().boxes.end(),
                          [&](const CRecordingUi::Box& b) { return b.text.rfind(text, 0) == 0; }));
    }

    // Holds the scripts and the show counters of the dialogs. It lives as long as one test, so a
    // counter goes on rising through the passes of a loop unless the test resets it.
    CScriptedDialogs dialogs;
};

// ---- Programming and verifying -------------------------------------------------------------

TEST_F(VireoProgramTest, MemoryDevicesAreProgrammedVerifiedAndChecksummed) {
    // The three kinds share one cycle, and the expectations below differ only in the erase. Each
    // pass chooses its device anew, so nothing from the previous chip counts.
    for (const SampleDevice& device : {kEprom8, kEprom16, kFlash}) {
        SCOPED_TRACE(device.name);
        Use(device);
        // The device code is the seed, which gives each device its own data.
        const Bytes pattern = TestPattern(Size(), device.code);
        harness->OpenImage(pattern, Model().GetWidthCode());
        // The flash comes programmed: the cycle erases it first.
        if (device.code == kFlash.code)
            Chip().Fill(0, Bytes(0x100, 0x00));
        // Taken after the file is open and the chip is filled, so that Since(mark) holds only the
        // lines of the programming command.
        const size_t mark = Mark();
        const Outcome program = Program();
        ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.titleId, IDS_TITLE_PROGRAM);
        EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_OK));
        EXPECT_EQ(program.report.statusId, IDS_STATUS_APPLY_LABEL);
        EXPECT_TRUE(program.report.repeatEnabled);
        EXPECT_EQ(ChipBytes(0, Size()), pattern);
        int method = 0;
        EXPECT_EQ(program.report.checksumText,
                  Format("C/S = %04X", Model().CalcChecksum(Docs().active->GetObjFile(), method)));
        // The counts below prove which steps ran and how often: one blank check and one download
        // for each device, and an erase for the flash alone. The ten enable lines are five before
        // the download and five after it.
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "HXE"), device.code == kFlash.code ? 1u : 0u);
        EXPECT_EQ(CountLines(lines, "HXB"), 1u);
        EXPECT_EQ(CountLines(lines, "FXP"), 1u);
        EXPECT_TRUE(HasLine(lines, "HD13")); // the verify pass
        // The programmer's Auto enables: switched off before the download, then as set.
        EXPECT_EQ(CountLines(lines, "HML"), 10u);

        // Verifies once more as a command of its own, against the chip just as the cycle left it.
        const Outcome verify = harness->Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Passed(verify)) << ::testing::PrintToString(verify.errors);
    }
}

TEST_F(VireoProgramTest, FuseDevicesAreProgrammedFromTheirFuseMaps) {
    for (const SampleDevice& device : {kGal, kPof}) {
        SCOPED_TRACE(device.name);
        Use(device);
        // A fuse map read from a programmed device, then a blank device to program with it.
        const Bytes programmed = ReadFuseMap(ProgrammedFuseImage(device.code));
        // ReadFuseMap left its new window active. That window is the file to be programmed, so it
        // must not be replaced before Program runs.
        CObjDoc* file = Docs().active;
        ASSERT_NE(file, nullptr);
        // Has to follow the read, which put the programmed device into the socket. Without it the
        // cycle would meet a device that is not blank and show the dialog that is expected not to
        // appear.
        InsertBlankFuseChip();
        const size_t mark = Mark();
        const Outcome program = Program();
        ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_OK));
        // The chip is compared with the bytes derived from the fuse map, not with the image the
        // map was read from, because the map is all that the programming has to work with.
        EXPECT_EQ(ChipBytes(0, FuseBytes()), programmed);
        EXPECT_EQ(program.report.checksumText,
                  Format("C/S = %04X", file->GetObjFile().GetFuseChecksum()));
        EXPECT_EQ(dialogs.needBlankShown, 0);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "FXR"), 2u); // the blank test and the verify
        // The download command carries the length first and the start second, eight hex digits
        // each. For a fuse device the length counts device bytes, not fuses.
        EXPECT_TRUE(HasLine(lines, Format("FXP0004%08X00000000", FuseBytes())));

        const Outcome verify = harness->Run([&] { return Ctrl().VerifyDevice(0); });
        EXPECT_TRUE(CVireoHarness::Passed(verify)) << ::testing::PrintToString(verify.errors);
    }
}

TEST_F(VireoProgramTest, TheSettingsChooseTheBlankCheckAndTheVerify) {
    {
        // Both values are written before the device is chosen and the command runs. A test that
        // writes neither gets both passes, as the memory device test shows with its one HXB and
        // its HD13.
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword("BlankCkEn", 0);
        key.SetDword("Verify", 0);
    }
    Use(kEprom8);
    OpenPattern(Size(), 1);
    const size_t mark = Mark();
    const Outcome program = Program();
    ASSERT_TRUE(CVireoHarness::Passed(program));
    const Lines lines = Since(mark);
    // All three commands must be missing: HXB is the blank check, and the verify would show as FXR
    // or HD13, depending on the device.
    EXPECT_EQ(CountLines(lines, "HXB"), 0u);
    EXPECT_EQ(CountLines(lines, "FXR"), 0u);
    EXPECT_FALSE(HasLine(lines, "HD13"));
}

// ---- Failures ------------------------------------------------------------------------------

TEST_F(VireoProgramTest, ASocketThatFailsKeepsTheReportOpenWithItsFailure) {
    // Each case damages the chip in its own way and names the cell text that must result. The
    // address in the text tells a failure at the first byte from one at 0x20.
    const struct {
        const char* name;
        std::function<void(CEmulatedChip&)> fault;
        std::string text;
    } cases[] = {
        {"locked", [](CEmulatedChip& c) { c.locked = true; },
         SocketText(IDS_CELL_PROGRAM_FAIL_AT, "00000000")},
        {"a bit that cannot be programmed back", [](CEmulatedChip& c) { c.Fill(0x20, {0x00}); },
         SocketText(IDS_CELL_PROGRAM_FAIL_AT, "00000020")},
        {"a weak cell", [](CEmulatedChip& c) { c.failVerify = true; },
         SocketText(IDS_CELL_VERIFY_FAIL_AT, "00000000")},
    };
    {
        // The byte at 0x20 is not blank: the blank check is left out.
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword("BlankCkEn", 0);
    }
    // Use puts a fresh chip into the socket on each pass, so a fault set for one case does not
    // reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(kEprom8);
        Bytes pattern = TestPattern(Size(), 2);
        // Fixed values keep the failing addresses independent of the pattern. At 0x20 the second
        // case has 0x00 in the chip, and 0x5A would need cleared bits set again; a pattern byte of
        // 0x00 there would match and nothing would fail.
        pattern[0] = 0x5A;
        pattern[0x20] = 0x5A;
        harness->OpenImage(pattern);
        // Must come after Use, since the fault belongs to the chip now in the socket.
        c.fault(Chip());
        const Outcome program = Program();
        EXPECT_TRUE(CVireoHarness::Failed(program));
        EXPECT_TRUE(program.errors.empty());
        // A device that fails is still a completed cycle, so bodyResult is 1 and no error is
        // raised; the reject shows in the status, the cell and the count. The tests expect 0 when
        // the cycle is given up at the question about a device that is not blank.
        EXPECT_EQ(program.report.bodyResult, 1);
        EXPECT_EQ(program.report.sockets[0].text, c.text);
        EXPECT_EQ(program.report.statusId, IDS_STATUS_REJECT_DEVICE);
        EXPECT_EQ(program.report.bad, 1);
        EXPECT_TRUE(program.report.checksumText.empty());
    }
}

// Abort pressed while the data goes out: no more data goes and nothing else starts (no
// verify); the report stays open, says why and counts the device a reject.
TEST_F(VireoProgramTest, AbortWhileProgrammingStopsTheDownload) {
    Use(kEprom8);
    const Bytes pattern = TestPattern(Size(), 3);
    harness->OpenImage(pattern);
    const size_t mark = Mark();
    // Presses Abort at a fixed point of the traffic instead of after a time, so the test does not
    // depend on speed. The moment has come when the newest line the emulator received is the
    // download command.
    AttachMoment(
        port, *emulator,
        [&] {
            const Lines& lines = emulator->Lines();
            // The size is tested first: without a line since the mark, back() would look at an
            // older command, or at nothing if the list is empty.
            return lines.size() > mark && lines.back().rfind("FXP", 0) == 0;
        },
        CControllerHarness::PressAbort);
    const Outcome program = Program();
    EXPECT_TRUE(program.errors.empty()) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(program.report.bodyResult, 1);
    EXPECT_EQ(program.report.statusId, IDS_CTRL_ABORTED);
    EXPECT_EQ(program.report.sockets[0].text, LoadString(IDS_CTRL_ABORTED));
    EXPECT_EQ(program.report.bad, 1);
    EXPECT_FALSE(CVireoHarness::Passed(program));
    const Lines lines = Since(mark);
    // The download was started once and not repeated, and neither form of the verify followed.
    EXPECT_EQ(CountLines(lines, "FXP"), 1u);
    EXPECT_FALSE(HasLine(lines, "HD13"));
    EXPECT_EQ(CountLines(lines, "FXR"), 0u);
    // What was sent before the abort is programmed; the rest of the device is still blank.
    EXPECT_EQ(Chip().Get(0), pattern[0]);
    // The last byte still being 0xFF shows that the data stopped before the end of the device,
    // while the first byte shows that some of it had already been written.
    EXPECT_EQ(Chip().Get(Size() - 1), 0xFF);
}

TEST_F(VireoProgramTest, AbortWhileTheFuseDeviceIsTestedProgramsNothing) {
    Use(kGal);
    // Only the window that this opens matters here. The chip is replaced by a blank one on the
    // next line.
    ReadFuseMap(ProgrammedFuseImage(14));
    InsertBlankFuseChip();
    const Bytes blank = ChipBytes(0, FuseBytes());
    // Armed after the fuse map has been read, since that read would otherwise be the command that
    // gets aborted.
    harness->AbortAfterPolls(1);
    const size_t mark = Mark();
    const Outcome program = Program();
    EXPECT_TRUE(CVireoHarness::Failed(program));
    EXPECT_EQ(program.report.statusId, IDS_CTRL_ABORTED);
    EXPECT_EQ(CountLines(Since(mark), "FXP"), 0u);
    // Compared with a copy taken before the command, because a blank fuse device is described by
    // its own image and not simply by 0xFF bytes.
    EXPECT_EQ(ChipBytes(0, FuseBytes()), blank);
}

TEST_F(VireoProgramTest, TheAutoEnablesGoToTheProgrammerAroundTheDownload) {
    // switchedOff lists what must be sent before the download, and it depends on the device
    // family. What follows the download is the same for both cases: five lines, one for each
    // enable.
    const struct {
        SampleDevice device;
        Lines switchedOff;
    } cases[] = {
        {kEprom8, {"HML00000000", "HML00010000", "HML00020000", "HML00030000", "HML00040000"}},
        // A family whose specials are only some of the programmer's enables.
        {{"AT29C010A", 0x2110, false}, {"HML00010000", "HML00020000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.name);
        Use(c.device);
        OpenPattern(Size(), 15);
        // Auto flag 2 is the enable with number 0001 on the line, so it comes back after the
        // download as HML00010001 while the other four are sent with 0000.
        Ctrl().GetSpecialSettings().SetAutoSpecial(2, 1);
        const size_t mark = Mark();
        const Outcome program = Program();
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        // Collects the enables and the download in the order they were sent. The download is cut
        // to its name, as its length differs between the devices and only its place matters here.
        Lines enables;
        for (const std::string& line : Since(mark))
            if (line.rfind("HML", 0) == 0 || line.rfind("FXP", 0) == 0)
                enables.push_back(line.substr(0, 3) == "FXP" ? "FXP" : line);
        Lines expected = c.switchedOff;
        expected.push_back("FXP");
        for (const char* sent :
             {"HML00000000", "HML00010001", "HML00020000", "HML00030000", "HML00040000"})
            expected.push_back(sent);
        // Comparing the whole list proves the order and that nothing is sent twice. It has 5 + 1 +
        // 5 = 11 entries for the EPROM and 2 + 1 + 5 = 8 for the other device.
        EXPECT_EQ(enables, expected);
    }
}

TEST_F(VireoProgramTest, AProgrammerThatAsksForTheDataAgainGetsItAgain) {
    const struct {
        const char* name;
        SampleDevice device;
        bool append;
    } cases[] = {
        {"program", kEprom8, false}, {"program fuses", kGal, false}, {"append", kEprom8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.device);
        // A fuse device needs a map read from a programmed chip and then a blank chip; a memory
        // device is already blank after Use and only needs a file.
        if (c.device.fuse) {
            ReadFuseMap(ProgrammedFuseImage(17));
            InsertBlankFuseChip();
        } else {
            OpenPattern(Size(), 17);
        }
        // Makes the emulated programmer ask for the data again. It is set after Use and after the
        // fuse map has been read, so that it meets the download under test.
        emulator->Faults().downloadSocketCode = 20;
        const size_t mark = Mark();
        const Outcome outcome =
            c.append ? harness->Run([&] { return Ctrl().SetAppendRange(0, 0xFF, 0); }) : Program();
        EXPECT_TRUE(CVireoHarness::Passed(outcome)) << ::testing::PrintToString(outcome.errors);
        const Lines lines = Since(mark);
        // The exact command expected for each case. The append range 0 to 0xFF includes both ends,
        // so its length is 0x100, followed by the start 0.
        const std::string download = c.device.fuse ? Format("FXP0004%08X00000000", FuseBytes())
                                     : c.append    ? "FXP00040000010000000000"
                                                   : Format("FXP0004%08X00000000", Size());
        // Whole lines are counted, not prefixes: the repeat must ask for the same length and the
        // same start as the first download.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), download), 2);
    }
}

// ---- Devices that are not blank ------------------------------------------------------------

TEST_F(VireoProgramTest, AMemoryDeviceThatIsNotBlankAsksWhatToDo) {
    // passes tells whether the command succeeds, programmed whether the chip ends up equal to the
    // file. With Abort the chip keeps its one programmed byte and no download is sent.
    const struct {
        int answer;
        bool passes;
        bool programmed;
    } cases[] = {
        {IDABORT, false, false},
        {IDRETRY, true, true},  // a blank device was inserted
        {IDIGNORE, true, true}, // programmed over the programmed byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Use(kEprom8);
        Bytes pattern = TestPattern(Size(), 4);
        // The file wants 0x00 at the very byte that is already programmed in the chip. That is why
        // Ignore can succeed: nothing there has to go from 0 back to 1.
        pattern[0x10] = 0x00;
        harness->OpenImage(pattern);
        Chip().Fill(0x10, {0x00});
        Ui().answers = {c.answer};
        // The hook runs while the question is shown, before its answer takes effect, so the blank
        // chip is already in the socket when Retry repeats the check.
        Ui().onBox = [&](const CRecordingUi::Box& box) {
            if (c.answer == IDRETRY && box.text == LoadString(IDS_CTRL_NOT_BLANK_RETRY))
                InsertBlankChip();
        };
        const size_t mark = Mark();
        const Outcome program = Program();
        // The hook refers to this pass's variables and must not be called once they are gone.
        Ui().onBox = nullptr;
        ASSERT_EQ(BoxesStartingWith(LoadString(IDS_CTRL_NOT_BLANK_RETRY)), 1u);
        EXPECT_EQ(Ui().boxes[0].buttons, MsgButtons::AbortRetryIgnore);
        EXPECT_EQ(CVireoHarness::Passed(program), c.passes)
            << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.bodyResult, c.passes ? 1 : 0);
        EXPECT_EQ(ChipBytes(0, Size()) == pattern, c.programmed);
        // Giving up must still close the exchange with the programmer, so HI is the last line even
        // though nothing was downloaded.
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "FXP"), c.programmed ? 1u : 0u);
        if (!c.passes) {
            EXPECT_EQ(lines.back(), "HI");
        }
        if (c.answer == IDIGNORE) {
            EXPECT_TRUE(HasLine(lines, "HU0001000000000000"));
        }
    }
}

TEST_F(VireoProgramTest, AnErasableDeviceThatIsNotBlankIsErasedOnceWithoutAsking) {
    // A serial EEPROM: erasable, without an erase step of its own in the cycle.
    Use({"AT24C02", 0x4002, false});
    // The chip is filled with 0x00 throughout, so no byte of it could take the pattern without an
    // erase. Passing with an empty list of boxes shows that the erase came without a question.
    const Bytes pattern = TestPattern(Size(), 5);
    harness->OpenImage(pattern);
    Chip().Fill(0, Bytes(Size(), 0x00));
    size_t mark = Mark();
    const Outcome program = Program();
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_TRUE(Ui().boxes.empty());
    EXPECT_EQ(CountLines(Since(mark), "HXE"), 1u);
    EXPECT_EQ(ChipBytes(0, Size()), pattern);

    // A device the erase cannot clear: the question follows the one erase.
    Chip() = CEmulatedChip(Size());
    Chip().Fill(0, Bytes(Size(), 0x00));
    // The erase is still sent but has no effect, so the blank check after it finds the same
    // contents.
    Chip().failErase = true;
    mark = Mark();
    const Outcome stuck = Program();
    // No answer is scripted for this question, and the run ends with bodyResult 0. The single HXE
    // shows that the erase is not tried a second time before the user is asked.
    EXPECT_EQ(BoxesStartingWith(LoadString(IDS_CTRL_NOT_BLANK_RETRY)), 1u);
    EXPECT_EQ(stuck.report.bodyResult, 0);
    EXPECT_EQ(CountLines(Since(mark), "HXE"), 1u);
}

TEST_F(VireoProgramTest, AFuseDeviceThatIsNotBlankShowsTheNeedBlankDialog) {
    const struct {
        int answer;
        bool passes;
    } cases[] = {
        {CNeedBlankDlg::RESULT_ABORT, false},
        {CNeedBlankDlg::RESULT_OK, true},     // a blank device was inserted
        {CNeedBlankDlg::RESULT_IGNORE, true}, // programmed as it is
    };
    // The three ways out of the dialog are tried on the same starting state, a chip that holds
    // exactly the device its own file was read from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Use(kGal);
        // The device in the socket holds what the file was read from.
        const Bytes inSocket = ProgrammedFuseImage(6);
        // Leaves inSocket in the socket as well as its map in the active window. No blank chip is
        // inserted here, which is what brings up the dialog.
        const Bytes programmed = ReadFuseMap(inSocket);
        // The counter belongs to the fixture and would otherwise carry over from the pass before.
        dialogs.needBlankShown = 0;
        // Stands in for the user. For OK the chip is changed before the dialog closes, so the
        // cycle finds a blank device when it goes on; the other two leave the socket as it is.
        dialogs.onNeedBlank = [&](CNeedBlankDlg& dialog) {
            switch (c.answer) {
            case CNeedBlankDlg::RESULT_OK: InsertBlankFuseChip(); return dialog.OnOK();
            case CNeedBlankDlg::RESULT_IGNORE: return dialog.OnIgnore();
            default: return dialog.OnCancel();
            }
        };
        const size_t mark = Mark();
        const Outcome program = Program();
        EXPECT_EQ(dialogs.needBlankShown, 1);
        EXPECT_EQ(CVireoHarness::Passed(program), c.passes)
            << ::testing::PrintToString(program.errors);
        EXPECT_EQ(program.report.bodyResult, c.passes ? 1 : 0);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "FXP"), c.passes ? 1u : 0u);
        if (!c.passes) {
            EXPECT_EQ(lines.back(), "HI");
            // After Cancel the chip must match the original image byte for byte, not the bytes
            // derived from the map, since nothing may have been written.
            EXPECT_EQ(ChipBytes(0, FuseBytes()), inSocket);
        } else {
            EXPECT_EQ(ChipBytes(0, FuseBytes()), programmed);
        }
    }
}

TEST_F(VireoProgramTest, AnEmptySocketIsReportedByTheProgrammer) {
    Use(kEprom8);
    OpenPattern(Size(), 7);
    // The chip is removed after Use, which puts one into the socket.
    Chip().present = false;
    const size_t mark = Mark();
    const Outcome program = Program();
    // Outside a set the cycle goes on; the programmer's status tells of the empty socket.
    EXPECT_TRUE(program.errors.empty());
    // No question is asked here, unlike in a set, where an empty socket brings up a box with Retry
    // and Cancel. Nothing is downloaded, and the cell shows that there is no result.
    EXPECT_TRUE(Ui().boxes.empty());
    EXPECT_TRUE(CVireoHarness::Failed(program));
    EXPECT_EQ(program.report.bodyResult, 1);
    EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_NO_RESULT));
    EXPECT_EQ(program.report.statusId, IDS_STATUS_NO_DEVICE_IN_SOCKET);
    EXPECT_EQ(CountLines(Since(mark), "FXP"), 0u);
}

// ---- Sets of devices -----------------------------------------------------------------------

TEST_F(VireoProgramTest, AFileOfThreeDevicesIsProgrammedIntoASetOfThree) {
    Use(kEprom8);
    const Bytes file = TestPattern(3 * Size(), 8);
    harness->OpenImage(file);
    std::vector<Bytes> devices;
    std::vector<std::string> deviceTexts, checksums;
    // The question for the next device comes when the finished one is still in the socket. This is
    // the only moment to copy its contents and the report's texts, before a blank chip takes its
    // place.
    Ui().onBox = [&](const CRecordingUi::Box& box) {
        // The first box offers the set and comes before any device is programmed, so it must not
        // be recorded.
        if (box.text.rfind(LoadString(IDS_CTRL_NEXT_DEVICE), 0) != 0)
            return;
        devices.push_back(ChipBytes(0, Size()));
        deviceTexts.push_back(RunningReport()->deviceText);
        checksums.push_back(RunningReport()->checksumText);
        InsertBlankChip();
    };
    const Outcome program = Program();
    Ui().onBox = nullptr;
    // Three devices bring only two such questions. The third is therefore collected here, after
    // the run, from the chip and the final report; checksums stays at two entries.
    devices.push_back(ChipBytes(0, Size()));
    deviceTexts.push_back(program.report.deviceText);
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    ASSERT_EQ(devices.size(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
        // Device n must hold the file from n times the device size on, so the third one starts at
        // twice the size.
        EXPECT_TRUE(std::equal(devices[n].begin(), devices[n].end(), file.begin() + n * Size()))
            << "device " << n + 1;
        EXPECT_EQ(deviceTexts[n], Format("%u / 3", n + 1));
    }
    Lines questions;
    for (const auto& box : Ui().boxes)
        questions.push_back(box.text);
    // The complete list is compared, which fixes the order too: the offer of a set first, then one
    // question before the second and one before the third device.
    EXPECT_EQ(questions, (Lines{LoadString(IDS_CTRL_SET_OF_DEVICES),
                                LoadString(IDS_CTRL_NEXT_DEVICE) + ": 2 / 3",
                                LoadString(IDS_CTRL_NEXT_DEVICE) + ": 3 / 3"}));
    EXPECT_EQ(Ui().boxes[1].buttons, MsgButtons::OkCancel);
    // Each device's checksum is that of its own third of the file.
    CObjFile& buffer = Docs().active->GetObjFile();
    int method = 0;
    // The first device lies at the start of the buffer, so the buffer itself serves for its
    // checksum. For the second, an image that begins one device further on is used.
    EXPECT_EQ(checksums[0], Format("C/S = %04X", Model().CalcChecksum(buffer, method)));
    CObjFileImage second(buffer, Size());
    EXPECT_EQ(checksums[1], Format("C/S = %04X", Model().CalcChecksum(second, method)));
    // Without this the checks above could also hold if both sums came from the same part of the
    // file.
    EXPECT_NE(checksums[0], checksums[1]);
}

TEST_F(VireoProgramTest, ASetCountsEveryByteOfTheFile) {
    // The cases sit on both sides of the limits. A file that fills one device exactly must not
    // offer a set, while a single byte more already needs a second device.
    const struct {
        const char* name;
        int extra; // bytes of the file beyond whole devices (negative: short of them)
        uint32_t whole;
        uint32_t devices; // 0: no set offered
    } cases[] = {
        {"one device exactly", 0, 1, 0},
        {"one byte more than a device", 1, 1, 2},
        {"two devices exactly", 0, 2, 2},
        {"one byte more than two devices", 1, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(kEprom8);
        // Gives file sizes of one device, one device and a byte, two devices, and two devices and
        // a byte.
        const Bytes file = TestPattern(c.whole * Size() + c.extra, 9);
        harness->OpenImage(file);
        Bytes last;
        Ui().onBox = [&](const CRecordingUi::Box& box) {
            if (box.text.rfind(LoadString(IDS_CTRL_NEXT_DEVICE), 0) == 0)
                InsertBlankChip();
        };
        const Outcome program = Program();
        Ui().onBox = nullptr;
        EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
        EXPECT_EQ(BoxesStartingWith(LoadString(IDS_CTRL_SET_OF_DEVICES)), c.devices ? 1u : 0u);
        // The first device is already in the socket, so there is one question fewer than there are
        // devices: a set of 3 asks twice.
        EXPECT_EQ(BoxesStartingWith(LoadString(IDS_CTRL_NEXT_DEVICE)),
                  c.devices ? c.devices - 1 : 0u);
        if (!c.devices)
            continue;
        EXPECT_EQ(program.report.deviceText, Format("%u / %u", c.devices, c.devices));
        // The last device holds the end of the file, the very last byte included.
        const uint32_t rest = static_cast<uint32_t>(file.size()) - (c.devices - 1) * Size();
        // With one byte beyond two devices, rest is 1 and only the first byte of the third chip is
        // compared; with two full devices it is the whole chip.
        EXPECT_TRUE(std::equal(file.end() - rest, file.end(), ChipBytes(0, rest).begin()));
    }
}

TEST_F(VireoProgramTest, ASetDeclinedProgramsTheFirstDeviceOnly) {
    Use(kEprom8);
    const Bytes file = TestPattern(2 * Size(), 10);
    harness->OpenImage(file);
    Ui().answers = {IDNO};
    const Outcome program = Program();
    EXPECT_TRUE(CVireoHarness::Passed(program));
    // The offer is the only box. Once it is declined no next device is asked for, and the report
    // shows no count such as "1 / 2".
    EXPECT_EQ(Ui().boxes.size(), 1u);
    EXPECT_TRUE(program.report.deviceText.empty());
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + Size(), ChipBytes(0, Size()).begin()));
}

TEST_F(VireoProgramTest, InsideASetAnEmptySocketAsksForADevice) {
    Use(kEprom8);
    harness->OpenImage(TestPattern(2 * Size(), 11));
    // The answers are used in the order of the boxes: accept the set, confirm the next device,
    // then retry after the socket was found empty.
    Ui().answers = {IDYES, IDOK, IDRETRY};
    Ui().onBox = [&](const CRecordingUi::Box& box) {
        if (box.text.rfind(LoadString(IDS_CTRL_NEXT_DEVICE), 0) == 0)
            Chip().present = false; // the user takes the device out, and forgets the next
        // The chip appears only while this second question is shown, so the Retry that follows
        // finds a blank device and the set goes on to its end.
        if (box.text == LoadString(IDS_CTRL_SOCKET_EMPTY_RETRY))
            InsertBlankChip();
    };
    const Outcome program = Program();
    Ui().onBox = nullptr;
    EXPECT_EQ(BoxesStartingWith(LoadString(IDS_CTRL_SOCKET_EMPTY_RETRY)), 1u);
    EXPECT_EQ(Ui().boxes.back().buttons, MsgButtons::RetryCancel);
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_EQ(program.report.deviceText, "2 / 2");
}

// ---- Append ----------------------------------------------------------------------------------

TEST_F(VireoProgramTest, AppendProgramsTheRestOfAPartlyProgrammedDevice) {
    Use(kEprom8);
    const Bytes file = TestPattern(Size(), 12);
    harness->OpenImage(file);
    const uint32_t half = Size() / 2;
    // The lower half already holds the right data and the upper half is blank, as after an
    // earlier, shorter programming.
    Chip().Fill(0, Bytes(file.begin(), file.begin() + half));
    // The dialog proposes the end of the device as the end of the range, so only the two starts
    // are typed. Should OnOK refuse the ranges, IDCANCEL ends the command and the expectation of a
    // passed run fails.
    dialogs.onAppend = [&](CAppendSpecDlg& dialog) {
        EXPECT_EQ(dialog.Ranges().Text(CLinkedRanges::TO), Format("%08X", Size() - 1));
        dialog.Edit(CLinkedRanges::FROM, Format("%X", half));
        dialog.Edit(CLinkedRanges::FILE_FROM, Format("%X", half));
        return dialog.OnOK() ? IDOK : IDCANCEL;
    };
    const size_t mark = Mark();
    const Outcome append = harness->Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(dialogs.appendShown, 1);
    ASSERT_TRUE(CVireoHarness::Passed(append)) << ::testing::PrintToString(append.errors);
    EXPECT_EQ(append.report.titleId, IDS_TITLE_APPEND);
    EXPECT_EQ(append.report.addressLine,
              Format("File:%08X-%08X   Device:%08X-%08X", half, Size() - 1, half, Size() - 1));
    EXPECT_EQ(append.report.sockets[0].text, SocketText(IDS_CELL_OK));
    EXPECT_EQ(ChipBytes(0, Size()), file);
    const Lines lines = Since(mark);
    // Both numbers are the same here for different reasons: the remaining length is half the
    // device, and the start is at its half.
    EXPECT_TRUE(HasLine(lines, Format("FXP0004%08X%08X", half, half)));
    // The device is partly programmed on purpose, so a blank check of it would be out of place and
    // none may be sent.
    EXPECT_EQ(CountLines(lines, "HXB"), 0u);
    EXPECT_EQ(CountLines(lines, "FXR"), 0u);
    // The range stays for the next append.
    EXPECT_EQ(Ctrl().GetAppendDeviceStart(), half);
    EXPECT_EQ(Ctrl().GetAppendLength(), half);
}

TEST_F(VireoProgramTest, AppendOfAWordDeviceCountsInWords) {
    Use(kEprom16);
    const Bytes file = TestPattern(Size(), 13);
    harness->OpenImage(file, Model().GetWidthCode());
    // All three values count words: 0 to 0x7F are 0x80 words, or 0x100 bytes, and the file start
    // 0x40 is byte 0x80. Bytes 0x80 to 0x17F of the file therefore land at the start of the chip.
    const Outcome append = harness->Run([&] { return Ctrl().SetAppendRange(0, 0x7F, 0x40); });
    ASSERT_TRUE(CVireoHarness::Passed(append)) << ::testing::PrintToString(append.errors);
    EXPECT_EQ(ChipBytes(0, 0x100), Bytes(file.begin() + 0x80, file.begin() + 0x180));
    // The first byte after the range must still be blank, which shows that the length was not
    // doubled twice.
    EXPECT_EQ(Chip().Get(0x100), 0xFF);
    // Beyond the device: nothing runs.
    const uint32_t words = Size() / 2;
    // Addresses start at 0 and the end is included, so words is already one past the last word and
    // the whole range is refused.
    const Outcome outside = harness->Run([&] { return Ctrl().SetAppendRange(0, words, 0); });
    EXPECT_EQ(outside.errors, std::vector<std::string>{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
    EXPECT_FALSE(outside.reported);
}

TEST_F(VireoProgramTest, AppendChecksTheDeviceAndTheWindowFirst) {
    Use(kEprom8);
    // No window: the question whether to open one; No ends it before any report.
    Ui().answers = {IDNO};
    dialogs.onAppend = [](CAppendSpecDlg& dialog) { return dialog.OnOK() ? IDOK : IDCANCEL; };
    const Outcome noWindow = harness->Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));
    EXPECT_FALSE(noWindow.reported);
    // Cancel in the dialog: nothing runs.
    harness->OpenImage(Bytes(16, 0));
    dialogs.onAppend = [](CAppendSpecDlg&) { return IDCANCEL; };
    const size_t mark = Mark();
    const Outcome cancelled = harness->Run([&] { return Ctrl().AppendProgram(); });
    // The command itself did run and ended at the dialog, so ran is 1, but there is no report and
    // not one line went to the programmer.
    EXPECT_EQ(cancelled.ran, 1);
    EXPECT_FALSE(cancelled.reported);
    EXPECT_TRUE(Since(mark).empty());
    // A device that cannot be appended to, nor programmed by hand.
    Use(kGal);
    // Both commands refuse this device with an error, and the manual dialog is never opened.
    const Outcome gal = harness->Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(gal.errors, std::vector<std::string>{LoadString(IDS_CTRL_NOT_AVAILABLE)});
    const Outcome manual = harness->Run([&] { return Ctrl().ManualProgram(); });
    EXPECT_EQ(manual.errors, std::vector<std::string>{LoadString(IDS_CTRL_NOT_AVAILABLE)});
    EXPECT_EQ(dialogs.manualShown, 0);
}

TEST_F(VireoProgramTest, DemoModeProgramsWithoutAProgrammerAndOffLineOnlyBeeps) {
    // The mode must be set before Connect, which takes it from the shell and returns the mode that
    // was reached.
    Shell().connectionMode = CONNECTION_DEMO;
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_DEMO);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kEprom8.code, 0), 1);
    // The simulated programmer reads back blocks that count up from 0: a file of such blocks
    // verifies.
    Bytes file(0x8000);
    // The cast keeps the low byte, so the file counts 0x00 to 0xFF and starts again at 0x100.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i);
    harness->OpenImage(file);
    const size_t mark = Mark();
    const Outcome program = Program();
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    // The simulated programming is not allowed to send a single line to the emulator.
    EXPECT_TRUE(Since(mark).empty());

    Shell().connectionMode = CONNECTION_OFFLINE;
    Ui().beeps.clear();
    // The same expectations hold for each of the three commands. Here ran is 0, unlike after a
    // cancelled dialog, because the command ends before it has begun.
    for (const auto& command : std::vector<std::function<int()>>{
             [&] { return Ctrl().ProgramDevice(); }, [&] { return Ctrl().AppendProgram(); },
             [&] { return Ctrl().ManualProgram(); }}) {
        const Outcome offLine = harness->Run(command);
        EXPECT_EQ(offLine.ran, 0);
        EXPECT_FALSE(offLine.reported);
        EXPECT_TRUE(offLine.errors.empty());
    }
    // The list was cleared before the loop, so its three entries are one beep for each command.
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>(3, BeepKind::Exclamation));
    EXPECT_EQ(dialogs.appendShown + dialogs.manualShown, 0);
}

// ---- Manual programming ----------------------------------------------------------------------

TEST_F(VireoProgramTest, ManualProgrammingWritesAndReadsOneLocation) {
    Use(kEprom8);
    // Gives location 0 a value other than blank, so that the text shown on opening must have been
    // read from the chip.
    Chip().Fill(0, {0x3C});
    // The script runs while the dialog is open. Opening and each step read the location shown, and
    // a write is followed by the value now held there, which is why the typed "a5" returns as
    // "A5".
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        EXPECT_EQ(dialog.GetAddressText(), "000000");
        EXPECT_EQ(dialog.GetDataText(), "3C");
        dialog.OnUp();
        EXPECT_EQ(dialog.GetAddressText(), "000001");
        EXPECT_EQ(dialog.GetDataText(), "FF");
        dialog.SetDataText("a5");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetDataText(), "A5");
        EXPECT_EQ(dialog.GetStatusText(), "");
        EXPECT_EQ(Chip().Get(1), 0xA5);
        // A value of three digits is refused: the location's value comes back.
        dialog.SetDataText("123");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetDataText(), "A5");
        // Only the refused value makes a sound; the good write before it and the step to the next
        // location are silent.
        EXPECT_EQ(Ui().sounds, std::vector<std::string>{"SystemExclamation"});
    };
    const size_t mark = Mark();
    const Outcome manual = harness->Run([&] { return Ctrl().ManualProgram(); });
    EXPECT_EQ(manual.ran, 1);
    EXPECT_EQ(dialogs.manualShown, 1);
    EXPECT_FALSE(manual.reported);
    const Lines lines = Since(mark);
    // Checks the start of the session in its exact order. Taking the first five entries relies on
    // the list having at least that many.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), (Lines{"HK", "HW0000", "HG", "HD00", "HL"}));
    EXPECT_TRUE(HasLine(lines, "FXP000400000001"
                               "00000001"));
    EXPECT_EQ(lines.back(), "HI"); // Done
}

TEST_F(VireoProgramTest, ManualProgrammingOfAWordDevice) {
    Use(kEprom16);
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        EXPECT_EQ(dialog.GetDataText(), "FFFF");
        // The address counts words, so 0x10 here is byte 0x20 of the chip.
        dialog.OnChangeAddress("10");
        dialog.SetDataText("12345");
        dialog.OnProg();
        // Five digits do not fit a word: nothing is written and the blank value of the location is
        // shown again.
        EXPECT_EQ(dialog.GetDataText(), "FFFF");
        dialog.SetDataText("1234");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetDataText(), "1234");
        // Typing beyond the device moves to its highest word.
        dialog.OnChangeAddress("FFFFFF");
        EXPECT_EQ(dialog.GetAddressText(), Format("%06X", Size() / 2 - 1));
        // At the highest word a further step up leaves the address where it is and does not wrap
        // to 0.
        dialog.OnUp();
        EXPECT_EQ(dialog.GetAddress(), Size() / 2 - 1);
    };
    harness->Run([&] { return Ctrl().ManualProgram(); });
    // The word 0x1234 lies in the chip with its high byte first.
    EXPECT_EQ(ChipBytes(0x20, 2), (Bytes{0x12, 0x34}));
    // The three sounds belong to the value with too many digits, the address beyond the device and
    // the step past its end.
    EXPECT_EQ(Ui().sounds.size(), 3u);
}

TEST_F(VireoProgramTest, AManualWriteThatFailsWaitsForReset) {
    Use(kEprom8);
    // Location 0 has every bit cleared, so writing 0xFF would have to set bits again, which only
    // an erase can do.
    Chip().Fill(0, {0x00});
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        dialog.SetDataText("FF");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetStatusText(), "Programming Error");
        // After the failure the steps stay locked until Reset, so the user cannot move on without
        // having seen the error.
        EXPECT_FALSE(dialog.AreStepsEnabled());
        EXPECT_TRUE(dialog.IsResetShown());
        EXPECT_EQ(dialog.GetDataText(), "00"); // what the location holds
        dialog.OnReset();
        EXPECT_TRUE(dialog.AreStepsEnabled());
        EXPECT_EQ(dialog.GetStatusText(), "");
        // After Reset the next write is tried.
        dialog.OnUp();
        dialog.SetDataText("5A");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetStatusText(), "");
        EXPECT_EQ(dialog.GetDataText(), "5A");
    };
    harness->Run([&] { return Ctrl().ManualProgram(); });
    // Confirms in the chip itself that the write after Reset arrived; Up had moved to location 1,
    // which was blank.
    EXPECT_EQ(Chip().Get(1), 0x5A);
}

TEST_F(VireoProgramTest, AManualReadThatBringsNothingShowsNoValue) {
    Use(kEprom8);
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        EXPECT_TRUE(dialog.IsDataRead());
        Chip().present = false;
        dialog.OnUp();
        EXPECT_FALSE(dialog.IsDataRead());
        EXPECT_EQ(dialog.GetDataText(), "??");
    };
    harness->Run([&] { return Ctrl().ManualProgram(); });
    EXPECT_EQ(dialogs.manualShown, 1);
}

} // namespace
