// The job report's state and rules: its lines, panels and lamps, the message lines kept, the
// keys of each prompt, the number entry, the MENU's lines that cannot be chosen, and where
// the prompt's OK goes.

#include "script/JobReportDlg.h"
#include "tests/script/ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

// The fixture opens the report before each test. The view is built on the report, so the report
// has to be declared above it. A test that wants its prompts answered must hand the view over with
// SetView and queue its answers first. A test that leaves this out gets the behaviour of a report
// without a window.
class JobReportDlgTest : public ::testing::Test {
protected:
    void SetUp() override { report.Open(); }
    CRecordingUi ui;
    CJobReportDlg report;
    CScriptedJobView view{report};
};

TEST_F(JobReportDlgTest, LinesOfTheSettingsPanel) {
    report.SetFormat(6);
    report.SetByteSelect(3);
    report.SetPolarity(1);
    // The address is shown as eight upper-case hexadecimal digits, filled with zeros on the left:
    // 0xABC becomes 00000ABC.
    report.SetFileAddress(0xABC);
    report.SetDeviceName("27C256");
    report.SetFileName("JOB.HEX");
    report.ShowAdapter("as required");
    // Voltages are passed in hundredths of a volt, so 330 reads 3.30V.
    report.SetVccVoltage(330);
    const CJobReportDlg::Lines& lines = report.GetLines();
    EXPECT_EQ(lines.format, "File Format: Intel Hexadecimal");
    EXPECT_EQ(lines.byteSelect, "Byte Select: Even bytes");
    EXPECT_EQ(lines.polarity, "Polarity: Inverted");
    EXPECT_EQ(lines.fileAddress, "File Addr: 00000ABC");
    EXPECT_EQ(lines.device, "Device: 27C256");
    EXPECT_EQ(lines.fileName, "Filename: JOB.HEX");
    EXPECT_EQ(lines.adapter, "as required");
    EXPECT_EQ(lines.vcc, "VCC: 3.30V");
    struct Case {
        int low, high;
        const char* text;
    };
    // Two equal values give a single voltage, two different ones a range. The third case shows
    // that the range is printed in the order given even when low is above high, and that
    // hundredths below ten keep their zero: 5 reads 0.05V.
    for (const Case c : {Case{500, 500, "Verify: 5.00V"}, Case{475, 525, "Verify: 4.75V - 5.25V"},
                         Case{5, 0, "Verify: 0.05V - 0.00V"}}) {
        report.SetVerifyVoltages(c.low, c.high);
        EXPECT_EQ(report.GetLines().verify, c.text);
    }
}

TEST_F(JobReportDlgTest, HeadingMessagesAndPanels) {
    report.SetHeadingLine(0, "first");
    report.SetHeadingLine(3, "last");
    report.SetHeadingLine(4, "ignored");
    report.SetHeadingLine(-1, "ignored");
    EXPECT_EQ(report.GetHeading()[0], "first");
    EXPECT_EQ(report.GetHeading()[3], "last");
    for (int i = 0; i < 15; ++i)
        report.AddMessageLine("line " + std::to_string(i));
    ASSERT_EQ(report.GetMessages().size(), 12u);
    EXPECT_EQ(report.GetMessages().back(), "line 11");
    report.SetPassCount(7);
    // The passes panel is switched on here so that the check after the second Open proves that
    // opening hides it again.
    report.ShowPasses(1);
    EXPECT_EQ(report.PassesText(), "Passes\r\n7");
    EXPECT_EQ(report.FailuresText(), "Failures\r\n0");
    EXPECT_EQ(report.RequiredText(), "Required\r\n0");
    report.SetIdCheck(1);
    EXPECT_TRUE(report.IsLampLit(CJobReportDlg::LAMP_ID));
    EXPECT_FALSE(report.IsLampLit(CJobReportDlg::LAMP_MOUNT));
    // Opening clears the window's state but not the heading.
    report.Open();
    EXPECT_TRUE(report.GetMessages().empty());
    EXPECT_FALSE(report.IsPassesShown());
    EXPECT_FALSE(report.IsLampLit(CJobReportDlg::LAMP_ID));
    EXPECT_EQ(report.GetHeading()[0], "first");
}

TEST_F(JobReportDlgTest, KeysOfThePrompts) {
    struct Case {
        const char* name;
        int mode;
        int key;
        int reply; // -1: still waiting
        bool aborted;
    };
    const Case cases[] = {
        {"Enter in Yes/No answers OTHERREPLY", 1, CJobReportDlg::KEY_ENTER, REPLY_OK, false},
        {"Y", 1, 'Y', REPLY_YES, false},
        {"N", 1, 'N', REPLY_NO, false},
        {"Esc", 1, CJobReportDlg::KEY_ESC, REPLY_ESC, true},
        {"A", 1, 'A', REPLY_ESC, true},
        {"Y in an OK prompt does nothing", 0, 'Y', -1, false},
        {"N in an OK prompt does nothing", 0, 'N', -1, false},
        {"Enter in an OK prompt", 0, CJobReportDlg::KEY_ENTER, REPLY_OK, false},
        {"another letter", 1, 'Q', -1, false},
    };
    // Each case gets a report and a view of its own, because an Esc or an A leaves the report
    // aborted and would spoil the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJobReportDlg prompt;
        prompt.Open();
        CScriptedJobView answers(prompt);
        prompt.SetView(&answers);
        bool taken = false;
        bool waiting = false;
        // The answer runs while the prompt is open, so it can see whether the key closed it. A key
        // that left the prompt waiting is followed by OnOK, which ends the wait.
        answers.answers.push_back([&](CJobReportDlg& r) {
            taken = r.OnPromptKey(c.key);
            waiting = r.IsWaiting();
            if (waiting)
                r.OnOK();
        });
        prompt.AddMessageLine("Sure?");
        const int reply = prompt.WaitForReply(c.mode);
        EXPECT_TRUE(taken); // a reply prompt takes every key
        EXPECT_EQ(waiting, c.reply < 0);
        // With -1 expected, the reply comes from the OnOK call in the answer and says nothing
        // about the key, so it is not compared.
        if (c.reply >= 0) {
            EXPECT_EQ(reply, c.reply);
        }
        EXPECT_EQ(prompt.IsAborted(), c.aborted);
        // An answered prompt takes its message lines with it: "Sure?" was added before the wait
        // and is gone after it.
        EXPECT_TRUE(prompt.GetMessages().empty());
        EXPECT_EQ(prompt.GetPrompt(), CJobReportDlg::PROMPT_NONE);
    }
}

TEST_F(JobReportDlgTest, NumberEntry) {
    report.SetView(&view);
    view.answers.push_back([](CJobReportDlg& r) {
        EXPECT_EQ(r.GetEntryText(), "0");
        EXPECT_EQ(r.GetPrompt(), CJobReportDlg::PROMPT_NUMBER);
        struct Edit {
            const char* text;
            bool accepted;
            const char* kept;
        };
        // Each edit is the whole new text of the entry, not a single key. One to eight digits are
        // accepted. A refused text leaves the last accepted one in place, which is why "52"
        // survives three refusals in a row.
        for (const Edit e : {Edit{"5", true, "5"}, Edit{"52", true, "52"}, Edit{"52x", false, "52"},
                             Edit{"", false, "52"}, Edit{"123456789", false, "52"},
                             Edit{"12345678", true, "12345678"}, Edit{"-1", false, "12345678"}}) {
            EXPECT_EQ(r.OnEntryChange(e.text), e.accepted) << e.text;
            EXPECT_EQ(r.GetEntryText(), e.kept) << e.text;
        }
        // Letters go to the entry; Enter answers.
        EXPECT_FALSE(r.OnPromptKey('Y'));
        EXPECT_TRUE(r.OnPromptKey(CJobReportDlg::KEY_ENTER));
    });
    int value = -1;
    EXPECT_EQ(report.WaitForNumber(value), REPLY_OK);
    // The number is read from the text last accepted, not from the "-1" tried after it.
    EXPECT_EQ(value, 12345678);
    // One beep for each refused edit: "52x", the empty text, "123456789" and "-1".
    EXPECT_EQ(ui.beeps.size(), 4u);
    EXPECT_FALSE(report.IsAborted());
}

TEST_F(JobReportDlgTest, MenuLinesThatCannotBeChosenAreSkipped) {
    report.SetView(&view);
    // 0 title, 1 choice, 2 separator, 3 separator, 4 choice, 5 separator
    const bool selectable[] = {false, true, false, false, true, false};
    for (bool s : selectable)
        report.AddMenuItem(s ? "choice" : "----", s);
    view.answers.push_back([](CJobReportDlg& r) {
        struct Move {
            int to;
            bool down;
            int chosen;
        };
        const Move moves[] = {
            {2, true, 4},  // down onto a separator: on to the next choice
            {3, false, 1}, // up: back to the choice above
            {5, true, 4},  // down past the last line: the direction turns
            {0, false, 1}, // up past the first line: turns down
        };
        for (const Move& m : moves) {
            r.SetMenuDirection(m.down);
            EXPECT_EQ(r.OnMenuSelChange(m.to), m.chosen) << m.to;
        }
        // A double click on a separator is refused and leaves the menu open. One on a choice
        // answers the menu with that line, which is where the index 4 below comes from.
        EXPECT_FALSE(r.OnMenuDblClk(2));
        EXPECT_TRUE(r.IsWaiting());
        EXPECT_TRUE(r.OnMenuDblClk(4));
    });
    int index = 1;
    EXPECT_EQ(report.WaitForMenuChoice(index), REPLY_OK);
    EXPECT_EQ(index, 4);
    // The reply empties the menu, so the next one is built from its first line again.
    EXPECT_TRUE(report.GetMenu().empty());

    // Esc in a menu aborts.
    report.AddMenuItem("choice", 1);
    view.answers.push_back([](CJobReportDlg& r) { r.OnPromptKey(CJobReportDlg::KEY_ESC); });
    EXPECT_EQ(report.WaitForMenuChoice(index), REPLY_ESC);
    EXPECT_TRUE(report.IsAborted());
}

TEST_F(JobReportDlgTest, WithoutAWindowAPromptIsAnsweredWithEsc) {
    // SetView was not called, so there is nothing that could show the prompt, and the wait returns
    // at once.
    EXPECT_EQ(report.WaitForReply(0), REPLY_ESC);
    EXPECT_TRUE(report.IsAborted());
    // For good: no later prompt can be answered either.
    EXPECT_TRUE(report.IsStopped());
}

TEST_F(JobReportDlgTest, ANewCountIsShownAtOnce) {
    report.SetView(&view);
    using Setter = void (CJobReportDlg::*)(int);
    for (Setter set : {&CJobReportDlg::SetFailureCount, &CJobReportDlg::SetPassCount,
                       &CJobReportDlg::SetRequiredCount}) {
        // The view's count of refreshes runs on through the loop, so each setter is measured
        // against the count just before it: exactly one refresh more.
        const int before = view.refreshes;
        (report.*set)(7);
        // A box that comes next finds the panel showing the count.
        EXPECT_EQ(view.refreshes, before + 1);
    }
    EXPECT_EQ(report.FailuresText(), "Failures\r\n7");
    EXPECT_EQ(report.PassesText(), "Passes\r\n7");
    EXPECT_EQ(report.RequiredText(), "Required\r\n7");
}

TEST_F(JobReportDlgTest, AStoppedReportShowsNoPromptAnyMore) {
    report.SetView(&view);
    // This answer stays in the queue while the report is stopped, as no prompt is shown. It is
    // used up only by the wait after Open, which therefore returns REPLY_OK.
    view.answers.push_back([](CJobReportDlg& r) { r.OnOK(); });
    report.Stop();
    EXPECT_TRUE(report.IsAborted());
    EXPECT_TRUE(report.IsStopped());
    int value = 5;
    EXPECT_EQ(report.WaitForReply(1), REPLY_ESC);
    EXPECT_EQ(report.WaitForNumber(value), REPLY_ESC);
    EXPECT_EQ(view.prompts, 0);
    EXPECT_FALSE(report.IsWaiting());
    // A new run starts unstopped.
    report.Open();
    EXPECT_FALSE(report.IsStopped());
    EXPECT_EQ(report.WaitForReply(0), REPLY_OK);
    EXPECT_EQ(view.prompts, 1);
}

TEST_F(JobReportDlgTest, WhereOkAndTheMessageBoxGo) {
    report.SetView(&view);
    struct Case {
        int lines;
        int okTop;
        int boxHeight; // of an area 120 high
    };
    // The figures fit a box of 10 for each line plus 2, and an OK button that moves down by 8 for
    // each line, both with room for at least four lines. Six lines give 6 * 10 + 2 = 62 and a top
    // of 90 + 2 * 8 = 106.
    for (const Case c : {Case{0, 90, 42}, Case{4, 90, 42}, Case{6, 106, 62}, Case{12, 154, 122}}) {
        SCOPED_TRACE(c.lines);
        // The lines need not be cleared between rounds, because the reply to the prompt before has
        // emptied them.
        for (int i = 0; i < c.lines; ++i)
            report.AddMessageLine("m");
        view.answers.push_back([&](CJobReportDlg& r) {
            EXPECT_EQ(r.OkPlace().y, c.okTop);
            EXPECT_EQ(r.OkPlace().x, 326);
            EXPECT_EQ(r.MessageBoxHeight(120), c.boxHeight);
            r.OnOK();
        });
        report.WaitForReply(0);
    }
    int value = 0;
    view.answers.push_back([](CJobReportDlg& r) {
        // A number prompt and a menu have fixed places for OK of their own, which differ from
        // those of a reply prompt.
        EXPECT_EQ(r.OkPlace().y, 76);
        r.OnOK();
    });
    report.WaitForNumber(value);
    report.AddMenuItem("x", 1);
    int index = 0;
    view.answers.push_back([](CJobReportDlg& r) {
        EXPECT_EQ(r.OkPlace().y, 182);
        r.OnOK();
    });
    report.WaitForMenuChoice(index);
}

} // namespace
