/*
 * Runs a selector program against the state of the active object and the operation. Run reads one
 * six-byte record after another and hands it to a CInterpreter, which keeps the IF nesting in a
 * small stack and writes into the caller's outputs as it goes. A faulty record shows a message
 * with its record number and the program carries on. The run ends at SEL_END, at a SEL_FAIL that
 * is in effect, or when the file can't supply a whole record.
 */
#include "devices/TransformSelector.h"

#include "platform/UiServices.h"

namespace {

// Messages of a faulty program, each followed by the line number.
constexpr uint32_t IDS_SEL_TOO_MANY_IFS = 220;
constexpr uint32_t IDS_SEL_INVALID_VALUE = 221;
constexpr uint32_t IDS_SEL_INVALID_TOKEN = 222;
constexpr uint32_t IDS_SEL_INVALID_ELSE = 223;
constexpr uint32_t IDS_SEL_INVALID_ENDIF = 224;
constexpr uint32_t IDS_SEL_INVALID_TRANSFORM = 225;
constexpr uint32_t IDS_SEL_INVALID_CONDITION = 226;
constexpr uint32_t IDS_SEL_TERMINATOR_IN_IF = 230;
constexpr uint32_t IDS_SEL_MISC_VALUE = 447;
// Stops of SEL_FAIL.
constexpr uint32_t IDS_NO_JTAG_DEVICE = 227;
constexpr uint32_t IDS_NO_JTAG_FILE = 228;
constexpr uint32_t IDS_SELECTOR_CONDITION = 229;
constexpr uint32_t IDS_FILE_INVALID = 232;

constexpr int kFormatPofTag7 = 21;
constexpr int kFormatPofTag17 = 22;
constexpr int kOperationProgram = 1;
constexpr int kOperationVerify = 2;

// Keeps the nesting state between records, so one object serves exactly one run. It holds
// references to the inputs and outputs, which must outlive it.
class CInterpreter {
public:
    CInterpreter(const SelectorInputs& in, SelectorOutputs& out) : m_in(in), m_out(out) {}

    // Next goes on with the following record, Done ends the program normally and Stop refuses the
    // operation.
    enum class Step { Next, Done, Stop };
    Step Execute(uint16_t opcode, uint32_t operand, long line);

private:
    // What Open saves of the enclosing level and SEL_ENDIF restores: which part that level was in,
    // and whether records there were in effect.
    struct Level {
        int branch;
        bool outerInEffect;
    };

    // Looking one level up is enough, because outerInEffect was itself worked out from all the
    // levels outside it.
    bool InEffect() const {
        return m_depth == 0 || (m_active && m_levels[m_depth - 1].outerInEffect);
    }
    void Open(uint16_t opcode, uint32_t operand, long line);
    // The condition of a test that needs the object window; false when there is none.
    bool Evaluate(uint16_t opcode, uint32_t operand, bool& value, long line) const;
    // Bits count from the lowest bit of byte 0: index 13 is byte 1, bit 5. A bit past the window,
    // or without data, reads as 0.
    bool Bit(uint32_t index) const {
        size_t byte = index / 8;
        return byte < m_in.dataLen && m_in.data && (m_in.data[byte] >> (index % 8) & 1) != 0;
    }
    void SetMisc(uint32_t operand, long line);
    Step Fail(uint32_t condition);

    const SelectorInputs& m_in;
    SelectorOutputs& m_out;
    int m_depth = 0;
    // True while the current part of the innermost IF is the one chosen by its condition; it says
    // nothing about the levels outside.
    bool m_active = true;
    // 0 outside an IF, 1 in the part before SEL_ELSE, 2 after it. It is 0 exactly when m_depth is
    // 0, which the ELSE and ENDIF checks rely on.
    int m_branch = 0;
    Level m_levels[CTransformSelector::kMaxDepth]{};
};

bool CInterpreter::Evaluate(uint16_t opcode, uint32_t operand, bool& value, long line) const {
    // These tests need no object window and so are answered before the check for one.
    switch (opcode) {
    case SEL_IF_HG: value = m_in.hgValue == operand; return true;
    case SEL_IF_SIZE:
    case SEL_IF_SIZE_ALT: value = m_in.size == operand; return true;
    case SEL_IF_PROG_VERIFY:
        value =
            m_in.reportOperation == kOperationProgram || m_in.reportOperation == kOperationVerify;
        return true;
    default: break;
    }
    if (!m_in.hasObject) {
        ErrorBoxNumber(IDS_SEL_INVALID_TOKEN, line);
        return false;
    }
    if (opcode == SEL_IF_BIT)
        value = Bit(operand);
    else
        value = (operand == 1 && m_in.exactFormat == kFormatPofTag7) ||
                (operand == 2 && m_in.exactFormat == kFormatPofTag17);
    return true;
}

void CInterpreter::Open(uint16_t opcode, uint32_t operand, long line) {
    // The check comes before anything is stored, since m_levels has room for just four levels.
    if (m_depth == CTransformSelector::kMaxDepth) {
        ErrorBoxNumber(IDS_SEL_TOO_MANY_IFS, line);
        return;
    }
    // Taken before m_depth goes up: afterwards InEffect would speak of the new level.
    bool outer = InEffect();
    // The object tests are evaluated only where they could matter.
    bool lazy = opcode == SEL_IF_BIT || opcode == SEL_IF_FORMAT;
    // The start value stands only for an object test inside a skipped part, where outer is false
    // and keeps the whole level out of effect whichever way value points.
    bool value = m_active;
    // Without an object window there is nothing to test: the condition does not hold, so a
    // read with no file open takes the branch for other files.
    if ((!lazy || outer) && !Evaluate(opcode, operand, value, line))
        value = false;
    m_levels[m_depth] = {m_branch, outer};
    ++m_depth;
    m_branch = 1;
    m_active = value;
}

// Splits the operand into a slot and its value: 0x00020005 puts 5 into misc[2]. With a negative
// operand, -1 has quotient 0 and remainder -1, so misc[0] becomes 0xFFFF, while -0x10000 gives
// index 0xFFFF and is refused.
void CInterpreter::SetMisc(uint32_t operand, long line) {
    // The operand is signed: the quotient rounds toward zero and the remainder keeps the
    // operand's sign. The index is the quotient's low 16 bits taken unsigned, so a negative
    // quotient is an index far above 4 and never one below the first misc value.
    auto signedOperand = static_cast<int32_t>(operand);
    auto index = static_cast<uint16_t>(signedOperand / 0x10000);
    auto value = static_cast<uint16_t>(signedOperand % 0x10000);
    if (index >= CTransformSelector::kMiscCount) {
        ErrorBoxNumber(IDS_SEL_MISC_VALUE, line);
        return;
    }
    m_out.misc[index] = value;
}

CInterpreter::Step CInterpreter::Fail(uint32_t condition) {
    switch (condition) {
    case 1: ErrorBox(IDS_NO_JTAG_DEVICE); break;
    case 2: ErrorBox(IDS_NO_JTAG_FILE); break;
    case 3: ErrorBox(IDS_FILE_INVALID); break;
    default: ErrorBoxNumber(IDS_SELECTOR_CONDITION, static_cast<int32_t>(condition)); break;
    }
    return Step::Stop;
}

CInterpreter::Step CInterpreter::Execute(uint16_t opcode, uint32_t operand, long line) {
    switch (opcode) {
    case SEL_NOP: break;
    case SEL_IF_HG:
    case SEL_IF_BIT:
    case SEL_IF_FORMAT:
    case SEL_IF_SIZE:
    case SEL_IF_SIZE_ALT:
    case SEL_IF_PROG_VERIFY: Open(opcode, operand, line); break;
    case SEL_ELSE:
        if (operand != 0)
            ErrorBoxNumber(IDS_SEL_INVALID_VALUE, line);
        // Only the first ELSE of a level flips the condition; a second one finds m_branch at 2 and
        // leaves the state alone.
        if (m_branch == 1) {
            m_branch = 2;
            m_active = !m_active;
        } else {
            ErrorBoxNumber(IDS_SEL_INVALID_ELSE, line);
        }
        break;
    case SEL_ENDIF:
        if (operand != 0)
            ErrorBoxNumber(IDS_SEL_INVALID_VALUE, line);
        if (m_branch != 0) {
            --m_depth;
            m_branch = m_levels[m_depth].branch;
            // The outer part counts as chosen again just if it was in effect. Within a skipped
            // outer IF this gives false, so the outer ELSE can still flip it to true.
            m_active = m_levels[m_depth].outerInEffect;
        } else {
            ErrorBoxNumber(IDS_SEL_INVALID_ENDIF, line);
        }
        break;
    case SEL_SET_TRANSFORM:
        // The range is checked in skipped parts too, so a bad number is reported whichever branch
        // is taken. The comparison is signed: 0x10000 is refused.
        if (static_cast<int32_t>(operand) > 0xFFFF)
            ErrorBoxNumber(IDS_SEL_INVALID_TRANSFORM, line);
        else if (InEffect())
            m_out.transform = static_cast<uint16_t>(operand);
        break;
    case SEL_FAIL:
        if (static_cast<int32_t>(operand) > 0xFFFF)
            ErrorBoxNumber(IDS_SEL_INVALID_CONDITION, line);
        else if (InEffect())
            return Fail(operand);
        break;
    case SEL_SET_MISC:
        if (InEffect())
            SetMisc(operand, line);
        break;
    case SEL_SET_PARAM_A:
        if (InEffect())
            m_out.paramA = operand;
        break;
    case SEL_SET_PARAM_B:
        if (InEffect())
            m_out.paramB = operand;
        break;
    case SEL_END:
        if (m_depth > 0)
            ErrorBoxNumber(IDS_SEL_TERMINATOR_IN_IF, line);
        if (operand != 0)
            ErrorBoxNumber(IDS_SEL_INVALID_VALUE, line);
        // The end counts even inside an open or skipped IF, and after the messages above the
        // result is still Done.
        return Step::Done;
    default: ErrorBoxNumber(IDS_SEL_INVALID_TOKEN, line); break;
    }
    return Step::Next;
}

} // namespace

int CTransformSelector::Run(CXformRecord& record, const SelectorInputs& in, SelectorOutputs& out) {
    CInterpreter interpreter(in, out);
    // line counts records, not bytes, from 1; it is the number shown in the messages.
    for (long line = 1;; ++line) {
        uint16_t opcode = record.ReadWord();
        uint32_t operand = record.ReadDword();
        // One check after both reads is enough: a record cut short in either field is never
        // executed.
        if (record.Failed()) {
            // The program ran off the end of its file without SEL_END.
            ErrorBoxNumber(IDS_SEL_INVALID_TOKEN, line);
            return 0;
        }
        switch (interpreter.Execute(opcode, operand, line)) {
        case CInterpreter::Step::Next: break;
        case CInterpreter::Step::Done: return 1;
        case CInterpreter::Step::Stop: return 0;
        }
    }
}
