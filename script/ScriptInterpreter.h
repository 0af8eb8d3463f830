#pragma once
// The script interpreter: one run of a script file inside the job report. It holds the script
// text and the run's state, reads and preprocesses lines, substitutes %NAME in quoted texts,
// dispatches each statement to its handler by keyword code, and runs the statements that
// steer the run itself (labels and GOTO, IF/ELSE/ENDIF, EXIT, NOEXIT, NEW, WAIT, RUN,
// DELETE, RENAME, SOUND). Before the first statement it saves the settings a script may
// change, and after the last it restores them; the family's host does what touches the
// controller. Written once for every family: the families differ in their keyword tables and
// their hosts.

#include "controllers/ScriptController.h"
#include "script/ScriptHost.h"
#include "script/ScriptState.h"
#include "script/ScriptText.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CJobReportDlg;
class CScriptBoxWatch;
class IScriptShell;

class CScriptInterpreter {
public:
    // The longest line a statement sees (a %NAME substitution may not make it longer).
    static constexpr size_t kLineBufferLimit = 255;
    // Characters of a label or a GOTO name.
    static constexpr size_t kLabelLimit = 16;
    // Characters of a %NAME.
    static constexpr size_t kNameLimit = 33;
    // Messages dispatched after every line.
    static constexpr int kPumpsPerLine = 10;

    // The script is the file named by scriptFileName when the run starts; state is the
    // family's, kept between runs.
    CScriptInterpreter(IScriptHost& host, CScriptState& state, CJobReportDlg& report,
                       IScriptShell& shell, const std::string& scriptFileName);

    // ---- The run -----------------------------------------------------------------------------
    // The whole run, started by the job report: 1 when the script ran to its end.
    int RunScriptFile();
    // How it ended, with the ERRORLEVEL of its end.
    ScriptRunResult Result() const;
    // The defaults of a run (also the NEW statement): device deselected, file defaults,
    // counters, check copies and voltages, and what the job report shows of them.
    void ScriptReset();
    // The current folder and the settings from before the run back.
    void ScriptEnd();

    // ---- Lines and words ---------------------------------------------------------------------
    // Reads the next line and counts it, as the scans of GOTO and of skipped sections do:
    // 1 a line, 0 the end of the script.
    int ScriptReadLine(std::string& line);
    // Reads the next line that is to be run or shown, with its %NAMEs substituted: 1 a line,
    // 0 the end of the script, -1 the line came out too long (reported; the run is to end).
    int ScriptReadStatementLine(std::string& line);
    static void ScriptPreprocessLine(std::string& line) { CScriptText::Preprocess(line); }
    // %REQUIRED, %PROGRAMMED, %FAILURES, %FORMAT, %FILEADDRESS, %POLARITY, %BYTESELECT,
    // %TYPENAME and %SERNO in quoted texts put in their values.
    void ScriptSubstitute(std::string& line);
    int ScriptLookupStatement(std::string_view text, size_t& consumed) const;
    int ScriptLookup(ScriptKeywordSet set, std::string_view text, size_t& consumed) const;
    int ScriptLookupOnOff(std::string_view text, size_t& consumed) const {
        return ScriptLookup(ScriptKeywordSet::OffOn, text, consumed);
    }
    // The text begins with the word NOSTOP.
    bool ScriptIsNoStop(std::string_view text, size_t& consumed) const;
    // The error report: the message, ", line n", a line break and an excerpt of the line.
    // Id 0 shows nothing. Every error a run reports is also written to the event log.
    void ScriptError(uint32_t id) const;
    void ScriptDuplicateLabel(const std::string& name) const;
    void ScriptUndefinedLabel(const std::string& name) const;
    // An error shown as the plain error box (the ends of the script inside a block).
    void ScriptErrorBox(uint32_t id) const;
    // The statement code of a keyword as stored ("GOTO"); the not-found code when the family
    // has no such statement.
    int StatementCode(const char* keyword) const;

    // ---- Statements --------------------------------------------------------------------------
    int ScriptExecuteStatement(std::string_view line);
    void ScriptDefaultHeading();
    int ScriptGoto(std::string_view text);
    int ScriptIf(std::string_view text);
    int ScriptElse(std::string_view text);
    int ScriptEndIf(std::string_view text);
    int ScriptExit(std::string_view text);
    int ScriptNoExit(std::string_view text);
    int ScriptNew(std::string_view text);
    int ScriptWait(std::string_view text);
    // Mode 0 RUN (the program's output hidden), 1 RUN_STDIO (shown).
    int ScriptRun(std::string_view text, int mode);
    int ScriptDelete(std::string_view text);
    int ScriptRename(std::string_view text);
    int ScriptSound(std::string_view text);
    // The operator's statements (ScriptDialogStatements.cpp).
    int ScriptHeading(std::string_view text);
    int ScriptMessage(std::string_view text);
    int ScriptMenu(std::string_view text);
    int ScriptAgain(std::string_view text);
    int ScriptRequired(std::string_view text);
    int ScriptProgrammed(std::string_view text);
    int ScriptFailures(std::string_view text);
    int ScriptStatus(std::string_view text);
    int ScriptFileNameStatus(std::string_view text);
    // Runs the family's statement of the keyword with the text, as if the script held it;
    // a statement this version lacks says so.
    int RunStatement(const char* keyword, std::string_view text);

    // ---- What the statements share -----------------------------------------------------------
    CScriptState& State() { return m_state; }
    CJobReportDlg& JobReport() { return m_report; }
    IScriptHost& Host() { return m_host; }
    CScriptText& Text() { return m_text; }
    const CScriptKeywordTable& Keywords() const { return m_keywords; }
    // NOSTOP for the statement that runs, passed on to the controller.
    void SetNoStop(bool noStop);
    // ON or OFF alone after the keyword: 1 ON, 0 OFF; -1 after an error (reported).
    int OnOffOperand(std::string_view text);
    // A statement's operand (a view into the line that runs) as the script file has it,
    // before the letters outside quotes were made upper case: the file names a script gives
    // are looked up as written. Text from elsewhere comes back as it is.
    std::string WrittenAs(std::string_view text) const;
    // The file a statement names: as written where it exists so, else the one entry that
    // matches it without regard to case (a name that matches none stays as written). False
    // after the error that names the files when several match and none as written.
    bool ScriptFile(const std::string& name, std::string& path) const;
    // The file a statement reads, or replaces: when something of that name exists it must be
    // a regular file that can be opened without waiting. False after the error that says what
    // it is instead; a missing file passes, for the statement to report as it does.
    bool ScriptCheckFile(const std::string& name, const std::string& path) const;
    // The file a statement saves into: it can be saved there (its folder exists and may be
    // written, and a file there may be replaced). False after the error that says why, asked
    // before the work whose result it keeps.
    bool ScriptCheckSaveTo(const std::string& name, const std::string& path) const;
    // The error report with a text after the message (a file name and why).
    void ScriptErrorText(uint32_t id, const std::string& extra) const;

private:
    void RegisterStatements();
    // Steps 1 to 6 of a run: documents closed, the file read and found to be a script whose
    // lines all fit. False when the run does not start (reported).
    bool LoadScript();
    // Reads every line once: the first that is too long is reported and refuses the script,
    // before anything of it has run.
    bool CheckLineLengths();
    // The event log's line of an error; the text may hold line breaks.
    void LogError(const std::string& text) const;
    // ", line n" of the line read last.
    std::string AtLine() const;
    void SaveSettingsAndEnterFolder();
    // The lines of the script one by one until a statement ends the run; the last result.
    // The boxes that came up during a line that ended the run are its reasons.
    int RunLines(CScriptBoxWatch& boxes);
    // A label line: nothing follows the label, and it is not inside a conditional section.
    int CheckLabel(const std::string& line);
    // The link failures of the device's port so far (0 without a device or port).
    uint64_t LinkFailureCount();
    // The run was stopped: its Abort (or Esc in a prompt), or a signal, heard by the window or
    // not yet.
    bool Stopped() const;
    // Says, once, that the programmer the run needs has been lost (through the port, which
    // counts it as the link's failure).
    void TellProgrammerLost();
    // GOTO and its label after the character that opens them, as IF and AGAIN? take them:
    // the jump; "Invalid batch command" for another word.
    int GotoOperand(std::string_view text);
    // Skips the lines of a conditional section up to ELSE (when allowed) or ENDIF; 0 when it
    // stopped there, 1 after an error.
    int SkipSection(bool elseAllowed);
    // The word of a label line after its colon, compared over at most 16 characters.
    static std::string LabelOf(const std::string& line);
    // Reads the lines of a block up to its closing keyword: the texts of its quoted lines
    // (the first limit of them) go to quoted. 0 at the closing keyword, 1 after an error
    // (reported; eofMessage is shown as a plain box at the end of the script).
    int ReadQuotedBlock(const char* endKeyword, uint32_t invalidLine, uint32_t eofMessage,
                        size_t limit, std::vector<std::string>& quoted);
    // The sockets whose last operation is done, over the family's sockets.
    int DoneSockets();

    IScriptHost& m_host;
    CScriptState& m_state;
    CJobReportDlg& m_report;
    IScriptShell& m_shell;
    const std::string m_scriptFileName;
    const CScriptKeywordTable& m_keywords;
    CScriptText m_text;
    std::map<int, ScriptHandler> m_handlers;
    ScriptRunResult m_result;
    bool m_endedInCondition = false;
    // The line that runs has reported an error (every report goes through LogError).
    mutable bool m_lineReportedError = false;
    // The line that runs as the file has it (after substitution), and as the statement sees
    // it: the two have the same length up to the comment.
    std::string m_writtenLine;
    std::string_view m_statementLine;
};
