// The Garnet's writing operations end to end, through the port object to an emulated GarnetB:
// the memory and fuse program cycles with their blank check and read-back, a file programmed
// into a set of devices, the append of a range and manual programming.

#include "controllers/ControllerMessages.h"
#include "devices/MemoryMap.h"
#include "devices/XformTypes.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/GarnetFixture.h"

#include <numeric>

namespace {

// Runs the Garnet's write commands against an emulated programmer and judges them by the packets
// sent, the bytes left in the chip and the report, errors or message boxes shown. A test selects a
// device, which builds a new emulator and controller, then prepares the chip, the open file and
// the scripted dialog answers, and passes the command to Run. Selecting has to come first, because
// it throws away the chip contents and the controller of the device before. Packets are counted
// from a mark taken after that setup, so connection traffic stays out of the comparison.
constexpr uint16_t kEprom8 = 0x1256;  // 27C256, 32 KiB
constexpr uint16_t kEprom16 = 0x6054; // PIC16C54, 16-bit words
constexpr uint16_t kGal = 0x8016;     // GAL16V8

std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

// Tests that need a particular chip state or frame flag set it after Select, since both belong to
// objects that Select replaces.
class GarnetProgramTest : public GarnetFixture {
protected:
    // Can be called again within a test: a loop over devices gets a new chip and controller each
    // time. A failed ASSERT inside ConnectWith leaves that helper only, so the test itself runs on
    // after it.
    void Select(uint16_t code) {
        GarnetFixture::Use(MODEL_GARNET_B);
        ConnectWith(code);
    }
    // Counts bytes for the memory devices here but fuses for the GAL, so the fuse tests take the
    // chip's byte count from SelectorParamB instead.
    uint32_t Size() { return Info().Size; }
    // Compares just the given bytes, starting at the given byte address. What lies before or after
    // them is not looked at, so a test that cares about the neighbours has to check them itself.
    bool ChipHolds(const Bytes& bytes, uint32_t at = 0) {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (Chip().Get(static_cast<uint32_t>(at + i)) != bytes[i])
                return false;
        return true;
    }
    // Stores the switch that decides whether a program cycle starts with a blank check. The tests
    // call it before Select, so the setting is already in place when the new controller is made.
    static void SetBlankCheck(bool on) {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword("BlankCkEn", on ? 1 : 0);
    }
    // Gives the message box texts in the order they were shown. ConnectWith empties the list, so
    // the result holds only what came after Select.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : harness->ui.boxes)
            texts.push_back(box.text);
        return texts;
    }
};

// ---- Memory devices ------------------------------------------------------------------------

TEST_F(GarnetProgramTest, AMemoryDeviceIsBlankCheckedProgrammedAndReadBack) {
    Select(kEprom8);
    const Bytes pattern = TestPattern(Size(), 1);
    harness->OpenImage(pattern);
    const size_t mark = Mark();
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    EXPECT_TRUE(ChipHolds(pattern));
    EXPECT_EQ(program.report.titleId, IDS_TITLE_PROGRAM);
    EXPECT_TRUE(program.report.repeatEnabled);
    EXPECT_EQ(program.report.statusId, IDS_STATUS_APPLY_LABEL); // "Apply label to device"
    EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_OK));
    // The sum is kept in 32 bits and %04X sets only a minimum width, so a sum above FFFF is
    // compared with all its digits.
    const uint32_t sum = std::accumulate(pattern.begin(), pattern.end(), 0u);
    EXPECT_EQ(program.report.checksumText, Format("C/S = %04X", sum));
    // The whole cycle is three packets in this order: blank check, program, checksum. Each carries
    // six hex digits of length and six of address, so 008000 and 000000 mean 0x8000 bytes from
    // address 0. Comparing the full list also proves that nothing else was sent.
    EXPECT_EQ(Since(mark), (Lines{"FB008000000000", "FP008000000000", "FC008000000000"}));
}

TEST_F(GarnetProgramTest, ADeviceThatIsNotBlankAsksForAnother) {
    Select(kEprom8);
    const Bytes pattern = TestPattern(Size(), 2);
    harness->OpenImage(pattern);

    // Abort: nothing is programmed and the report closes.
    Chip().Fill(0x40, {0x00});
    // One programmed byte at 0x40 is enough to fail the blank check. Abort leaves it there, and
    // the next part of the test relies on finding it.
    AnswerNeedBlank({CNeedBlankDlg::RESULT_ABORT});
    size_t mark = Mark();
    Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(dialogs.needBlankShown, 1);
    EXPECT_EQ(program.report.bodyResult, 0);
    EXPECT_EQ(CountLines(Since(mark), "FP"), 0u);

    // OK with the same device asks again; OK after a blank one is inserted programs that.
    int asked = 0;
    // The callback runs before each answer, so the first OK meets the same used device and the
    // second a blank one. The counter is captured by reference and has to outlive the command.
    AnswerNeedBlank({CNeedBlankDlg::RESULT_OK, CNeedBlankDlg::RESULT_OK}, [&] {
        if (++asked == 2)
            Chip().Fill(0, Bytes(Size(), 0xFF));
    });
    mark = Mark();
    program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(CVireoHarness::Passed(program)) << ::testing::PrintToString(program.errors);
    // One blank check starts the cycle and each of the two OK answers repeats it: the first two
    // find the byte at 0x40, the third passes.
    EXPECT_EQ(CountLines(Since(mark), "FB"), 3u);
    EXPECT_TRUE(ChipHolds(pattern));

    // Ignore programs the device as it is: a bit that cannot be set fails there.
    Chip().Fill(0, Bytes(Size(), 0xFF));
    // The chip still holds the pattern from the run before, so it is blanked first. That leaves
    // 0x40 as the one place where programming can fail, which fixes the address in the expected
    // text.
    Chip().Fill(0x40, {0x00});
    AnswerNeedBlank({CNeedBlankDlg::RESULT_IGNORE});
    program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(program));
    EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_PROGRAM_FAIL_AT, "00000040"));
}

TEST_F(GarnetProgramTest, TheBlankCheckFollowsTheProgrammerSetting) {
    SetBlankCheck(false);
    Select(kEprom8);
    harness->OpenImage(TestPattern(Size(), 3));
    const size_t mark = Mark();
    ASSERT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().ProgramDevice(); })));
    // The count covers the blank check packets alone; the program cycle must still pass without
    // them.
    EXPECT_EQ(CountLines(Since(mark), "FB"), 0u);
}

TEST_F(GarnetProgramTest, AReadBackThatDiffersFromTheBytesSentFailsTheDevice) {
    Select(kEprom8);
    harness->OpenImage(TestPattern(Size(), 4));
    // Set after Select, because the flag sits on the emulated chip and a new emulator would start
    // without it.
    Chip().failVerify = true;
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(program));
    EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_VERIFY_FAIL));
    EXPECT_EQ(program.report.statusId, IDS_STATUS_REJECT_DEVICE); // "Reject device"
    // A rejected device gets no checksum in its report, so the user cannot take the figure for
    // that of a good one.
    EXPECT_TRUE(program.report.checksumText.empty());
}

TEST_F(GarnetProgramTest, AProgrammedDeviceIsTheLastReportAndClosesAnUnattendedReport) {
    Select(kEprom8);
    harness->OpenImage(TestPattern(Size(), 5));
    // With this flag on the frame, a device that passes closes its report by itself, which shows
    // as a bodyResult of 0. The flag is cleared again before ShowLastReport, which has to keep its
    // report open to be read.
    Ctrl().GetFrame().unattended = true;
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    Ctrl().GetFrame().unattended = false;
    EXPECT_EQ(program.report.bodyResult, 0);
    EXPECT_TRUE(program.errors.empty());
    const Outcome last = Run([&] { return Ctrl().ShowLastReport(); });
    ASSERT_EQ(last.ran, 1) << ::testing::PrintToString(last.errors);
    EXPECT_EQ(last.report.titleId, IDS_TITLE_PROGRAM);
    EXPECT_EQ(last.report.sockets[0].text, SocketText(IDS_CELL_OK));
    EXPECT_FALSE(last.report.checksumText.empty());
}

// ---- A set of devices ----------------------------------------------------------------------

// A file larger than the device goes into one device after the other; a blank device is
// inserted whenever Need Blank Device asks for one.
class GarnetSetTest : public GarnetProgramTest {
protected:
    void SetUp() override {
        GarnetProgramTest::SetUp();
        Select(kEprom8);
    }
    // Takes the message box answers in order, and the number of times Need Blank Device may be
    // answered with OK. The chip is blanked before each of those answers, as if a new device were
    // inserted. Once they are used up the dialog answers Abort, so an unexpected extra prompt ends
    // the cycle instead of looping.
    void Answer(std::initializer_list<int> answers, size_t blanks) {
        Ui().answers = answers;
        AnswerNeedBlank(std::vector<int>(blanks, CNeedBlankDlg::RESULT_OK),
                        [this] { Chip().Fill(0, Bytes(Size(), 0xFF)); });
    }
};

TEST_F(GarnetSetTest, TwoDevicesTakeAHalfOfTheFileEach) {
    const Bytes file = TestPattern(2 * Size(), 6);
    harness->OpenImage(file);
    // Yes accepts the set and OK confirms the second device. The chip still holds the first half
    // at that point, so its blank check fails and uses the one blank device allowed here.
    Answer({IDYES, IDOK}, 1);
    const size_t mark = Mark();
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(IDS_CTRL_SET_OF_DEVICES),
                                                    LoadString(IDS_CTRL_NEXT_DEVICE) + ": 2 / 2"}));
    // Both packets start at device address 0: the share moves on in the file, not in the device.
    EXPECT_EQ(CountLines(Since(mark), "FP008000000000"), 2u);
    EXPECT_EQ(program.report.deviceText, "2 / 2");
    EXPECT_TRUE(CVireoHarness::Passed(program));
    // Only the second half can be checked at the end, since the first went with the device that
    // was replaced.
    EXPECT_TRUE(ChipHolds(Bytes(file.begin() + Size(), file.end())));
}

TEST_F(GarnetSetTest, OneByteMoreNeedsOneDeviceMore) {
    // 2 * 0x8000 + 1 is 0x10001 bytes, so the division into devices has to round up from two to
    // three.
    const Bytes file = TestPattern(2 * Size() + 1, 7);
    harness->OpenImage(file);
    Answer({IDYES, IDOK, IDOK}, 2);
    const size_t mark = Mark();
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(IDS_CTRL_SET_OF_DEVICES),
                                                    LoadString(IDS_CTRL_NEXT_DEVICE) + ": 2 / 3",
                                                    LoadString(IDS_CTRL_NEXT_DEVICE) + ": 3 / 3"}));
    // The last device gets a full-length packet too, although only one byte of the file is left
    // for it.
    EXPECT_EQ(CountLines(Since(mark), "FP008000000000"), 3u);
    EXPECT_EQ(program.report.deviceText, "3 / 3");
    // The third device holds the file's last byte, and the fill value after it.
    EXPECT_EQ(Chip().Get(0), file.back());
}

TEST_F(GarnetSetTest, AFileOneByteLargerThanTheDeviceIsASetOfTwo) {
    // The smallest file that makes a set: 0x8001 bytes against a device of 0x8000.
    harness->OpenImage(TestPattern(Size() + 1, 8));
    Answer({IDYES, IDOK}, 1);
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{LoadString(IDS_CTRL_SET_OF_DEVICES),
                                                    LoadString(IDS_CTRL_NEXT_DEVICE) + ": 2 / 2"}));
    EXPECT_EQ(program.report.deviceText, "2 / 2");
}

TEST_F(GarnetSetTest, NoProgramsTheFirstShareOnlyAndCancelEndsTheSet) {
    const Bytes file = TestPattern(2 * Size(), 9);
    harness->OpenImage(file);
    // With No there is no further prompt, and the report shows no device count, as for a file that
    // fits one device.
    Answer({IDNO}, 0);
    size_t mark = Mark();
    Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{LoadString(IDS_CTRL_SET_OF_DEVICES)});
    EXPECT_EQ(CountLines(Since(mark), "FP"), 1u);
    EXPECT_TRUE(ChipHolds(Bytes(file.begin(), file.begin() + Size())));
    EXPECT_TRUE(program.report.deviceText.empty());

    // The first run left its share in the chip. Blanking it by hand lets the second run start
    // without a Need Blank Device prompt, for which no answer is queued.
    Chip().Fill(0, Bytes(Size(), 0xFF));
    Answer({IDYES, IDCANCEL}, 0);
    mark = Mark();
    program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(CountLines(Since(mark), "FP"), 1u);
    // The count stays at the device that was finished, not the one the user declined to insert.
    EXPECT_EQ(program.report.deviceText, "1 / 2");
}

// ---- Fuse devices --------------------------------------------------------------------------

TEST_F(GarnetProgramTest, AFuseDeviceIsProgrammedFromAJedecMapAndVerified) {
    SetBlankCheck(false);
    Select(kGal);
    // A JEDEC map of the device, read from a programmed one.
    const uint32_t deviceBytes = Info().SelectorParamB;
    const Bytes programmed = TestPattern(deviceBytes, 10);
    Chip().Fill(0, programmed);
    ASSERT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().ReadDevice(); })));
    // The read leaves its fuse map as the active document, and ProgramDevice takes its data from
    // there. The chip is blanked next, so that a match afterwards can come only from programming.
    CObjDoc* map = Docs().active;
    ASSERT_NE(map, nullptr);
    Chip().Fill(0, Bytes(deviceBytes, 0xFF));
    // Taken after the read that made the map, so the single FR counted below is the read-back of
    // the program cycle.
    const size_t mark = Mark();
    Ctrl().GetFrame().unattended = true;
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    Ctrl().GetFrame().unattended = false;
    EXPECT_TRUE(program.errors.empty()) << ::testing::PrintToString(program.errors);
    // A device that passed closes the report of an unattended run.
    EXPECT_EQ(program.report.bodyResult, 0);
    EXPECT_EQ(program.report.sockets[0].text, SocketText(IDS_CELL_OK));
    EXPECT_EQ(program.report.checksumText,
              Format("C/S = %04X", map->GetObjFile().GetFuseChecksum()));
    const Lines lines = Since(mark);
    // The packet length comes from SelectorParamA, while the chip was filled by SelectorParamB;
    // the two fields are not interchangeable.
    EXPECT_TRUE(HasLine(lines, Format("FP%06X000000", Info().SelectorParamA)));
    EXPECT_EQ(CountLines(lines, "FR"), 1u); // the read-back
    // The programmed fuse bytes that the device keeps (its pad bits are not programmed).
    EXPECT_EQ(Chip().Get(0), programmed[0]);
}

TEST_F(GarnetProgramTest, AFuseDeviceTakesItsOwnFuseMapOnly) {
    SetBlankCheck(false);
    Select(kGal);
    // A binary file is no fuse map for a JEDEC device.
    harness->OpenImage(Bytes(16, 0));
    EXPECT_EQ(Run([&] { return Ctrl().ProgramDevice(); }).errors,
              std::vector<std::string>{LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)});
    // A map of another fuse count is refused before anything is sent.
    ASSERT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().ReadDevice(); })));
    // The map just read fits the device, so changing its count by one leaves the fuse count as the
    // sole reason for the refusal.
    Docs().active->GetObjFile().SetFuseCount(Info().Size - 1);
    const size_t mark = Mark();
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(program.errors, std::vector<std::string>{LoadString(IDS_CTRL_FUSE_COUNT)});
    EXPECT_EQ(CountLines(Since(mark), "FP"), 0u);
}

// ---- Append --------------------------------------------------------------------------------

TEST_F(GarnetProgramTest, AppendProgramsTheRangeTheDialogGives) {
    // The dialog takes device words, while packets, the report line and the chip count bytes. For
    // the 16-bit device, words 0x80 to 0x8F become bytes 0x100 to 0x11F, which is 0x20 bytes, and
    // file word 0x40 becomes byte 0x80. For the 8-bit device the numbers stay as typed.
    const struct {
        uint16_t code;
        uint32_t deviceFrom, deviceTo, fileFrom; // typed, in device words
        const char* header;
        const char* addressLine;
        uint32_t byteStart, byteFile, bytes;
    } cases[] = {
        {kEprom8, 0x100, 0x10F, 0x20, "FP000010000100",
         "File:00000020-0000002F   Device:00000100-0000010F", 0x100, 0x20, 0x10},
        {kEprom16, 0x80, 0x8F, 0x40, "FP000020000100",
         "File:00000080-0000009F   Device:00000100-0000011F", 0x100, 0x80, 0x20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Select(c.code);
        const int width = Device().GetWidthCode();
        // The file is as long as the device and carries its width code, so it is neither split
        // into a set nor refused for its width.
        const Bytes file = TestPattern(Size(), 11);
        harness->OpenImage(file, width);
        dialogs.onAppend = Typed(c.deviceFrom, c.deviceTo, c.fileFrom);
        const size_t mark = Mark();
        const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
        ASSERT_TRUE(CVireoHarness::Passed(append)) << ::testing::PrintToString(append.errors);
        EXPECT_EQ(append.report.titleId, IDS_TITLE_APPEND);
        EXPECT_EQ(append.report.addressLine, c.addressLine);
        // An append sends its program packet alone, without the blank check and checksum of a full
        // program cycle.
        EXPECT_EQ(Since(mark), Lines{c.header});
        EXPECT_TRUE(ChipHolds(Bytes(file.begin() + c.byteFile, file.begin() + c.byteFile + c.bytes),
                              c.byteStart));
        // The bytes on both sides of the range must stay blank, which catches a start or length
        // that is off by one.
        EXPECT_EQ(Chip().Get(c.byteStart - 1), 0xFF);
        EXPECT_EQ(Chip().Get(c.byteStart + c.bytes), 0xFF);
        // After the dialog the range is the whole device again.
        EXPECT_EQ(Ctrl().GetAppendDeviceStart(), 0u);
        // The area end is the last address inside, so the length is one more.
        EXPECT_EQ(Ctrl().GetAppendLength(), Device().GetAreaEnd(MA_BUFFER) + 1);
    }
}

TEST_F(GarnetProgramTest, AnAppendRangeOutsideTheDeviceSendsNothing) {
    Select(kEprom16);
    harness->OpenImage(Bytes(Size(), 0), 1);
    // The highest word of the device's buffer area.
    const uint32_t top = Device().GetAreaEnd(MA_BUFFER) / 2;
    // The three ways to be outside: a start above the end, an end one word too far, and a range
    // wholly past the device. SetAppendRange takes the numbers directly, so its own check is
    // tested here rather than the dialog's.
    const struct {
        uint32_t start, end;
    } ranges[] = {{0x10, 0x0F}, {top - 0xF, top + 1}, {top + 1, top + 1}};
    for (const auto& r : ranges) {
        const size_t mark = Mark();
        const Outcome append = Run([&] { return Ctrl().SetAppendRange(r.start, r.end, 0); });
        EXPECT_EQ(append.errors, std::vector<std::string>{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
        EXPECT_FALSE(append.reported);
        EXPECT_TRUE(Since(mark).empty());
    }
    // The last word of the device is inside.
    EXPECT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().SetAppendRange(top, top, 0); })));
}

TEST_F(GarnetProgramTest, TheAppendDialogRefusesAReversedRangeAndStaysOpen) {
    Select(kEprom8);
    harness->OpenImage(Bytes(Size(), 0));
    // OnOK returns false for the reversed range, and the scripted user then gives up with Cancel.
    // The error text therefore comes from the dialog's check and no report is started.
    dialogs.onAppend = [](CAppendSpecDlg& dialog) {
        dialog.Edit(CLinkedRanges::FROM, "200");
        dialog.Edit(CLinkedRanges::TO, "100");
        return dialog.OnOK() ? IDOK : IDCANCEL;
    };
    const size_t mark = Mark();
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.errors, std::vector<std::string>{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
    EXPECT_FALSE(append.reported);
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(GarnetProgramTest, AppendAndManualNeedADeviceThatAllowsThem) {
    Select(kGal); // no manual programming, no append
    for (const auto& command : {std::function<int()>([&] { return Ctrl().AppendProgram(); }),
                                std::function<int()>([&] { return Ctrl().ManualProgram(); })}) {
        const Outcome outcome = Run(command);
        EXPECT_EQ(outcome.errors, std::vector<std::string>{LoadString(IDS_CTRL_NOT_AVAILABLE)});
        // The refusal has to come before any dialog opens; a sum of zero shows that neither was
        // shown.
        EXPECT_EQ(dialogs.appendShown + dialogs.manualShown, 0);
    }
    // Without a device: 168.
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0), 1);
    EXPECT_EQ(Run([&] { return Ctrl().AppendProgram(); }).errors,
              std::vector<std::string>{LoadString(IDS_CTRL_NO_TYPE)});
}

TEST_F(GarnetProgramTest, AnAppendWithoutAnObjectWindowAsksForAFile) {
    Select(kEprom8);
    // The interactive command offers to open a file and ends when the user says No. SetAppendRange
    // has no such question and reports an error instead.
    Ui().answers = {IDNO};
    const Outcome append = Run([&] { return Ctrl().AppendProgram(); });
    EXPECT_EQ(append.ran, 0);
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, LoadString(IDS_CTRL_OPEN_A_FILE));
    // A script's append without one: 409.
    EXPECT_EQ(Run([&] { return Ctrl().SetAppendRange(0, 0xF, 0); }).errors,
              std::vector<std::string>{LoadString(IDS_CTRL_NO_OBJECT_WINDOW)});
}

// ---- Manual programming --------------------------------------------------------------------

TEST_F(GarnetProgramTest, ManualProgrammingReadsAndProgramsOneLocationAtATime) {
    Select(kEprom8);
    // Three different values make a wrong address visible in the data text. Address 1 is blank, so
    // it can take any value.
    Chip().Fill(0, {0x5A, 0xFF, 0x00});
    std::vector<std::string> data;
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        data.push_back(dialog.GetDataText()); // address 0
        dialog.OnUp();
        data.push_back(dialog.GetDataText()); // address 1
        dialog.SetDataText("3C");
        dialog.OnProg();
        data.push_back(dialog.GetDataText());
        EXPECT_EQ(dialog.GetStatusText(), "");
        dialog.OnDown();
        EXPECT_EQ(dialog.GetAddressText(), "000000");
    };
    const size_t mark = Mark();
    EXPECT_EQ(Run([&] { return Ctrl().ManualProgram(); }).ran, 1);
    EXPECT_EQ(dialogs.manualShown, 1);
    EXPECT_EQ(data, (std::vector<std::string>{"5A", "FF", "3C"}));
    EXPECT_EQ(Chip().Get(1), 0x3C);
    const Lines lines = Since(mark);
    // One byte at address 1: each Prog writes the shown location alone.
    EXPECT_TRUE(HasLine(lines, "FP000001000001"));
    // The four single reads are address 0 on opening, address 1 after Up, the read-back after
    // Prog, and address 0 again after Down.
    EXPECT_EQ(CountLines(lines, "FR000001"), 4u);
}

TEST_F(GarnetProgramTest, AManualProgrammingErrorWaitsForReset) {
    Select(kEprom8);
    // Address 0 has all bits programmed, so FF cannot be reached there, while address 1 is blank
    // and takes 81 later.
    Chip().Fill(0, {0x00, 0xFF});
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        // A bit that is programmed cannot be set again.
        dialog.SetDataText("FF");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetStatusText(), "Programming Error");
        EXPECT_TRUE(dialog.IsResetShown());
        // The field shows what the device holds, not the FF that was typed.
        EXPECT_EQ(dialog.GetDataText(), "00");
        dialog.OnReset();
        EXPECT_FALSE(dialog.IsResetShown());
        // After Reset the next location programs.
        dialog.OnUp();
        dialog.SetDataText("81");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetStatusText(), "");
        EXPECT_EQ(dialog.GetDataText(), "81");
    };
    Run([&] { return Ctrl().ManualProgram(); });
    EXPECT_EQ(Chip().Get(1), 0x81);
}

TEST_F(GarnetProgramTest, ManualProgrammingOfWordsSendsTheHighByteFirst) {
    Select(kEprom16);
    dialogs.onManual = [&](CManualProgDlg& dialog) {
        // A unit of two bytes makes the dialog address count words.
        EXPECT_EQ(dialog.GetUnit(), 2u);
        dialog.SetDataText("12345");
        dialog.OnProg();
        EXPECT_EQ(dialog.GetDataText(), "FFFF"); // refused: at most four digits
        // Input that is too long is met with a sound, and the field returns to the blank word.
        EXPECT_EQ(harness->ui.sounds, std::vector<std::string>{"SystemExclamation"});
        dialog.OnChangeAddress("7");
        dialog.SetDataText("1234");
        dialog.OnProg();
        // Above the highest address: the highest.
        dialog.OnChangeAddress("FFFFFF");
        EXPECT_EQ(dialog.GetAddress(), dialog.GetHighest());
        dialog.OnUp();
        EXPECT_EQ(dialog.GetAddress(), dialog.GetHighest());
    };
    Run([&] { return Ctrl().ManualProgram(); });
    // Word address 7 covers bytes 14 and 15, so 0x1234 puts 0x12 at 14 and 0x34 at 15.
    EXPECT_EQ(Chip().Get(14), 0x12);
    EXPECT_EQ(Chip().Get(15), 0x34);
}

} // namespace
