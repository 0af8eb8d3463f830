// STAPL's actions, procedures and data blocks.

#include "jtag/JamChars.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamTypes.h"

namespace {

using Reader = CJamStatementReader;

// Gives a null character past the end, so the parsing below can look ahead without testing the
// length first.
char At(const std::string& text, size_t at) { return at < text.size() ? text[at] : '\0'; }

bool StartsName(const std::string& text, size_t at) {
    return at < text.size() && JamIsalpha(static_cast<unsigned char>(text[at]));
}

} // namespace

// Runs the chosen action and passes over the others. An ACTION that does not match leaves the
// phase at ACTION, and this is how JamProcessData and JamProcessProcedure later know that no
// action was found.
int CJamPlayer::JamProcessAction(const std::string& statement, bool& done, int32_t& exitCode) {
    Fix(JAM_VERSION_STAPL);
    if (!Stapl())
        return JAMC_SYNTAX_ERROR;
    if (m_context.phase == JAM_PHASE_START || m_context.phase == JAM_PHASE_NOTE)
        m_context.phase = JAM_PHASE_ACTION;
    if (m_context.phase != JAM_PHASE_ACTION)
        return JAMC_PHASE_ERROR;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    // A statement without a proper name is passed over, even when no action was chosen.
    if (!StartsName(statement, begin))
        return JAMC_SUCCESS;
    if (!m_hasAction)
        return JAMC_ACTION_NOT_FOUND;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    if (!JamEqualNoCase(statement.substr(begin, nameEnd - begin), m_action))
        return JAMC_SUCCESS;
    // Set before any call, because the search for a procedure declares the blocks it meets, and
    // those declarations are refused while the phase is still ACTION.
    m_context.phase = JAM_PHASE_PROCEDURE;
    size_t p = Reader::SkipSpace(statement, nameEnd);
    // An optional quoted description may stand between the name and the equals sign. It is skipped
    // whole, so commas or semicolons inside it do not disturb the list.
    if (At(statement, p) == '"') {
        const size_t close = statement.find('"', p + 1);
        if (close == std::string::npos)
            return JAMC_SYNTAX_ERROR;
        p = Reader::SkipSpace(statement, close + 1);
    }
    if (At(statement, p) != '=')
        return JAMC_SUCCESS;
    // The entries are cut out first: the calls read other statements meanwhile.
    const size_t semicolon = statement.find(';', p);
    if (semicolon == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    std::vector<std::string> entries;
    for (size_t from = p + 1;;) {
        const size_t comma = statement.find(',', from);
        // A comma beyond the semicolon does not belong to the list. "= A, B OPTIONAL;" gives the
        // entries "A" and "B OPTIONAL"; an empty entry is kept and refused when it is called.
        const size_t to = comma == std::string::npos || comma > semicolon ? semicolon : comma;
        entries.push_back(Reader::Trimmed(statement, from, to));
        if (to == semicolon)
            break;
        from = to + 1;
    }
    int status = JAMC_SUCCESS;
    for (const std::string& entry : entries) {
        status = JamCallActionProcedure(entry, done, exitCode);
        if (status != JAMC_SUCCESS || done)
            break;
    }
    // The end of the list ends the program with exit code 0, unless a procedure has already set
    // done along with its own exit code.
    if (status == JAMC_SUCCESS && !done) {
        done = true;
        exitCode = 0;
    }
    return status;
}

// Decides from the init list whether an entry runs. Without a qualifier it is called whatever the
// list says. With no value given, an OPTIONAL procedure is skipped and a RECOMMENDED one called; a
// value of 0 skips both and any other value calls both. Another qualifier is a syntax error.
int CJamPlayer::JamCallActionProcedure(const std::string& entry, bool& done, int32_t& exitCode) {
    if (!StartsName(entry, 0))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(entry, 0);
    const std::string name = entry.substr(0, nameEnd);
    int32_t value = 0;
    const bool given = m_symbols.JamCheckInitList(name, value);
    const std::string qualifier = Reader::Trimmed(entry, nameEnd, entry.size());
    bool call = true;
    if (JamEqualNoCase(qualifier, "OPTIONAL"))
        call = given && value != 0;
    else if (JamEqualNoCase(qualifier, "RECOMMENDED"))
        call = !(given && value == 0);
    else if (!qualifier.empty())
        return JAMC_SYNTAX_ERROR;
    return call ? JamCallProcedure(name, done, exitCode) : JAMC_SUCCESS;
}

// Reads on, declaring data blocks and procedures, until the name is one of them. A failed
// search puts the reading back where it began.
int CJamPlayer::FindBlockForward(const std::string& name, JamSymbolRecord** symbol) {
    const int32_t searchStart = m_reader.GetStatementStart();
    std::string statement, label;
    for (;;) {
        int status = m_reader.JamGetStatement(statement, label);
        if (status == JAMC_SUCCESS && m_reader.HadLabel() && !Stapl())
            status = m_symbols.JamAddSymbol(JAM_LABEL, label, 0, m_reader.GetStatementStart());
        if (status != JAMC_SUCCESS)
            break;
        const int instruction = Reader::JamGetInstruction(statement);
        if (instruction == JAM_DATA_INSTR)
            status = JamProcessData(statement);
        else if (instruction == JAM_PROCEDURE_INSTR)
            status = JamProcessProcedure(statement);
        else
            continue;
        if (status != JAMC_SUCCESS)
            break;
        // Looked up after each declaration, so the search stops at the first block that supplies
        // the name. It may be of either kind, and the callers check the type.
        if (m_symbols.JamGetSymbolRecord(name, symbol) == JAMC_SUCCESS)
            return JAMC_SUCCESS;
    }
    // Text position and statement start are put back together, so that the reader agrees with the
    // text. Whatever stopped the search, the caller sees an undefined symbol.
    m_text.JamSeek(searchStart);
    m_reader.SetStatementStart(searchStart);
    return JAMC_UNDEFINED_SYMBOL;
}

// Runs a procedure to its ENDPROC, first reading ahead for it if it is not yet declared. It does
// not check whether the caller may use the name; JamCallInScope does that for calls from within a
// procedure.
int CJamPlayer::JamCallProcedure(const std::string& name, bool& done, int32_t& exitCode) {
    // Taken before anything else, since both the search and the USES list move the reader away
    // from the calling statement.
    const int32_t returnPosition = m_reader.GetNextStatementStart();
    JamSymbolRecord* const callerBlock = m_context.currentBlock;
    const int callerPhase = m_context.phase;
    if (!StartsName(name, 0) || Reader::NameEnd(name, 0) != name.size())
        return JAMC_SYNTAX_ERROR;
    JamSymbolRecord* procedure = nullptr;
    int status = m_symbols.JamGetSymbolRecord(name, &procedure);
    if (status == JAMC_UNDEFINED_SYMBOL)
        status = FindBlockForward(name, &procedure);
    if (status != JAMC_SUCCESS)
        return status;
    if (procedure->type != JAM_PROCEDURE_BLOCK)
        return JAMC_INTERNAL_ERROR;
    // The data blocks in the USES list are initialised before this call's return record is pushed
    // and before the procedure becomes the current block.
    if (procedure->heap)
        if ((status = JamProcessUsesList(procedure->heap->text)))
            return status;
    // The top of the stack before the push marks the caller's level. An ENDPROC ends this run only
    // when the stack is back at that record, so the ENDPROC of a nested call does not end it.
    const JamStackRecord* caller = m_stack.JamPeekStackRecord();
    if ((status = m_stack.JamPushCallReturnRecord(returnPosition)))
        return status;
    if (m_text.JamSeek(procedure->position) != 0)
        return JAMC_IO_ERROR;
    m_context.currentBlock = procedure;
    m_context.phase = JAM_PHASE_PROCEDURE;
    std::string statement;
    status = RunStatements(statement, done, exitCode, [this, caller](const std::string& s) {
        return Reader::JamGetInstruction(s) == JAM_ENDPROC_INSTR &&
               m_stack.JamPeekStackRecord() == caller;
    });
    // Restored whether or not the run succeeded, so the caller goes on in its own block and phase.
    m_context.currentBlock = callerBlock;
    m_context.phase = callerPhase;
    return status;
}

// A procedure may call itself and the names in its USES list; everything else is a scope error.
// Whole names are compared without regard to case, so INITALL in the list does not allow INIT.
int CJamPlayer::JamCallInScope(const std::string& name, bool& done, int32_t& exitCode) {
    JamSymbolRecord* current = m_context.currentBlock;
    if (!current || current->type != JAM_PROCEDURE_BLOCK)
        return JAMC_SCOPE_ERROR;
    bool allowed = JamEqualNoCase(current->name, name);
    if (!allowed && current->heap) {
        const std::string& uses = current->heap->text;
        for (size_t i = 0; i < uses.size() && !allowed;) {
            const size_t end = Reader::NameEnd(uses, i);
            // No name begins here, so one separator is stepped over; without this step the scan
            // would stay at the same place.
            if (end == i) {
                ++i;
                continue;
            }
            allowed = JamEqualNoCase(uses.substr(i, end - i), name);
            i = end;
        }
    }
    return allowed ? JamCallProcedure(name, done, exitCode) : JAMC_SCOPE_ERROR;
}

// Initialises the listed blocks from left to right and stops at the first failure. For "AB, CD;"
// the comma at 2 moves p to 3, the space is skipped, and the semicolon after CD ends the list. A
// list without its semicolon is a syntax error, though blocks named before that point have been
// handled by then.
int CJamPlayer::JamProcessUsesList(const std::string& uses) {
    const bool before = m_context.processingUses;
    m_context.processingUses = true;
    int status = JAMC_SUCCESS;
    for (size_t p = 0; status == JAMC_SUCCESS;) {
        p = Reader::SkipSpace(uses, p);
        const size_t nameEnd = Reader::NameEnd(uses, p);
        const size_t after = Reader::SkipSpace(uses, nameEnd);
        const char separator = At(uses, after);
        if (nameEnd == p || (separator != ',' && separator != ';')) {
            status = JAMC_SYNTAX_ERROR;
            break;
        }
        status = JamInitDataBlock(uses.substr(p, nameEnd - p));
        if (separator == ';')
            break;
        p = after + 1;
    }
    // The former value is put back instead of false, so a list handled inside another leaves the
    // outer one's flag set.
    m_context.processingUses = before;
    return status;
}

// Makes sure a name from a USES list is declared and, if it is a data block, that its statements
// have run. The block's value records this: 0 when declared, 1 after the run, so later USES lists
// pass over it. A procedure is only located here, not called.
int CJamPlayer::JamInitDataBlock(const std::string& name) {
    JamSymbolRecord* block = nullptr;
    int status = m_symbols.JamGetSymbolRecord(name, &block);
    if (status == JAMC_UNDEFINED_SYMBOL)
        status = FindBlockForward(name, &block);
    if (status != JAMC_SUCCESS)
        return status;
    if (block->type != JAM_PROCEDURE_BLOCK && block->type != JAM_DATA_BLOCK)
        return JAMC_SYNTAX_ERROR;
    if (block->type == JAM_PROCEDURE_BLOCK || block->value != 0)
        return JAMC_SUCCESS;
    JamSymbolRecord* const callerBlock = m_context.currentBlock;
    const int callerPhase = m_context.phase;
    const JamStackRecord* caller = m_stack.JamPeekStackRecord();
    if ((status = m_stack.JamPushCallReturnRecord(m_reader.GetNextStatementStart())))
        return status;
    if (m_text.JamSeek(block->position) != 0)
        return JAMC_IO_ERROR;
    m_context.currentBlock = block;
    m_context.phase = JAM_PHASE_DATA;
    // The block gets its own done flag and exit code, so an EXIT inside it becomes an error and
    // does not end the program as a normal exit.
    bool blockDone = false;
    int32_t blockExit = 0;
    std::string statement;
    status = RunStatements(statement, blockDone, blockExit, [this, caller](const std::string& s) {
        return Reader::JamGetInstruction(s) == JAM_ENDDATA_INSTR &&
               m_stack.JamPeekStackRecord() == caller;
    });
    if (status == JAMC_SUCCESS && blockDone)
        status = JAMC_INTERNAL_ERROR; // EXIT inside a data block
    block->value = 1;
    m_context.currentBlock = callerBlock;
    m_context.phase = callerPhase;
    return status;
}

// Declares a data block without running it. The recorded position is the start of the DATA
// statement itself, so JamInitDataBlock begins its run there, in the DATA phase that is accepted
// here.
int CJamPlayer::JamProcessData(const std::string& statement) {
    Fix(JAM_VERSION_STAPL);
    if (!Stapl())
        return JAMC_SYNTAX_ERROR;
    if (m_context.phase == JAM_PHASE_ACTION)
        return JAMC_ACTION_NOT_FOUND;
    if (m_context.phase != JAM_PHASE_PROCEDURE && m_context.phase != JAM_PHASE_DATA)
        return JAMC_PHASE_ERROR;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const std::string name = statement.substr(begin, nameEnd - begin);
    // Data blocks and procedures belong to the program's top level wherever they are met.
    JamSymbolRecord* const running = m_context.currentBlock;
    m_context.currentBlock = nullptr;
    int status = m_symbols.JamAddSymbol(JAM_DATA_BLOCK, name, 0, m_reader.GetStatementStart());
    m_context.currentBlock = running;
    if (status != JAMC_SUCCESS)
        return status;
    return At(statement, Reader::SkipSpace(statement, nameEnd)) == ';' ? JAMC_SUCCESS
                                                                       : JAMC_SYNTAX_ERROR;
}

// Declares a procedure and keeps its USES list for JamCallProcedure and JamCallInScope. Unlike a
// data block, it is refused in the DATA phase.
int CJamPlayer::JamProcessProcedure(const std::string& statement) {
    Fix(JAM_VERSION_STAPL);
    if (!Stapl())
        return JAMC_SYNTAX_ERROR;
    if (m_context.phase == JAM_PHASE_ACTION)
        return JAMC_ACTION_NOT_FOUND;
    if (m_context.phase != JAM_PHASE_PROCEDURE)
        return JAMC_PHASE_ERROR;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    if (!StartsName(statement, begin))
        return JAMC_SYNTAX_ERROR;
    const size_t nameEnd = Reader::NameEnd(statement, begin);
    const std::string name = statement.substr(begin, nameEnd - begin);
    JamSymbolRecord* const running = m_context.currentBlock;
    m_context.currentBlock = nullptr;
    int status = m_symbols.JamAddSymbol(JAM_PROCEDURE_BLOCK, name, 0, m_reader.GetStatementStart());
    m_context.currentBlock = running;
    JamSymbolRecord* procedure = nullptr;
    if (status == JAMC_SUCCESS)
        status = m_symbols.JamGetSymbolRecord(name, &procedure);
    if (status != JAMC_SUCCESS)
        return status;
    const size_t p = Reader::SkipSpace(statement, nameEnd);
    if (At(statement, p) == ';')
        return JAMC_SUCCESS;
    // USES must be in capitals and followed by white space, so a longer word that begins with it
    // is a syntax error.
    const size_t usesAt = statement.compare(p, 4, "USES") == 0 &&
                                  JamIsspace(static_cast<unsigned char>(At(statement, p + 4)))
                              ? p + 4
                              : std::string::npos;
    if (usesAt == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    // The list was stored when the statement was met before; a call starts at the PROCEDURE
    // statement again, and a second record is not wanted.
    if (procedure->heap)
        return JAMC_SUCCESS;
    // The text is kept up to the end of the statement, with the semicolon that JamProcessUsesList
    // needs to find the end of the list.
    const std::string uses = statement.substr(Reader::SkipSpace(statement, usesAt));
    JamHeapRecord* record = nullptr;
    if ((status =
             m_heap.JamAddHeapRecord(procedure, static_cast<int32_t>(uses.size()) + 1, &record)))
        return status;
    record->text = uses;
    procedure->heap = record;
    return JAMC_SUCCESS;
}
