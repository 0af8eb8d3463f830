// The player's declarations, assignments, flow statements, value stack and output.

#include "jtag/JamChars.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamTypes.h"

namespace {

using Reader = CJamStatementReader;

// The cast keeps bytes above 127 from reaching the classifier as negative numbers.
bool StartsName(const std::string& text, size_t at) {
    return at < text.size() && JamIsalpha(static_cast<unsigned char>(text[at]));
}

// Any position past the end, npos included, reads as a null character, so the handlers can test
// for an expected character without checking the length first.
char At(const std::string& text, size_t at) { return at < text.size() ? text[at] : '\0'; }

bool IsIntegerArray(int type) {
    return type == JAM_INTEGER_ARRAY_WRITABLE || type == JAM_INTEGER_ARRAY_INITIALIZED;
}
bool IsBooleanArray(int type) {
    return type == JAM_BOOLEAN_ARRAY_WRITABLE || type == JAM_BOOLEAN_ARRAY_INITIALIZED;
}

} // namespace

// ---- BOOLEAN and INTEGER ----

int CJamPlayer::JamProcessDeclaration(const std::string& statement, bool boolean) {
    // A BOOLEAN statement settles an open dialect as JAM, while INTEGER leaves it open.
    if (boolean)
        Fix(JAM_VERSION_JAM);
    // STAPL allows variables only inside a procedure or a data block.
    if (Stapl() && m_context.phase != JAM_PHASE_PROCEDURE && m_context.phase != JAM_PHASE_DATA)
        return JAMC_PHASE_ERROR;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const std::string name = statement.substr(begin, nameEnd - begin);
    const size_t next = Reader::SkipSpace(statement, nameEnd);
    if (At(statement, next) == '[')
        return DeclareArray(statement, name, next, boolean);
    // A variable declared without an initial value starts at 0.
    int32_t value = 0;
    if (At(statement, next) == '=') {
        size_t start = 0, end = 0, separator = 0;
        // The argument must run up to the semicolon, so a second value behind a comma, as in
        // "INTEGER A = 1, 2;", is refused.
        if (Reader::JamFindArgument(statement, next + 1, start, end, separator) ||
            statement[separator] != ';')
            return JAMC_SYNTAX_ERROR;
        const std::string text = statement.substr(start, end - start);
        const int status = boolean ? EvaluateBoolean(text, value) : EvaluateInteger(text, value);
        if (status != JAMC_SUCCESS)
            return status;
    } else if (At(statement, next) != ';') {
        return JAMC_SYNTAX_ERROR;
    }
    return m_symbols.JamAddSymbol(boolean ? JAM_BOOLEAN_SYMBOL : JAM_INTEGER_SYMBOL, name, value,
                                  m_reader.GetStatementStart());
}

// The size is evaluated before the name is declared, so a bad size leaves no symbol behind. The
// symbol is then fetched back from the table, because the storage hangs on its record.
int CJamPlayer::DeclareArray(const std::string& statement, const std::string& name, size_t open,
                             bool boolean) {
    const size_t close = statement.find(']', open);
    if (close == std::string::npos || Reader::Trimmed(statement, open + 1, close).empty())
        return JAMC_SYNTAX_ERROR;
    int32_t size = 0;
    if (int status = EvaluateInteger(statement.substr(open + 1, close - open - 1), size))
        return status;
    const int type = boolean ? JAM_BOOLEAN_ARRAY_WRITABLE : JAM_INTEGER_ARRAY_WRITABLE;
    if (int status = m_symbols.JamAddSymbol(type, name, 0, m_reader.GetStatementStart()))
        return status;
    JamSymbolRecord* symbol = nullptr;
    if (int status = m_symbols.JamGetSymbolRecord(name, &symbol))
        return status;
    // Storage is attached once. If the statement runs again, as in a loop, a Boolean array keeps
    // its present contents and an integer array is refused.
    if (symbol->heap)
        return boolean ? JAMC_SUCCESS : JAMC_SYNTAX_ERROR;
    if (symbol->type != type)
        return JAMC_SUCCESS;
    const size_t after = Reader::SkipSpace(statement, close + 1);
    const char c = At(statement, after);
    if (c != '=' && c != ';')
        return JAMC_SUCCESS; // declared without storage
    JamHeapRecord* record = nullptr;
    if (int status = m_heap.JamAddHeapRecord(symbol, size, &record))
        return status;
    // The record belongs to the heap and the symbol only points to it, so the heap must outlive
    // every use of the symbol's storage.
    symbol->heap = record;
    if (c == ';')
        return JAMC_SUCCESS;
    if (!boolean)
        return m_arrays.JamReadIntegerArrayData(*record, statement, after + 1);
    // From here on the array counts as constant: AssignElement and AssignSlice answer
    // JAMC_ASSIGN_TO_CONST and POP refuses it as a target.
    symbol->type = JAM_BOOLEAN_ARRAY_INITIALIZED;
    return m_arrays.JamReadBooleanArrayData(*record, statement, after + 1);
}

// ---- GOTO, CALL and the returns ----

int CJamPlayer::JamProcessCallOrGoto(const std::string& statement, bool call, bool& done,
                                     int32_t& exitCode) {
    // Either statement settles an open dialect as JAM. In a program already fixed as STAPL, GOTO
    // still jumps to labels, while CALL runs a procedure.
    Fix(JAM_VERSION_JAM);
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    if (At(statement, Reader::SkipSpace(statement, nameEnd)) != ';')
        return JAMC_SYNTAX_ERROR;
    const std::string name = statement.substr(begin, nameEnd - begin);
    if (name.size() > static_cast<size_t>(kJamMaxName))
        return JAMC_ILLEGAL_SYMBOL;
    if (call && Stapl())
        return JamCallInScope(name, done, exitCode);

    // Taken before the label search, which reads further statements and so moves the reader's next
    // start away from the one behind this CALL.
    const int32_t returnPosition = m_reader.GetNextStatementStart();
    int32_t target = 0;
    JamSymbolRecord* symbol = nullptr;
    int status = m_symbols.JamGetSymbolRecord(name, &symbol);
    if (status == JAMC_SUCCESS) {
        // A name of another kind is no jump target: refused, never passed over.
        if (symbol->type != JAM_LABEL)
            return JAMC_UNDEFINED_SYMBOL;
        // A label already passed, or met during an earlier search, is known by position and needs
        // no reading.
        target = symbol->position;
    } else if (status == JAMC_UNDEFINED_SYMBOL) {
        if ((status = FindLabelForward(name, target)))
            return status;
    } else {
        return status;
    }
    // The return record is pushed only once the target is known, so a CALL to an unknown label
    // leaves the stack as it was.
    if (call)
        if ((status = m_stack.JamPushCallReturnRecord(returnPosition)))
            return status;
    // Only the position moves; the statement loop reads the labelled statement next and runs it.
    return m_text.JamSeek(target) == 0 ? JAMC_SUCCESS : JAMC_IO_ERROR;
}

// Reads on until a statement with the label; the labels passed are declared. A failed search
// puts the reading back where it began.
int CJamPlayer::FindLabelForward(const std::string& name, int32_t& target) {
    // The start of the jump statement itself, not of the one behind it, so that a failure can be
    // reported on the jump's line.
    const int32_t searchStart = m_reader.GetStatementStart();
    std::string statement, label;
    for (;;) {
        int status = m_reader.JamGetStatement(statement, label);
        if (status == JAMC_SUCCESS && m_reader.HadLabel())
            status = m_symbols.JamAddSymbol(JAM_LABEL, label, 0, m_reader.GetStatementStart());
        // In STAPL a jump cannot leave its procedure: the search stops at ENDPROC, unless the
        // ENDPROC itself carries the wanted label.
        const bool endOfProcedure =
            Stapl() && Reader::JamGetInstruction(statement) == JAM_ENDPROC_INSTR;
        // Every failure ends the search the same way, be it the end of the text, an unreadable
        // statement or a label the table refuses; the caller sees an undefined symbol.
        if (status != JAMC_SUCCESS || (endOfProcedure && !(m_reader.HadLabel() && label == name)))
            break;
        if (m_reader.HadLabel() && label == name) {
            target = m_reader.GetStatementStart();
            return JAMC_SUCCESS;
        }
    }
    m_text.JamSeek(searchStart);
    // JamExecute takes the error line from this start; without putting it back, the error would be
    // shown where the search gave up.
    m_reader.SetStatementStart(searchStart);
    return JAMC_UNDEFINED_SYMBOL;
}

int CJamPlayer::JamProcessReturn(const std::string& statement, int instruction) {
    // RETURN belongs to JAM, so a STAPL program may not use it; ENDPROC and ENDDATA settle an open
    // dialect as STAPL.
    if (instruction == JAM_RETURN_INSTR) {
        Fix(JAM_VERSION_JAM);
        if (Stapl())
            return JAMC_SYNTAX_ERROR;
    } else {
        Fix(JAM_VERSION_STAPL);
    }
    if (At(statement, Reader::JamSkipInstructionName(statement)) != ';')
        return JAMC_SYNTAX_ERROR;
    // The return record must be on top. A FOR loop still open or a pushed value not popped inside
    // the subroutine lies above it and makes the return fail.
    const JamStackRecord* top = m_stack.JamPeekStackRecord();
    if (!top || top->kind != JAM_STACK_CALL_RETURN)
        return JAMC_RETURN_UNEXPECTED;
    // Copied first, because top points to the record that is popped next.
    const int32_t position = top->returnPosition;
    m_stack.JamPopStackRecord();
    return m_text.JamSeek(position) == 0 ? JAMC_SUCCESS : JAMC_IO_ERROR;
}

// ---- IF, FOR, NEXT, EXIT ----

int CJamPlayer::JamProcessIf(std::string& statement, bool& reexecute) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const int then = Reader::JamFindKeyword(statement, "THEN", begin);
    // THEN right behind IF means there is no condition.
    if (then < 0 || static_cast<size_t>(then) == begin)
        return JAMC_SYNTAX_ERROR;
    int32_t condition = 0;
    if (int status =
            EvaluateBoolean(statement.substr(begin, static_cast<size_t>(then) - begin), condition))
        return status;
    if (condition) {
        // Cuts everything through the four letters of THEN and the blanks behind it: "IF A THEN
        // GOTO L;" becomes "GOTO L;", which the loop runs next. The rest may be another IF. When
        // the condition is false the text stays and the loop simply reads on.
        statement.erase(0, Reader::SkipSpace(statement, static_cast<size_t>(then) + 4));
        reexecute = true;
    }
    return JAMC_SUCCESS;
}

int CJamPlayer::JamProcessFor(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const size_t equals = Reader::SkipSpace(statement, nameEnd);
    if (At(statement, equals) != '=')
        return JAMC_SYNTAX_ERROR;
    const int to = Reader::JamFindKeyword(statement, "TO", equals + 1);
    const size_t semicolon = statement.find(';', equals);
    if (to < 0 || semicolon == std::string::npos ||
        Reader::Trimmed(statement, equals + 1, static_cast<size_t>(to)).empty())
        return JAMC_SYNTAX_ERROR;
    // Skips the two letters of TO.
    const size_t afterTo = static_cast<size_t>(to) + 2;
    int32_t start = 0, stop = 0, step = 1;
    if (int status =
            EvaluateInteger(Reader::Trimmed(statement, equals + 1, static_cast<size_t>(to)), start))
        return status;
    const int stepAt = Reader::JamFindKeyword(statement, "STEP", afterTo);
    size_t stopEnd = semicolon;
    // A STEP that directly follows TO is not taken as the keyword but stays in the text of the
    // stop value.
    if (stepAt >= 0 && !Reader::Trimmed(statement, afterTo, static_cast<size_t>(stepAt)).empty()) {
        stopEnd = static_cast<size_t>(stepAt);
        const std::string stepText =
            Reader::Trimmed(statement, static_cast<size_t>(stepAt) + 4, semicolon);
        if (stepText.empty())
            return JAMC_SYNTAX_ERROR;
        if (int status = EvaluateInteger(stepText, step))
            return status;
        // NEXT tests the end only for a positive or a negative step, so a loop with step 0 would
        // never finish.
        if (step == 0)
            return JAMC_SYNTAX_ERROR;
    }
    const std::string stopText = Reader::Trimmed(statement, afterTo, stopEnd);
    if (stopText.empty())
        return JAMC_SYNTAX_ERROR;
    if (int status = EvaluateInteger(stopText, stop))
        return status;
    const std::string name = statement.substr(begin, nameEnd - begin);
    if (int status = m_symbols.JamSetSymbolValue(JAM_INTEGER_SYMBOL, name, start))
        return status;
    JamSymbolRecord* variable = nullptr;
    // The status needs no check, since setting the value just succeeded for the same name.
    m_symbols.JamGetSymbolRecord(name, &variable);
    // The loop position is the statement behind FOR, and nothing is compared here. The body
    // therefore runs at least once: "FOR I = 5 TO 1" runs it with 5, and NEXT then ends the loop.
    return m_stack.JamPushForNextRecord(variable, m_reader.GetNextStatementStart(), stop, step);
}

int CJamPlayer::JamProcessNext(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    if (At(statement, Reader::SkipSpace(statement, nameEnd)) != ';')
        return JAMC_SYNTAX_ERROR;
    JamSymbolRecord* variable = nullptr;
    if (int status =
            m_symbols.JamGetSymbolRecord(statement.substr(begin, nameEnd - begin), &variable))
        return status;
    if (variable->type != JAM_INTEGER_SYMBOL)
        return JAMC_TYPE_MISMATCH;
    JamStackRecord* top = m_stack.JamPeekStackRecord();
    // NEXT must name the variable of the innermost open loop; records are compared by address. A
    // value pushed inside the loop and not yet popped also hides the loop's record.
    if (!top || top->kind != JAM_STACK_FOR_NEXT || top->iterator != variable)
        return JAMC_NEXT_UNEXPECTED;
    // The test comes before the step, so the last pass may lie beyond the stop value. From 1 TO 10
    // STEP 4 the body sees 1, 5, 9 and 13: at 9 the stop is not reached, at 13 it is. The variable
    // keeps 13 afterwards.
    if ((top->step > 0 && variable->value >= top->stopValue) ||
        (top->step < 0 && variable->value <= top->stopValue))
        return m_stack.JamPopStackRecord();
    // A loop that would step past the integer range ends in an overflow, never wraps round.
    const int64_t next = int64_t{variable->value} + top->step;
    if (next > INT32_MAX || next < INT32_MIN)
        return JAMC_INTEGER_OVERFLOW;
    variable->value = static_cast<int32_t>(next);
    // The record stays on the stack for the next NEXT; only the end of the loop pops it.
    return m_text.JamSeek(top->loopPosition) == 0 ? JAMC_SUCCESS : JAMC_IO_ERROR;
}

int CJamPlayer::JamProcessExit(const std::string& statement, bool& done, int32_t& exitCode) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const size_t semicolon = LastSemicolon(statement, begin);
    if (semicolon == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    const std::string text = Reader::Trimmed(statement, begin, semicolon);
    if (text.empty())
        return JAMC_SYNTAX_ERROR;
    int32_t value = 0;
    if (int status = EvaluateInteger(text, value))
        return status;
    // The accepted range is symmetric, so -32768 is refused as well as 32768.
    if (value < -32767 || value > 32767)
        return JAMC_INTEGER_OVERFLOW;
    // Both outputs are set only after every check has passed; done then stops the statement loop
    // before it reads on.
    done = true;
    exitCode = value;
    return JAMC_SUCCESS;
}

// ---- EXPORT, PRINT ----

int CJamPlayer::JamProcessExport(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t open = Reader::JamSkipInstructionName(statement);
    if (At(statement, open) != '"')
        return JAMC_SYNTAX_ERROR;
    const size_t close = statement.find('"', open + 1);
    if (close == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    const size_t comma = Reader::SkipSpace(statement, close + 1);
    const size_t semicolon = statement.find(';', comma);
    if (At(statement, comma) != ',' || semicolon == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    int32_t value = 0;
    int type = 0;
    // The type is not looked at, so a Boolean expression is exported as its number.
    if (int status = Evaluate(statement.substr(comma + 1, semicolon - comma - 1), value, type))
        return status;
    // The key is passed without its quotes.
    m_host.JamExportInteger(statement.substr(open + 1, close - open - 1), value);
    return JAMC_SUCCESS;
}

int CJamPlayer::JamProcessPrint(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    std::string output;
    size_t p = Reader::JamSkipInstructionName(statement);
    // An item that is not quoted runs to the next comma or semicolon, or to the end of the
    // statement when there is neither.
    const auto itemEnd = [&statement](size_t from) {
        const size_t end = statement.find_first_of(",;", from);
        return end == std::string::npos ? statement.size() : end;
    };
    // PRINT with nothing behind it sends an empty line.
    if (At(statement, p) != ';') {
        for (;;) {
            p = Reader::SkipSpace(statement, p);
            if (At(statement, p) == '"') {
                // A quoted item ends at its own closing quote, so commas and semicolons inside it
                // are printed.
                const size_t close = statement.find('"', p + 1);
                if (close == std::string::npos)
                    return JAMC_SYNTAX_ERROR;
                output += statement.substr(p + 1, close - p - 1);
                p = close + 1;
            } else if (statement.compare(p, 4, "CHR$") == 0 &&
                       At(statement, Reader::SkipSpace(statement, p + 4)) == '(') {
                const size_t end = itemEnd(p);
                int32_t value = 0;
                int type = 0;
                // Only the four letters of CHR$ are skipped; the parentheses stay and are
                // evaluated as part of the expression.
                if (int status = Evaluate(statement.substr(p + 4, end - p - 4), value, type))
                    return status;
                // Codes outside 0 to 127 become 127: CHR$(65) adds an A, CHR$(200) the character
                // 127.
                output.push_back(static_cast<char>(value < 0 || value > 127 ? 127 : value));
                p = end;
            } else {
                const size_t end = itemEnd(p);
                int32_t value = 0;
                int type = 0;
                if (int status = Evaluate(statement.substr(p, end - p), value, type))
                    return status;
                // Integer and Boolean results alike are printed as decimal numbers.
                output += std::to_string(value);
                p = end;
            }
            p = Reader::SkipSpace(statement, p);
            // Only a semicolon ends the list, and anything but a comma between two items is an
            // error.
            if (At(statement, p) == ';')
                break;
            if (At(statement, p) != ',')
                return JAMC_SYNTAX_ERROR;
            ++p;
        }
    }
    // A longer line is cut without an error. The host gets the text only here, so a PRINT that
    // fails on a late item shows nothing.
    if (output.size() > static_cast<size_t>(kJamMaxStatement))
        output.resize(static_cast<size_t>(kJamMaxStatement));
    m_host.JamMessage(output);
    return JAMC_SUCCESS;
}

// ---- PUSH, POP ----

int CJamPlayer::JamProcessPush(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const size_t semicolon = LastSemicolon(statement, begin);
    if (semicolon == std::string::npos || Reader::Trimmed(statement, begin, semicolon).empty())
        return JAMC_SYNTAX_ERROR;
    int32_t value = 0;
    int type = 0;
    if (int status = Evaluate(Reader::Trimmed(statement, begin, semicolon), value, type))
        return status;
    // The stack keeps the number without its type; POP later judges by the value whether it fits a
    // Boolean target.
    return m_stack.JamPushPushPopRecord(value);
}

int CJamPlayer::JamProcessPop(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    // The target is judged only once a value was popped.
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const size_t next = Reader::SkipSpace(statement, nameEnd);
    JamSymbolRecord* symbol = nullptr;
    // An unknown name is only noted here, because an empty stack has to be reported before a bad
    // target.
    const bool known = m_symbols.JamGetSymbolRecord(statement.substr(begin, nameEnd - begin),
                                                    &symbol) == JAMC_SUCCESS;
    bool valid = false, element = false;
    int32_t index = 0;
    if (At(statement, next) == ';') {
        valid = known && (symbol->type == JAM_INTEGER_SYMBOL || symbol->type == JAM_BOOLEAN_SYMBOL);
    } else if (At(statement, next) == '[') {
        const size_t close = MatchingBracket(statement, next);
        element = true;
        // The order matters: symbol is valid only when the name is known, and the index text
        // exists only when the bracket was closed. Initialized arrays are left out, so popping
        // into one is a type mismatch.
        valid =
            known && close != std::string::npos &&
            At(statement, Reader::SkipSpace(statement, close + 1)) == ';' &&
            (symbol->type == JAM_INTEGER_ARRAY_WRITABLE ||
             symbol->type == JAM_BOOLEAN_ARRAY_WRITABLE) &&
            EvaluateInteger(statement.substr(next + 1, close - next - 1), index) == JAMC_SUCCESS;
    }
    const JamStackRecord* top = m_stack.JamPeekStackRecord();
    if (!top || top->kind != JAM_STACK_PUSH_POP)
        return JAMC_POP_UNEXPECTED;
    // Copied before the pop, which removes the record top points to. The value is gone even when
    // the target turns out to be wrong.
    const int32_t value = top->pushValue;
    m_stack.JamPopStackRecord();
    if (!valid)
        return JAMC_TYPE_MISMATCH;
    // Since the type was not kept, a Boolean target takes just 0 and 1; a pushed 2 is refused,
    // while an integer target takes any value.
    const bool booleanValue = value == 0 || value == 1;
    const bool booleanTarget =
        symbol->type == JAM_BOOLEAN_SYMBOL || symbol->type == JAM_BOOLEAN_ARRAY_WRITABLE;
    if (booleanTarget && !booleanValue)
        return JAMC_TYPE_MISMATCH;
    if (!element) {
        symbol->value = value;
        return JAMC_SUCCESS;
    }
    // An array may have been declared without storage, so the pointer is tested before the
    // dimension is read.
    if (!symbol->heap)
        return JAMC_INTERNAL_ERROR;
    if (index < 0 || index >= symbol->heap->dimension)
        return JAMC_BOUNDS_ERROR;
    if (booleanTarget)
        JamSetBit(symbol->heap->data.data(), index, value);
    else
        symbol->heap->data[static_cast<size_t>(index)] = static_cast<uint32_t>(value);
    return JAMC_SUCCESS;
}

// ---- assignment ----

bool CJamPlayer::JamProcessImplicitLet(const std::string& statement) {
    // Answers whether the statement opens with a known variable or array; the dispatcher then
    // treats it as an assignment. It changes nothing itself.
    const size_t nameEnd = Reader::NameEnd(statement, 0);
    if (nameEnd == 0 || nameEnd >= static_cast<size_t>(kJamMaxName))
        return false;
    JamSymbolRecord* symbol = nullptr;
    if (m_symbols.JamGetSymbolRecord(statement.substr(0, nameEnd), &symbol) != JAMC_SUCCESS)
        return false;
    // Relies on the order of the symbol types: every kind numbered between these two counts as
    // assignable, so a new kind placed among them would too.
    return symbol->type >= JAM_INTEGER_SYMBOL && symbol->type <= JAM_BOOLEAN_ARRAY_INITIALIZED;
}

int CJamPlayer::JamProcessAssignment(const std::string& statement, bool let) {
    // LET is the JAM form and the bare assignment the STAPL form; each is refused in the other
    // dialect.
    if (let) {
        Fix(JAM_VERSION_JAM);
        if (Stapl())
            return JAMC_SYNTAX_ERROR;
    } else if (!Stapl()) {
        return JAMC_SYNTAX_ERROR;
    }
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = let ? Reader::JamSkipInstructionName(statement) : 0;
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const std::string name = statement.substr(begin, nameEnd - begin);
    size_t next = Reader::SkipSpace(statement, nameEnd);
    std::string index;
    bool indexed = false;
    if (At(statement, next) == '[') {
        // Brackets are matched by depth, so an index may itself use an array element, as in
        // A[B[1]].
        const size_t close = MatchingBracket(statement, next);
        if (close == std::string::npos)
            return JAMC_SYNTAX_ERROR;
        index = statement.substr(next + 1, close - next - 1);
        indexed = true;
        next = Reader::SkipSpace(statement, close + 1);
    }
    const size_t semicolon = LastSemicolon(statement, next);
    if (At(statement, next) != '=' || semicolon == std::string::npos ||
        Reader::Trimmed(statement, next + 1, semicolon).empty())
        return JAMC_SYNTAX_ERROR;
    const std::string value = Reader::Trimmed(statement, next + 1, semicolon);
    JamSymbolRecord* symbol = nullptr;
    if (int status = m_symbols.JamGetSymbolRecord(name, &symbol))
        return status;
    if (indexed) {
        // A range with ".." or empty brackets addresses several elements; everything else is a
        // single index.
        const bool slice = index.find("..") != std::string::npos ||
                           Reader::Trimmed(index, 0, index.size()).empty();
        return slice ? AssignSlice(symbol, index, value) : AssignElement(symbol, index, value);
    }
    int32_t result = 0;
    if (symbol->type == JAM_INTEGER_SYMBOL) {
        if (int status = EvaluateInteger(value, result))
            return status;
    } else if (symbol->type == JAM_BOOLEAN_SYMBOL) {
        if (int status = EvaluateBoolean(value, result))
            return status;
    } else {
        // A whole array cannot be assigned by its bare name; it needs brackets.
        return JAMC_TYPE_MISMATCH;
    }
    // Stored after the evaluation has succeeded, so "A = A + 1" reads the old value and a failed
    // expression leaves the variable alone.
    symbol->value = result;
    return JAMC_SUCCESS;
}

int CJamPlayer::AssignElement(JamSymbolRecord* symbol, const std::string& index,
                              const std::string& value) {
    const int type = symbol->type;
    // Constant arrays are refused before the index is evaluated, whatever it says.
    if (type == JAM_INTEGER_ARRAY_INITIALIZED || type == JAM_BOOLEAN_ARRAY_INITIALIZED)
        return JAMC_ASSIGN_TO_CONST;
    if (!IsIntegerArray(type) && !IsBooleanArray(type))
        return JAMC_TYPE_MISMATCH;
    if (!symbol->heap)
        return JAMC_INTERNAL_ERROR;
    int32_t i = 0, result = 0;
    if (int status = EvaluateInteger(index, i))
        return status;
    // The index is checked before the value is evaluated, so an index outside the array is the
    // error reported even when the value is faulty too.
    if (i < 0 || i >= symbol->heap->dimension)
        return JAMC_BOUNDS_ERROR;
    const bool boolean = IsBooleanArray(type);
    if (int status = boolean ? EvaluateBoolean(value, result) : EvaluateInteger(value, result))
        return status;
    // A Boolean array keeps its elements as single bits and needs JamSetBit; an integer array has
    // one word for each element.
    if (boolean)
        JamSetBit(symbol->heap->data.data(), i, result);
    else
        symbol->heap->data[static_cast<size_t>(i)] = static_cast<uint32_t>(result);
    return JAMC_SUCCESS;
}

int CJamPlayer::AssignSlice(JamSymbolRecord* symbol, const std::string& range,
                            const std::string& value) {
    // Ranges exist for Boolean arrays only.
    if (IsIntegerArray(symbol->type))
        return JAMC_SYNTAX_ERROR;
    if (symbol->type == JAM_BOOLEAN_ARRAY_INITIALIZED)
        return JAMC_ASSIGN_TO_CONST;
    if (symbol->type != JAM_BOOLEAN_ARRAY_WRITABLE)
        return JAMC_TYPE_MISMATCH;
    int32_t start = 0, end = 0;
    if (int status = JamParseSlice(symbol, range, start, end))
        return status;
    if (!symbol->heap)
        return JAMC_INTERNAL_ERROR;
    const int32_t dimension = symbol->heap->dimension;
    // Both ends are tested on their own because nothing here requires start to be the smaller;
    // either one outside the array would let the copy write beyond its storage.
    if (start < 0 || end < 0 || start >= dimension || end >= dimension)
        return JAMC_BOUNDS_ERROR;
    Operand source;
    // The source is a view, either of an array's bits or of a literal kept in buffer 0, so it has
    // to be copied before this statement ends and the buffers are cleared.
    if (int status = JamEvaluateBoolArrayExpression(value, source, 0))
        return status;
    return JamCopyArrayBits(source.bits, source.start, source.end, symbol->heap->data.data(), start,
                            end);
}
