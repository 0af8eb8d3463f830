// The operator's statements through the interpreter: the heading and its default, MESSAGE
// with its prompts, MENU with its options and faults, AGAIN?, the count panels and the
// switches of the settings panel and the file-name line.

#include "platform/StringTable.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptFixture.h"

namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The host without the trace statements of the fake: the language's own MESSAGE and STATUS.
class CPlainHost : public CFakeScriptHost {
public:
    // With no statements from the host, STATUS ON shows the settings panel. Many tests put it last
    // in a script as a marker: IsSettingsShown then tells whether the run got that far.
    std::vector<ScriptStatement> Statements() override { return {}; }
};

// Plain functions, not lambdas, so that they fit both the function pointer Seen takes and the list
// of answers in the view.
void Ok(CJobReportDlg& report) { report.OnOK(); }
void Yes(CJobReportDlg& report) { report.OnYes(); }
void No(CJobReportDlg& report) { report.OnNo(); }

class DialogStatements : public ScriptRunFixture {
protected:
    // The run's single box starts with the text.
    static void ExpectBox(const Run& run, const std::string& start) {
        // Stops before boxes[0] is read when there is no box. An ASSERT leaves only this helper,
        // so the calling test goes on with its next check.
        ASSERT_EQ(run.boxes.size(), 1u) << ::testing::PrintToString(run.boxes);
        // Searching backwards from position 0 can match nowhere but at the start, so 0 means the
        // box begins with the text. Whatever follows it, such as a line number, is not compared.
        EXPECT_EQ(run.boxes[0].rfind(start, 0), 0u) << run.boxes[0];
    }
    std::vector<std::string> shown;
    // Keeps what the prompt showed, then answers it.
    std::function<void(CJobReportDlg&)> Seen(void (*answer)(CJobReportDlg&)) {
        return [this, answer](CJobReportDlg& r) {
            // Copied before the answer is given, so the text is the prompt's own whatever the
            // answer does to the dialog. A later prompt overwrites it.
            shown = r.GetMessages();
            answer(r);
        };
    }
};

TEST_F(DialogStatements, TheHeadingIsTheScriptsOrTheDefault) {
    CPlainHost host;
    view.answers = {Seen(Ok)};
    RunScript(Lines({"MESSAGE", "\"HELLO\"", "MESSAGE_END"}), host);
    // The script has no HEADING, so the heading comes from the string table, one entry after
    // another from IDS_DEFAULT_HEADING.
    EXPECT_EQ(report.GetHeading()[1], LoadString(IDS_DEFAULT_HEADING + 1));
    EXPECT_EQ(report.GetHeading()[2], LoadString(IDS_DEFAULT_HEADING + 2));
    EXPECT_EQ(shown, std::vector<std::string>{"HELLO"});

    Run run = RunScript(Lines({"HEADING", "\"ONE\"", "HEADING_END"}), host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    // A heading of one line empties the other three; the default texts of the run before do not
    // stay behind it.
    EXPECT_EQ(report.GetHeading(), (std::array<std::string, 4>{"ONE", "", "", ""}));

    // Six lines show the first four; blank and comment lines between them do not count.
    RunScript(Lines({"HEADING", "\"1\"", "", "; note", "\"2\"", "\"3\"", "\"4\"", "\"5\"", "\"6\"",
                     "HEADING_END"}),
              host);
    EXPECT_EQ(report.GetHeading(), (std::array<std::string, 4>{"1", "2", "3", "4"}));

    ExpectBox(RunScript(Lines({"HEADING", "TEXT", "HEADING_END"}), host),
              "Invalid line in HEADING, line 2");
    ExpectBox(RunScript(Lines({"HEADING", "\"A\""}), host),
              "End of file found within batch HEADING");
    ExpectBox(RunScript(Lines({"HEADING", "\"A\"", "HEADING_END X"}), host),
              "Too many parameters, line 3");
}

TEST_F(DialogStatements, MessagePromptsAndTheirReplies) {
    CPlainHost host;
    std::string fifteen = "MESSAGE\r\n";
    for (int i = 0; i < 15; ++i)
        fifteen += "\"" + std::to_string(i) + "\"\r\n";
    view.answers = {Seen(Ok)};
    RunScript(fifteen + "MESSAGE_END\r\n", host);
    // Of the fifteen quoted lines twelve are kept. Just the number is checked, not which ones.
    EXPECT_EQ(shown.size(), 12u);

    struct {
        void (*answer)(CJobReportDlg&);
        int reply;
        ScriptEnd end;
    } const replies[] = {
        {Yes, REPLY_YES, ScriptEnd::Completed},
        {No, REPLY_NO, ScriptEnd::Completed},
        {Ok, REPLY_OK, ScriptEnd::Completed},
        {[](CJobReportDlg& r) { r.OnCancel(); }, REPLY_ESC, ScriptEnd::Aborted},
    };
    for (const auto& r : replies) {
        view.answers = {r.answer};
        const Run run =
            RunScript(Lines({"MESSAGE GET_YES_NO", "\"SURE?\"", "MESSAGE_END", "STATUS ON"}), host);
        // The reply is set even when Esc aborts the run. Esc comes last in the list, after runs
        // that showed the settings panel, so the panel must be hidden again by then and STATUS ON
        // not reached.
        EXPECT_EQ(run.state.Reply, r.reply);
        EXPECT_EQ(run.result.end, r.end);
        EXPECT_EQ(report.IsSettingsShown(), r.end == ScriptEnd::Completed);
    }
    ExpectBox(RunScript(Lines({"MESSAGE MAYBE", "MESSAGE_END"}), host), "Invalid batch command");
    // GETYESNO is accepted without its underscores: the fault told is the X after it, not an
    // unknown word as with MAYBE.
    ExpectBox(RunScript(Lines({"MESSAGE GETYESNO X", "MESSAGE_END"}), host), "Too many parameters");
    ExpectBox(RunScript(Lines({"MESSAGE", "\"A\""}), host),
              "End of file found within batch MESSAGE");
    ExpectBox(RunScript(Lines({"MESSAGE", "TEXT", "MESSAGE_END"}), host),
              "Invalid line in MESSAGE, line 2");
    ExpectBox(RunScript(Lines({"MESSAGE", "\"A\"", "MESSAGE_END X"}), host),
              "Too many parameters, line 3");
}

TEST_F(DialogStatements, MenuLinesTheirOptionsAndTheChoice) {
    CPlainHost host;
    // The second line is chosen: its GOTO jumps past the first STATUS.
    view.answers = {[](CJobReportDlg& r) {
        ASSERT_EQ(r.GetMenu().size(), 3u);
        EXPECT_FALSE(r.GetMenu()[0].selectable);
        EXPECT_EQ(r.GetMenuSelection(), 1);
        EXPECT_EQ(r.GetMenu()[2].text, "THIRD");
        r.OnMenuDblClk(2);
    }};
    // NO_OPTION may follow the closing quote without a space. SECOND names a label B that the
    // script does not have, and the run still completes because that line is not the one taken.
    Run run = RunScript(Lines({"MENU", "\"TITLE\"NO_OPTION", "\"SECOND\" GOTO B",
                               "\"THIRD\" GOTO C", "MENU_END", "STATUS OFF", ":C", "STATUS ON"}),
                        host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_TRUE(report.IsSettingsShown());

    const struct {
        const char* name;
        std::string script;
        const char* message;
    } faults[] = {
        {"text only", Lines({"MENU", "\"A\"", "MENU_END"}), "Invalid batch command, line 2"},
        {"NO_OPTION then GOTO", Lines({"MENU", "\"A\" NO_OPTION GOTO B", "MENU_END"}),
         "Invalid use of NO_OPTION in MENU"},
        {"GOTO then NO_OPTION", Lines({"MENU", "\"A\" GOTO B NO_OPTION", "MENU_END"}),
         "Invalid use of NO_OPTION in MENU"},
        {"two GOTOs", Lines({"MENU", "\"A\" GOTO B GOTO C", "MENU_END"}), "Multiple GOTOs in MENU"},
        {"two TYPEs", Lines({"MENU", "\"A\" TYPE 1 TYPE 2", "MENU_END"}), "Multiple TYPEs in MENU"},
        {"five-character code", Lines({"MENU", "\"A\" TYPE 12345", "MENU_END"}),
         "Invalid batch command"},
        {"only NO_OPTION lines", Lines({"MENU", "\"A\" NO_OPTION", "MENU_END"}),
         "Invalid batch command, line 3"},
        {"empty", Lines({"MENU", "MENU_END"}), "Invalid batch command, line 2"},
        {"unquoted line", Lines({"MENU", "A GOTO B", "MENU_END"}), "Invalid line in quotes"},
        {"text after MENU", Lines({"MENU X", "MENU_END"}), "Too many parameters"},
        {"text after MENU_END", Lines({"MENU", "\"A\" GOTO B", "MENU_END X"}),
         "Too many parameters, line 3"},
        {"text after MENU_END of NO_OPTION lines", Lines({"MENU", "\"A\" NO_OPTION", "MENU_END X"}),
         "Invalid batch command, line 3"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        ExpectBox(RunScript(f.script, host), f.message);
    }

    // A 20-character label is cut to 17: GOTO then refuses it.
    view.answers = {[](CJobReportDlg& r) { r.OnOK(); }};
    ExpectBox(RunScript(Lines({"MENU", "\"A\" GOTO ABCDEFGHIJKLMNOPQRST", "MENU_END"}), host),
              "Invalid batch command");
    // Esc ends the run.
    view.answers = {[](CJobReportDlg& r) { r.OnCancel(); }};
    // The label exists in this script, so a run that ends as Aborted can owe it to Esc alone.
    EXPECT_EQ(RunScript(Lines({"MENU", "\"A\" GOTO B", "MENU_END", ":B"}), host).result.end,
              ScriptEnd::Aborted);
}

TEST_F(DialogStatements, AgainRunsTheScriptOnceMore) {
    CFakeScriptHost host;
    view.answers = {Yes, No};
    // Yes goes back to the first line, so PASS is traced twice; No at the second question goes on
    // to DONE.
    const Run run = RunScript(Lines({"STATUS PASS", "AGAIN?", "STATUS DONE"}), host);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"PASS", "PASS", "DONE"}));
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);

    // A misspelt GOTO is seen only after Yes.
    host.trace.clear();
    view.answers = {No};
    EXPECT_EQ(RunScript(Lines({"AGAIN? GOT X", "STATUS N"}), host).result.end,
              ScriptEnd::Completed);
    view.answers = {Yes};
    ExpectBox(RunScript(Lines({"AGAIN? GOT X"}), host), "Invalid batch command");
    view.answers = {Yes};
    ExpectBox(RunScript(Lines({"AGAIN? GOTO"}), host), "Too few parameters");
    view.answers = {Ok};
    host.trace.clear();
    // With a GOTO the run goes on at the label, not at the top, so PASS-like repeats do not occur
    // and SKIPPED is never traced. OK counts as Yes here. The trace was cleared above because the
    // host is shared by the runs of this test.
    RunScript(Lines({"AGAIN? GOTO L", "STATUS SKIPPED", ":L", "STATUS L"}), host);
    EXPECT_EQ(host.trace, std::vector<std::string>{"L"});
}

TEST_F(DialogStatements, WithoutAWindowNoExitDoesNotAskForEver) {
    CPlainHost host;
    WriteFileText(folder + "JOB.SCR", Lines({"NOEXIT", "REQUIRED ?", "STATUS ON"}));
    // A report of its own, without the view that answers prompts for the fixture's report. NOEXIT
    // makes a cancelled REQUIRED ? ask again, which would never end here, so the run has to abort
    // before STATUS ON.
    CJobReportDlg windowless;
    windowless.Open();
    CScriptState state;
    CScriptInterpreter run(host, state, windowless, ScriptShell(), folder + "JOB.SCR");
    EXPECT_EQ(run.RunScriptFile(), 0);
    EXPECT_EQ(run.Result().end, ScriptEnd::Aborted);
    EXPECT_FALSE(windowless.IsSettingsShown());
}

TEST_F(DialogStatements, TheCountPanels) {
    CPlainHost host;
    view.answers = {[](CJobReportDlg& r) {
        EXPECT_TRUE(r.OnEntryChange("7"));
        r.OnOK();
    }};
    Run run = RunScript(Lines({"REQUIRED ?", "PROGRAMMED 0", "FAILURES 0", "FAILURES OFF"}), host);
    // The 7 typed into the prompt reaches both the script's state and the report. PROGRAMMED 0
    // opens the panel the report calls passes, and FAILURES OFF closes the one that FAILURES 0
    // opened.
    EXPECT_EQ(run.state.RequiredCount, 7);
    EXPECT_TRUE(report.IsRequiredShown());
    EXPECT_TRUE(report.IsPassesShown());
    EXPECT_FALSE(report.IsFailuresShown());
    EXPECT_EQ(report.GetRequiredCount(), 7);

    run = RunScript(Lines({"REQUIRED 5 DEVICES", "REQUIRED OFF"}), host);
    // A word after the count is allowed, and REQUIRED OFF hides the panel but keeps the count of
    // 5.
    EXPECT_EQ(run.state.RequiredCount, 5);
    EXPECT_FALSE(report.IsRequiredShown());
    // Esc in REQUIRED ? ends the run.
    view.answers = {};
    EXPECT_EQ(RunScript(Lines({"REQUIRED ?", "STATUS ON"}), host).result.end, ScriptEnd::Aborted);
    // After NOEXIT it asks again; a run stopped for good is not asked for ever.
    view.answers = {[](CJobReportDlg& r) { r.OnCancel(); }, [](CJobReportDlg& r) { r.Stop(); }};
    // The view counts prompts across runs, so the count starts afresh here. The 2 expected below
    // are the cancelled prompt and the repeated one that Stop ends.
    view.prompts = 0;
    EXPECT_EQ(RunScript(Lines({"NOEXIT", "REQUIRED ?", "STATUS ON"}), host).result.end,
              ScriptEnd::Aborted);
    EXPECT_EQ(view.prompts, 2);
    EXPECT_FALSE(report.IsSettingsShown());

    // The message depends on the form of the wrong value, so the pairs must stay exact. After
    // PROGRAMMED, 5 is an invalid command, while 05 and ++ are too many parameters.
    const struct {
        const char* line;
        const char* message;
    } faults[] = {
        {"REQUIRED", "Too few parameters"},         {"REQUIRED -5", "Too many parameters"},
        {"REQUIRED MANY", "Invalid batch command"}, {"REQUIRED ON X", "Too many parameters"},
        {"PROGRAMMED 5", "Invalid batch command"},  {"PROGRAMMED 05", "Too many parameters"},
        {"PROGRAMMED ++", "Too many parameters"},   {"FAILURES +", "Invalid batch command"},
        {"FAILURES", "Too few parameters"},         {"STATUS", "Too few parameters"},
        {"STATUS MAYBE", "Invalid batch command"},  {"FILENAMESTATUS ON X", "Too many parameters"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.line);
        ExpectBox(RunScript(Lines({f.line}), host), f.message);
    }
    // The statement is known with and without its underscore; the fault list above uses the other
    // spelling.
    RunScript(Lines({"FILENAME_STATUS ON", "STATUS ON"}), host);
    EXPECT_TRUE(report.IsFileNameShown());
    EXPECT_TRUE(report.IsSettingsShown());
}

} // namespace
