// The statements that steer the run: labels and GOTO, IF with ELSE and ENDIF, EXIT, NOEXIT,
// NEW, WAIT, RUN and RUN_STDIO, DELETE, RENAME and SOUND.

#include "script/ScriptInterpreter.h"

#include "platform/Log.h"
#include "platform/StopRequest.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "script/JobReportDlg.h"
#include "script/ScriptMessages.h"
#include "script/ScriptOperands.h"
#include "script/ScriptProcess.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SoundName {
    const char* keyword;
    const char* sound;
};

constexpr SoundName kSounds[] = {
    {"EXCLAMATION", "SystemExclamation"},
    {"ASTERISK", "SystemAsterisk"},
    {"EXIT", "SystemExit"},
    {"HAND", "SystemHand"},
    {"QUESTION", "SystemQuestion"},
    {"START", "SystemStart"},
};

// Moves a file; an existing target makes it fail, as a move never replaces a file.
void MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        return;
    // A file system that cannot refuse the replacement itself.
    struct stat target {};
    if (::lstat(to.c_str(), &target) != 0)
        std::rename(from.c_str(), to.c_str());
}

} // namespace

// ---- Labels and GOTO ---------------------------------------------------------------------------

std::string CScriptInterpreter::LabelOf(const std::string& line) {
    const std::string word = line.substr(
        1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
    return word.substr(0, kLabelLimit);
}

int CScriptInterpreter::ScriptGoto(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    const std::string_view rest = operands.Rest();
    const size_t word = ScriptSkipWord(rest);
    if (word == 0 || word > kLabelLimit || word != rest.size()) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    const std::string name(rest);

    // Every GOTO looks at the whole script, so a label defined twice is refused wherever the
    // two definitions are. A label it cannot go to is reported at the GOTO.
    const CScriptText::Place atGoto = m_text.Where();
    m_text.Rewind();
    bool found = false;
    size_t target = 0;
    int targetLine = 0;
    std::string line;
    while (true) {
        if (ScriptReadLine(line) == 0)
            break;
        ScriptPreprocessLine(line);
        if (line.empty() || line[0] != ':' || LabelOf(line) != name)
            continue;
        if (line.find(' ') != std::string::npos) {
            ScriptError(IDS_TOO_MANY_PARAMETERS);
            return 1;
        }
        if (found) {
            m_text.Back(atGoto);
            ScriptDuplicateLabel(name);
            return 1;
        }
        found = true;
        target = m_text.ReadPointer();
        targetLine = m_text.LineNumber();
    }
    if (!found) {
        m_text.Back(atGoto);
        ScriptUndefinedLabel(name);
        return 1;
    }
    m_text.SetPosition(target, targetLine);
    return 0;
}

int CScriptInterpreter::GotoOperand(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    if (!operands.Statement("GOTO")) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    return ScriptGoto(operands.Rest());
}

// ---- IF, ELSE, ENDIF ---------------------------------------------------------------------------

int CScriptInterpreter::ScriptIf(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    const ScriptKeyword* word = operands.Keyword(ScriptKeywordSet::IfConditions);
    if (!word) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    std::string_view after = operands.Rest();
    const std::string_view name = word->keyword;
    bool holds = false;
    if (name == "OTHERREPLY")
        holds = m_state.Reply == REPLY_OK;
    else if (name == "YES")
        holds = m_state.Reply == REPLY_YES;
    else if (name == "NO")
        holds = m_state.Reply == REPLY_NO;
    else if (name == "ESC")
        holds = m_state.Reply == REPLY_ESC;
    else if (name == "MORENEEDED")
        holds = m_state.RequiredCount > 0;
    else if (after.substr(0, 3) == " = ") {
        int64_t level = 0;
        size_t digits = 0;
        if (!ScriptReadDecimal(after.substr(3), level, digits)) {
            ScriptError(IDS_TOO_FEW_PARAMETERS);
            return 1;
        }
        if (level < INT32_MIN || level > INT32_MAX) {
            ScriptError(IDS_NUMBER_OUT_OF_RANGE);
            return 1;
        }
        holds = m_state.ErrorLevel == level;
        after = after.substr(3 + digits);
    } else if (m_host.ErrorLevelAloneTestsNonZero()) {
        holds = m_state.ErrorLevel != 0;
    } else {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }

    if (!after.empty()) {
        // IF condition GOTO label: the rest is looked at only when the condition holds.
        if (!holds)
            return 0;
        return GotoOperand(after);
    }
    if (holds) {
        m_state.IfState = 1;
        return 0;
    }
    return SkipSection(true);
}

int CScriptInterpreter::SkipSection(bool elseAllowed) {
    const int gotoCode = StatementCode("GOTO");
    const int ifCode = StatementCode("IF");
    const int elseCode = StatementCode("ELSE");
    const int endIfCode = StatementCode("ENDIF");
    std::string line;
    while (true) {
        if (ScriptReadLine(line) == 0) {
            ScriptErrorBox(IDS_SCRIPT_EOF_IN_CONDITION);
            return 1;
        }
        ScriptPreprocessLine(line);
        if (line.empty())
            continue;
        size_t consumed = 0;
        const int code = line[0] == ':' ? gotoCode : ScriptLookupStatement(line, consumed);
        if (code == gotoCode || code == ifCode || (!elseAllowed && code == elseCode)) {
            ScriptError(IDS_NOT_IN_CONDITION);
            return 1;
        }
        if (code != elseCode && code != endIfCode)
            continue;
        if (!CScriptOperands(*this, std::string_view(line).substr(consumed)).End())
            return 1;
        m_state.IfState = code == elseCode ? 2 : 0;
        return 0;
    }
}

int CScriptInterpreter::ScriptElse(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    if (m_state.IfState != 1) {
        ScriptError(IDS_NO_CORRESPONDING_IF);
        return 1;
    }
    return SkipSection(false);
}

int CScriptInterpreter::ScriptEndIf(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    if (m_state.IfState == 0) {
        ScriptError(IDS_NO_CORRESPONDING_IF);
        return 1;
    }
    m_state.IfState = 0;
    return 0;
}

// ---- EXIT, NOEXIT, NEW, WAIT -------------------------------------------------------------------

int CScriptInterpreter::ScriptExit(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    return -1;
}

int CScriptInterpreter::ScriptNoExit(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    m_state.NoExit = true;
    m_report.SetNoExit(1);
    return 0;
}

int CScriptInterpreter::ScriptNew(std::string_view text) {
    if (!CScriptOperands(*this, text).End())
        return 1;
    ScriptReset();
    return 0;
}

int CScriptInterpreter::ScriptWait(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    int64_t seconds = 0;
    if (!operands.Decimal(seconds)) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    // The wait is given in tenths: a number whose tenths do not fit is refused, not wrapped.
    if (seconds < INT_MIN / 10 || seconds > INT_MAX / 10) {
        ScriptError(IDS_NUMBER_OUT_OF_RANGE);
        return 1;
    }
    CWaitCursor wait;
    // Whatever stops the run ends the wait (its Abort, a signal, the programmer lost); the run
    // stops after the statement.
    WaitPumping(static_cast<int>(seconds) * 10);
    return 0;
}

// ---- RUN, DELETE, RENAME, SOUND ----------------------------------------------------------------

int CScriptInterpreter::ScriptRun(std::string_view text, int mode) {
    m_state.ErrorLevel = 0;
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    int exitCode = 0;
    const std::string_view commandLine = operands.Rest();
    // A program named with its folder that matches several files in other cases is none of
    // them: the error names them.
    const std::vector<std::string> written = SplitCommandLine(WrittenAs(commandLine));
    std::string program;
    if (!written.empty() && written.front().find_first_of("/\\") != std::string::npos &&
        !ScriptFile(written.front(), program))
        return 1;
    // The program is found as the script names it; its arguments go as the language has
    // always passed them.
    const ProgramRun run = RunProgramAndWait(
        commandLine, mode == 1, exitCode, [] { return WaitMustEnd(); }, WrittenAs(commandLine));
    if (run == ProgramRun::NotStarted) {
        ScriptError(IDS_CANT_RUN_PROGRAM);
        return 1;
    }
    m_state.ErrorLevel = exitCode;
    if (run == ProgramRun::Ended)
        EventLog().Write(Format("Program ended by Abort (exit status %d): ", exitCode) +
                             std::string(commandLine),
                         LOG_LINE);
    return 0;
}

int CScriptInterpreter::ScriptDelete(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    std::string name;
    std::string path;
    if (!operands.Name(name) || !ScriptFile(name, path))
        return 1;
    // A file that is not there, or cannot go, is no concern of the script.
    ::unlink(path.c_str());
    return 0;
}

int CScriptInterpreter::ScriptRename(std::string_view text) {
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    std::string from;
    std::string to;
    if (operands.AtQuote()) {
        if (!operands.Quoted(from))
            return 1;
        if (operands.AtEnd()) {
            ScriptError(IDS_TOO_FEW_PARAMETERS);
            return 1;
        }
        // The character between the names opens the second.
        if (!operands.Open() || !operands.Quoted(to) || !operands.End())
            return 1;
    } else {
        // Two bare names read as one, then parted at their blank.
        std::string names;
        if (!operands.Name(names))
            return 1;
        const size_t blank = names.find(' ');
        if (blank == std::string::npos || blank + 1 >= names.size()) {
            ScriptError(IDS_TOO_FEW_PARAMETERS);
            return 1;
        }
        from = names.substr(0, blank);
        to = names.substr(blank + 1);
        if (to.find(' ') != std::string::npos) {
            ScriptError(IDS_TOO_MANY_PARAMETERS);
            return 1;
        }
    }
    std::string fromPath;
    std::string toPath;
    if (!ScriptFile(from, fromPath) || !ScriptFile(to, toPath))
        return 1;
    MoveWithoutReplacing(fromPath, toPath);
    return 0;
}

int CScriptInterpreter::ScriptSound(std::string_view text) {
    if (text.empty()) {
        MessageBeep(BeepKind::Plain);
        return 0;
    }
    CScriptOperands operands(*this, text);
    if (!operands.Open())
        return 1;
    const ScriptKeyword* word = operands.Keyword(ScriptKeywordSet::Sounds);
    if (!word) {
        ScriptError(IDS_INVALID_BATCH_COMMAND);
        return 1;
    }
    if (!operands.End())
        return 1;
    for (const SoundName& sound : kSounds)
        if (std::string_view(word->keyword) == sound.keyword)
            PlayNamedSound(sound.sound);
    return 0;
}
