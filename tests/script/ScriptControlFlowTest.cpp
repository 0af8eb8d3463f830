// Scripts run through the interpreter: labels and GOTO, IF with ELSE and ENDIF in their
// forms, EXIT, NOEXIT, NEW, WAIT, RUN, DELETE, RENAME and SOUND, the dispatch of words that
// are no statement, are refused or are not available yet, and what each error reports.

#include "script/ScriptProcess.h"
#include "tests/script/ScriptFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Trace = std::vector<std::string>;

// One script and what its run must leave behind. The trace holds the words of the STATUS lines
// that ran, in their order, so a line that should have been skipped shows up as an extra entry and
// a wrong jump as a missing one.
struct Program {
    const char* name;
    std::string script;
    Trace trace;
    ScriptEnd end;
    const char* message = nullptr; // a box whose text starts with this; null: no box
};

// Ends each line with CR LF, the last one too. Scripts that need an unfinished last line or a
// Ctrl-Z are written out as plain strings instead.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

class ScriptControlFlow : public ScriptRunFixture {
protected:
    // Runs one program on a host made just for it, so neither the trace nor the counts of saves
    // and restores carry over from one table entry to the next. Tests about a family's own words
    // pass another family.
    void Check(const Program& p, int family = FAMILY_VIREO) {
        SCOPED_TRACE(p.name);
        CFakeScriptHost host(family);
        const Run run = RunScript(p.script, host);
        EXPECT_EQ(host.trace, p.trace);
        EXPECT_EQ(run.result.end, p.end);
        if (p.message) {
            // An assertion, because the next line reads the first box. When it fails it leaves
            // only this call of Check, and the loop in the test goes on with the next program.
            ASSERT_EQ(run.boxes.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the text. A table entry may thus leave out the line number and the
            // excerpt.
            EXPECT_EQ(run.boxes[0].rfind(p.message, 0), 0u) << run.boxes[0];
        } else {
            // The text of the first box is fetched only when the expectation fails, that is when
            // there is a box to fetch.
            EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        }
        // However the run ended, it restored what it saved.
        EXPECT_EQ(host.saves, 1);
        EXPECT_EQ(host.restores, 1);
        EXPECT_FALSE(host.scriptRunning);
    }
};

TEST_F(ScriptControlFlow, LabelsAndGoto) {
    // Labels are looked up when a GOTO runs, not before the script starts: in the case of the
    // label defined twice, STATUS 1 is still traced before the error. Case does not count, and
    // neither do characters past the sixteenth, so a GOTO of 16 characters finds a label of 17
    // that begins with them, while a GOTO of 17 is itself refused.
    const Program programs[] = {
        {"forward", Lines({"GOTO B", "STATUS 1", ":B", "STATUS 2"}), {"2"}, ScriptEnd::Completed},
        {"backward",
         Lines({"GOTO SECOND", ":FIRST", "STATUS F", "EXIT", ":SECOND", "STATUS S", "GOTO FIRST"}),
         {"S", "F"},
         ScriptEnd::Exited},
        {"underscores in the keyword",
         Lines({"G_O_T_O B", "STATUS 1", ":B"}),
         {},
         ScriptEnd::Completed},
        {"lower case label",
         Lines({"goto next", "STATUS 1", ":Next", "STATUS 2"}),
         {"2"},
         ScriptEnd::Completed},
        {"label defined twice, the first before the GOTO",
         Lines({":L", "STATUS 1", "GOTO L", ":L"}),
         {"1"},
         ScriptEnd::Failed,
         "Duplicate label: L"},
        {"undefined label",
         Lines({"GOTO NOWHERE", "STATUS 1"}),
         {},
         ScriptEnd::Failed,
         "Undefined label: NOWHERE"},
        {"two words",
         Lines({"GOTO A B", ":A"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command, line 1"},
        {"17 characters",
         Lines({"GOTO ABCDEFGHIJKLMNOPQ", ":ABCDEFGHIJKLMNOPQ"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"16 characters, a longer label compared over 16",
         Lines({"GOTO ABCDEFGHIJKLMNOP", "STATUS 1", ":ABCDEFGHIJKLMNOPQ", "STATUS 2"}),
         {"2"},
         ScriptEnd::Completed},
        {"nothing to go to", Lines({"GOTO"}), {}, ScriptEnd::Failed, "Too few parameters, line 1"},
        {"text behind the target label",
         Lines({"GOTO A", ":A B"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters, line 2"},
        {"text behind a label the run meets",
         Lines({"STATUS 1", ":A B", "STATUS 2"}),
         {"1"},
         ScriptEnd::Failed,
         "Too many parameters, line 2"},
        {"a comment behind a label is no text",
         Lines({":A ; here", "STATUS 1"}),
         {"1"},
         ScriptEnd::Completed},
    };
    for (const Program& p : programs)
        Check(p);
}

TEST_F(ScriptControlFlow, ConditionsOnTheReplyAndTheCount) {
    const Program programs[] = {
        {"one-line IF jumps when it holds",
         Lines({"MESSAGE YES", "IF YES GOTO Y", "STATUS N", ":Y", "STATUS Y"}),
         {"Y"},
         ScriptEnd::Completed},
        {"one-line IF passes when it does not hold",
         Lines({"MESSAGE NO", "IF YES GOTO Y", "STATUS N", ":Y"}),
         {"N"},
         ScriptEnd::Completed},
        {"a word other than GOTO is looked at only when the condition holds",
         Lines({"IF YES NOTGOTO X", "STATUS 1", "MESSAGE YES", "IF YES NOTGOTO X", "STATUS 2"}),
         {"1"},
         ScriptEnd::Failed,
         "Invalid batch command, line 4"},
        {"OTHERREPLY, NO and ESC",
         Lines({"IF OTHERREPLY GOTO A", "EXIT", ":A", "MESSAGE NO", "IF NO GOTO B", "EXIT", ":B",
                "MESSAGE ESC", "IF ESC GOTO C", "EXIT", ":C", "STATUS END"}),
         {"END"},
         ScriptEnd::Completed},
        {"MORENEEDED with no count required",
         Lines({"IF MORE_NEEDED GOTO A", "STATUS 1", ":A"}),
         {"1"},
         ScriptEnd::Completed},
        {"IF alone", Lines({"IF"}), {}, ScriptEnd::Failed, "Too few parameters"},
        {"IF of no condition",
         Lines({"IF MAYBE GOTO A", ":A"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
    };
    for (const Program& p : programs)
        Check(p);
}

TEST_F(ScriptControlFlow, ConditionalSections) {
    // A condition with nothing behind it opens a section that ELSE and ENDIF divide and close.
    // Skipped lines are read only for words that matter to the structure, so an unknown word
    // passes there while a GOTO or a label is still refused. A second ELSE gives one of two
    // errors: after an IF part that ran, the search for ENDIF meets it inside the section; after a
    // skipped IF part, the first ELSE has already ended the search, and the second one finds no
    // IF.
    const Program programs[] = {
        {"IF part runs, ELSE part skipped",
         Lines(
             {"MESSAGE NO", "IF NO", "STATUS IF", "ELSE", "STATUS ELSE", "ENDIF", "STATUS AFTER"}),
         {"IF", "AFTER"},
         ScriptEnd::Completed},
        {"ELSE part runs",
         Lines({"IF NO", "STATUS IF", "ELSE", "STATUS ELSE", "ENDIF", "STATUS AFTER"}),
         {"ELSE", "AFTER"},
         ScriptEnd::Completed},
        {"false IF without ELSE",
         Lines({"IF YES", "STATUS IF", "ENDIF", "STATUS AFTER"}),
         {"AFTER"},
         ScriptEnd::Completed},
        {"lines skipped are not checked",
         Lines({"IF YES", "NO SUCH WORD", "ENDIF", "STATUS A"}),
         {"A"},
         ScriptEnd::Completed},
        {"GOTO inside a section",
         Lines({"MESSAGE NO", "IF NO", "GOTO A", "ENDIF", ":A"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section, line 3"},
        {"IF inside a section",
         Lines({"IF OTHERREPLY", "IF YES", "ENDIF", "ENDIF"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section"},
        {"label inside the IF part",
         Lines({"IF OTHERREPLY", ":A", "ENDIF"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section, line 2"},
        {"GOTO in a skipped part",
         Lines({"IF YES", "GOTO A", "ENDIF", ":A"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section, line 2"},
        {"label in a skipped ELSE part",
         Lines({"IF OTHERREPLY", "ELSE", ":A", "ENDIF"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section, line 3"},
        {"second ELSE",
         Lines({"IF OTHERREPLY", "ELSE", "ELSE", "ENDIF"}),
         {},
         ScriptEnd::Failed,
         "Statement not allowed within a conditional section, line 3"},
        {"second ELSE after a skipped IF part",
         Lines({"IF YES", "ELSE", "ELSE", "ENDIF"}),
         {},
         ScriptEnd::Failed,
         "No corresponding IF statement found, line 3"},
        {"ENDIF without IF",
         Lines({"ENDIF"}),
         {},
         ScriptEnd::Failed,
         "No corresponding IF statement found"},
        {"ELSE without IF",
         Lines({"ELSE"}),
         {},
         ScriptEnd::Failed,
         "No corresponding IF statement found"},
        {"ENDIF with text",
         Lines({"IF OTHERREPLY", "ENDIF X"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters"},
        {"skipped to an ENDIF with text",
         Lines({"IF YES", "ENDIF X"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters, line 2"},
        {"false IF never closed",
         Lines({"IF YES", "STATUS 1"}),
         {},
         ScriptEnd::Failed,
         "End of file found within condition section"},
        {"the script ends inside the IF part",
         Lines({"IF OTHERREPLY", "STATUS 1"}),
         {"1"},
         ScriptEnd::Failed,
         "End of file found within condition section"},
    };
    for (const Program& p : programs)
        Check(p);
}

TEST_F(ScriptControlFlow, ErrorLevelOfAProgram) {
    // The script says EXIT3 while the file is called exit3. It is found because it is the only
    // file whose name matches in another case.
    const std::string exit3 = folder + "exit3";
    WriteFileText(exit3, "#!/bin/sh\nexit 3\n");
    ::chmod(exit3.c_str(), 0755);
    // A program that ends with an error does not fail the script; its code is only kept for IF
    // ERRORLEVEL. A program that cannot be started does fail it, at the line of the RUN. The
    // comparison needs blanks around the equals sign, and 99999999999 is refused because it is
    // beyond a 32-bit number.
    const Program programs[] = {
        {"exactly 1",
         Lines({"RUN FALSE", "IF ERRORLEVEL = 1 GOTO FAIL", "STATUS GOOD", "EXIT", ":FAIL",
                "STATUS FAIL"}),
         {"FAIL"},
         ScriptEnd::Completed},
        {"not 1",
         Lines({"RUN TRUE", "IF ERRORLEVEL = 1 GOTO FAIL", "STATUS GOOD", "EXIT", ":FAIL"}),
         {"GOOD"},
         ScriptEnd::Exited},
        {"a program's own code, from the script's folder",
         Lines({"RUN ./EXIT3", "IF ERRORLEVEL = 3", "STATUS THREE", "ENDIF"}),
         {"THREE"},
         ScriptEnd::Completed},
        {"no blanks around =",
         Lines({"IF ERRORLEVEL=1 GOTO A", ":A"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"no number",
         Lines({"IF ERRORLEVEL = X GOTO A", ":A"}),
         {},
         ScriptEnd::Failed,
         "Too few parameters"},
        {"a number too large",
         Lines({"IF ERRORLEVEL = 99999999999 GOTO A", ":A"}),
         {},
         ScriptEnd::Failed,
         "Number out of range"},
        {"a program that is not there",
         Lines({"RUN TRUE", "RUN NO_SUCH_PROGRAM_HERE", "STATUS 1"}),
         {},
         ScriptEnd::Failed,
         "Error in executing program, (could not find it ?), line 2"},
        {"RUN alone", Lines({"RUN"}), {}, ScriptEnd::Failed, "Too few parameters"},
    };
    for (const Program& p : programs)
        Check(p);

    // The Halcyon takes ERRORLEVEL alone as "not 0".
    Check({"Halcyon's ERRORLEVEL alone",
           Lines({"RUN FALSE", "IF ERRORLEVEL GOTO A", "STATUS 0", ":A", "STATUS 1"}),
           {"1"},
           ScriptEnd::Completed},
          FAMILY_HALCYON);
}

TEST_F(ScriptControlFlow, ErrorLevelOfTheEnd) {
    CFakeScriptHost host;
    // The script itself completes, yet the code of the last program it ran becomes the exit status
    // of the whole run.
    const Run failed = RunScript(Lines({"RUN FALSE"}), host);
    EXPECT_EQ(failed.result.end, ScriptEnd::Completed);
    EXPECT_EQ(failed.result.errorLevel, 1);
    EXPECT_EQ(ScriptExitStatus(failed.result), 1);
    // The run before left an error level of 1, and this one still reports 0, so each run begins
    // with a fresh state. The exit status 2 stands for the script's own failure and comes from its
    // end, not from a program's code.
    const Run missing = RunScript(Lines({"RUN NOT_THERE_AT_ALL"}), host);
    EXPECT_EQ(missing.state.ErrorLevel, 0);
    EXPECT_EQ(ScriptExitStatus(missing.result), 2);
}

TEST_F(ScriptControlFlow, DispatchOfWordsThatAreNoStatementOfThisVersion) {
    // A word that is no statement and one the family refuses give the same message, while a
    // statement not available yet has a message of its own. The report's second line repeats the
    // script line. Underscores in a keyword do not count, so MESSAGEEND is reported as
    // MESSAGE_END. Ctrl-Z takes its own line with it: STATUS 2 stands before the mark and still
    // does not run.
    const Program programs[] = {
        {"no statement",
         Lines({"STATUS 1", "FLY AWAY", "STATUS 2"}),
         {"1"},
         ScriptEnd::Failed,
         "Invalid batch command, line 2\nFLY AWAY"},
        {"refused by the family",
         Lines({"UPLOAD X"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"a statement still to come fails, it does not pass",
         Lines({"PROGKEY FILE.HEX", "STATUS 1"}),
         {},
         ScriptEnd::Failed,
         "Statement not available in this version, line 1"},
        {"HEADING_END alone",
         Lines({"HEADING_END"}),
         {},
         ScriptEnd::Failed,
         "HEADING_END found without HEADING"},
        {"MESSAGE_END alone",
         Lines({"MESSAGEEND"}),
         {},
         ScriptEnd::Failed,
         "MESSAGE_END found without MESSAGE"},
        {"MENU_END alone",
         Lines({"MENU_END"}),
         {},
         ScriptEnd::Failed,
         "MENU_END found without MENU"},
        {"EXIT ends without a message",
         Lines({"STATUS 1", "EXIT", "STATUS 2"}),
         {"1"},
         ScriptEnd::Exited},
        {"EXIT with text", Lines({"EXIT NOW"}), {}, ScriptEnd::Failed, "Too many parameters"},
        {"a last line without its end runs",
         "STATUS 1\r\nSTATUS 2",
         {"1", "2"},
         ScriptEnd::Completed},
        {"Ctrl-Z ends the script",
         "STATUS 1\r\nSTATUS 2\x1A\r\nSTATUS 3\r\n",
         {"1"},
         ScriptEnd::Completed},
        {"an empty script", "", {}, ScriptEnd::Completed},
    };
    for (const Program& p : programs)
        Check(p);
    // The Garnet has no AUTOKEY at all.
    Check({"a word the family lacks",
           Lines({"AUTOKEY"}),
           {},
           ScriptEnd::Failed,
           "Invalid batch command"},
          FAMILY_GARNET);
}

TEST_F(ScriptControlFlow, TheErrorReportShowsTheLineAndAnExcerpt) {
    CFakeScriptHost host;
    const Run run = RunScript(
        Lines({"; a comment", "", "GOTO THIS_LABEL_IS_FAR_TOO_LONG_TO_BE_ONE ; really"}), host);
    ASSERT_EQ(run.boxes.size(), 1u);
    // The excerpt is cut after 30 characters and three dots are added: "GOTO " is 5 of them and
    // the label gives the other 25. The comment behind the label would not fit in any case.
    EXPECT_EQ(run.boxes[0], "Invalid batch command, line 3\nGOTO THIS_LABEL_IS_FAR_TOO_LON...");
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_NE(ui.boxes[0].caption, "Error");
}

TEST_F(ScriptControlFlow, ExitNoExitAndNew) {
    CFakeScriptHost host;
    // NOEXIT comes first so that NEW has something to reset; without it the flag would be false
    // either way.
    const Run run = RunScript(Lines({"NOEXIT", "NEW", "STATUS 1"}), host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_TRUE(run.state.NoExit == false); // NEW resets it
    EXPECT_EQ(host.deselects, 2);           // the run's reset, then NEW's
    EXPECT_EQ(report.GetNoExit(), 0);

    // The run before left the report's flag at 0, so the 1 found below can only come from this
    // run.
    const Run noExit = RunScript(Lines({"NOEXIT"}), host);
    EXPECT_TRUE(noExit.state.NoExit);
    EXPECT_EQ(report.GetNoExit(), 1);

    // Neither word takes a parameter, and text behind it is refused rather than ignored.
    for (const char* line : {"NOEXIT X", "NEW X"}) {
        const Run refused = RunScript(Lines({line}), host);
        ASSERT_EQ(refused.boxes.size(), 1u) << line;
        EXPECT_EQ(refused.boxes[0].rfind("Too many parameters", 0), 0u);
    }
}

TEST_F(ScriptControlFlow, WaitOnTheProgramsClock) {
    CFakeScriptHost host;
    // The time is taken from the fixture's clock before and after the run, so the limits below
    // speak of program time.
    const uint64_t before = clock.NowMs();
    const Run run = RunScript(Lines({"WAIT 2", "STATUS 1"}), host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_GE(clock.NowMs() - before, 2000u);
    // The upper limit leaves less than a second for the rest of the run, so a wait of three
    // seconds instead of two would be noticed.
    EXPECT_LT(clock.NowMs() - before, 3000u);
    EXPECT_FALSE(ui.waitCursor);

    const uint64_t zero = clock.NowMs();
    // Zero and a negative number are valid and end at once; they are neither refused nor taken for
    // a very long wait.
    RunScript(Lines({"WAIT 0", "WAIT -5"}), host);
    EXPECT_LT(clock.NowMs() - zero, 100u);

    // In the last case 300000000 seconds are 3000000000 tenths, more than the 2147483647 a signed
    // 32-bit number can hold.
    const Program refused[] = {
        {"WAIT alone", Lines({"WAIT"}), {}, ScriptEnd::Failed, "Too few parameters"},
        {"WAIT of no number", Lines({"WAIT LONG"}), {}, ScriptEnd::Failed, "Invalid batch command"},
        // Its tenths would not fit: refused rather than a wait of a wrapped length.
        {"WAIT too long", Lines({"WAIT 300000000"}), {}, ScriptEnd::Failed, "Number out of range"},
    };
    for (const Program& p : refused)
        Check(p);
}

// Whether a process has gone (a zombie no one has reaped yet counts as gone).
bool ProcessGoneNow(const std::string& pid) {
    // The line reads like "123 (sleep) S 1 ...". The name in brackets may itself contain blanks
    // and brackets, so the last closing bracket is the one to look for, and the state letter
    // stands two characters behind it. An empty text means that the process has no entry any more.
    const std::string stat = ReadFileText("/proc/" + pid + "/stat");
    const size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && stat.compare(paren + 2, 1, "Z") == 0);
}

// A kill is delivered, not done, when kill() returns: a grandchild that is not ours to
// reap may take a moment on a loaded machine to die, so look again for a while.
bool ProcessGone(const std::string& pidFile) {
    const std::string text = ReadFileText(pidFile);
    // Without a process id nothing can be said about the process, so the answer is false and the
    // test fails instead of passing by accident.
    if (text.empty())
        return false;
    const std::string pid = text.substr(0, text.find('\n'));
    // Text that is no number would lead to a path under /proc that does not exist, and a missing
    // path would count as a process that has gone.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return WaitPatiently([&] { return ProcessGoneNow(pid); });
}

TEST_F(ScriptControlFlow, AbortEndsAWait) {
    CFakeScriptHost host;
    int pumps = 0;
    // The abort comes on the third pump, when the wait is already under way, and not before the
    // script has begun.
    ui.onPump = [&] {
        if (++pumps == 3)
            report.OnCancel();
        return false;
    };
    const uint64_t before = clock.NowMs();
    const Run run = RunScript(Lines({"WAIT 1000", "STATUS 1"}), host);
    // The handler refers to a local variable of this test while the ui belongs to the fixture, so
    // it is taken off as soon as the run is over.
    ui.onPump = nullptr;
    EXPECT_EQ(run.result.end, ScriptEnd::Aborted);
    EXPECT_TRUE(host.trace.empty());
    // A few ticks of the program's clock, not the thousand seconds asked for.
    EXPECT_LT(clock.NowMs() - before, 1000u);
    EXPECT_FALSE(ui.waitCursor);
}

TEST_F(ScriptControlFlow, AbortEndsAProgramAndWhatItStarted) {
    // It ignores hangup and terminate, as a stuck tool may: only the kill ends it, and the
    // program it started with it.
    const std::string stubborn = folder + "stubborn";
    // The shell ignores both signals, and the sleep inherits that, because ignored signals stay
    // ignored across exec. Each process leaves its id in a file, the sleeper's last, so once that
    // file exists the shell's id has been written as well. The wait at the end keeps the shell
    // alive beside its child.
    WriteFileText(stubborn, "#!/bin/sh\ntrap '' HUP TERM\necho $$ > child.pid\n"
                            "sleep 20 &\necho $! > sleeper.pid\nwait\n");
    ::chmod(stubborn.c_str(), 0755);
    // Hidden or with its output shown: the program and what it started end together.
    for (const char* statement : {"RUN ./STUBBORN", "RUN_STDIO ./STUBBORN"}) {
        SCOPED_TRACE(statement);
        // The files of the round before have to go, or the pump would find sleeper.pid at once and
        // abort before the new program had started.
        std::filesystem::remove(folder + "child.pid");
        std::filesystem::remove(folder + "sleeper.pid");
        CFakeScriptHost host;
        // Abort comes once the program runs.
        ui.onPump = [&] {
            if (std::filesystem::exists(folder + "sleeper.pid"))
                report.OnCancel();
            return false;
        };
        const uint64_t before = clock.NowMs();
        // Only the log written after this point is searched below. Otherwise the line left by the
        // first round would satisfy the check of the second.
        const size_t mark = LogText().size();
        const Run run = RunScript(Lines({statement, "STATUS 1"}), host);
        ui.onPump = nullptr;
        // Abort ends the script as well as the program: the STATUS behind the statement must not
        // run.
        EXPECT_EQ(run.result.end, ScriptEnd::Aborted);
        EXPECT_TRUE(host.trace.empty());
        EXPECT_TRUE(ProcessGone(folder + "child.pid"));
        EXPECT_TRUE(ProcessGone(folder + "sleeper.pid"));
        // Killed once the time to end by itself was up.
        EXPECT_EQ(run.state.ErrorLevel, 128 + SIGKILL);
        EXPECT_GE(clock.NowMs() - before, kProgramEndGraceMs);
        EXPECT_NE(
            LogText().substr(mark).find("Program ended by Abort (exit status 137): ./STUBBORN"),
            std::string::npos);
    }
}

// Members of the program's group that have ended but that no one has reaped yet are gone:
// Abort waits for the live ones only. Here they stay unreaped, as under an init that reaps
// late: this process takes the orphans and reaps them only at the end.
TEST_F(ScriptControlFlow, AbortDoesNotWaitForTheZombiesOfTheProgramsGroup) {
    // The setting holds for the whole test process, not just for this test, so it is switched off
    // again once the run is over.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The program starts a sleeper that never reaps the child it leaves ended: the child ends
    // only once its parent has become the sleeper, so no shell is left to reap it.
    const std::string program = folder + "zombies";
    // The program starts an inner shell in the background, which turns into the sleeper by exec
    // and keeps its process id. Before that it starts a child that polls the name of its parent
    // and ends as soon as it reads "sleep". A sleep does not collect its children, so the child
    // stays a zombie for as long as the sleeper lives.
    WriteFileText(program,
                  "#!/bin/sh\necho $$ > shell.pid\nsh -c 'p=$$;"
                  " (until grep -qx sleep /proc/$p/comm; do sleep 0.01; done) &"
                  " echo $! > zombie.pid; echo $$ > sleeper.pid; exec sleep 30' &\nwait\n");
    ::chmod(program.c_str(), 0755);
    // Gives the state letter of the process whose id is in the file. The result is empty both when
    // the id has not been written yet and when the process has gone.
    const auto state = [&](const char* pidFile) {
        const std::string pid = ReadFileText(folder + pidFile);
        const std::string stat =
            pid.empty() ? "" : ReadFileText("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
        const size_t paren = stat.rfind(')');
        return paren == std::string::npos ? std::string() : stat.substr(paren + 2, 1);
    };
    // The id is written before the exec, so the file alone does not prove that the shell has
    // become the sleeper; the name in /proc does.
    const auto sleeping = [&] {
        const std::string pid = ReadFileText(folder + "sleeper.pid");
        return !pid.empty() &&
               ReadFileText("/proc/" + pid.substr(0, pid.find('\n')) + "/comm") == "sleep\n";
    };
    // An empty state counts as ended, so this may only be asked once the id files are known to be
    // written, as they are after the abort.
    const auto ended = [&](const char* pidFile) {
        const std::string now = state(pidFile);
        return now.empty() || now == "Z" || now == "X";
    };
    CFakeScriptHost host;
    bool aborted = false;
    ui.onPump = [&] {
        // Abort waits until the zombie really is one and its parent is the sleeper, so the group
        // surely holds an unreaped member when the signals are sent. The flag makes sure that the
        // report is cancelled only once.
        if (!aborted && state("zombie.pid") == "Z" && sleeping()) {
            aborted = true;
            report.OnCancel();
        } else if (aborted) {
            // The hangup is sent: the shell and the sleeper end once the machine runs them,
            // however busy it is, before the program's clock moves on.
            EXPECT_TRUE(WaitPatiently([&] { return ended("shell.pid") && ended("sleeper.pid"); }));
        }
        return false;
    };
    const uint64_t before = clock.NowMs();
    const Run run = RunScript(Lines({"RUN ./ZOMBIES", "STATUS 1"}), host);
    const uint64_t took = clock.NowMs() - before;
    ui.onPump = nullptr;
    // Both states have to be read before the loop below reaps the children, since after that their
    // entries in /proc are gone and the letters with them.
    const std::string zombie = state("zombie.pid");
    const std::string sleeper = state("sleeper.pid");
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    // Collects every child that has ended without waiting for one that has not, so that no zombie
    // is left to the tests that follow.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    // Checked only after the cleaning up, because a failed assertion leaves the test at once and
    // would skip it.
    ASSERT_TRUE(aborted);
    EXPECT_EQ(run.result.end, ScriptEnd::Aborted);
    // Ended by hangup at once, never killed once the time to end was up.
    EXPECT_EQ(run.state.ErrorLevel, 128 + SIGHUP);
    EXPECT_LT(took, kProgramEndGraceMs);
    // The group held only zombies when the wait stopped.
    EXPECT_EQ(zombie, "Z");
    EXPECT_EQ(sleeper, "Z");
}

// What the program started in a session of its own (setsid) has left its group, and what was
// handed on when its parent ended has left the program's line of descent: Abort ends them all
// the same, asking first and killing when the time is up.
TEST_F(ScriptControlFlow, AbortEndsWhatTheProgramDetached) {
    // One way in which a program can let a process slip out of its group, and whether that process
    // still listens to a polite request to end.
    struct Detaching {
        const char* name;
        // How the program starts SESSION in a session of its own, in the background.
        const char* start;
        bool asked; // it ends when asked; otherwise only the kill at the end ends it
    };
    // In the first case the detached shell is still a child of the program's tree. In the second
    // the shell between them starts it in the background and ends, so the link to the program is
    // cut. The third hands IGNORE to SESSION, which then sets its trap before it starts the sleep,
    // so the sleep ignores the signals too.
    const Detaching cases[] = {
        {"its parent the program", "setsid ./SESSION", true},
        {"its parent gone before", "sh -c 'setsid ./SESSION &'", true},
        {"it ignores hangup and terminate", "setsid ./SESSION IGNORE", false},
    };
    // The shell in a session of its own, and the sleep it starts there.
    WriteFileText(folder + "SESSION", "#!/bin/sh\n[ \"$1\" = IGNORE ] && trap '' HUP TERM\n"
                                      "echo $$ > session.pid\nsleep 20 &\n"
                                      "echo $! > detached.pid\nwait\n");
    ::chmod((folder + "SESSION").c_str(), 0755);
    // The program itself, the shell in its own session and the sleep that shell started.
    const char* const pidFiles[] = {"child.pid", "session.pid", "detached.pid"};
    for (const Detaching& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers would break the order of the next round: an old detached.pid ends the
        // program's waiting loop too early, and an old ready file brings the abort before anything
        // runs.
        for (const char* file : pidFiles)
            std::filesystem::remove(folder + file);
        std::filesystem::remove(folder + "ready");
        const std::string program = folder + "detach";
        // The program says ready only when detached.pid has content. SESSION writes that file
        // last, so by then all three ids are on disk and all three processes have been started.
        WriteFileText(program, std::string("#!/bin/sh\necho $$ > child.pid\n") + c.start +
                                   " &\nuntil [ -s detached.pid ]; do sleep 0.01; done\n"
                                   "echo ready > ready\nsleep 20\n");
        ::chmod(program.c_str(), 0755);
        CFakeScriptHost host;
        bool aborted = false;
        ui.onPump = [&] {
            // The first branch sends the abort once. Later pumps take the second branch, but only
            // where the processes end when asked; in the third case they would not go before the
            // kill, and waiting for them here would fail.
            if (!aborted && std::filesystem::exists(folder + "ready")) {
                aborted = true;
                report.OnCancel();
            } else if (aborted && c.asked) {
                // Hangup and terminate are sent: what was asked ends once the machine runs
                // it, however busy it is, before the program's clock moves on.
                for (const char* file : pidFiles)
                    EXPECT_TRUE(ProcessGone(folder + file)) << file;
            }
            return false;
        };
        const uint64_t before = clock.NowMs();
        const Run run = RunScript(Lines({"RUN ./DETACH", "STATUS 1"}), host);
        const uint64_t took = clock.NowMs() - before;
        ui.onPump = nullptr;
        // If the abort never came, the program ended by itself and none of the checks below would
        // mean anything.
        ASSERT_TRUE(aborted);
        EXPECT_EQ(run.result.end, ScriptEnd::Aborted);
        // Checked again after the run, as this is the only look at the processes that had to be
        // killed.
        for (const char* file : pidFiles)
            EXPECT_TRUE(ProcessGone(folder + file)) << file;
        // The program itself ended on the hangup, whatever the detached shell did.
        EXPECT_EQ(run.state.ErrorLevel, 128 + SIGHUP);
        if (c.asked)
            EXPECT_LT(took, kProgramEndGraceMs);
        else
            EXPECT_GE(took, kProgramEndGraceMs);
    }
}

TEST_F(ScriptControlFlow, DeleteAndRename) {
    CFakeScriptHost host;
    WriteFileText(folder + "gone.bin", "x");
    WriteFileText(folder + "old name.bin", "o");
    WriteFileText(folder + "first.bin", "1");
    WriteFileText(folder + "second.bin", "2");
    // Deleting a file that is not there is no error, nor is renaming onto a name already taken:
    // the script goes on to DONE without a box. Quotes are needed for names with blanks in them.
    const Run run = RunScript(
        Lines({"DELETE GONE.BIN", "DELETE MISSING.BIN", "RENAME \"old name.bin\" \"new name.bin\"",
               "RENAME FIRST.BIN SECOND.BIN", "STATUS DONE"}),
        host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_TRUE(run.boxes.empty());
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(folder + "gone.bin"));
    EXPECT_EQ(ReadFileText(folder + "new name.bin"), "o");
    // A move never replaces a file.
    EXPECT_EQ(ReadFileText(folder + "first.bin"), "1");
    EXPECT_EQ(ReadFileText(folder + "second.bin"), "2");

    // These fail on the form of the line, before any file matters. Both names of a RENAME have to
    // be quoted if the first one is, and a quote inside an unquoted name is refused.
    const Program refused[] = {
        {"DELETE alone", Lines({"DELETE"}), {}, ScriptEnd::Failed, "Too few parameters"},
        {"DELETE unclosed",
         Lines({"DELETE \"A.BIN"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"DELETE quoted with text",
         Lines({"DELETE \"A.BIN\" X"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters"},
        {"DELETE with a quote inside",
         Lines({"DELETE A\"B"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"RENAME one name", Lines({"RENAME A.BIN"}), {}, ScriptEnd::Failed, "Too few parameters"},
        {"RENAME three names",
         Lines({"RENAME A B C"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters"},
        {"RENAME quoted, one name",
         Lines({"RENAME \"A\""}),
         {},
         ScriptEnd::Failed,
         "Too few parameters"},
        {"RENAME quoted and unquoted",
         Lines({"RENAME \"A\" B"}),
         {},
         ScriptEnd::Failed,
         "Invalid batch command"},
        {"RENAME quoted with text",
         Lines({"RENAME \"A\" \"B\" C"}),
         {},
         ScriptEnd::Failed,
         "Too many parameters"},
    };
    for (const Program& p : refused)
        Check(p);
}

// The script names a file in the case it writes it; upper-casing the words of a line must not
// make it act on a file of another case beside it, nor pick one of several.
TEST_F(ScriptControlFlow, DeleteRenameAndRunActOnTheFileTheScriptNames) {
    namespace fs = std::filesystem;
    // The files a folder starts with, one script line, and the files that must be left.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* line;
        // Listed in byte order, in which capitals come before small letters: Data.bin stands
        // before data.bin.
        std::vector<std::string> after; // the files of the folder afterwards, .scr aside
        const char* message;            // a box whose text starts with this; null: none
    };
    const char* const kSeveral = "Several files match the name in other cases, none as written: ";
    // A name that exists exactly as written wins. Failing that, a single match in another case is
    // taken, and several matches fail the script with no file touched. The target of a RENAME
    // follows the same rule: TARGET.BIN means the existing Target.bin, so the move is left undone
    // without an error.
    const Case cases[] = {
        {"DELETE of a name as written",
         {"data.bin", "Data.bin"},
         "DELETE data.bin",
         {"Data.bin"},
         nullptr},
        {"DELETE of the other as written",
         {"data.bin", "Data.bin"},
         "DELETE Data.bin",
         {"data.bin"},
         nullptr},
        {"DELETE in quotes",
         {"data.bin", "Data.bin"},
         "DELETE \"Data.bin\"",
         {"data.bin"},
         nullptr},
        {"DELETE of the one match in another case", {"only.bin"}, "DELETE ONLY.BIN", {}, nullptr},
        {"DELETE of several matches, none as written",
         {"data.bin", "Data.bin"},
         "DELETE DATA.BIN",
         {"Data.bin", "data.bin"},
         "Several files match the name in other cases, none as written: DATA.BIN (Data.bin, "
         "data.bin), line 1\nDELETE DATA.BIN"},
        {"RENAME of a name as written",
         {"d.bin", "D.bin"},
         "RENAME d.bin new.bin",
         {"D.bin", "new.bin"},
         nullptr},
        {"RENAME onto the one match in another case",
         {"d.bin", "Target.bin"},
         "RENAME d.bin TARGET.BIN",
         {"Target.bin", "d.bin"},
         nullptr},
        {"RENAME of several matches",
         {"d.bin", "D.bin"},
         "RENAME D.BIN new.bin",
         {"D.bin", "d.bin"},
         kSeveral},
        {"RENAME onto several matches",
         {"x.bin", "n.bin", "N.bin"},
         "RENAME x.bin N.BIN",
         {"N.bin", "n.bin", "x.bin"},
         kSeveral},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for every case, since the comparison below covers everything in
        // it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each file holds its own name.
        for (const std::string& file : c.files)
            WriteFileText(folder + file, file);
        CFakeScriptHost host;
        const Run run = RunScript(Lines({c.line, "STATUS DONE"}), host);
        std::vector<std::string> after;
        // The script is stored in the same folder and is left out by its extension.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() != ".SCR")
                after.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared with the list.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        if (c.message) {
            EXPECT_EQ(run.result.end, ScriptEnd::Failed);
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].rfind(c.message, 0), 0u) << run.boxes[0];
            EXPECT_EQ(ScriptExitStatus(run.result), 2);
        } else {
            EXPECT_EQ(run.result.end, ScriptEnd::Completed) << ::testing::PrintToString(run.boxes);
            // The STATUS behind the line shows that the script went on after it.
            EXPECT_EQ(host.trace, Trace{"DONE"});
        }
    }

    // RUN starts the program the script names, not its twin in another case.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Each tool writes its own name, so the file "ran" tells which of the two was started.
    for (const char* tool : {"tool.sh", "TOOL.SH"}) {
        WriteFileText(folder + tool, std::string("#!/bin/sh\necho ") + tool + " > ran\n");
        ::chmod((folder + tool).c_str(), 0755);
    }
    CFakeScriptHost host;
    const Run run = RunScript(Lines({"RUN ./tool.sh"}), host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_EQ(ReadFileText(folder + "ran"), "tool.sh\n");
}

TEST_F(ScriptControlFlow, Sounds) {
    CFakeScriptHost host;
    // SOUND alone is a plain beep, while the two named sounds are played by their system names and
    // add no beep.
    const Run run = RunScript(Lines({"SOUND", "SOUND HAND", "SOUND EXCLAMATION"}), host);
    EXPECT_EQ(run.result.end, ScriptEnd::Completed);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_EQ(ui.sounds, (std::vector<std::string>{"SystemHand", "SystemExclamation"}));
    // A name outside the known sounds is refused; it does not fall back to the beep.
    Check({"SOUND BELL", Lines({"SOUND BELL"}), {}, ScriptEnd::Failed, "Invalid batch command"});
    Check({"SOUND HAND X", Lines({"SOUND HAND X"}), {}, ScriptEnd::Failed, "Too many parameters"});
}

} // namespace
