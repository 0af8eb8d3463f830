/*
 * Evaluates the text of one expression in a single left-to-right pass, computing values while the
 * grammar is matched instead of building a tree. JamYyScan cuts out the next token, JamYyLex
 * resolves it to a keyword, a value or an array through the symbol table, and the Parse methods
 * match it and pass operands to Unary, Binary and Function. One token of lookahead lives in
 * m_token and m_tokenValue, so whatever is needed from it must be copied before the next JamYyLex.
 * Type and arithmetic errors are recorded while parsing goes on; a syntax error ends it.
 */
#include "jtag/JamExpression.h"

#include "jtag/JamChars.h"
#include "jtag/JamSymbols.h"
#include "jtag/JamTap.h"
#include "jtag/JamTypes.h"

#include <climits>

namespace {

// Named tokens start at 257, above every character code, so a single character such as '+' or '('
// can be its own token. 0 is free to mean the end because the scanner skips NUL with the other
// control characters.
enum Token : int {
    TOKEN_END = 0,
    TOKEN_AND = 257,
    TOKEN_OR = 258,
    TOKEN_EQUAL = 259,
    TOKEN_NOT_EQUAL = 260,
    TOKEN_GREATER = 261,
    TOKEN_LESS = 262,
    TOKEN_GREATER_EQUAL = 263,
    TOKEN_LESS_EQUAL = 264,
    TOKEN_LEFT_SHIFT = 265,
    TOKEN_RIGHT_SHIFT = 266,
    TOKEN_DOT_DOT = 267,
    TOKEN_ABS = 268,
    TOKEN_INT = 269,
    TOKEN_LOG2 = 270,
    TOKEN_SQRT = 271,
    TOKEN_CEIL = 272,
    TOKEN_FLOOR = 273,
    TOKEN_NUMBER = 274,
    TOKEN_NAME = 275,
    TOKEN_ARRAY = 276,
};

struct Keyword {
    const char* text;
    int token;
};

// Matched against the whole token text, with exact case. Two-character operators get their real
// token here: the scanner leaves them with just their first character as token.
constexpr Keyword kKeywords[] = {
    {"&&", TOKEN_AND},           {"||", TOKEN_OR},
    {"==", TOKEN_EQUAL},         {"!=", TOKEN_NOT_EQUAL},
    {">=", TOKEN_GREATER_EQUAL}, {"<=", TOKEN_LESS_EQUAL},
    {"<<", TOKEN_LEFT_SHIFT},    {">>", TOKEN_RIGHT_SHIFT},
    {"..", TOKEN_DOT_DOT},       {"OR", TOKEN_OR},
    {"AND", TOKEN_AND},          {"ABS", TOKEN_ABS},
    {"INT", TOKEN_INT},          {"LOG2", TOKEN_LOG2},
    {"SQRT", TOKEN_SQRT},        {"CEIL", TOKEN_CEIL},
    {"FLOOR", TOKEN_FLOOR},
};

constexpr const char* kTwoCharOperators[] = {"&&", "||", "==", "!=", ">=", ">>", "<=", "<<", ".."};

// Binding strength of the binary operators, loosest 1; 0 for other tokens.
int Precedence(int token) {
    // Tokens such as ')', ']', '..' and the end yield 0, which is what stops the loop in
    // ParseExpression.
    switch (token) {
    case TOKEN_OR: return 1;
    case TOKEN_AND: return 2;
    case '|': return 3;
    case '^': return 4;
    case '&': return 5;
    case TOKEN_EQUAL:
    case TOKEN_NOT_EQUAL: return 6;
    case '<':
    case TOKEN_LESS:
    case TOKEN_LESS_EQUAL:
    case TOKEN_GREATER:
    case TOKEN_GREATER_EQUAL: return 7;
    case TOKEN_LEFT_SHIFT:
    case TOKEN_RIGHT_SHIFT: return 8;
    case '+':
    case '-': return 9;
    case '*':
    case '/':
    case '%': return 10;
    default: return 0;
    }
}

bool IsBooleanArray(int type) {
    return type == JAM_BOOLEAN_ARRAY_WRITABLE || type == JAM_BOOLEAN_ARRAY_INITIALIZED;
}
bool IsIntegerArray(int type) {
    return type == JAM_INTEGER_ARRAY_WRITABLE || type == JAM_INTEGER_ARRAY_INITIALIZED;
}

// Wraps to the low 32 bits and reports the overflow; it does not saturate. 2147483647 + 1 comes
// back as -2147483648 with overflow set.
int32_t Clamp(int64_t v, bool& overflow) {
    overflow = v > INT32_MAX || v < INT32_MIN;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

} // namespace

// The dimension counts elements for both kinds, but a Boolean element is one bit packed into the
// words while an integer element takes a whole word. On failure value is left untouched.
int JamGetArrayValue(const JamSymbolRecord* symbol, int32_t index, int32_t& value) {
    if (!symbol || !(IsBooleanArray(symbol->type) || IsIntegerArray(symbol->type)) || !symbol->heap)
        return JAMC_INTERNAL_ERROR;
    if (index < 0 || index >= symbol->heap->dimension)
        return JAMC_BOUNDS_ERROR;
    const uint32_t* words = symbol->heap->data.data();
    value =
        IsBooleanArray(symbol->type) ? JamGetBit(words, index) : static_cast<int32_t>(words[index]);
    return JAMC_SUCCESS;
}

// Square and multiply over the bits of the exponent, modulo 2^32. For 3 to the 5th, bits 1 and 4
// of the exponent select 3 and 81, giving 243. An exponent of zero or less gives 1.
int32_t CJamExpression::JamPower(int32_t base, int32_t exponent) {
    uint32_t result = 1, b = static_cast<uint32_t>(base);
    for (int32_t n = exponent; n > 0; n >>= 1) {
        if (n & 1)
            result *= b;
        b *= b;
    }
    return static_cast<int32_t>(result);
}

// Finds the root rounded down, one binary digit at a time, without floating point. For 10, bit
// starts at 4: v becomes 6 and result 4; then bit 1 leaves v at 1 and result at 2 + 1 = 3. For 0,
// bit is shifted out entirely and the result stays 0.
int32_t CJamExpression::JamIntSqrt(int32_t value) {
    if (value < 0)
        return 0;
    uint32_t v = static_cast<uint32_t>(value), result = 0, bit = 1u << 30;
    while (bit > v)
        bit >>= 2;
    for (; bit; bit >>= 2) {
        if (v >= result + bit) {
            v -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
    }
    return static_cast<int32_t>(result);
}

// ---- scanner ----

void CJamExpression::JamYyScan() {
    m_tokenText.clear();
    while (
        m_position < m_text.size() &&
        (JamIscntrl(static_cast<unsigned char>(m_text[m_position])) || m_text[m_position] == ' '))
        ++m_position;
    if (m_position >= m_text.size()) {
        m_token = TOKEN_END;
        return;
    }
    // Reads as 0 past the end, which belongs to no digit or name class, so the scanning loops
    // below stop there without a length check of their own.
    const auto at = [this](size_t i) {
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
    };
    const size_t begin = m_position;
    const int c = at(m_position);
    // Must come before the test for letters: after '$' the text FF is a number, not a name.
    if (m_mode == MODE_HEX && JamIsxdigit(c)) {
        while (JamIsxdigit(at(m_position)))
            ++m_position;
        m_token = TOKEN_NUMBER;
    } else if (JamIsalpha(c)) {
        while (JamIsNameChar(at(m_position)))
            ++m_position;
        m_token = TOKEN_NAME;
    } else if (JamIsdigit(c)) {
        while (JamIsdigit(at(m_position)))
            ++m_position;
        m_token = TOKEN_NUMBER;
        // Digits running into a letter or underscore make the whole run a name, so 12AB is looked
        // up as a symbol instead of being split into 12 and AB.
        if (JamIsalpha(at(m_position)) || at(m_position) == '_') {
            while (JamIsNameChar(at(m_position)))
                ++m_position;
            m_token = TOKEN_NAME;
        }
    } else {
        m_token = c;
        ++m_position;
        for (const char* op : kTwoCharOperators)
            if (c == op[0] && at(begin + 1) == static_cast<unsigned char>(op[1])) {
                ++m_position;
                break;
            }
        // Only a lone character arrives here; '<' and '>' are given their named tokens, and any
        // other character stands for itself.
        if (m_position == begin + 1)
            m_token = c == '>' ? TOKEN_GREATER : c == '<' ? TOKEN_LESS : c;
    }
    m_tokenText = m_text.substr(begin, std::min<size_t>(m_position - begin, kJamMaxExpression));
}

// The scanner takes any run of decimal digits after '#', so the digits are checked against the
// base here: #102 is refused because of its 2. The value accumulates modulo 2^32, so a longer
// number keeps its low 32 bits.
bool CJamExpression::JamParseNumber(const std::string& text, uint32_t& value) const {
    value = 0;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        int digit = -1;
        if (m_mode == MODE_BINARY)
            digit = c == '0' || c == '1' ? c - '0' : -1;
        else if (m_mode == MODE_HEX)
            digit = JamHexCharValue(c);
        else
            digit = JamIsdigit(c) ? c - '0' : -1;
        if (digit < 0)
            return false;
        value = value * (m_mode == MODE_BINARY ? 2
                         : m_mode == MODE_HEX  ? 16
                                               : 10) +
                static_cast<uint32_t>(digit);
    }
    return !text.empty();
}

void CJamExpression::JamYyLex() {
    JamYyScan();
    m_tokenValue = Value();
    // Keywords are tried before the symbol table, so a symbol named like one, such as ABS, cannot
    // be reached from an expression.
    if (m_tokenText.size() >= 2)
        for (const Keyword& k : kKeywords)
            if (m_tokenText == k.text) {
                m_token = k.token;
                return;
            }
    if (m_token == TOKEN_NUMBER) {
        uint32_t value = 0;
        if (!JamParseNumber(m_tokenText, value))
            Record(JAMC_SYNTAX_ERROR);
        // A '#' or '$' governs just the number after it. Without this reset, a later name
        // beginning with A to F would be scanned as hexadecimal digits.
        m_mode = MODE_DECIMAL;
        m_tokenValue.value = static_cast<int32_t>(value);
        // A literal 0 or 1 may serve as integer or Boolean, and the operator it meets decides
        // which. An integer variable holding 0 or 1 has no such freedom: it stays an integer.
        m_tokenValue.type = value <= 1 ? JAM_INT_OR_BOOL_EXPR : JAM_INTEGER_EXPR;
        m_tokenValue.origin = ORIGIN_LITERAL;
    } else if (m_token == TOKEN_NAME) {
        JamSymbolRecord* symbol = nullptr;
        const int status = m_symbols.JamGetSymbolRecord(m_tokenText, &symbol);
        if (status != JAMC_SUCCESS) {
            Record(status);
        } else if (symbol->type == JAM_INTEGER_SYMBOL) {
            // Scalar variables are turned into numbers here, so the parser handles them and
            // literals through the same path.
            m_token = TOKEN_NUMBER;
            m_tokenValue.value = symbol->value;
            m_tokenValue.type = JAM_INTEGER_EXPR;
        } else if (symbol->type == JAM_BOOLEAN_SYMBOL) {
            m_token = TOKEN_NUMBER;
            m_tokenValue.value = symbol->value ? 1 : 0;
            m_tokenValue.type = JAM_BOOLEAN_EXPR;
        } else if (IsBooleanArray(symbol->type) || IsIntegerArray(symbol->type)) {
            m_token = TOKEN_ARRAY;
            m_tokenValue.type = JAM_ARRAY_REFERENCE;
            m_tokenValue.array = symbol;
        } else {
            Record(JAMC_SYNTAX_ERROR);
        }
    } else if (m_token == '#') {
        m_mode = MODE_BINARY;
    } else if (m_token == '$') {
        m_mode = MODE_HEX;
    }
}

// ---- parser ----

bool CJamExpression::Shift() {
    // Counts the symbols held by unfinished rules. Each recursive path through the parser passes a
    // Shift first, so deeply nested input ends as a syntax error at kStackDepth rather than
    // exhausting the native stack.
    if (++m_depth > kStackDepth) {
        JamYyError();
        return false;
    }
    return true;
}

void CJamExpression::JamYyError() {
    // An earlier status wins: a failed symbol lookup is reported as such, not as the syntax error
    // that its unresolved name then causes.
    if (m_status == JAMC_SUCCESS)
        m_status = JAMC_SYNTAX_ERROR;
    m_stopped = true;
}

// Checks and counts the current token but does not advance, so the caller can still read
// m_tokenValue and must call JamYyLex itself.
bool CJamExpression::Expect(int token) {
    if (m_token != token) {
        JamYyError();
        return false;
    }
    return Shift();
}

int CJamExpression::JamEvaluateExpression(const std::string& text, int32_t* value, int* type) {
    // A text longer than the evaluator's buffer is refused whole, never cut and evaluated.
    if (text.size() > static_cast<size_t>(kJamMaxExpression))
        return JAMC_SYNTAX_ERROR;
    m_text = text;
    m_position = 0;
    m_mode = MODE_DECIMAL;
    m_status = JAMC_SUCCESS;
    m_depth = 1;
    m_stopped = false;
    JamYyLex();
    Value result;
    // A complete expression followed by leftover tokens, such as "1 2", is a syntax error. Empty
    // text fails earlier, in ParsePrimary, which finds the end where it needs an operand.
    if (ParseExpression(1, result) && m_token != TOKEN_END)
        JamYyError();
    // The outputs are written on success only, and either pointer may be null.
    if (m_status == JAMC_SUCCESS) {
        if (value)
            *value = result.value;
        if (type)
            *type = result.type;
    }
    return m_status;
}

// Precedence climbing: takes operators that bind at least as strongly as minimum and leaves looser
// ones to the caller. In 2+3*4 the right side of '+' is parsed with minimum 10, so it takes in 3*4
// before the sum is made.
bool CJamExpression::ParseExpression(int minimum, Value& out) {
    if (!ParseUnary(out))
        return false;
    for (;;) {
        const int op = m_token;
        const int precedence = Precedence(op);
        if (precedence == 0 || precedence < minimum)
            return true;
        if (!Shift())
            return false;
        JamYyLex();
        Value right;
        // The + 1 makes operators of equal strength group to the left: in 10-4-3 the right side
        // stops after 4, giving 6 and then 3.
        if (!ParseExpression(precedence + 1, right))
            return false;
        out = Binary(op, out, right);
        // The count passed to Reduce is the number of symbols in the matched form, here left
        // operand, operator and right operand. It must agree with the Shifts made, or the depth
        // drifts.
        Reduce(3);
    }
}

bool CJamExpression::ParseUnary(Value& out) {
    const int op = m_token;
    if (op != '+' && op != '-' && op != '!' && op != '~')
        return ParsePrimary(out);
    if (!Shift())
        return false;
    JamYyLex();
    Value operand;
    // Recursing here lets signs stack, as in -~1, and binds them tighter than any binary operator:
    // -2+3 is 1.
    if (!ParseUnary(operand))
        return false;
    out = Unary(op, operand);
    Reduce(2);
    return true;
}

bool CJamExpression::ParsePrimary(Value& out) {
    switch (m_token) {
    case TOKEN_NUMBER:
        if (!Shift())
            return false;
        // The copy has to precede JamYyLex, which overwrites m_tokenValue.
        out = m_tokenValue;
        Reduce(1);
        JamYyLex();
        return true;
    case '(': {
        if (!Shift())
            return false;
        JamYyLex();
        // The inner value is passed on whole, with its origin, so CEIL((7/2)) still knows about
        // the division.
        if (!ParseExpression(1, out) || !Expect(')'))
            return false;
        Reduce(3);
        JamYyLex();
        return true;
    }
    case TOKEN_ABS:
    case TOKEN_LOG2:
    case TOKEN_SQRT:
    case TOKEN_CEIL:
    case TOKEN_FLOOR: return ParseFunction(out);
    case TOKEN_INT: return ParseInt(out);
    case TOKEN_ARRAY: return ParseElement(out);
    default: JamYyError(); return false;
    }
}

bool CJamExpression::ParseFunction(Value& out) {
    const int op = m_token;
    if (!Shift())
        return false;
    JamYyLex();
    if (!Expect('('))
        return false;
    JamYyLex();
    Value operand;
    if (!ParseExpression(1, operand) || !Expect(')'))
        return false;
    out = Function(op, operand);
    Reduce(4);
    JamYyLex();
    return true;
}

// INT has a rule of its own because its argument is a run of bits, not an expression. '#' and '$'
// literals are accepted only here; ParsePrimary refuses them.
bool CJamExpression::ParseInt(Value& out) {
    if (!Shift())
        return false;
    JamYyLex();
    if (!Expect('('))
        return false;
    JamYyLex();
    Value bits;
    if (!ParseArrayBits(bits) || !Expect(')'))
        return false;
    out = Integer(bits.value);
    Reduce(4);
    JamYyLex();
    return true;
}

bool CJamExpression::ParseArrayBits(Value& out) {
    if (m_token == '#' || m_token == '$') {
        if (!Shift())
            return false;
        JamYyLex();
        if (!Expect(TOKEN_NUMBER))
            return false;
        out = Integer(m_tokenValue.value);
        Reduce(2);
        JamYyLex();
        return true;
    }
    if (m_token != TOKEN_ARRAY) {
        JamYyError();
        return false;
    }
    // Kept in a local because the tokens of the brackets and indexes replace m_tokenValue.
    JamSymbolRecord* array = m_tokenValue.array;
    if (!Shift())
        return false;
    JamYyLex();
    if (!Expect('['))
        return false;
    JamYyLex();
    const JamHeapRecord* heap = array->heap;
    const bool boolean = IsBooleanArray(array->type);
    if (m_token == ']') {
        if (!Shift())
            return false;
        out = Integer(0);
        if (!boolean) {
            Record(JAMC_TYPE_MISMATCH);
        } else if (heap) {
            // Empty brackets take the array from element 0, the least significant bit, up to
            // element 31; anything beyond is ignored.
            uint32_t bits = 0;
            for (int32_t i = 0; i < heap->dimension && i < 32; ++i)
                bits |= static_cast<uint32_t>(JamGetBit(heap->data.data(), i)) << i;
            out.value = static_cast<int32_t>(bits);
        }
        Reduce(3);
        JamYyLex();
        return true;
    }
    Value first, second;
    if (!ParseExpression(1, first) || !Expect(TOKEN_DOT_DOT))
        return false;
    JamYyLex();
    if (!ParseExpression(1, second) || !Expect(']'))
        return false;
    out = Integer(0);
    // Type errors are reported ahead of bounds errors. In either case out stays 0 and the closing
    // tokens are still consumed.
    if (!IsInteger(first) || !IsInteger(second) || !boolean) {
        Record(JAMC_TYPE_MISMATCH);
    } else {
        const int32_t dimension = heap ? heap->dimension : 0;
        const int32_t a = first.value, b = second.value;
        if (a < 0 || b < 0 || (heap && (a >= dimension || b >= dimension))) {
            Record(JAMC_BOUNDS_ERROR);
        } else if (heap) {
            // Element b is the least significant bit, walking toward element a.
            const int32_t step = a >= b ? 1 : -1;
            // For A[7..4], bit 0 comes from element 4 and bit 3 from element 7; for A[4..7], bit 0
            // comes from element 7. Elements past the 32nd are walked but contribute nothing.
            // Equal indexes read a single element.
            uint32_t bits = 0;
            int walked = 0;
            for (int32_t i = b;; i += step) {
                if (walked < 32)
                    bits |= static_cast<uint32_t>(JamGetBit(heap->data.data(), i)) << walked;
                ++walked;
                if (i == a)
                    break;
            }
            out.value = static_cast<int32_t>(bits);
        }
    }
    Reduce(6);
    JamYyLex();
    return true;
}

bool CJamExpression::ParseElement(Value& out) {
    JamSymbolRecord* array = m_tokenValue.array;
    if (!Shift())
        return false;
    JamYyLex();
    if (!Expect('['))
        return false;
    JamYyLex();
    Value index;
    if (!ParseExpression(1, index) || !Expect(']'))
        return false;
    // The result takes its type from the array before the index is checked, so parsing can go on
    // with a 0 of the right type after an error.
    out = IsBooleanArray(array->type) ? Boolean(false) : Integer(0);
    if (!IsInteger(index)) {
        Record(JAMC_TYPE_MISMATCH);
    } else {
        int32_t element = 0;
        const int status = JamGetArrayValue(array, index.value, element);
        if (status != JAMC_SUCCESS)
            Record(status);
        out.value = element;
    }
    Reduce(4);
    JamYyLex();
    return true;
}

// ---- semantic actions ----

bool CJamExpression::IsInteger(const Value& v) const {
    return v.type == JAM_INTEGER_EXPR || v.type == JAM_INT_OR_BOOL_EXPR;
}
bool CJamExpression::IsBoolean(const Value& v) const {
    return v.type == JAM_BOOLEAN_EXPR || v.type == JAM_INT_OR_BOOL_EXPR;
}

CJamExpression::Value CJamExpression::Integer(int32_t v) const {
    Value r;
    r.type = JAM_INTEGER_EXPR;
    r.value = v;
    return r;
}

CJamExpression::Value CJamExpression::Boolean(bool v) const {
    Value r;
    r.type = JAM_BOOLEAN_EXPR;
    r.value = v ? 1 : 0;
    return r;
}

// Unary plus returns the operand as it is, keeping its type and origin. The other operators build
// a new value, so -1 is purely an integer even though 1 could also be a Boolean.
CJamExpression::Value CJamExpression::Unary(int op, const Value& e) {
    if (op == '+')
        return e;
    if (op == '!') {
        if (!IsBoolean(e))
            Record(JAMC_TYPE_MISMATCH);
        return Boolean(e.value == 0);
    }
    if (!IsInteger(e))
        Record(JAMC_TYPE_MISMATCH);
    // -2^31 has no positive twin; only the literal 2147483648, already wrapped to it, is
    // negated to itself (-2147483648 as written).
    if (op == '-' && e.value == INT32_MIN && e.origin != ORIGIN_LITERAL)
        Record(JAMC_INTEGER_OVERFLOW);
    const uint32_t v = static_cast<uint32_t>(e.value);
    return Integer(static_cast<int32_t>(op == '-' ? 0u - v : ~v));
}

CJamExpression::Value CJamExpression::Binary(int op, const Value& a, const Value& b) {
    const int64_t x = a.value, y = b.value;
    bool overflow = false;
    switch (op) {
    case TOKEN_EQUAL:
    case TOKEN_NOT_EQUAL: {
        bool equal = false;
        // Integers are tried first, so two literals compare by value. A Boolean against a literal
        // 0 or 1 falls to the second test and compares by truth.
        if (IsInteger(a) && IsInteger(b))
            equal = x == y;
        else if (IsBoolean(a) && IsBoolean(b))
            equal = (x != 0) == (y != 0);
        else
            Record(JAMC_TYPE_MISMATCH);
        return Boolean(op == TOKEN_EQUAL ? equal : !equal);
    }
    // Both sides have been evaluated by now, so there is no short circuit: N != 0 && 10/N > 1
    // still reports a division by zero when N is 0.
    case TOKEN_AND:
    case TOKEN_OR:
        if (!IsBoolean(a) || !IsBoolean(b))
            Record(JAMC_TYPE_MISMATCH);
        return Boolean(op == TOKEN_AND ? (x && y) : (x || y));
    default: break;
    }
    if (!IsInteger(a) || !IsInteger(b))
        Record(JAMC_TYPE_MISMATCH);
    Value r = Integer(0);
    switch (op) {
    // The operands are 64 bits wide, so sums, differences and products of two 32-bit values are
    // exact before Clamp tests them.
    case '+': r.value = Clamp(x + y, overflow); break;
    case '-': r.value = Clamp(x - y, overflow); break;
    case '*': r.value = Clamp(x * y, overflow); break;
    case '/':
    case '%':
        if (y == 0) {
            Record(JAMC_DIVIDE_BY_ZERO);
            break;
        }
        r.value = Clamp(op == '/' ? x / y : x % y, overflow);
        // The remainder of -2147483648 by -1 is 0 and passes Clamp, so the pair is flagged here
        // explicitly.
        overflow = overflow || (x == INT32_MIN && y == -1);
        // Dividend and divisor travel with the truncated quotient so that an enclosing CEIL or
        // FLOOR can round it properly.
        if (op == '/') {
            r.origin = ORIGIN_DIVISION;
            r.saved = a.value;
            r.divisor = b.value;
        }
        break;
    case '&': r.value = a.value & b.value; break;
    case '|': r.value = a.value | b.value; break;
    case '^': r.value = a.value ^ b.value; break;
    case TOKEN_LEFT_SHIFT:
        // Only the low five bits of the count are used, so 1 << 33 gives 2. Shifting as unsigned
        // lets bits move into the sign without an overflow.
        r.value = static_cast<int32_t>(static_cast<uint32_t>(a.value) << (b.value & 31));
        break;
    case TOKEN_RIGHT_SHIFT: r.value = a.value >> (b.value & 31); break;
    case TOKEN_LESS: return Boolean(x < y);
    case TOKEN_LESS_EQUAL: return Boolean(x <= y);
    case TOKEN_GREATER: return Boolean(x > y);
    case TOKEN_GREATER_EQUAL: return Boolean(x >= y);
    default: JamYyError(); break;
    }
    if (overflow)
        Record(JAMC_INTEGER_OVERFLOW);
    return r;
}

// LOG2 and SQRT return a rounded result together with their operand; CEIL and FLOOR use it to
// correct the rounding. A value without such an origin passes through CEIL and FLOOR unchanged.
CJamExpression::Value CJamExpression::Function(int op, const Value& e) {
    if (!IsInteger(e))
        Record(JAMC_TYPE_MISMATCH);
    Value r = Integer(e.value);
    switch (op) {
    case TOKEN_ABS:
        if (e.value == INT32_MIN)
            Record(JAMC_INTEGER_OVERFLOW);
        r.value = e.value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(e.value)) : e.value;
        break;
    case TOKEN_LOG2: {
        if (e.value < 1) {
            Record(JAMC_INTEGER_OVERFLOW);
            break;
        }
        int32_t n = 0;
        // Rounds up: LOG2(8) is 3 and LOG2(10) is 4. CEIL therefore has nothing to add, while
        // FLOOR has to step back.
        while (n < 31 && (int64_t{1} << n) < e.value)
            ++n;
        r.value = n;
        r.origin = ORIGIN_LOG2;
        r.saved = e.value;
        break;
    }
    case TOKEN_SQRT:
        if (e.value < 0) {
            Record(JAMC_INTEGER_OVERFLOW);
            break;
        }
        r.value = JamIntSqrt(e.value);
        r.origin = ORIGIN_SQRT;
        r.saved = e.value;
        break;
    // CEIL(7/2) starts from 3; 3 * 2 is not 7 and the signs agree, so it becomes 4. CEIL(-7/2)
    // stays at -3. CEIL(SQRT(10)) goes from 3 to 4 because 9 is less than 10.
    case TOKEN_CEIL:
        // The quotient was truncated toward zero: below the true one only when it is positive.
        if (e.origin == ORIGIN_DIVISION && int64_t{e.value} * e.divisor != e.saved &&
            (e.saved < 0) == (e.divisor < 0))
            r.value = e.value + 1;
        else if (e.origin == ORIGIN_SQRT && int64_t{e.value} * e.value < e.saved)
            r.value = e.value + 1;
        break;
    // FLOOR(-7/2) goes from -3 to -4, while FLOOR(7/2) stays 3. FLOOR(LOG2(10)) goes from 4 to 3
    // because 2^4 is not 10. For a logarithm of 31 the power wraps negative, which still differs
    // from the saved operand.
    case TOKEN_FLOOR:
        // As CEIL: the truncated quotient is above the true one only when it is negative.
        if (e.origin == ORIGIN_DIVISION && int64_t{e.value} * e.divisor != e.saved &&
            (e.saved < 0) != (e.divisor < 0))
            r.value = e.value - 1;
        else if (e.origin == ORIGIN_LOG2 && JamPower(2, e.value) != e.saved)
            r.value = e.value - 1;
        break;
    default: break;
    }
    return r;
}
