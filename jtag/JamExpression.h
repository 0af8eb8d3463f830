#pragma once
// The expression evaluator of the player: integer and Boolean expressions with the JAM
// operators, functions, array elements and the INT of Boolean bits. A scanner and a parser
// that keeps the state stack a table-driven LALR(1) parser of the grammar would keep, so a
// nesting too deep for its 300 entries is refused the same way. Names are resolved while
// scanning; the status is the last error recorded, a syntax error only when none was.

#include "jtag/JamRecords.h"

#include <cstdint>
#include <string>

class CJamSymbolTable;

// An element of an array: 0, 10 (not an array, or no storage) or 11 (index outside).
int JamGetArrayValue(const JamSymbolRecord* symbol, int32_t index, int32_t& value);

class CJamExpression {
public:
    static constexpr int kStackDepth = 300;

    explicit CJamExpression(CJamSymbolTable& symbols) : m_symbols(symbols) {}

    // A status; on 0 the value and type (JamExprType) are stored where given.
    int JamEvaluateExpression(const std::string& text, int32_t* value, int* type);

    static int32_t JamPower(int32_t base, int32_t exponent);
    static int32_t JamIntSqrt(int32_t value);

private:
    // What made a value: CEIL and FLOOR round by it, and a literal may be negated whole.
    enum Origin { ORIGIN_NONE, ORIGIN_DIVISION, ORIGIN_LOG2, ORIGIN_SQRT, ORIGIN_LITERAL };
    struct Value {
        int origin = ORIGIN_NONE;
        int type = 0;
        int32_t value = 0;
        JamSymbolRecord* array = nullptr;
        int32_t saved = 0;
        int32_t divisor = 0;
    };

    // Scanner.
    void JamYyScan();
    void JamYyLex();
    bool JamParseNumber(const std::string& text, uint32_t& value) const;
    // Parser.
    bool Shift();
    void Reduce(int length) { m_depth -= length - 1; }
    void JamYyError();
    void Record(int status) { m_status = status; }
    bool Expect(int token);
    bool ParseExpression(int minimum, Value& out);
    bool ParseUnary(Value& out);
    bool ParsePrimary(Value& out);
    bool ParseFunction(Value& out);
    bool ParseInt(Value& out);
    bool ParseArrayBits(Value& out);
    bool ParseElement(Value& out);
    // Semantic actions.
    Value Unary(int op, const Value& e);
    Value Binary(int op, const Value& a, const Value& b);
    Value Function(int op, const Value& e);
    bool IsInteger(const Value& v) const;
    bool IsBoolean(const Value& v) const;
    Value Integer(int32_t v) const;
    Value Boolean(bool v) const;

    CJamSymbolTable& m_symbols;
    std::string m_text;
    size_t m_position = 0;
    std::string m_tokenText;
    int m_token = 0;
    Value m_tokenValue;
    enum { MODE_DECIMAL, MODE_BINARY, MODE_HEX } m_mode = MODE_DECIMAL;
    int m_status = 0;
    int m_depth = 0;
    bool m_stopped = false;
};
