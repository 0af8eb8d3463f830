// The player's JTAG statements: scans with capture and compare, stop states, padding, state
// moves, waits, and the frequency and vector statements.

#include "jtag/JamChars.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamTypes.h"

namespace {

using Reader = CJamStatementReader;

// Reading past the end gives a NUL, which matches none of the delimiters tested below, so a
// truncated statement ends in a syntax error instead of an out-of-range read.
char At(const std::string& text, size_t at) { return at < text.size() ? text[at] : '\0'; }

// The word at a position followed by white space; the position after it, or npos.
size_t AfterWord(const std::string& text, size_t at, const char* word) {
    const size_t length = std::char_traits<char>::length(word);
    // The white space test keeps a longer word that merely begins with the keyword from matching.
    // The position must not lie beyond the end of the text, because std::string::compare throws in
    // that case.
    if (text.compare(at, length, word) != 0 ||
        !JamIsspace(static_cast<unsigned char>(At(text, at + length))))
        return std::string::npos;
    return at + length;
}

} // namespace

// ---- DRSCAN, IRSCAN ----

int CJamPlayer::JamProcessScan(const std::string& statement, bool ir) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    size_t start = 0, end = 0, separator = 0;
    // The argument search reports failure as non-zero and is tested first, so the separator is
    // used as an index only once it has been found. The length must be followed by a comma, since
    // the data operand is mandatory.
    if (Reader::JamFindArgument(statement, Reader::JamSkipInstructionName(statement), start, end,
                                separator) ||
        statement[separator] != ',')
        return JAMC_SYNTAX_ERROR;
    int32_t length = 0;
    if (int status = EvaluateInteger(statement.substr(start, end - start), length))
        return status;
    if (Reader::JamFindArgument(statement, separator + 1, start, end, separator))
        return JAMC_SYNTAX_ERROR;
    Operand data;
    // The last argument numbers the operands of one statement: 0 for the scan data, 1 for the
    // capture target or the expected bits, 2 for the compare mask. A new operand needs a number
    // not already used in the same statement.
    if (int status = JamEvaluateBoolArrayExpression(statement.substr(start, end - start), data, 0))
        return status;
    if (!data.bits)
        return JAMC_INTERNAL_ERROR;
    // The scan reads its bits from the operand alone: one shorter than the scan is refused.
    if (data.Length() < length)
        return JAMC_BOUNDS_ERROR;
    // A semicolon here means nobody wants the bits that come back, so the plain scan is enough.
    // After any other separator the remaining text must be a CAPTURE or COMPARE clause.
    if (statement[separator] == ';')
        return ir ? m_tap.JamDoIrscan(length, data.bits, data.start)
                  : m_tap.JamDoDrscan(length, data.bits, data.start);
    return ScanCapture(ir, length, data, statement.substr(separator + 1));
}

// Handles what follows the data of a scan. CAPTURE lets the TAP write directly into the target
// array, while COMPARE shifts into a scratch buffer owned by Compare. In both cases the clause is
// parsed and checked first, so a malformed one is refused before any bit is shifted.
int CJamPlayer::ScanCapture(bool ir, int32_t length, const Operand& data, const std::string& text) {
    const size_t at = Reader::SkipSpace(text, 0);
    // Hides the choice between instruction and data register from both clauses. It holds
    // references to the arguments of this call, so it must not outlive it.
    const auto swap = [&](uint32_t* capture, int32_t captureStart) {
        return ir ? m_tap.JamSwapIr(length, data.bits, data.start, capture, captureStart)
                  : m_tap.JamSwapDr(length, data.bits, data.start, capture, captureStart);
    };
    if (size_t after = AfterWord(text, at, "CAPTURE"); after != std::string::npos) {
        const size_t semicolon = text.find(';', after);
        if (semicolon == std::string::npos)
            return JAMC_SYNTAX_ERROR;
        Operand capture;
        if (int status =
                JamEvaluateBoolArrayExpression(text.substr(after, semicolon - after), capture, 1))
            return status;
        // A literal has bits but no symbol behind it, so there would be nowhere to store the
        // result.
        if (!capture.symbol)
            return JAMC_SYNTAX_ERROR;
        // The target range must match the scan exactly, unlike the outgoing data, which may be
        // longer than the scan.
        if (capture.Length() != length)
            return JAMC_BOUNDS_ERROR;
        if (!capture.symbol->heap)
            return JAMC_INTERNAL_ERROR;
        return swap(capture.symbol->heap->data.data(), capture.start);
    }
    // The expected bits take operand number 1 and the mask 2, as the scan data still occupies 0.
    // The scratch buffer is filled from bit 0.
    if (size_t after = AfterWord(text, at, "COMPARE"); after != std::string::npos)
        return Compare(text.substr(after), length, 1,
                       [&](uint32_t* scratch) { return swap(scratch, 0); });
    return JAMC_SYNTAX_ERROR;
}

// COMPARE expected, mask, result: the captured bits against the expected ones under the mask.
int CJamPlayer::Compare(const std::string& text, int32_t length, int expectedSlot,
                        const std::function<int(uint32_t*)>& capture) {
    // Shared by the scans and VECTOR, which differ only in the callback that fetches the bits.
    // Both operands and the result variable are resolved before the callback runs, so an error in
    // the text causes no hardware activity.
    size_t start = 0, end = 0, separator = 0;
    Operand operands[2];
    size_t from = 0;
    for (int k = 0; k < 2; ++k) {
        if (Reader::JamFindArgument(text, from, start, end, separator) || text[separator] != ',')
            return JAMC_SYNTAX_ERROR;
        Operand& operand = operands[k];
        if (int status = JamEvaluateBoolArrayExpression(text.substr(start, end - start), operand,
                                                        expectedSlot + k))
            return status;
        if (!operand.bits)
            return JAMC_INTERNAL_ERROR;
        // A literal longer than the scan is cut to it.
        if (!operand.symbol && operand.start == 0 && operand.Length() > length)
            operand.end = length - 1;
        // Checked after the cut above. With a scan of 8 bits, a 12-bit literal gets end 7 and
        // passes, whereas a shorter literal, or an array range of any other length, is refused.
        if (operand.Length() != length)
            return JAMC_BOUNDS_ERROR;
        from = separator + 1;
    }
    if (Reader::JamFindArgument(text, from, start, end, separator) || text[separator] != ';')
        return JAMC_SYNTAX_ERROR;
    JamSymbolRecord* result = nullptr;
    // The third argument is looked up as a symbol and not evaluated as an expression, because its
    // record receives the outcome.
    if (int status = m_symbols.JamGetSymbolRecord(text.substr(start, end - start), &result))
        return status;
    if (result->type != JAM_BOOLEAN_SYMBOL)
        return JAMC_TYPE_MISMATCH;
    // Rounds up and leaves spare room: 40 bits need two words and get 40 / 32 + 2 = 3. The heap is
    // asked about these bytes first, although the buffer itself is an ordinary vector.
    const size_t words = static_cast<size_t>(length) / 32 + 2;
    if (!m_heap.CanTake(words * 4))
        return JAMC_OUT_OF_MEMORY;
    std::vector<uint32_t> scratch(words, 0);
    if (int status = capture(scratch.data()))
        return status;
    const Operand& expected = operands[0];
    const Operand& mask = operands[1];
    // Stays 1 until a bit under the mask differs, and the loop then stops. A captured 1 against an
    // expected 0 counts as equal where the mask bit is 0, since both sides become 0; a mask of all
    // zeros therefore always gives 1.
    int32_t same = 1;
    for (int32_t i = 0; i < length && same; ++i) {
        const int m = JamGetBit(mask.bits, mask.start + i);
        same = (JamGetBit(scratch.data(), i) & m) ==
               (JamGetBit(expected.bits, expected.start + i) & m);
    }
    // A mismatch is not an error of the statement: it is reported only through the variable, as 0,
    // and the player goes on. If the capture failed, the variable keeps its former value.
    result->value = same;
    return JAMC_SUCCESS;
}

// ---- DRSTOP, IRSTOP, PADDING, PREDR and kin ----

int CJamPlayer::JamProcessStop(const std::string& statement, bool ir) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const size_t semicolon = statement.find(';', begin);
    if (semicolon == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    // An unknown state name comes back as a negative number, so it has to be caught before the
    // value is handed to the TAP.
    const int state =
        CJamTap::JamGetJtagStateFromName(Reader::Trimmed(statement, begin, semicolon));
    if (state < 0)
        return JAMC_SYNTAX_ERROR;
    return ir ? m_tap.JamSetIrstopState(state) : m_tap.JamSetDrstopState(state);
}

int CJamPlayer::JamProcessPadding(const std::string& statement) {
    // The statement belongs to one dialect only, so the version is settled before Stapl() is
    // asked. JamProcessFrequency does the same for the other dialect.
    Fix(JAM_VERSION_JAM);
    if (Stapl())
        return JAMC_SYNTAX_ERROR;
    // The order in the statement is DR preamble, DR postamble, IR preamble, IR postamble. PADDING
    // 1, 2, 3, 4; thus sets a DR postamble of 2 and an IR preamble of 3.
    int32_t values[4] = {};
    size_t from = Reader::JamSkipInstructionName(statement);
    for (int k = 0; k < 4; ++k) {
        size_t start = 0, end = 0, separator = 0;
        // The first three values must end in a comma and the fourth in a semicolon, which rejects
        // both too few and too many values.
        if (Reader::JamFindArgument(statement, from, start, end, separator) ||
            statement[separator] != (k < 3 ? ',' : ';'))
            return JAMC_SYNTAX_ERROR;
        if (int status = EvaluateInteger(statement.substr(start, end - start), values[k]))
            return status;
        if (values[k] < 0 || values[k] > kJamMaxPadding)
            return JAMC_SYNTAX_ERROR;
        from = separator + 1;
    }
    // Nothing is set until all four values have been read and range-checked. The null pointer says
    // that only a count is given, without a bit pattern. If one setter fails, the later ones are
    // skipped but the earlier ones stay in force.
    int status = m_tap.JamSetDrPreamble(values[0], 0, nullptr);
    if (status == JAMC_SUCCESS)
        status = m_tap.JamSetDrPostamble(values[1], 0, nullptr);
    if (status == JAMC_SUCCESS)
        status = m_tap.JamSetIrPreamble(values[2], 0, nullptr);
    if (status == JAMC_SUCCESS)
        status = m_tap.JamSetIrPostamble(values[3], 0, nullptr);
    return status;
}

int CJamPlayer::JamProcessPrePost(const std::string& statement, int instruction) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    size_t start = 0, end = 0, separator = 0;
    if (Reader::JamFindArgument(statement, Reader::JamSkipInstructionName(statement), start, end,
                                separator))
        return JAMC_SYNTAX_ERROR;
    int32_t length = 0;
    if (int status = EvaluateInteger(statement.substr(start, end - start), length))
        return status;
    if (length < 0 || length > kJamMaxPadding)
        return JAMC_SYNTAX_ERROR;
    Operand data;
    if (statement[separator] == ',') {
        // The pattern is everything up to the last semicolon, taken as one expression. A comma
        // with nothing after it is a syntax error.
        const size_t semicolon = LastSemicolon(statement, separator);
        const std::string text = semicolon == std::string::npos
                                     ? std::string()
                                     : Reader::Trimmed(statement, separator + 1, semicolon);
        if (text.empty())
            return JAMC_SYNTAX_ERROR;
        if (int status = JamEvaluateBoolArrayExpression(text, data, 0))
            return status;
        if (!data.bits)
            return JAMC_INTERNAL_ERROR;
        // The pattern may be longer than the count but not shorter: with start 0 and a count of 8,
        // the end must be at least 7.
        if (data.end < data.start + length - 1)
            return JAMC_BOUNDS_ERROR;
    }
    // The default branch takes every other instruction code as the IR preamble, so the caller must
    // pass only codes of this family.
    switch (instruction) {
    case JAM_POSTDR_INSTR: return m_tap.JamSetDrPostamble(length, data.start, data.bits);
    case JAM_POSTIR_INSTR: return m_tap.JamSetIrPostamble(length, data.start, data.bits);
    case JAM_PREDR_INSTR: return m_tap.JamSetDrPreamble(length, data.start, data.bits);
    default: return m_tap.JamSetIrPreamble(length, data.start, data.bits);
    }
}

// ---- STATE, WAIT, TRST, FREQUENCY ----

int CJamPlayer::JamProcessState(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    size_t p = Reader::JamSkipInstructionName(statement);
    // Each state is entered as soon as its name is read. An error further along the list therefore
    // leaves the TAP in the last state reached. Commas and white space both separate names, and
    // the semicolon is the only successful way out.
    for (;;) {
        p = Reader::SkipSpace(statement, p);
        const char c = At(statement, p);
        if (c == ';')
            return JAMC_SUCCESS;
        if (c == ',') {
            ++p;
            continue;
        }
        const size_t nameEnd = Reader::NameEnd(statement, p);
        const char after = At(statement, nameEnd);
        // An empty name means a character that cannot begin one; without this test the loop would
        // never advance. A name cut off by the end of the text is refused too, as the NUL from At
        // is no accepted delimiter.
        if (nameEnd == p ||
            !(JamIsspace(static_cast<unsigned char>(after)) || after == ',' || after == ';'))
            return JAMC_SYNTAX_ERROR;
        const int state = CJamTap::JamGetJtagStateFromName(statement.substr(p, nameEnd - p));
        if (state < 0)
            return JAMC_SYNTAX_ERROR;
        if (int status = m_tap.JamGotoJtagState(state))
            return status;
        p = nameEnd;
    }
}

int CJamPlayer::JamProcessWait(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    // A state named before the first wait is where the waiting takes place, and one named after it
    // is where the TAP goes at the end. In WAIT IRPAUSE, 5 CYCLES, 100 USEC, DRPAUSE; both waits
    // are spent in IRPAUSE, followed by a move to DRPAUSE.
    int waitState = IDLE, endState = IDLE;
    bool item = false, waitGiven = false, endGiven = false;
    size_t from = Reader::JamSkipInstructionName(statement);
    for (;;) {
        size_t start = 0, end = 0, separator = 0;
        if (Reader::JamFindArgument(statement, from, start, end, separator))
            return JAMC_SYNTAX_ERROR;
        const std::string argument = statement.substr(start, end - start);
        const int state = CJamTap::JamGetJtagStateFromName(argument);
        if (state >= 0) {
            // The flag set by the first completed wait selects the slot, and each slot may be
            // filled once. Two states in a row before the wait are therefore a syntax error.
            bool& given = item ? endGiven : waitGiven;
            if (given)
                return JAMC_SYNTAX_ERROR;
            given = true;
            (item ? endState : waitState) = state;
        } else {
            // Searches backwards for the last white space, so the unit is split off and the
            // expression before it may itself contain spaces. For "100 USEC" the index stops at 4,
            // giving the word "USEC" and the expression "100".
            size_t space = argument.size();
            while (space > 0 && !JamIsspace(static_cast<unsigned char>(argument[space - 1])))
                --space;
            if (space > 0) {
                const std::string word = argument.substr(space);
                const bool cycles = word == "CYCLES";
                if (!cycles && word != "USEC")
                    return JAMC_SYNTAX_ERROR;
                int32_t value = 0;
                if (int status = EvaluateInteger(argument.substr(0, space - 1), value))
                    return status;
                // The wait is carried out while the statement is still being parsed, so an error
                // in a later argument shows up only after this time has passed.
                const int status = cycles ? m_tap.JamDoWaitCycles(value, waitState)
                                          : m_tap.JamDoWaitMicroseconds(value, waitState);
                if (status != JAMC_SUCCESS)
                    return status;
                item = true;
            }
        }
        if (statement[separator] == ';')
            break;
        from = separator + 1;
    }
    // A statement that names only states is refused: at least one wait is required.
    if (!item)
        return JAMC_SYNTAX_ERROR;
    return endState != IDLE ? m_tap.JamGotoJtagState(endState) : JAMC_SUCCESS;
}

int CJamPlayer::JamProcessFrequency(const std::string& statement) {
    Fix(JAM_VERSION_STAPL);
    if (!Stapl())
        return JAMC_SYNTAX_ERROR;
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    const size_t begin = Reader::JamSkipInstructionName(statement);
    const size_t semicolon = statement.find(';', begin);
    if (semicolon == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    const std::string text = Reader::Trimmed(statement, begin, semicolon);
    // Without an argument, -1 goes to the host in place of a frequency. A host that returns
    // anything but 0 turns into a bounds error.
    int32_t value = -1;
    int type = 0;
    if (!text.empty())
        if (int status = Evaluate(text, value, type))
            return status;
    return m_host.JamSetFrequency(value) == 0 ? JAMC_SUCCESS : JAMC_BOUNDS_ERROR;
}

// ---- VMAP, VECTOR ----

int CJamPlayer::JamProcessVmap(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    std::vector<std::string> names;
    size_t p = Reader::JamSkipInstructionName(statement);
    for (;;) {
        p = Reader::SkipSpace(statement, p);
        if (At(statement, p) != '"')
            return JAMC_SYNTAX_ERROR;
        const size_t close = statement.find('"', p + 1);
        // Empty names are refused, and the count is tested before the name is added, so 256 names
        // are accepted and the next one fails.
        if (close == std::string::npos || close == p + 1 || names.size() >= 256)
            return JAMC_SYNTAX_ERROR;
        names.push_back(statement.substr(p + 1, close - p - 1));
        p = Reader::SkipSpace(statement, close + 1);
        if (At(statement, p) == ';')
            break;
        if (At(statement, p) != ',')
            return JAMC_SYNTAX_ERROR;
        ++p;
    }
    // In STAPL the host gets the list back to front: "A", "B", "C" arrives as C, B, A, so index 0
    // is the last name written.
    if (Stapl())
        std::reverse(names.begin(), names.end());
    const int count = static_cast<int>(names.size());
    // The host has to map every name. With a partial mapping the stored count is cleared, so
    // signals of an earlier VMAP do not remain in use.
    if (m_host.JamVectorMap(names) != count) {
        m_vectorSignals = 0;
        return JAMC_VECTOR_MAP_FAILED;
    }
    m_vectorSignals = count;
    return JAMC_SUCCESS;
}

int CJamPlayer::JamProcessVector(const std::string& statement) {
    if (int status = NeedPhase(JAM_PHASE_PROCEDURE))
        return status;
    size_t start = 0, end = 0, separator = 0;
    Operand direction, data;
    if (Reader::JamFindArgument(statement, Reader::JamSkipInstructionName(statement), start, end,
                                separator) ||
        statement[separator] != ',')
        return JAMC_SYNTAX_ERROR;
    if (int status =
            JamEvaluateBoolArrayExpression(statement.substr(start, end - start), direction, 0))
        return status;
    if (Reader::JamFindArgument(statement, separator + 1, start, end, separator))
        return JAMC_SYNTAX_ERROR;
    if (int status = JamEvaluateBoolArrayExpression(statement.substr(start, end - start), data, 1))
        return status;
    if (!direction.bits || !data.bits)
        return JAMC_INTERNAL_ERROR;
    // VECTOR carries no length of its own; the number of signals comes from the last VMAP.
    const int count = m_vectorSignals;
    // The host must answer with exactly the expected number of signals. A null capture pointer is
    // passed when the statement has no clause for the returned bits.
    const auto io = [&](uint32_t* capture) {
        return m_host.JamVectorIo(count, direction.bits, data.bits, capture) == count
                   ? JAMC_SUCCESS
                   : JAMC_INTERNAL_ERROR;
    };
    if (statement[separator] == ';')
        return io(nullptr);
    const std::string rest = statement.substr(separator + 1);
    const size_t at = Reader::SkipSpace(rest, 0);
    if (size_t after = AfterWord(rest, at, "CAPTURE"); after != std::string::npos) {
        const size_t semicolon = rest.find(';', after);
        if (semicolon == std::string::npos)
            return JAMC_SYNTAX_ERROR;
        Operand capture;
        if (int status =
                JamEvaluateBoolArrayExpression(rest.substr(after, semicolon - after), capture, 2))
            return status;
        if (!capture.symbol)
            return JAMC_SYNTAX_ERROR;
        if (capture.Length() != count)
            return JAMC_BOUNDS_ERROR;
        if (!capture.symbol->heap)
            return JAMC_INTERNAL_ERROR;
        // The callback takes no bit offset, so the signals are collected from bit 0 here and then
        // copied to the target range, which may start anywhere in its array. If the exchange
        // fails, the target array is left untouched. For 40 signals this makes 40 / 32 + 1 = 2
        // words.
        std::vector<uint32_t> bits(static_cast<size_t>(count) / 32 + 1, 0);
        if (int status = io(bits.data()))
            return status;
        return JamCopyArrayBits(bits.data(), 0, count - 1, capture.symbol->heap->data.data(),
                                capture.start, capture.end);
    }
    // Direction and data already hold operand numbers 0 and 1, so the expected bits start at 2 and
    // the mask gets 3.
    if (size_t after = AfterWord(rest, at, "COMPARE"); after != std::string::npos)
        return Compare(rest.substr(after), count, 2, io);
    return JAMC_SYNTAX_ERROR;
}
