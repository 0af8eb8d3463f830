/*
 * Checks small helpers: the model tables, version text, blank values, message boxes, waits and the
 * echoing of notices. Tests that show boxes or wait put a recorder in place of the user interface,
 * which keeps what was shown and answers questions from a script; waits also run on a fake clock,
 * so their length is measured without sitting through it. The blank values depend on state shared
 * by the process, which a fixture registers and clears around each test.
 */
#include "devices/DeviceMessages.h"
#include "link/LinkMessages.h"
#include "platform/CurrentDevice.h"
#include "platform/EchoingUi.h"
#include "platform/Profile.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Helpers, SocketCountsNamesAndFamiliesOfEveryModel) {
    struct Case {
        int model;
        int sockets;
        const char* name;
        int family;
    };
    // Model 0 has a name, while a number outside the table gets an empty one. Model 13 shows that
    // no sockets does not mean no model: it still has its name and family.
    const Case cases[] = {
        {0, 0, "None", 0},
        {1, 1, "Vireo", 1},
        {2, 1, "Garnet", 3},
        {3, 1, "GarnetA", 3},
        {4, 1, "GarnetB", 3},
        {5, 1, "GarnetC", 3},
        {6, 1, "Halcyon10", 2},
        {7, 8, "Halcyon20", 2},
        {8, 8, "Halcyon30", 2},
        {9, 16, "Halcyon40", 2},
        {10, 8, "Halcyon50", 2},
        {11, 8, "Halcyon60", 2},
        {12, 8, "Halcyon90", 2},
        {13, 0, "Pelican", 4},
        {-1, 0, "", 0},
        // The number after the last model's.
        {static_cast<int>(ProgrammerModels().size()), 0, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSocketCount(c.model), c.sockets) << c.model;
        EXPECT_STREQ(GetModelName(c.model), c.name) << c.model;
        EXPECT_EQ(GetModelFamily(c.model), c.family) << c.model;
    }
}

// The high byte is the major number and the low byte the minor, both written in decimal, the minor
// with two digits: 0x0521 is 5 and 0x21, or 33.
TEST(Helpers, VersionText) {
    EXPECT_EQ(VersionText(0x0521), "V5.33");
    EXPECT_EQ(VersionText(0x0100), "V1.00");
    EXPECT_EQ(VersionText(GetProgramVersion()), "V1.00");
}

class FakeDevice : public ICurrentDevice {
public:
    bool HasDeviceType() const override { return selected; }
    uint16_t GetDataMask() const override { return mask; }
    int GetWidthCode() const override { return 0; }
    int GetFileKind() const override { return 3; }
    int GetDefaultFormat() const override { return 3; }
    bool selected = true;
    // Twelve bits, so that a blank value taken from the mask can be told from the 0xFFFF given
    // otherwise.
    uint16_t mask = 0x0FFF;
};

class BlankValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every family the tests use but 0 has the device, so 0xFFFF for families 3 and 4 comes
        // from their rule, not from a missing device.
        for (int family = 1; family <= 4; ++family)
            SetFamilyDevice(family, &device);
    }
    void TearDown() override {
        // SetFamilyDevice was given a pointer to a member of this fixture, so it is taken back
        // before the fixture goes.
        for (int family = 1; family <= 4; ++family)
            SetFamilyDevice(family, nullptr);
        // The settings left in the shell refer to cases local to a finished test; a fresh state
        // drops them along with the family.
        Shell() = CShellState{};
    }
    FakeDevice device;
};

TEST_F(BlankValueTest, DeviceBlankValueByFamily) {
    struct Case {
        int family;
        bool selected;
        uint16_t blank;
    };
    const Case cases[] = {
        {1, true, 0x0FFF}, {2, true, 0x0FFF}, {1, false, 0xFFFF},
        {3, true, 0xFFFF}, {4, true, 0xFFFF}, {0, true, 0xFFFF},
    };
    for (const Case& c : cases) {
        Shell().family = c.family;
        device.selected = c.selected;
        EXPECT_EQ(GetDeviceBlankValue(), c.blank) << c.family;
    }
}

TEST_F(BlankValueTest, HalcyonBlankValueBySetting) {
    struct Case {
        int family;
        int setting;
        bool selected;
        uint16_t blank;
    };
    // Setting 0 takes the device's mask, or 0xFFFF with no device type; 1 gives all ones, 2 gives
    // zero, and 7 all ones again. Family 1 with setting 2 gives 0xFFFF, not 0: its setting does
    // not count here.
    const Case cases[] = {
        {2, 0, true, 0x0FFF}, {2, 0, false, 0xFFFF}, {2, 1, true, 0xFFFF},
        {2, 2, true, 0x0000}, {2, 7, true, 0xFFFF},  {1, 2, true, 0xFFFF},
    };
    for (const Case& c : cases) {
        Shell().family = c.family;
        Shell().bufferClearSettings[c.family] = [&c] { return c.setting; };
        device.selected = c.selected;
        EXPECT_EQ(GetHalcyonBlankValue(), c.blank) << c.family << "/" << c.setting;
    }
}

TEST(ErrorBoxes, TextsCaptionAndIcon) {
    CRecordingUi ui;
    ErrorBox(9000);
    ErrorBoxText(IDS_COMMS_FAILURE_IN, "D");
    ErrorBoxNumber(IDS_COMMS_FAILURE_IN, -42);
    errno = ENOENT;
    ErrorBoxLastError(IDS_COMMS_FAILURE_IN);
    ErrorBox(4000000000u);
    ASSERT_EQ(ui.boxes.size(), 5u);
    EXPECT_EQ(ui.boxes[0].text, "No device selected");
    EXPECT_EQ(ui.boxes[1].text, "Communications failure in D");
    EXPECT_EQ(ui.boxes[2].text, "Communications failure in -42");
    EXPECT_EQ(ui.boxes[3].text, "Communications failure in No such file or directory");
    EXPECT_EQ(ui.boxes[4].text, "");
    for (const auto& box : ui.boxes) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    }
}

TEST(ErrorBoxes, QuestionsGetScriptedAnswers) {
    CRecordingUi ui;
    ui.answers = {IDNO, IDCANCEL};
    EXPECT_EQ(MessageBoxId(9000, MsgButtons::YesNo, MsgIcon::Question), IDNO);
    EXPECT_EQ(MessageBoxText("Save?", MsgButtons::YesNoCancel), IDCANCEL);
    // Both scripted answers are used up by now, so the recorder gives its own, IDYES.
    EXPECT_EQ(MessageBoxText("Again?", MsgButtons::YesNo), IDYES);
    EXPECT_EQ(ui.boxes[0].caption, "OSTRAVIX");
}

TEST(WaitPumping, WaitsWholeSecondsWhilePumping) {
    struct Case {
        int tenths;
        uint64_t atLeast;
        uint64_t below;
    };
    // Tenths are cut to whole seconds: 25 waits 2 s, not 2.5, and 5 does not wait at all. Even
    // then the queue is pumped once.
    const Case cases[] = {{10, 1000, 1100}, {25, 2000, 2100}, {5, 0, 100}, {0, 0, 100}};
    for (const Case& c : cases) {
        CScopedFakeClock clock;
        CRecordingUi ui;
        const uint64_t start = clock.NowMs();
        WaitPumping(c.tenths);
        const uint64_t elapsed = clock.NowMs() - start;
        EXPECT_GE(elapsed, c.atLeast) << c.tenths;
        EXPECT_LT(elapsed, c.below) << c.tenths;
        EXPECT_GE(ui.pumps, 1) << c.tenths;
    }
}

TEST(WaitPumping, EventsDispatchedDuringTheWaitRunBetweenClockTicks) {
    CScopedFakeClock clock;
    CRecordingUi ui;
    int handled = 0;
    // Three pending events, each taking 400 ms, then an idle queue.
    ui.onPump = [&] {
        // False tells the wait that the queue is empty, true that an event was handled. After two
        // events 800 ms have passed, so the wait goes on; the third makes 1200 ms and ends it.
        if (handled == 3)
            return false;
        ++handled;
        clock.Advance(400);
        return true;
    };
    WaitPumping(10);
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(clock.Slept(), 0u); // the events filled the second; no idle sleep was needed
}

// The result tells how the wait ended: false when the condition held, true when the time ran out.
// The condition is not asked again once it has held.
TEST(WaitPumping, AStopConditionEndsTheWaitEarly) {
    CScopedFakeClock clock;
    CRecordingUi ui;
    int looked = 0;
    const uint64_t start = clock.NowMs();
    // Abort comes at the fifth event of a wait of an hour.
    EXPECT_FALSE(WaitPumping(36000, [&] { return ++looked == 5; }));
    EXPECT_EQ(looked, 5);
    EXPECT_LT(clock.NowMs() - start, 100u);
    // A condition that never holds leaves the whole wait.
    EXPECT_TRUE(WaitPumping(10, [] { return false; }));
    EXPECT_GE(clock.NowMs() - start, 1000u);
}

TEST(Helpers, TheLinesOfATextAsOne) {
    struct Case {
        const char* text;
        const char* line;
    };
    // A run of line breaks, \r\n included, becomes one separator, and breaks at either end leave
    // none.
    const Case cases[] = {
        {"", ""},
        {"one", "one"},
        {"Too few parameters, line 2\nGOTO", "Too few parameters, line 2: GOTO"},
        {"a\r\nb\r\n", "a: b"},
        {"\n\na\n\n\nb", "a: b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneLine(c.text, ": "), c.line) << c.text;
}

TEST(EchoingUi, NoticesAlsoGoToTheStreamAsOneLine) {
    CRecordingUi ui;
    // One answer for each box below, in order; the IDNO that comes back from the question shows
    // that the echo passes answers through.
    ui.answers = {IDOK, IDOK, IDNO};
    std::ostringstream out;
    {
        CEchoingUi echo(
            [&out](const std::string& line) { out << "qel: JOB.SCR: " << line << '\n'; });
        ErrorBoxText(IDS_DEVICE_NONE_SELECTED, "X");
        MessageBoxText("Too few parameters, line 2\nGOTO", MsgButtons::Ok, MsgIcon::Exclamation);
        // A question is no error: it is only asked.
        EXPECT_EQ(MessageBoxText("Replace?", MsgButtons::YesNo, MsgIcon::Question), IDNO);
        MessageBeep(BeepKind::Error);
    }
    EXPECT_EQ(out.str(), "qel: JOB.SCR: " + LoadString(IDS_DEVICE_NONE_SELECTED) +
                             "X\n"
                             "qel: JOB.SCR: Too few parameters, line 2: GOTO\n");
    // Every box was still shown, and the beep reached the services behind.
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[1].text, "Too few parameters, line 2\nGOTO");
    EXPECT_EQ(ui.beeps.size(), 1u);
    // Gone with its scope.
    MessageBoxText("After");
    EXPECT_EQ(out.str().find("After"), std::string::npos);
    EXPECT_EQ(&Ui(), &ui);
}

// A word on a wait that lasts reaches the starter as a line as it is said, and the window
// behind; it is no reason why a run failed.
TEST(EchoingUi, AWordOnAWaitIsALineButNoNotice) {
    CRecordingUi ui;
    std::vector<std::string> lines;
    {
        CEchoingUi echo([&lines](const std::string& line) { lines.push_back(line); });
        Ui().Note("Waiting for the file\nS.SNO");
        // The note is passed on without being counted, so both still read as if nothing had been
        // said.
        EXPECT_FALSE(echo.Echoed());
        EXPECT_TRUE(echo.LastLine().empty());
    }
    EXPECT_EQ(lines, std::vector<std::string>{"Waiting for the file: S.SNO"});
    EXPECT_EQ(ui.notes, std::vector<std::string>{"Waiting for the file\nS.SNO"});
}

TEST(WaitCursor, NestedScopesShowItUntilTheOutermostEnds) {
    CRecordingUi ui;
    {
        CWaitCursor outer;
        EXPECT_TRUE(ui.waitCursor);
        { CWaitCursor inner; }
        // A plain on and off would have hidden the cursor when the inner scope ended.
        EXPECT_TRUE(ui.waitCursor);
    }
    EXPECT_FALSE(ui.waitCursor);
}

} // namespace

namespace {

TEST(Helpers, PrinterOnlyWhenTheSwitchIsExactlyOne) {
    ResetSettings();
    EXPECT_FALSE(IsPrinterAvailable()); // missing: default 0
    struct Case {
        int32_t stored;
        bool available;
    };
    // 2 and -1 would pass a plain test for non-zero, yet they leave the printer off.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        WriteProfileInt("Communications", "PrinterAv", c.stored);
        EXPECT_EQ(IsPrinterAvailable(), c.available) << c.stored;
    }
}

} // namespace
