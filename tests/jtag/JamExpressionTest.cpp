// The expression evaluator, case by case: operators, functions, types, statuses.

#include "jtag/JamExpression.h"
#include "jtag/JamHeap.h"
#include "jtag/JamSymbols.h"
#include "jtag/JamTap.h"
#include "jtag/JamTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

// Each test gets a freshly filled symbol table, and the rows of kCases count on its exact
// contents: X is 10, B is 1, L is a label, A, W and V hold data, and N is an array without
// storage. Y and UNKNOWN stay undeclared on purpose, since their rows expect status 5.
class JamExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        symbols.JamInitSymbolTable();
        symbols.JamAddSymbol(JAM_INTEGER_SYMBOL, "X", 10, 1);
        symbols.JamAddSymbol(JAM_BOOLEAN_SYMBOL, "B", 1, 2);
        symbols.JamAddSymbol(JAM_LABEL, "L", 0, 3);
        // Bits are packed with element 0 in bit 0 of the first word. The order of the range
        // decides the weight: INT(A[7..0]) gives 1, while INT(A[0..7]) turns the same bits round
        // and gives 128.
        Array("A", JAM_BOOLEAN_ARRAY_WRITABLE, 8, 4)->data[0] = 0x01; // only A[0] set
        // The 40 bits span two words, elements 0 to 31 in the first and 32 to 39 in the second.
        // W[39..8] therefore crosses the word boundary and must give 0xAB followed by the upper 24
        // bits of 0xF0F0F0F0, that is 0xABF0F0F0.
        Array("W", JAM_BOOLEAN_ARRAY_INITIALIZED, 40, 5)->data = {0xF0F0F0F0u, 0xAB};
        JamHeapRecord* v = Array("V", JAM_INTEGER_ARRAY_WRITABLE, 3, 6);
        v->data = {7, static_cast<uint32_t>(-5), 0x7FFFFFFF};
        // Added without the Array helper, so no heap record is linked to it. N[0] must then fail
        // with status 10, while INT(N[]) gives 0.
        symbols.JamAddSymbol(JAM_BOOLEAN_ARRAY_WRITABLE, "N", 0, 7); // no storage
    }

    // Declares an array in two steps, first the symbol and then a heap record of the given
    // dimension, and links them through symbol->heap. The record is returned so that the caller
    // can fill in its data.
    JamHeapRecord* Array(const char* name, int type, int32_t dimension, int32_t position) {
        symbols.JamAddSymbol(type, name, 0, position);
        JamSymbolRecord* symbol = nullptr;
        symbols.JamGetSymbolRecord(name, &symbol);
        JamHeapRecord* record = nullptr;
        heap.JamAddHeapRecord(symbol, dimension, &record);
        symbol->heap = record;
        return record;
    }

    // The order of these members matters: the symbol table is built on the context and the
    // evaluator on the symbol table, and C++ constructs members in the order of declaration.
    JamRunContext context;
    CJamSymbolTable symbols{context};
    CJamHeap heap;
    CJamExpression expression{symbols};
};

// One row of the table. The value and type count only when the status is 0; in the failing rows
// they are mere fillers.
struct ExpressionCase {
    const char* text;
    int status;
    int32_t value;
    int type;
};

// IB is the type of a bare 0 or 1, which can still serve as a number or as a Boolean: "1 + 2 * 3"
// comes out as I, "B AND 1" as BOOL.
constexpr int I = JAM_INTEGER_EXPR, BOOL = JAM_BOOLEAN_EXPR, IB = JAM_INT_OR_BOOL_EXPR;

// Several rows pin down grouping: "6 & 3 ^ 1" is (6 & 3) ^ 1 = 3, where the other grouping would
// give 2, and "1 << 4 | 1" is 17, not 32. A shift by 33 acts as a shift by 1. CEIL(7 / 2) is 4
// because the quotient's lost fraction is still known; parentheses keep that knowledge, but a
// further "+ 0" leaves the plain 3.
const ExpressionCase kCases[] = {
    // Arithmetic, truncation toward zero, the sign of remainders.
    {"7 / 2", 0, 3, I},
    {"-7 / 2", 0, -3, I},
    {"-7 % 2", 0, -1, I},
    {"1 + 2 * 3", 0, 7, I},
    {"(1 + 2) * 3", 0, 9, I},
    {"-2 * -3", 0, 6, I},
    {"10 - 4 - 3", 0, 3, I},
    {"1 << 4 | 1", 0, 17, I},
    {"-16 >> 2", 0, -4, I},
    {"1 << 33", 0, 2, I},
    {"6 & 3 ^ 1", 0, 3, I},
    {"~0", 0, -1, I},
    {"X * X", 0, 100, I},
    // Functions and the rounding of CEIL and FLOOR by the operand's origin.
    {"CEIL(7 / 2)", 0, 4, I},
    {"CEIL(6 / 2)", 0, 3, I},
    {"CEIL((7 / 2))", 0, 4, I},
    {"CEIL(7 / 2 + 0)", 0, 3, I},
    {"CEIL(-7 / 2)", 0, -3, I},
    {"CEIL(7 / -2)", 0, -3, I},
    {"CEIL(-7 / -2)", 0, 4, I},
    {"CEIL(-6 / 2)", 0, -3, I},
    {"CEIL(0 / -5)", 0, 0, I},
    {"CEIL(SQRT(10))", 0, 4, I},
    {"SQRT(16)", 0, 4, I},
    {"SQRT(2147483647)", 0, 46340, I},
    {"LOG2(8)", 0, 3, I},
    {"LOG2(9)", 0, 4, I},
    {"FLOOR(LOG2(9))", 0, 3, I},
    {"FLOOR(LOG2(8))", 0, 3, I},
    // FLOOR rounds a quotient down as CEIL rounds it up, on both sides of zero.
    {"FLOOR(7 / 2)", 0, 3, I},
    {"FLOOR(-7 / 2)", 0, -4, I},
    {"FLOOR(7 / -2)", 0, -4, I},
    {"FLOOR(-7 / -2)", 0, 3, I},
    {"FLOOR(-6 / 2)", 0, -3, I},
    {"FLOOR((-7 / 2))", 0, -4, I},
    {"FLOOR(-7 / 2 + 0)", 0, -3, I},
    {"FLOOR(0 / -5)", 0, 0, I},
    {"FLOOR(SQRT(10))", 0, 3, I},
    {"ABS(0 - 5)", 0, 5, I},
    {"ABS(-2147483647)", 0, 2147483647, I},
    // The literal 2147483648 wraps to -2^31, so negating it as written is no overflow.
    {"-2147483648", 0, INT32_MIN, I},
    {"-(2147483648)", 0, INT32_MIN, I},
    {"-(V[2]) - 1", 0, INT32_MIN, I},
    // Literals and Boolean bits.
    {"0", 0, 0, IB},
    {"1", 0, 1, IB},
    {"4294967297", 0, 1, IB},
    {"INT(#1011)", 0, 11, I},
    {"INT($1F)", 0, 31, I},
    {"INT($ff)", 0, 255, I},
    {"INT(A[7..0])", 0, 1, I},
    {"INT(A[0..7])", 0, 128, I},
    {"INT(A[])", 0, 1, I},
    {"INT(W[39..8])", 0, static_cast<int32_t>(0xABF0F0F0u), I},
    {"INT(N[])", 0, 0, I},
    // Booleans, comparisons and mixed types.
    {"B == 1", 0, 1, BOOL},
    {"B AND 1", 0, 1, BOOL},
    {"B && 0 || 1", 0, 1, BOOL},
    {"!B", 0, 0, BOOL},
    {"X > 3 AND X <= 10", 0, 1, BOOL},
    {"X != 10", 0, 0, BOOL},
    {"A[0]", 0, 1, BOOL},
    {"A[1] == A[2]", 0, 1, BOOL},
    {"V[1]", 0, -5, I},
    {"V[2] - 1", 0, 0x7FFFFFFE, I},
    {"and", 5, 0, 0}, // only the statement reader upper-cases: an unknown name
    // Statuses.
    {"2147483647 + 1", 7, 0, 0},
    {"V[2] * 2", 7, 0, 0},
    {"(0 - 2147483647 - 1) + (0 - 2147483647 - 1)", 7, 0, 0},
    {"(0 - 2147483647 - 1) / (0 - 1)", 7, 0, 0},
    {"(0 - 2147483647 - 1) % (0 - 1)", 7, 0, 0},
    {"ABS(-2147483647 - 1)", 7, 0, 0},
    {"ABS(2147483648)", 7, 0, 0},
    {"-(-2147483647 - 1)", 7, 0, 0},
    {"-(-V[2] - 1)", 7, 0, 0},
    {"0 - (-2147483647 - 1)", 7, 0, 0},
    {"(-2147483647 - 1) * -1", 7, 0, 0},
    {"LOG2(0)", 7, 0, 0},
    {"SQRT(0 - 1)", 7, 0, 0},
    {"1 / 0", 8, 0, 0},
    {"1 % 0", 8, 0, 0},
    {"1 / 0 + X", 8, 0, 0},
    {"1 / 0 + Y", 5, 0, 0}, // the last error recorded
    {"B + 1", 12, 0, 0},
    {"1 < 2 < 3", 12, 0, 0},
    {"INT(V[0..1])", 12, 0, 0},
    {"X == B", 12, 0, 0},
    {"A[8]", 11, 0, 0},
    {"INT(A[8..0])", 11, 0, 0},
    {"N[0]", 10, 0, 0},
    {"UNKNOWN + 1", 5, 0, 0},
    {"L + 1", 3, 0, 0},
    {"INT(5)", 3, 0, 0},
    {"A[1..2]", 3, 0, 0},
    {"A", 3, 0, 0},
    {"#101", 3, 0, 0},
    {"INT(#102)", 3, 0, 0},
    {"1 +", 3, 0, 0},
    {"(1", 3, 0, 0},
    {"1 2", 3, 0, 0},
    {"", 3, 0, 0},
};

} // namespace

TEST_F(JamExpressionTest, Cases) {
    for (const ExpressionCase& c : kCases) {
        // No row expects the value -999, so a result that was never written, or one written in
        // spite of a failure, shows up.
        int32_t value = -999;
        int type = -999;
        const int status = expression.JamEvaluateExpression(c.text, &value, &type);
        EXPECT_EQ(status, c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(type, c.type) << c.text;
        } else {
            EXPECT_EQ(value, -999) << c.text << ": results untouched on failure";
        }
    }
}

TEST_F(JamExpressionTest, CeilOfAQuotientIsTheTrueCeiling) {
    // Against the floating-point ceiling, which no integer rounding rule feeds: a long double
    // holds every quotient of 32-bit numbers closely enough that ceill never lands wrong.
    std::mt19937 random(20240513);
    // Works on 64 bits because the magnitude of -2^31 does not fit in 32. The text "-2147483648"
    // is itself a valid expression, as the table above shows.
    const auto literal = [](int64_t v) {
        return v < 0 ? "-" + std::to_string(-v) : std::to_string(v);
    };
    // Draws from three ranges in turn: all 32-bit numbers, -1000 to 1000, and -10 to 10. The small
    // ranges make exact quotients and equal operands common. The cast comes before the subtraction
    // because the generator's numbers are unsigned and would wrap below zero.
    const auto draw = [&random](int round) -> int64_t {
        if (round % 3 == 0)
            return static_cast<int32_t>(random());
        if (round % 3 == 1)
            return static_cast<int64_t>(random() % 2001) - 1000;
        return static_cast<int64_t>(random() % 21) - 10;
    };
    for (int round = 0; round < 6000; ++round) {
        // Dividing the round by 3 keeps the divisor's range for three rounds while the dividend's
        // range changes, so nine rounds in a row cover all nine pairs of ranges.
        const int64_t a = draw(round), b = draw(round / 3);
        // These two have no quotient to compare: division by zero ends with status 8, and -2^31 /
        // -1 overflows with status 7.
        if (b == 0 || (a == INT32_MIN && b == -1))
            continue;
        const std::string text = "CEIL(" + literal(a) + " / " + literal(b) + ")";
        int32_t value = 0;
        ASSERT_EQ(expression.JamEvaluateExpression(text, &value, nullptr), 0) << text;
        const long double exact = static_cast<long double>(a) / static_cast<long double>(b);
        // The cast also turns a negative zero into 0: -1 / 2 is -0.5, whose ceiling is -0.0.
        ASSERT_EQ(value, static_cast<int64_t>(std::ceil(exact))) << text;
    }
}

TEST_F(JamExpressionTest, NestingDeeperThanTheParserStackIsRefused) {
    // Builds a 1 inside the given number of parenthesis pairs. The two depths used below bracket
    // the parser's limit without fixing its exact value.
    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '(') + "1" +
               std::string(static_cast<size_t>(depth), ')');
    };
    int32_t value = 0;
    EXPECT_EQ(expression.JamEvaluateExpression(nested(200), &value, nullptr), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(expression.JamEvaluateExpression(nested(300), &value, nullptr), 3);
}

TEST_F(JamExpressionTest, TextsLongerThanTheBufferAreRefusedNotCut) {
    // 1023 characters evaluate; one more would have been cut to "...+ 1" and evaluated.
    std::string text = "1";
    // Each round adds four characters, so the length goes 1, 5, 9 and stops at 1021, the last that
    // fits.
    while (text.size() + 4 <= 1023)
        text += " + 0";
    // Two trailing blanks bring the 1021 characters to exactly 1023 without changing the value.
    text.resize(1023, ' ');
    int32_t value = 0;
    ASSERT_EQ(expression.JamEvaluateExpression(text, &value, nullptr), 0);
    EXPECT_EQ(value, 1);
    // Cutting at 1023 characters would drop the whole "+ 100" and return 1 with status 0, so only
    // a refusal is right.
    EXPECT_EQ(expression.JamEvaluateExpression(text + "+ 100", &value, nullptr), 3);
}

// An exponent of zero or below gives 1, and roots are rounded down. The root helper answers 0 for
// a negative number, whereas the SQRT function in an expression reports status 7.
TEST(JamMath, PowerAndSquareRoot) {
    EXPECT_EQ(CJamExpression::JamPower(2, 10), 1024);
    EXPECT_EQ(CJamExpression::JamPower(3, 0), 1);
    EXPECT_EQ(CJamExpression::JamPower(3, -2), 1);
    EXPECT_EQ(CJamExpression::JamIntSqrt(0), 0);
    EXPECT_EQ(CJamExpression::JamIntSqrt(15), 3);
    EXPECT_EQ(CJamExpression::JamIntSqrt(-4), 0);
}
