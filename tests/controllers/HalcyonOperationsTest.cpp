// The Halcyon's device operations end to end, through the port object to the emulated gang
// programmer, on the one-socket Halcyon10, the sixteen-socket Halcyon40 and the eight-socket
// Halcyon90: every socket's result in the report (empty, failing and passing sockets side by
// side), the master checksums and their split, the closing rule and the last report.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/HalcyonFixture.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Outcome = CControllerHarness::Outcome;

constexpr uint16_t kEprom = 0x1512; // 27C512, 64 KiB
// One, sixteen and eight sockets. Tests that loop over these models choose their faulty sockets
// from the socket count, because a fixed index such as 3 does not exist on the one-socket model.
constexpr int kModels[] = {MODEL_HALCYON10, MODEL_HALCYON40, MODEL_HALCYON90};

// The text of a socket result: its string-table entry and the value in its form.
std::string SocketText(uint32_t id, const std::string& value = {}) {
    // With no value the result is the bare table text. With one, the value is appended unchanged,
    // so callers must format it exactly as the report does, for instance as eight hex digits for
    // an address.
    return LoadString(id) + value;
}

// The unsigned start value keeps the sum in unsigned arithmetic. A 64 KiB image adds up to at most
// 65536 * 255 = FF0000, so it does not wrap. The "%04X" used for the report text sets a minimum
// width and does not cut a longer sum.
uint32_t Sum(const Bytes& bytes) { return std::accumulate(bytes.begin(), bytes.end(), 0u); }

// Tests first build a controller and emulator for a model, then prepare the RAM and chips, and
// only then run an operation through the harness. The returned outcome holds what the report
// showed, while the emulator holds what really happened to the chips and which lines were sent, so
// most tests check both sides.
class HalcyonOperationsTest : public HalcyonFixture {
protected:
    void Connect(int model) {
        // This has to come first, since it replaces the controller and the emulator that the next
        // call works on. It also means that a loop over models carries no chip, RAM or report
        // state from one pass to the next.
        Use(model);
        ConnectWith(kEprom);
    }
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }
    // The device image the sockets are programmed from, in the RAM's first master.
    Bytes LoadRam(uint32_t seed) {
        // The image length comes from the selected device, so a device must be chosen before this
        // is called. The seed makes the pattern repeatable, and the returned copy is what chips
        // and checksums are compared with later.
        Bytes image = TestPattern(Size(), seed);
        std::copy(image.begin(), image.end(), emulator->Ram().begin());
        return image;
    }
    // What every socket of the model showed, against what it should have shown; sockets the
    // model does not have show nothing and do not run.
    struct Shown {
        std::string text;
        // In these tests colour 0 goes with no verdict, 1 with a pass and 2 with a failure. The
        // lamp is 1 for a socket that ran, 2 for an empty one and 3 for a failing one. They are
        // separate because a socket can run well and still be marked as wrong, as in the checksum
        // test.
        int colour;
        int lamp;
    };
    void ExpectSockets(const Outcome& outcome, const std::function<Shown(int)>& expected) {
        // The report has room for sixteen sockets whatever the model, so the unused ones are
        // checked too.
        for (int s = 0; s < 16; ++s) {
            SCOPED_TRACE(Format("socket %d", s));
            const CHeadlessReport::SocketView& view = outcome.report.sockets[s];
            // The callback is not called for sockets the model lacks. Expectations may therefore
            // name socket 1 or 2 without asking whether it exists.
            if (s >= Sockets()) {
                EXPECT_FALSE(view.textSet);
                EXPECT_EQ(view.lamp, 0);
                continue;
            }
            const Shown want = expected(s);
            EXPECT_EQ(view.text, want.text);
            EXPECT_EQ(view.colour, want.colour);
            EXPECT_EQ(view.lamp, want.lamp);
        }
    }
};

TEST_F(HalcyonOperationsTest, BlankCheckShowsEverySocket) {
    for (int model : kModels) {
        SCOPED_TRACE(GetModelName(model));
        Connect(model);
        // Socket 1 is empty and socket 2 holds a programmed byte; on the one-socket model
        // its only socket is blank.
        if (Sockets() > 2) {
            emulator->Chip(1).present = false;
            // A single 00 byte at 1234 is enough to make the socket not blank, and that address
            // must come back as "00001234" in its result.
            emulator->Chip(2).Fill(0x1234, {0x00});
        }
        const Outcome outcome = Run([&] { return Ctrl().BlankCheck(); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_TRUE(outcome.errors.empty());
        EXPECT_EQ(outcome.report.titleId, IDS_TITLE_BLANK_CHECK);
        EXPECT_EQ(outcome.report.family, FAMILY_HALCYON);
        EXPECT_EQ(outcome.report.model, model);
        EXPECT_TRUE(outcome.report.finished);
        EXPECT_EQ(outcome.report.bodyResult, 1);
        ExpectSockets(outcome, [](int s) -> Shown {
            if (s == 1)
                return {SocketText(IDS_CELL_NO_RESULT), 0, 2};
            if (s == 2)
                return {SocketText(IDS_CELL_BLANK_FAIL_AT, "00001234"), 2, 3};
            return {SocketText(IDS_CELL_BLANK), 1, 1};
        });
        const bool failing = Sockets() > 2;
        // Only socket 2 counts as bad. The empty socket 1 is no failure, yet one bad socket is
        // enough to turn the overall result to 2.
        EXPECT_EQ(outcome.report.bad, failing ? 1 : 0);
        EXPECT_EQ(outcome.report.overall, failing ? 2 : 1);
        EXPECT_EQ(outcome.report.statusId, failing ? 1191u : 0u);
    }
}

TEST_F(HalcyonOperationsTest, ProgramFromTheRamIntoEverySocket) {
    for (int model : kModels) {
        SCOPED_TRACE(GetModelName(model));
        Connect(model);
        const Bytes image = LoadRam(7);
        // A value of -1 stands for no such socket. It equals no socket index, so the comparisons
        // below simply never match on the small model.
        const int empty = Sockets() > 1 ? 1 : -1;
        const int weak = Sockets() > 3 ? 3 : -1;
        if (empty >= 0)
            emulator->Chip(empty).present = false;
        if (weak >= 0)
            emulator->Chip(weak).failVerify = true;
        // Marked after the setup, because the complete list of sent lines is compared further down
        // and connection traffic would spoil it.
        const size_t mark = Mark();
        const Outcome outcome = Run([&] { return Ctrl().ProgramDevice(); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
        EXPECT_EQ(outcome.report.titleId, IDS_TITLE_PROGRAM);
        EXPECT_TRUE(outcome.report.repeatEnabled);
        uint32_t weakAddress = 0;
        // The first byte programmed with anything but the blank value reads back wrong.
        while (weak >= 0 && image[weakAddress] == 0xFF)
            ++weakAddress;
        ExpectSockets(outcome, [&](int s) -> Shown {
            if (s == empty)
                return {SocketText(IDS_CELL_NO_RESULT), 0, 2};
            if (s == weak)
                return {SocketText(IDS_CELL_VERIFY_FAIL_AT, Format("%08X", weakAddress)), 2, 3};
            return {SocketText(IDS_CELL_OK), 1, 1};
        });
        // The chips themselves are compared, not just the report, so a socket reported as good
        // without holding the image is caught. The empty and the weak socket are left out.
        for (int s = 0; s < Sockets(); ++s) {
            if (s != empty && s != weak) {
                EXPECT_EQ(emulator->Chip(s).Data(), image) << s;
            }
        }
        // Each comparison counts as 1 or 0. Sixteen sockets give 16 - 1 - 1 = 14 good ones, eight
        // give 6, and the one-socket model keeps its single good socket.
        const int good = Sockets() - (empty >= 0) - (weak >= 0);
        EXPECT_EQ(outcome.report.good, good);
        EXPECT_EQ(outcome.report.bad, weak >= 0 ? 1 : 0);
        EXPECT_EQ(outcome.report.statusId, weak >= 0 ? 1189u : 1188u);
        // The text shows the sum of the master image, so it stays the same when a socket fails.
        EXPECT_EQ(outcome.report.checksumText, Format("C/S = %04X", Sum(image)));
        // Without special functions armed neither "Y" nor "Z" is sent, yet every enable goes
        // off before the download; the reverse check is off while programming and comes back
        // as it was.
        EXPECT_EQ(Since(mark),
                  (Lines{"HK",          "QHMR",        "HMR00",       "HN",          "HML00000000",
                         "HML00010000", "HML00020000", "HML00030000", "HML00040000", "HXP",
                         "HN",          "HML00000000", "HML00010000", "HML00020000", "HML00030000",
                         "HML00040000", "HN",          "HL",          "HMR01",       "QHMC"}));
        EXPECT_EQ(emulator->Setting('R'), 1u);
    }
}

TEST_F(HalcyonOperationsTest, AtTheProgrammersOwnPaceTheReportFollowsEveryStep) {
    Connect(MODEL_HALCYON40);
    const Bytes image = LoadRam(8);
    // The speed is changed only after connecting and loading the RAM, so the time measured below
    // belongs to the programming run.
    emulator->SetSpeed(CEmulatorSpeed::Realistic());
    const uint64_t start = clock.NowMs();
    const Outcome outcome = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(outcome)) << ::testing::PrintToString(outcome.errors);
    // The blank check, programming and verify of the cycle, each shown as it comes.
    for (uint32_t step : std::initializer_list<uint32_t>{IDS_STEP_BLANKCHECK, IDS_STEP_PROGRAMMING,
                                                         IDS_STEP_VERIFY})
        EXPECT_NE(std::find(outcome.report.logIds.begin(), outcome.report.logIds.end(), step),
                  outcome.report.logIds.end())
            << step;
    // Each step moves the bar a sixteenth at a time.
    const std::vector<int>& progress = outcome.report.progress;
    // Putting the positions in a set removes repeats, so a bar reporting the same value many times
    // does not pass for sixteen separate steps.
    EXPECT_GE(std::set<int>(progress.begin(), progress.end()).size(), 16u);
    EXPECT_EQ(outcome.report.Progress(), 100);
    // The emulator gives its programming time in microseconds and the clock counts milliseconds,
    // hence the division. It is a lower bound, as the blank check and verify take their own time.
    EXPECT_GE(clock.NowMs() - start,
              CEmulatorSpeed::Realistic().Us(EmulatorWork::Program, Size()) / 1000);
    for (int s = 0; s < Sockets(); ++s)
        EXPECT_EQ(emulator->Chip(s).Data(), image) << s;
}

TEST_F(HalcyonOperationsTest, ArmedSpecialFunctionsRunBeforeAndAfterProgramming) {
    Connect(MODEL_HALCYON40);
    LoadRam(3);
    // Armed through the controller, so the controller knows of it and can switch it off and on
    // again around the download.
    ASSERT_EQ(Ctrl().SetSpecialEnable(1, 1), 1);
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(outcome));
    const Lines sent = Since(mark);
    // Compared with a run without special functions, "HY" comes before the download and "HZ" after
    // it. Enable 1 is sent as 0 in the first group of "HML" lines and as 1 in the second. The
    // order matters: an enable still on at "HXP" would be active while the sockets are programmed.
    const Lines expected = {
        "HK",          "QHMR",        "HMR00",       "HY",          "HN",          "HML00000000",
        "HML00010000", "HML00020000", "HML00030000", "HML00040000", "HXP",         "HN",
        "HML00000000", "HML00010001", "HML00020000", "HML00030000", "HML00040000", "HZ",
        "HN",          "HL",          "HMR01",       "QHMC"};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(emulator->IsSpecialEnabled(1));
}

TEST_F(HalcyonOperationsTest, AnEnableTheProgrammerHoldsIsOffWhileTheSocketsAreProgrammed) {
    Connect(MODEL_HALCYON40);
    LoadRam(3);
    // The programmer armed a special the controller does not know of.
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(3, 1), 1);
    // Going through the protocol object bypassed the controller's own record, so the two now
    // disagree: the programmer has 3 on and the controller has it off.
    ASSERT_EQ(Ctrl().GetSpecialEnable(3), 0);
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(outcome)) << ::testing::PrintToString(outcome.errors);
    const Lines sent = Since(mark);
    const auto download = std::find(sent.begin(), sent.end(), "HXP");
    ASSERT_NE(download, sent.end());
    // The search stops at the download, because the same line is sent again afterwards and would
    // hide a missing one before it. Reaching the iterator of "HXP" means that it was not found in
    // time.
    EXPECT_NE(std::find(sent.begin(), download, "HML00030000"), download)
        << ::testing::PrintToString(sent);
    // After programming the enables are sent from the controller's record, which has 3 off, so the
    // programmer's own setting does not come back.
    EXPECT_FALSE(emulator->IsSpecialEnabled(3));
}

TEST_F(HalcyonOperationsTest, AProgrammingRunThatFailsEverySocketStillRestoresTheReverseCheck) {
    Connect(MODEL_HALCYON90);
    LoadRam(4);
    // Locking every chip makes the whole run fail, which takes the path where cleanup after
    // programming is most easily skipped.
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).locked = true;
    const Outcome outcome = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.report.overall, 2);
    EXPECT_EQ(outcome.report.bodyResult, 1);
    // No socket passed, yet the programmer's own reverse-insertion check is back on.
    EXPECT_TRUE(HasLine(emulator->Lines(), "HMR01"));
    EXPECT_EQ(emulator->Setting('R'), 1u);
}

// A report whose Repeat button is pressed once, after its first run.
struct RepeatOnce {
    // The results are static because the report factory is a plain function that can carry no
    // state, and because the report is gone by the time the test looks at them.
    static inline int runs = 0;
    static inline int good = 0;
    static inline bool offered = false;
    // What the user does before pressing Repeat: new devices in the sockets.
    static inline std::function<void()> betweenRuns;
    class CReport : public CHeadlessReport {
    public:
        ~CReport() override {
            // Copied in the destructor, when the totals of all runs are complete. The unqualified
            // name is the report's own count and the qualified one is the static that outlives it.
            RepeatOnce::good = good;
            RepeatOnce::offered = repeatEnabled;
        }
        int DoModal() override {
            const int result = CHeadlessReport::DoModal();
            // The count goes up before the button is pressed, so a second showing sees 1 and does
            // not press again. A test that sets it to 1 beforehand gets a report that is never
            // repeated.
            if (runs++ == 0) {
                if (betweenRuns)
                    betweenRuns();
                runner->OnRepeatRequested();
            }
            return result;
        }
    };
    static std::unique_ptr<COperationReport> Make() { return std::make_unique<CReport>(); }
};

TEST_F(HalcyonOperationsTest, RepeatRunsTheProgramCycleAgainAndTheCountsAddUp) {
    Connect(MODEL_HALCYON90);
    LoadRam(5);
    SetOperationReportFactory(&RepeatOnce::Make);
    // The first run leaves every chip programmed. Erasing them stands for putting in new devices,
    // so the second cycle starts from blank parts like the first.
    RepeatOnce::betweenRuns = [&] {
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s).Erase();
    };
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().ProgramDevice(), 1);
    EXPECT_EQ(RepeatOnce::runs, 2);
    EXPECT_EQ(CountLines(Since(mark), "HXP"), 2u);
    // Eight sockets pass twice, which gives 16. A count that started again with the second run
    // would show 8.
    EXPECT_EQ(RepeatOnce::good, 2 * Sockets());
    EXPECT_TRUE(RepeatOnce::offered);
    // A script's run offers no Repeat.
    Ctrl().GetFrame().scriptRunning = true;
    // Starting at 1 keeps the report from pressing Repeat, so this run only records whether the
    // button was offered.
    RepeatOnce::runs = 1;
    EXPECT_EQ(Ctrl().ProgramDevice(), 1);
    EXPECT_FALSE(RepeatOnce::offered);
    // The function refers to this test's own objects and is held in a static, so it is dropped
    // before they go away.
    RepeatOnce::betweenRuns = nullptr;
}

TEST_F(HalcyonOperationsTest, VerifyComparesEverySocketWithItsMaster) {
    for (int model : kModels) {
        SCOPED_TRACE(GetModelName(model));
        Connect(model);
        const Bytes image = LoadRam(9);
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s).Fill(0, image);
        // The last socket is chosen because every model has one. On the one-socket model it is
        // socket 0, so a mismatch is tested there as well.
        const int differs = Sockets() - 1;
        // Flipping one bit guarantees a different byte whatever the pattern holds at address 100.
        // Writing a fixed value could happen to match it.
        emulator->Chip(differs).Fill(0x100, {static_cast<uint8_t>(image[0x100] ^ 0x40)});
        const Outcome outcome = Run([&] { return Ctrl().VerifyDevice(0); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_EQ(outcome.report.titleId, IDS_TITLE_VERIFY);
        ExpectSockets(outcome, [&](int s) -> Shown {
            if (s == differs)
                return {SocketText(IDS_CELL_VERIFY_FAIL_AT, "00000100"), 2, 3};
            return {SocketText(IDS_CELL_OK), 1, 1};
        });
        EXPECT_EQ(outcome.report.overall, 2);
        EXPECT_EQ(outcome.report.checksumText, Format("C/S = %04X", Sum(image)));
    }
}

TEST_F(HalcyonOperationsTest, ReadTakesSocketA1IntoTheRam) {
    Connect(MODEL_HALCYON40);
    const Bytes image = TestPattern(Size(), 11);
    // Only the first chip gets the image, so finding it in the RAM shows which socket was read.
    emulator->Chip(0).Fill(0, image);
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().ReadDevice(); });
    ASSERT_TRUE(CControllerHarness::Passed(outcome)) << ::testing::PrintToString(outcome.errors);
    EXPECT_EQ(outcome.report.titleId, IDS_TITLE_READ);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), emulator->Ram().begin()));
    EXPECT_EQ(outcome.report.checksumText, Format("C/S = %04X", Sum(image)));
    // The protocol object must hold the same sum as the report text, so both are checked against
    // the image.
    EXPECT_EQ(Ctrl().GetProtocol().GetChecksum(), Sum(image));
    EXPECT_EQ(outcome.report.sockets[0].text, SocketText(IDS_CELL_OK));
    // Only A1 took part: the other sockets do not go on showing "running".
    for (int s = 1; s < 16; ++s)
        EXPECT_EQ(outcome.report.sockets[s].lamp, 0) << s;
    // The enables the programmer holds are read back after a read.
    const Lines sent = Since(mark);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(HasLine(sent, Format("QHML%04X", i))) << i;
    // The enables read back are the same as before, so the user is told nothing.
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(HalcyonOperationsTest, ReadTellsWhenTheProgrammerChangedTheSpecialEnables) {
    Connect(MODEL_HALCYON40);
    // The programmer arms a special function of its own accord.
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(2, 1), 1);
    const Outcome outcome = Run([&] { return Ctrl().ReadDevice(); });
    ASSERT_TRUE(outcome.reported);
    // The controller takes over what the programmer holds, so its record is 1 although nobody
    // armed the function through it.
    EXPECT_EQ(Ctrl().GetSpecialEnable(2), 1);
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, LoadString(IDS_CTRL_SPECIALS_CHANGED));
    // While a script runs nobody is there to read it.
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(2, 0), 1);
    Ctrl().GetFrame().scriptRunning = true;
    // The message from the first read is cleared, otherwise the check for silence below would find
    // it.
    Ui().boxes.clear();
    Run([&] { return Ctrl().ReadDevice(); });
    // The enable did change, from 1 back to 0, and the controller followed it. Only the message is
    // left out during a script.
    EXPECT_EQ(Ctrl().GetSpecialEnable(2), 0);
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(HalcyonOperationsTest, AReadWithoutAUsableDeviceLeavesTheEnablesAlone) {
    Connect(MODEL_HALCYON40);
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(2, 1), 1);
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).present = false;
    const size_t mark = Mark();
    Run([&] { return Ctrl().ReadDevice(); });
    // Index 0 is the first enable asked for, so its absence shows that the read-back did not
    // start. The controller then keeps 0 even though the programmer has the function on.
    EXPECT_FALSE(HasLine(Since(mark), "QHML0000"));
    EXPECT_EQ(Ctrl().GetSpecialEnable(2), 0);
    // Other messages are allowed here. Only the one about changed special functions must be
    // missing, which is why the boxes are searched and not counted.
    EXPECT_TRUE(std::none_of(Ui().boxes.begin(), Ui().boxes.end(), [](const auto& box) {
        return box.text == LoadString(IDS_CTRL_SPECIALS_CHANGED);
    }));
}

TEST_F(HalcyonOperationsTest, AReadWhoseEnablesCannotBeReadBackFails) {
    Connect(MODEL_HALCYON40);
    // The first two enables come back changed, the third is refused.
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(1, 1), 1);
    // The prefix refuses just the query for index 2, so indexes 0 and 1 are read normally and the
    // failure falls in the middle of the loop.
    emulator->Faults().refusePrefix = "QHML0002";
    emulator->Faults().refuseLetter = 'C';
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_EQ(outcome.errors, Lines{ErrorTextFor(IDS_COMMS_FAILURE_IN, "QHML0002")});
    // The read has worked on the devices: the report stays, saying why it stopped.
    EXPECT_EQ(outcome.report.bodyResult, 1);
    EXPECT_TRUE(outcome.report.finished);
    EXPECT_EQ(outcome.report.status, outcome.errors.front());
    EXPECT_FALSE(Ctrl().LastOperationPassed());
    // The loop stops at the refused query and does not go on to index 3.
    EXPECT_FALSE(HasLine(Since(mark), "QHML0003"));
    // What was read stays; nobody is told the settings changed.
    EXPECT_EQ(Ctrl().GetSpecialEnable(1), 1);
    EXPECT_TRUE(std::none_of(Ui().boxes.begin(), Ui().boxes.end(), [](const auto& box) {
        return box.text == LoadString(IDS_CTRL_SPECIALS_CHANGED);
    }));
}

TEST_F(HalcyonOperationsTest, EraseShowsTheSocketsThatStayProgrammed) {
    for (int model : kModels) {
        SCOPED_TRACE(GetModelName(model));
        Connect(model);
        // The bytes 1, 2, 3 go to addresses 0 to 2. Reading address 1 later gives 2 if the chip
        // kept its data and FF if it was erased.
        for (int s = 0; s < Sockets(); ++s)
            emulator->Chip(s).Fill(0, {1, 2, 3});
        const int stubborn = Sockets() > 4 ? 4 : -1;
        if (stubborn >= 0)
            emulator->Chip(stubborn).failErase = true;
        const Outcome outcome = Run([&] { return Ctrl().EraseDevice(); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_EQ(outcome.report.titleId, IDS_TITLE_ERASE);
        ExpectSockets(outcome, [&](int s) -> Shown {
            if (s == stubborn)
                return {SocketText(IDS_CELL_ERASE_FAIL), 2, 3};
            return {SocketText(IDS_CELL_OK), 1, 1};
        });
        for (int s = 0; s < Sockets(); ++s)
            EXPECT_EQ(emulator->Chip(s).Get(1), s == stubborn ? 2 : 0xFF) << s;
    }
}

TEST_F(HalcyonOperationsTest, ChecksumShowsTheMasterOfEverySocketGroup) {
    // Two masters in the RAM of an eight-socket Halcyon20, A1..A4 from the first.
    Use(MODEL_HALCYON20);
    StoreSetting("MasterSplit", 2);
    ConnectWith(kEprom);
    // The stored settings are loaded again now that the device is selected, and then sent. The
    // check below makes sure that the split of 2 has reached the programmer before any checksum
    // depends on it.
    Ctrl().GetProgSettings().LoadSettings(-1);
    Ctrl().GetProgSettings().ApplyAll();
    emulator->SetDeviceSize(Size());
    ASSERT_EQ(emulator->GetMasterSplit(), 2);
    const Bytes first = TestPattern(Size(), 1), second = TestPattern(Size(), 2);
    std::copy(first.begin(), first.end(), emulator->Ram().begin());
    // The second master begins one device size into the RAM, at 10000 for a 64 KiB device.
    std::copy(second.begin(), second.end(), emulator->Ram().begin() + Size());
    // With a split of 2 the eight sockets fall into two groups: 0 to 3 belong to the first master
    // and 4 to 7 to the second.
    for (int s = 0; s < 8; ++s)
        emulator->Chip(s).Fill(0, s < 4 ? first : second);
    // Socket A6 holds the first master's image in the second group.
    emulator->Chip(5).Fill(0, first);
    const Outcome outcome = Run([&] { return Ctrl().Checksum(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(outcome.report.masterSplit, 2);
    // There are eight checksum places even with two masters, so each master's sum is repeated for
    // its four places.
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(outcome.report.checksums[m], m < 4 ? Sum(first) : Sum(second)) << m;
    EXPECT_EQ(outcome.report.checksumDigits, 8);
    EXPECT_TRUE(outcome.report.mastersShown);
    // Socket 5 shows the sum it really has, which is that of the first master. Its group expects
    // the second, so the colour is 2, while the lamp stays at 1 because the socket itself ran
    // without error.
    ExpectSockets(outcome, [&](int s) -> Shown {
        const uint32_t sum = s < 4 || s == 5 ? Sum(first) : Sum(second);
        return {SocketText(IDS_CELL_CHECKSUM, Format("%08X", sum)), s == 5 ? 2 : 1, 1};
    });
    // The checksums are there to be read, also in a script's run.
    Ctrl().GetFrame().unattended = true;
    EXPECT_EQ(Run([&] { return Ctrl().Checksum(); }).report.bodyResult, 1);
}

TEST_F(HalcyonOperationsTest, ChecksumVerifyComparesEverySocketWithTheExpectedValue) {
    Connect(MODEL_HALCYON40);
    const Bytes image = TestPattern(Size(), 21);
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).Fill(0, image);
    Ctrl().GetFrame().unattended = true;
    // Every socket matches: a script's run goes on by itself.
    size_t mark = Mark();
    const Outcome match = Run([&] { return Ctrl().ChecksumVerify(Sum(image)); });
    ASSERT_TRUE(match.reported);
    EXPECT_EQ(match.report.titleId, IDS_TITLE_CHECKSUM_VERIFY);
    EXPECT_EQ(match.report.bodyResult, 0);
    // A report that closes by itself sends "HI" as its last line. The run with a mismatch below
    // must not send it, since its report is still open.
    EXPECT_EQ(Since(mark).back(), "HI");
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(match.report.checksums[m], Sum(image));
    // One socket passes its own check but differs from the value: the report waits.
    emulator->Chip(7).Fill(3, {static_cast<uint8_t>(image[3] + 1)});
    mark = Mark();
    const Outcome differ = Run([&] { return Ctrl().ChecksumVerify(Sum(image)); });
    ASSERT_TRUE(differ.reported);
    EXPECT_EQ(differ.report.bodyResult, 1);
    EXPECT_FALSE(HasLine(Since(mark), "HI"));
    EXPECT_EQ(differ.report.overall, 2);
    EXPECT_EQ(differ.report.sockets[7].colour, 2);
    EXPECT_EQ(differ.report.sockets[7].lamp, 3);
    // The socket next to it still passes, so the mismatch is charged only to the socket that has
    // it.
    EXPECT_EQ(differ.report.sockets[6].colour, 1);
}

TEST_F(HalcyonOperationsTest, AScriptsPassedRunClosesItsReportAndTheToolbarsWaits) {
    Connect(MODEL_HALCYON90);
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended);
        Ctrl().GetFrame().unattended = unattended;
        const size_t mark = Mark();
        const Outcome outcome = Run([&] { return Ctrl().BlankCheck(); });
        // A report that closed itself has a body result of 0, so that is accepted as an
        // alternative to the harness's own test for a pass.
        ASSERT_TRUE(CControllerHarness::Passed(outcome) || outcome.report.bodyResult == 0);
        EXPECT_EQ(outcome.report.bodyResult, unattended ? 0 : 1);
        EXPECT_EQ(HasLine(Since(mark), "HI"), unattended);
    }
    // A failing socket keeps a script's report open.
    emulator->Chip(6).Fill(0, {0});
    // The frame is still unattended from the last pass of the loop, so it is the failing socket
    // that keeps this report open.
    const Outcome failing = Run([&] { return Ctrl().BlankCheck(); });
    EXPECT_EQ(failing.report.bodyResult, 1);
}

TEST_F(HalcyonOperationsTest, AutoTypeSelectsWhatEverySocketHolds) {
    Connect(MODEL_HALCYON40);
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).deviceCode = 0x1256;
    // One empty socket must not prevent the others from deciding the type.
    emulator->Chip(9).present = false;
    const size_t mark = Mark();
    const Outcome outcome = Run([&] { return Ctrl().AutoTypeSelect(); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    EXPECT_EQ(outcome.report.titleId, IDS_TITLE_AUTO_TYPE);
    const CDeviceTypeDlg& device = Ctrl().GetDeviceTypeDlg();
    // Connecting selected a different device, so this code can only come from what the sockets
    // reported.
    EXPECT_EQ(device.GetDeviceCode(), 0x1256);
    EXPECT_EQ(outcome.report.deviceText, device.GetDeviceInfo().DisplayName);
    ExpectSockets(outcome, [](int s) -> Shown {
        if (s == 9)
            return {SocketText(IDS_CELL_NO_RESULT), 0, 2};
        // The colour is 0 because identifying a device passes no judgement on it. The lamp of 1
        // still shows that the socket took part.
        return {SocketText(IDS_CELL_DEVICE_CODE, "1256"), 0, 1};
    });
    // The settings go back to the new device's defaults, read from the programmer.
    const Lines sent = Since(mark);
    EXPECT_TRUE(HasLine(sent, "HT1256"));
    for (const char* query : {"QHMV", "QHMF", "QHMW"})
        EXPECT_TRUE(HasLine(sent, query)) << query;
    EXPECT_EQ(Ctrl().GetProgSettings().GetBufferClearSetting(), 0);
}

TEST_F(HalcyonOperationsTest, AutoTypeWithEverySocketEmptySelectsNoDevice) {
    Connect(MODEL_HALCYON90);
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).present = false;
    const Outcome outcome = Run([&] { return Ctrl().AutoTypeSelect(); });
    ASSERT_TRUE(outcome.reported);
    // The device chosen when connecting is dropped as well, so a failed identification does not
    // leave the old type selected.
    EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet());
    EXPECT_EQ(outcome.report.statusId, IDS_STATUS_NO_DEVICE_TO_IDENTIFY);
    EXPECT_EQ(outcome.report.overall, 2);
}

TEST_F(HalcyonOperationsTest, LastReportShowsTheLastOperationAgain) {
    Connect(MODEL_HALCYON40);
    const Outcome none = Run([&] { return Ctrl().ShowLastReport(); });
    EXPECT_FALSE(none.reported);
    EXPECT_TRUE(none.errors.empty());
    ASSERT_EQ(Ui().boxes.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the message and leaves the text after the blank line open.
    EXPECT_EQ(Ui().boxes[0].text.rfind(LoadString(IDS_CTRL_NO_REPORT) + "\n\n", 0), 0u);
    LoadRam(2);
    emulator->Chip(4).present = false;
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(program.reported);
    const size_t mark = Mark();
    const Outcome last = Run([&] { return Ctrl().ShowLastReport(); });
    ASSERT_TRUE(last.reported);
    EXPECT_EQ(last.report.titleId, IDS_TITLE_PROGRAM);
    // The title is that of the repeated operation, but the code says that this is the last report
    // being shown again.
    EXPECT_EQ(last.report.operationCode, CHalcyonCtrl::OP_LAST_REPORT);
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(last.report.sockets[s].text, program.report.sockets[s].text) << s;
        EXPECT_EQ(last.report.sockets[s].lamp, program.report.sockets[s].lamp) << s;
    }
    EXPECT_EQ(last.report.checksumText, program.report.checksumText);
    // Nothing is asked of the programmer.
    EXPECT_TRUE(Since(mark).empty());
}

TEST_F(HalcyonOperationsTest, CommandsNeedAConnectionAndADevice) {
    // Each command takes the controller as a parameter, because every pass of the loop destroys
    // the old controller and builds a new one. The current one has to be fetched at the moment of
    // the call.
    const std::function<int(CHalcyonCtrl&)> commands[] = {
        [](CHalcyonCtrl& c) { return c.ReadDevice(); },
        [](CHalcyonCtrl& c) { return c.BlankCheck(); },
        [](CHalcyonCtrl& c) { return c.Checksum(); },
        [](CHalcyonCtrl& c) { return c.ChecksumVerify(0x1234); },
        [](CHalcyonCtrl& c) { return c.EraseDevice(); },
        [](CHalcyonCtrl& c) { return c.VerifyDevice(0); },
        [](CHalcyonCtrl& c) { return c.ProgramDevice(); },
        [](CHalcyonCtrl& c) { return c.UploadData(); },
        [](CHalcyonCtrl& c) { return c.DownloadData(); },
    };
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i);
        // Off line: a beep and nothing more.
        Use(MODEL_HALCYON40, CONNECTION_OFFLINE);
        Ctrl().Connect();
        Outcome outcome = Run([&] { return commands[i](Ctrl()); });
        // Each command is tried in both states, and a refusal must return 0 without creating a
        // report. Off line gives only a beep, while a missing device type gives only an error
        // text.
        EXPECT_EQ(outcome.ran, 0);
        EXPECT_FALSE(outcome.reported);
        EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
        EXPECT_TRUE(outcome.errors.empty());
        // On line without a device type: message 168.
        Use(MODEL_HALCYON40);
        Ctrl().Connect();
        outcome = Run([&] { return commands[i](Ctrl()); });
        EXPECT_EQ(outcome.ran, 0);
        EXPECT_FALSE(outcome.reported);
        EXPECT_EQ(outcome.errors, Lines{LoadString(IDS_CTRL_NO_TYPE)});
    }
    // Automatic type selection is what chooses a device.
    const Outcome autoType = Run([&] { return Ctrl().AutoTypeSelect(); });
    EXPECT_TRUE(autoType.reported);
}

TEST_F(HalcyonOperationsTest, DemoModeRunsEveryOperationWithoutAProgrammer) {
    Use(MODEL_HALCYON40, CONNECTION_DEMO);
    Ctrl().Connect();
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kEprom), 1);
    // The last report comes at the end of the list because it needs an earlier operation to show.
    // Without one it only puts up a message and reports nothing.
    const std::function<int()> commands[] = {
        [&] { return Ctrl().ReadDevice(); },     [&] { return Ctrl().BlankCheck(); },
        [&] { return Ctrl().Checksum(); },       [&] { return Ctrl().EraseDevice(); },
        [&] { return Ctrl().VerifyDevice(0); },  [&] { return Ctrl().ProgramDevice(); },
        [&] { return Ctrl().ShowLastReport(); },
    };
    for (const auto& command : commands) {
        const Outcome outcome = Run(command);
        EXPECT_TRUE(outcome.reported);
        EXPECT_TRUE(outcome.report.finished);
        EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
    }
    // An emulator is attached in demo mode too, so an empty log proves that selecting the device
    // and running every command sent nothing.
    EXPECT_TRUE(emulator->Lines().empty());
}

} // namespace
