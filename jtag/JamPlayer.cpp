/*
 * Runs a program by clearing the state of the previous run and then reading, checking for an abort
 * and dispatching one statement after another. The handlers steer the loop through two flags: done
 * ends it, and reexecute makes it run the text an IF left behind instead of reading on. Jumps only
 * move the position in the text, which the next read picks up. After the loop the TAP is released
 * and the symbols, stack and heap are emptied, whether the run succeeded or not.
 */
#include "jtag/JamPlayer.h"

#include "jtag/JamChars.h"
#include "jtag/JamTypes.h"

// The callback holds this, so array data can use the player's evaluator only while the player
// stays at its address; the class cannot be copied.
CJamPlayer::CJamPlayer(IJamHost& host)
    : m_host(host), m_tap(host),
      m_arrays(m_reader, m_context, [this](const std::string& text, int32_t& value, int& type) {
          return m_expression.JamEvaluateExpression(text, &value, &type);
      }) {}

int CJamPlayer::JamExecute(const char* program, int32_t size, const char* action,
                           const char* const* initList, int reset, int32_t* errorLine,
                           int32_t* exitCode, int* formatVersion) {
    m_text.JamSetProgramBuffer(program, size);
    m_reader.SetStatementStart(0);
    m_reader.SetNextStatementStart(0);
    // The context is overwritten in place because the symbol table and the array reader were
    // constructed with this very object.
    m_context = JamRunContext();
    m_context.initList = initList;
    m_hasAction = action != nullptr;
    m_action = action ? action : "";
    m_vectorSignals = 0;
    JamFreeLiteralBuffers();
    m_symbols.JamInitSymbolTable();
    m_stack.JamInitStack();
    m_tap.JamInitJtag();
    m_heap.JamFreeHeap();

    bool done = false;
    int32_t code = 0;
    std::string statement;
    int status = m_text.JamSeek(0) == 0 ? JAMC_SUCCESS : JAMC_IO_ERROR;
    if (status == JAMC_SUCCESS)
        status = RunStatements(statement, done, code, nullptr);
    // The start of the last statement read gives the line, so a statement spanning several lines
    // is reported by its first.
    if (status != JAMC_SUCCESS && errorLine)
        *errorLine = m_reader.JamGetLineOfPosition(m_reader.GetStatementStart());

    JamFreeLiteralBuffers();
    // Leaving the TAP reset and idle clocks the link once more: a failure there is the run's.
    const int resetStatus = m_tap.JamFreeJtagPadding(reset);
    // A failure of the final reset is reported only after a good run, so it never hides the error
    // that ended the program.
    if (status == JAMC_SUCCESS && resetStatus != JAMC_SUCCESS) {
        status = resetStatus;
        if (errorLine)
            *errorLine = m_reader.JamGetLineOfPosition(m_reader.GetStatementStart());
    }
    m_heap.JamFreeHeap();
    m_stack.JamInitStack();
    m_symbols.JamFreeSymbolTable();
    // exitCode is untouched after a failure, so the caller must look at the status first; the
    // dialect below is stored either way.
    if (status == JAMC_SUCCESS && done && exitCode)
        *exitCode = code;
    if (formatVersion)
        *formatVersion = m_context.formatVersion;
    return status;
}

// One statement loop: the run's, a procedure's or a data block's. It ends when the done flag
// is set, at the first failure, or when the statement just executed finished the block.
int CJamPlayer::RunStatements(std::string& statement, bool& done, int32_t& exitCode,
                              const std::function<bool(const std::string&)>& finished) {
    bool reexecute = false;
    int status = JAMC_SUCCESS;
    while (!done && status == JAMC_SUCCESS) {
        std::string label;
        // After a true IF the statement already holds the text behind THEN, so nothing is read and
        // no label is declared on this turn.
        if (reexecute) {
            reexecute = false;
        } else {
            status = m_reader.JamGetStatement(statement, label);
            // The label is declared before its statement runs, so that a later GOTO can jump back
            // to it without searching.
            if (status == JAMC_SUCCESS && m_reader.HadLabel())
                status = m_symbols.JamAddSymbol(JAM_LABEL, label, 0, m_reader.GetStatementStart());
        }
        // A program may loop for ever: the operator's Abort is looked for before every
        // statement, and the error line is then the statement that did not run.
        if (status == JAMC_SUCCESS)
            status = m_host.JamCheckAbort();
        if (status == JAMC_SUCCESS)
            status = JamExecuteStatement(statement, done, reexecute, exitCode);
        // The block's end is judged only after the statement has run, and not while the rest of an
        // IF is still waiting to run.
        if (status == JAMC_SUCCESS && !reexecute && finished && finished(statement))
            break;
    }
    return status;
}

// An operand made from a literal points into these buffers, so it must not be used after they are
// cleared.
void CJamPlayer::JamFreeLiteralBuffers() {
    for (auto& literal : m_literals)
        literal.clear();
}

// The first statement that belongs to one dialect decides; later calls change nothing, so handlers
// that must refuse the other dialect ask Stapl() after this.
void CJamPlayer::Fix(int version) {
    if (m_context.formatVersion == JAM_VERSION_UNKNOWN)
        m_context.formatVersion = version;
}

// Phases bind STAPL programs only; a JAM program, or one whose dialect is still open, passes.
int CJamPlayer::NeedPhase(int phase) const {
    return Stapl() && m_context.phase != phase ? JAMC_PHASE_ERROR : JAMC_SUCCESS;
}

int CJamPlayer::Evaluate(const std::string& text, int32_t& value, int& type) {
    return m_expression.JamEvaluateExpression(text, &value, &type);
}

int CJamPlayer::EvaluateInteger(const std::string& text, int32_t& value) {
    int type = 0;
    if (int status = Evaluate(text, value, type))
        return status;
    // An expression that can be read either way passes here and in EvaluateBoolean. The value is
    // already stored when the type is refused, so callers must test the status first.
    return type == JAM_INTEGER_EXPR || type == JAM_INT_OR_BOOL_EXPR ? JAMC_SUCCESS
                                                                    : JAMC_TYPE_MISMATCH;
}

int CJamPlayer::EvaluateBoolean(const std::string& text, int32_t& value) {
    int type = 0;
    if (int status = Evaluate(text, value, type))
        return status;
    // Any nonzero result becomes 1, so what is stored in a variable or a bit is 0 or 1.
    value = value ? 1 : 0;
    return type == JAM_BOOLEAN_EXPR || type == JAM_INT_OR_BOOL_EXPR ? JAMC_SUCCESS
                                                                    : JAMC_TYPE_MISMATCH;
}

// Searching from the back keeps a semicolon inside the operand from cutting it short; one that
// lies before from does not count.
size_t CJamPlayer::LastSemicolon(const std::string& statement, size_t from) {
    const size_t semicolon = statement.rfind(';');
    return semicolon != std::string::npos && semicolon >= from ? semicolon : std::string::npos;
}

// Counts nesting from the bracket at open: for "a[b[1]]" and open 1 the depth goes 1, 2, 1, 0 and
// the answer is 6, where a plain search would stop at 5.
size_t CJamPlayer::MatchingBracket(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

int CJamPlayer::JamExecuteStatement(std::string& statement, bool& done, bool& reexecute,
                                    int32_t& exitCode) {
    const int instruction = CJamStatementReader::JamGetInstruction(statement);
    int status = JAMC_SUCCESS;
    switch (instruction) {
    case JAM_ACTION_INSTR: status = JamProcessAction(statement, done, exitCode); break;
    case JAM_BOOLEAN_INSTR: status = JamProcessDeclaration(statement, true); break;
    case JAM_INTEGER_INSTR: status = JamProcessDeclaration(statement, false); break;
    case JAM_CALL_INSTR: status = JamProcessCallOrGoto(statement, true, done, exitCode); break;
    case JAM_GOTO_INSTR: status = JamProcessCallOrGoto(statement, false, done, exitCode); break;
    // The CRC statement is for the separate check of the text; a run that reaches it fails.
    case JAM_CRC_INSTR: status = JAMC_PHASE_ERROR; break;
    case JAM_DATA_INSTR: status = JamProcessData(statement); break;
    case JAM_PROCEDURE_INSTR: status = JamProcessProcedure(statement); break;
    case JAM_DRSCAN_INSTR: status = JamProcessScan(statement, false); break;
    case JAM_IRSCAN_INSTR: status = JamProcessScan(statement, true); break;
    case JAM_DRSTOP_INSTR: status = JamProcessStop(statement, false); break;
    case JAM_IRSTOP_INSTR: status = JamProcessStop(statement, true); break;
    case JAM_ENDDATA_INSTR:
    case JAM_ENDPROC_INSTR:
    case JAM_RETURN_INSTR: status = JamProcessReturn(statement, instruction); break;
    case JAM_EXIT_INSTR: status = JamProcessExit(statement, done, exitCode); break;
    case JAM_EXPORT_INSTR: status = JamProcessExport(statement); break;
    case JAM_FOR_INSTR: status = JamProcessFor(statement); break;
    case JAM_NEXT_INSTR: status = JamProcessNext(statement); break;
    case JAM_FREQUENCY_INSTR: status = JamProcessFrequency(statement); break;
    case JAM_IF_INSTR: status = JamProcessIf(statement, reexecute); break;
    case JAM_LET_INSTR: status = JamProcessAssignment(statement, true); break;
    case JAM_NOTE_INSTR:
        // The first NOTE moves the program from the start phase to the note phase; once a later
        // phase has begun, STAPL refuses a NOTE and JAM still accepts it.
        if (m_context.phase == JAM_PHASE_START)
            m_context.phase = JAM_PHASE_NOTE;
        status = NeedPhase(JAM_PHASE_NOTE);
        break;
    case JAM_PADDING_INSTR: status = JamProcessPadding(statement); break;
    case JAM_POP_INSTR: status = JamProcessPop(statement); break;
    case JAM_PUSH_INSTR: status = JamProcessPush(statement); break;
    case JAM_POSTDR_INSTR:
    case JAM_POSTIR_INSTR:
    case JAM_PREDR_INSTR:
    case JAM_PREIR_INSTR: status = JamProcessPrePost(statement, instruction); break;
    case JAM_PRINT_INSTR: status = JamProcessPrint(statement); break;
    case JAM_REM_INSTR: break;
    case JAM_STATE_INSTR: status = JamProcessState(statement); break;
    case JAM_TRST_INSTR:
        Fix(JAM_VERSION_STAPL);
        status = JamProcessWait(statement);
        break;
    case JAM_WAIT_INSTR: status = JamProcessWait(statement); break;
    case JAM_VECTOR_INSTR: status = JamProcessVector(statement); break;
    case JAM_VMAP_INSTR: status = JamProcessVmap(statement); break;
    default:
        // In STAPL a statement without a known instruction may be an assignment, provided it
        // begins with the name of a variable or array. In JAM it is an error.
        status = Stapl() && JamProcessImplicitLet(statement)
                     ? JamProcessAssignment(statement, false)
                     : JAMC_SYNTAX_ERROR;
        break;
    }
    // Literal bits last for one statement, failed or not. Statements run from within a CALL clear
    // them as well, so a handler must not keep literal operands across a call.
    JamFreeLiteralBuffers();
    return status;
}
