// The statements of the script's conversation with the operator: the heading, messages with
// their prompts, the menu, the repeat question, the three count panels and the switches of
// the settings panel and the file-name line.

#include "script/ScriptInterpreter.h"

#include "controllers/HostProgrammerCtrl.h"
#include "link/HostStatusRecord.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"
#include "script/JobReportDlg.h"
#include "script/ScriptMessages.h"
#include "script/ScriptOperands.h"

#include <algorithm>
#include <climits>

namespace {

// A hundredth quoted line stops the menu with an error, whereas ReadQuotedBlock drops the surplus
// lines of a heading or message without a word.
constexpr size_t kMenuLines = 99;
// Characters a MENU line keeps of its GOTO label and its TYPE code.
constexpr size_t kMenuLabel = 17;
// A longer code is refused, while a label over kMenuLabel characters is only cut.
constexpr size_t kMenuTypeCode = 4;

// The text of a quoted line: after its opening quote up to the next quote or the end.
std::string QuotedText(std::string_view line) {
    // The line must hold at least its opening quote, which the callers test first. With no closing
    // quote, find() gives npos and the whole rest is kept, so both "Insert part" x and an unclosed
    // "Insert part yield Insert part.
    const std::string_view rest = line.substr(1);
    return std::string(rest.substr(0, rest.find('"')));
}

// One parsed line of a MENU. noOption excludes the other two flags, and such a line is shown but
// cannot be chosen. The flags are separate from the texts because a GOTO or TYPE without an
// operand still counts as given, with an empty text.
struct MenuLine {
    std::string text;
    bool hasGoto = false;
    bool hasType = false;
    bool noOption = false;
    std::string label; // "" or a blank and the label, as GOTO takes its text
    std::string code;  // "" or a blank and the code, as TYPE takes its text
};

} // namespace

// Collects quoted lines until endKeyword and returns 0, or 1 on any failure. The quoted lines
// gathered before a failure stay in the vector, so callers must use it only after a 0.
int CScriptInterpreter::ReadQuotedBlock(const char* endKeyword, uint32_t invalidLine,
                                        uint32_t eofMessage, size_t limit,
                                        std::vector<std::string>& quoted) {
    std::string line;
    while (true) {
        const int read = ScriptReadStatementLine(line);
        // A negative read ends the block with no message from here; only a zero, the end of the
        // script, gets eofMessage.
        if (read < 0)
            return 1;
        if (read == 0) {
            ScriptErrorBox(eofMessage);
            return 1;
        }
        ScriptPreprocessLine(line);
        if (line.empty())
            continue;
        if (line[0] == '"') {
            // Lines past the limit are still read, just not stored, so that the loop reaches the
            // closing keyword and the script goes on after the block.
            if (quoted.size() < limit)
                quoted.push_back(QuotedText(line));
            continue;
        }
        CScriptOperands closing(*this, line);
        if (!closing.Statement(endKeyword)) {
            ScriptError(invalidLine);
            return 1;
        }
        return closing.End() ? 0 : 1;
    }
}

// Counts the sockets whose code in the controller's current status record is SRC_DONE. It keeps no
// memory of earlier calls, so two calls on an unchanged record count the same sockets twice.
// Without a device the count is 0.
int CScriptInterpreter::DoneSockets() {
    CHostProgrammerCtrl* device = m_host.Device();
    if (!device)
        return 0;
    const HostStatusRecord& status = device->GetProtocol().Status();
    // The clamp keeps the index below within 0 to 15 whatever the device reports: a count of 20
    // reads 16 codes, a negative one reads none.
    const int sockets = std::clamp(device->SocketCount(), 0, 16);
    int done = 0;
    for (int socket = 0; socket < sockets; ++socket)
        if (status.socketCodes[socket] == SRC_DONE)
            ++done;
    return done;
}

// Returns the switch value, or -1 when the operand fails. Since 0 is a valid answer, callers must
// test for a negative result and not for zero.
int CScriptInterpreter::OnOffOperand(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return -1;
    const int on = operands.OnOff();
    if (on < 0) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return -1;
    }
    return operands.End() ? on : -1;
}

// Runs another statement through the same handler table the interpreter fills for its scripts, so
// a statement that has no entry there ends in an error message and 1. ScriptMenu uses it for the
// TYPE of the chosen line.
int CScriptInterpreter::RunStatement(const char* keyword, std::string_view text) {
    const auto handler = m_handlers.find(StatementCode(keyword));
    if (handler == m_handlers.end()) {
        ScriptError(IDS_STATEMENT_NOT_AVAILABLE);
        return 1;
    }
    return handler->second(*this, text);
}

// ---- HEADING, MESSAGE --------------------------------------------------------------------------

int CScriptInterpreter::ScriptHeading(std::string_view text) {
    // The old heading is cleared before anything is checked. A shorter new heading therefore
    // leaves no old lines below it, and a faulty HEADING leaves the heading blank.
    for (int i = 0; i < CJobReportDlg::kHeadingLines; ++i)
        m_report.SetHeadingLine(i, "");
    if (!CScriptOperands(*this, text).End())
        return 1;
    std::vector<std::string> lines;
    if (ReadQuotedBlock("HEADINGEND", IDS_INVALID_LINE_IN_HEADING, IDS_EOF_IN_HEADING,
                        CJobReportDlg::kHeadingLines, lines))
        return 1;
    // The index stays within the heading because ReadQuotedBlock stored at most kHeadingLines
    // lines.
    for (size_t i = 0; i < lines.size(); ++i)
        m_report.SetHeadingLine(static_cast<int>(i), lines[i]);
    return 0;
}

int CScriptInterpreter::ScriptMessage(std::string_view text) {
    int mode = 0;
    if (!text.empty()) {
        // Any text after the keyword must be a known message option; it switches the wait from
        // mode 0 to mode 1.
        CScriptOperands operands(*this, text);
        if (!operands.Open())
            return 1;
        if (!operands.Keyword(ScriptKeywordSet::MessageOption)) {
            ScriptError(IDS_INVALID_BATCH_COMMAND);
            return 1;
        }
        if (!operands.End())
            return 1;
        mode = 1;
    }
    std::vector<std::string> lines;
    if (ReadQuotedBlock("MESSAGEEND", IDS_INVALID_LINE_IN_MESSAGE, IDS_EOF_IN_MESSAGE,
                        CJobReportDlg::kMessageLines, lines))
        return 1;
    // Lines reach the report only once the whole block has been read, so a faulty block shows none
    // of its text.
    for (const std::string& line : lines)
        m_report.AddMessageLine(line);
    m_state.Reply = m_report.WaitForReply(mode);
    // With NoExit set, an ESC does not end the script here, but an aborted report still does
    // through the next test.
    if (m_state.Reply == REPLY_ESC && !m_state.NoExit)
        return -1;
    return m_report.IsAborted() ? -1 : 0;
}

// ---- MENU --------------------------------------------------------------------------------------

namespace {

// The options of a MENU line after its quoted text; 0, or the message id of the fault.
uint32_t ParseMenuOptions(const CScriptInterpreter& run, std::string_view options, MenuLine& item) {
    // Each menu line needs at least one option, so a bare quoted text is refused.
    if (options.empty())
        return IDS_INVALID_BATCH_COMMAND;
    const int gotoCode = run.StatementCode("GOTO");
    const int typeCode = run.StatementCode("TYPE");
    const int noOptionCode = run.StatementCode("NOOPTION");
    while (!options.empty()) {
        size_t consumed = 0;
        const int code = run.ScriptLookupStatement(options, consumed);
        std::string_view rest = options.substr(consumed);
        // The word after the option and its blank: a label or a code.
        auto operand = [&rest]() {
            // Takes one word and moves rest behind it. For GOTO END TYPE 12, rest starts as " END
            // TYPE 12", the word is END and rest becomes " TYPE 12", whose blank the loop's last
            // line removes before the next option.
            if (rest.empty())
                return std::string_view();
            const std::string_view after = rest.substr(1);
            const std::string_view word = after.substr(0, ScriptSkipWord(after));
            rest = after.substr(word.size());
            return word;
        };
        if (code == gotoCode) {
            if (item.noOption)
                return IDS_INVALID_NO_OPTION;
            if (item.hasGoto)
                return IDS_MULTIPLE_GOTOS;
            item.hasGoto = true;
            const std::string_view label = operand();
            // Only the first 17 characters are kept, so a label of 20 loses its last three. If no
            // label follows, the text stays empty and ScriptGoto receives it that way.
            if (!label.empty())
                item.label = " " + std::string(label.substr(0, kMenuLabel));
        } else if (code == typeCode) {
            if (item.noOption)
                return IDS_INVALID_NO_OPTION;
            if (item.hasType)
                return IDS_MULTIPLE_TYPES;
            item.hasType = true;
            const std::string_view typeCodeText = operand();
            if (typeCodeText.size() > kMenuTypeCode)
                return IDS_INVALID_BATCH_COMMAND;
            if (!typeCodeText.empty())
                item.code = " " + std::string(typeCodeText);
        } else if (code == noOptionCode) {
            // Together with the noOption tests in the two branches above, this refuses the mixture
            // in either order.
            if (item.hasGoto || item.hasType)
                return IDS_INVALID_NO_OPTION;
            if (item.noOption)
                return IDS_MULTIPLE_NO_OPTIONS;
            item.noOption = true;
        } else {
            return IDS_INVALID_BATCH_COMMAND;
        }
        // One blank between options.
        options = rest.empty() ? rest : rest.substr(1);
    }
    return 0;
}

} // namespace

// Works in three stages: read and check all lines, show them and wait, then carry out the chosen
// line's options. A fault in any line returns before the first item is shown.
int CScriptInterpreter::ScriptMenu(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    std::vector<MenuLine> items;
    std::string line;
    while (true) {
        const int read = ScriptReadStatementLine(line);
        if (read < 0)
            return 1;
        if (read == 0) {
            ScriptErrorBox(IDS_EOF_IN_MESSAGE);
            return 1;
        }
        ScriptPreprocessLine(line);
        if (line.empty())
            continue;
        CScriptOperands closing(*this, line);
        if (line[0] != '"' && closing.Statement("MENUEND")) {
            // all_of is true for an empty list as well, so a menu without lines is refused along
            // with one made only of NOOPTION lines. After this test at least one line can be
            // chosen.
            if (std::all_of(items.begin(), items.end(),
                            [](const MenuLine& item) { return item.noOption; })) {
                ScriptError(IDS_INVALID_BATCH_COMMAND);
                return 1;
            }
            if (!closing.End())
                return 1;
            break;
        }
        if (line[0] != '"') {
            ScriptError(IDS_INVALID_LINE_IN_QUOTES);
            return 1;
        }
        if (items.size() == kMenuLines) {
            ScriptError(IDS_TOO_MANY_MENU_LINES);
            return 1;
        }
        MenuLine item;
        item.text = QuotedText(line);
        // Finds where the options begin. In "Run" GOTO A the closing quote is at 4, so options is
        // 5 and then 6 past the blank, leaving GOTO A. Without a closing quote nothing is left,
        // and ParseMenuOptions reports the line.
        const size_t close = line.find('"', 1);
        size_t options = close == std::string::npos ? line.size() : close + 1;
        if (options < line.size() && line[options] == ' ')
            ++options;
        if (const uint32_t fault =
                ParseMenuOptions(*this, std::string_view(line).substr(options), item)) {
            ScriptError(fault);
            return 1;
        }
        items.push_back(std::move(item));
    }

    int choice = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        m_report.AddMenuItem(items[i].text, items[i].noOption ? 0 : 1);
        // The first line that can be chosen becomes the starting choice: with a NOOPTION title on
        // top, that is index 1.
        if (choice < 0 && !items[i].noOption)
            choice = static_cast<int>(i);
    }
    if (m_report.WaitForMenuChoice(choice) == REPLY_ESC)
        return 1;
    if (choice < 0 || choice >= static_cast<int>(items.size()))
        return 0;
    const MenuLine& chosen = items[static_cast<size_t>(choice)];
    // TYPE runs before GOTO, so a line with both sets the type first, and a TYPE that returns 1
    // prevents the jump.
    if (chosen.hasType && RunStatement("TYPE", chosen.code) == 1)
        return 1;
    if (chosen.hasGoto && ScriptGoto(chosen.label) == 1)
        return 1;
    return 0;
}

// ---- AGAIN? ------------------------------------------------------------------------------------

int CScriptInterpreter::ScriptAgain(std::string_view text) {
    m_report.AddMessageLine("");
    m_report.AddMessageLine(LoadString(IDS_AGAIN_PROMPT));
    m_state.Reply = m_report.WaitForReply(1);
    // Unlike in ScriptMessage, ESC ends here whatever NoExit says.
    if (m_state.Reply == REPLY_ESC)
        return -1;
    if (m_state.Reply == REPLY_OK || m_state.Reply == REPLY_YES) {
        // With a label, the repeat jumps there; without one the script text is rewound to its
        // start. Any reply other than OK, YES or ESC goes on to the abort test and then the next
        // statement.
        if (!text.empty())
            return GotoOperand(text);
        m_text.Rewind();
    }
    return m_report.IsAborted() ? -1 : 0;
}

// ---- The count panels --------------------------------------------------------------------------

int CScriptInterpreter::ScriptRequired(std::string_view text) {
    // The operand is tried as a mark, then as a switch, then as a number, all on the same
    // CScriptOperands. The order relies on a failed attempt leaving the operand unread for the
    // next one.
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    if (const char mark = operands.Mark("-?")) {
        if (!operands.End())
            return 1;
        if (mark == '-') {
            // Each run subtracts afresh: from 10 with 4 sockets done it leaves 6, and run again on
            // the same status it leaves 2. Unlike ? and a plain number, this form does not switch
            // the panel on.
            m_state.RequiredCount -= DoneSockets();
            m_report.SetRequiredCount(m_state.RequiredCount);
            return 0;
        }
        while (true) {
            m_report.AddMessageLine(LoadString(IDS_ENTER_REQUIRED));
            int value = 0;
            // The count changes only on an OK reply; any other reply leaves it as it was.
            if (m_report.WaitForNumber(value) == REPLY_OK) {
                m_state.RequiredCount = value;
                m_report.SetRequiredCount(value);
                m_report.ShowRequired(1);
                return 0;
            }
            // NOEXIT asks again, unless no prompt is answered any more.
            if (!m_state.NoExit || m_report.PromptsEnded())
                return -1;
        }
    }
    if (const int on = operands.OnOff(); on >= 0) {
        if (!operands.End())
            return 1;
        m_report.ShowRequired(on);
        return 0;
    }
    // What follows the number is of no concern.
    int64_t number = 0;
    if (!operands.Decimal(number)) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    // The range is tested while the value is still 64 bits wide, because the cast below would
    // alter a number such as 3000000000 instead of refusing it.
    if (number < INT_MIN || number > INT_MAX) {
        ScriptError(IDS_NUMBER_OUT_OF_RANGE);
        return 1;
    }
    m_state.RequiredCount = static_cast<int>(number);
    m_report.SetRequiredCount(m_state.RequiredCount);
    m_report.ShowRequired(1);
    return 0;
}

namespace {

// What PROGRAMMED and FAILURES do with their operand.
enum class CountOperand { Error, Plus, Zero, On, Off };

// Reduces the operand to one of five cases for both count statements, which turn Error into 1
// without a further message of their own.
CountOperand ReadCountOperand(CScriptInterpreter& run, std::string_view text, bool plusAllowed) {
    CScriptOperands operands(run, text);
    if (!operands.Open())
        return CountOperand::Error;
    // Without plusAllowed a + is not taken as a mark; it falls through to the switch test.
    if (const char mark = operands.Mark(plusAllowed ? "+0" : "0")) {
        if (!operands.End())
            return CountOperand::Error;
        return mark == '+' ? CountOperand::Plus : CountOperand::Zero;
    }
    const int on = operands.OnOff();
    if (on < 0) {
        operands.Fail(IDS_INVALID_BATCH_COMMAND);
        return CountOperand::Error;
    }
    if (!operands.End())
        return CountOperand::Error;
    return on ? CountOperand::On : CountOperand::Off;
}

} // namespace

int CScriptInterpreter::ScriptProgrammed(std::string_view text) {
    switch (ReadCountOperand(*this, text, true)) {
    case CountOperand::Error: return 1;
    case CountOperand::Plus:
        // Adds the sockets done now to the running total, so it belongs once after each
        // programming run: 8 passes and 4 sockets done give 12.
        m_state.PassCount += DoneSockets();
        m_report.SetPassCount(m_state.PassCount);
        break;
    case CountOperand::Zero:
        m_state.PassCount = 0;
        m_report.SetPassCount(0);
        m_report.ShowPasses(1);
        break;
    case CountOperand::On: m_report.ShowPasses(1); break;
    case CountOperand::Off: m_report.ShowPasses(0); break;
    }
    return 0;
}

int CScriptInterpreter::ScriptFailures(std::string_view text) {
    // Passing false means Plus cannot come back, so its case below merely shares the reset to keep
    // the switch complete.
    switch (ReadCountOperand(*this, text, false)) {
    case CountOperand::Error: return 1;
    case CountOperand::Plus:
    case CountOperand::Zero:
        m_state.FailureCount = 0;
        m_report.SetFailureCount(0);
        m_report.ShowFailures(1);
        break;
    case CountOperand::On: m_report.ShowFailures(1); break;
    case CountOperand::Off: m_report.ShowFailures(0); break;
    }
    return 0;
}

// ---- STATUS, FILENAMESTATUS --------------------------------------------------------------------

int CScriptInterpreter::ScriptStatus(std::string_view text) {
    const int on = OnOffOperand(text);
    // OnOffOperand has already dealt with the faulty operand, so only the return code is left to
    // set.
    if (on < 0)
        return 1;
    m_report.ShowSettings(on);
    return 0;
}

int CScriptInterpreter::ScriptFileNameStatus(std::string_view text) {
    const int on = OnOffOperand(text);
    if (on < 0)
        return 1;
    m_report.ShowFileName(on);
    return 0;
}
