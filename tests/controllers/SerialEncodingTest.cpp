// The bytes a serial number becomes in the device, for each of the seven formats, against
// what independent tools make of the same number: Python's int.to_bytes for binary numbers,
// packed BCD, character codes and digit values computed in Python, UTF-16 by iconv. And the
// number after a number, against Python's arithmetic.

#include "controllers/SerialEncoding.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One row drives both sides of the comparison: the flags set up the encoder, while the Python
// expression sees only t and n. An order flag changed in a row therefore needs its expression
// changed by hand as well. Rows are filled by position, so the order of the fields matters.
struct EncodeCase {
    int format;
    bool decimal;
    bool wordWidth;
    const char* text;
    // Counts device bytes, not characters: "1234" takes 2 bytes in BCD but 4 in ASCII decimal.
    int length;
    // Orders the 16-bit words of the number, while msByteFirst orders the two bytes inside each
    // word. Both true gives plain big-endian, both false plain little-endian. Mixed, 12 34 56 78
    // becomes 56 78 12 34 with only msByteFirst set, and 34 12 78 56 with only msFirst set.
    bool msFirst;
    bool msByteFirst;
    // Python, over the text t and the length n: the device's bytes from the lowest address.
    const char* python;
};

// Python helpers: the words of a byte string, and those words rearranged.
constexpr const char* kPythonPrelude =
    "import sys\n"
    "def words(b): return [b[i:i+2] for i in range(0, len(b), 2)]\n"
    "def arrange(b, ms, msb): return b''.join(w if msb else w[::-1] for w in "
    "(words(b) if ms else words(b)[::-1]))\n"
    "def bcd(t): return bytes(int(t[i])*16+int(t[i+1]) for i in range(0, len(t), 2))\n";

// Gives lower-case digits without separators, the form of Python's bytes.hex() and of od's output,
// so that results compare as plain strings.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two digits and the terminating zero.
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// One Python run for every case of a table: each expression's bytes as a hexadecimal line.
std::vector<std::string> PythonLines(const std::vector<std::string>& expressions) {
    // All expressions share one program, so the interpreter starts once per table. Line i of the
    // output belongs to expression i, and an expression that raises ends the program and leaves
    // the later lines out.
    std::string program = kPythonPrelude;
    for (const std::string& e : expressions)
        program += "print((" + e + ").hex())\n";
    const std::string path = ::testing::TempDir() + "serial_encoding.py";
    FILE* file = std::fopen(path.c_str(), "w");
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and an empty list returned. The callers' size check then ends the test.
    EXPECT_NE(file, nullptr);
    if (!file)
        return {};
    std::fputs(program.c_str(), file);
    // Closing flushes the text to disk, which has to happen before Python opens the file.
    std::fclose(file);
    int status = 0;
    std::istringstream output(ToolOutput("python3 " + path, &status));
    // On failure the whole program is printed, so the expression at fault can be run by hand.
    EXPECT_EQ(status, 0) << program;
    std::vector<std::string> lines;
    // getline drops the line end, leaving just the digits that Hex would give.
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

// Wraps the row's expression in a lambda and calls it at once, for example (lambda t, n:
// bcd(t))('1234', 2). The text stands between single quotes, so it must hold no quote or
// backslash.
std::string PythonCase(const EncodeCase& c) {
    return std::string("(lambda t, n: ") + c.python + ")('" + c.text + "', " +
           std::to_string(c.length) + ")";
}

// The four flags are all bool, so the compiler does not notice two of them swapped in a call: the
// order is decimal, word width, word order, byte order.
CSerialEncoding EncodingOf(int format, bool decimal, bool wordWidth, bool ms, bool msb) {
    CSerialEncoding encoding;
    encoding.SetFormat(format);
    encoding.SetDecimal(decimal);
    encoding.SetWordWidth(wordWidth);
    encoding.SetMsFirst(ms);
    encoding.SetMsByteFirst(msb);
    return encoding;
}

// Odd lengths do not divide into words, so the rows with 3 or 5 bytes expect a plain forward or
// reversed order. "F0E1D" with msFirst alone stays 0F 00 0E 01 0D, with no swapping in pairs. For
// even lengths mixed flags do swap: 0305419896 is 0x12345678 and gives 34 12 78 56 with msFirst
// alone. In the PIC rows the byte order flag is false, yet the bytes of a word keep their typed
// order.
const EncodeCase kCases[] = {
    // Binary, hexadecimal text: the number in n bytes, either end first, words swapped.
    {SERIAL_BINARY, false, false, "1234", 2, true, true, "int(t,16).to_bytes(n,'big')"},
    {SERIAL_BINARY, false, false, "1234", 2, false, false, "int(t,16).to_bytes(n,'little')"},
    {SERIAL_BINARY, false, false, "12345678", 4, false, true,
     "arrange(int(t,16).to_bytes(n,'big'), False, True)"},
    {SERIAL_BINARY, false, false, "12345678", 4, true, false,
     "arrange(int(t,16).to_bytes(n,'big'), True, False)"},
    {SERIAL_BINARY, false, false, "A1B2C3", 3, false, false, "int(t,16).to_bytes(n,'little')"},
    {SERIAL_BINARY, false, false, "FFFFFFFFFFFFFFFF", 8, true, true, "int(t,16).to_bytes(n,'big')"},
    {SERIAL_BINARY, false, true, "0123456789ABCDEF", 8, false, true,
     "arrange(int(t,16).to_bytes(n,'big'), False, True)"},
    // Binary, decimal text: up to the largest number that fits each length.
    {SERIAL_BINARY, true, false, "01234", 2, true, true, "int(t).to_bytes(n,'big')"},
    {SERIAL_BINARY, true, false, "01234", 2, false, false, "int(t).to_bytes(n,'little')"},
    {SERIAL_BINARY, true, false, "255", 1, true, false, "int(t).to_bytes(n,'big')"},
    {SERIAL_BINARY, true, false, "65535", 2, false, false, "int(t).to_bytes(n,'little')"},
    {SERIAL_BINARY, true, false, "16777215", 3, true, true, "int(t).to_bytes(n,'big')"},
    {SERIAL_BINARY, true, false, "04294967", 3, false, false, "int(t).to_bytes(n,'little')"},
    {SERIAL_BINARY, true, false, "4294967295", 4, true, true, "int(t).to_bytes(n,'big')"},
    {SERIAL_BINARY, true, false, "3000000001", 4, false, false, "int(t).to_bytes(n,'little')"},
    {SERIAL_BINARY, true, false, "0305419896", 4, true, false,
     "arrange(int(t).to_bytes(n,'big'), True, False)"},
    {SERIAL_BINARY, true, false, "0305419896", 4, false, true,
     "arrange(int(t).to_bytes(n,'big'), False, True)"},
    // BCD: two decimal digits a byte.
    {SERIAL_BCD, true, false, "1234", 2, false, false, "bcd(t)[::-1]"},
    {SERIAL_BCD, true, false, "1234", 2, true, true, "bcd(t)"},
    {SERIAL_BCD, true, false, "99999999", 4, true, true, "bcd(t)"},
    {SERIAL_BCD, true, false, "0102030405060708", 8, false, true, "arrange(bcd(t), False, True)"},
    {SERIAL_BCD, true, false, "987654", 3, false, false, "bcd(t)[::-1]"},
    // ASCII decimal: a character code a byte.
    {SERIAL_ASCII_DECIMAL, true, false, "1234", 4, true, true, "t.encode('ascii')"},
    {SERIAL_ASCII_DECIMAL, true, false, "1234", 4, false, true,
     "arrange(t.encode('ascii'), False, True)"},
    {SERIAL_ASCII_DECIMAL, true, false, "12345", 5, false, false, "t.encode('ascii')[::-1]"},
    {SERIAL_ASCII_DECIMAL, true, false, "9876543210123456", 16, true, false,
     "arrange(t.encode('ascii'), True, False)"},
    // PIC mode: a byte a character pair, words reversed for LS first, bytes as typed.
    {SERIAL_PIC, false, true, "34123456", 4, true, false, "bytes.fromhex(t)"},
    {SERIAL_PIC, false, true, "34123456", 4, false, false,
     "arrange(bytes.fromhex(t), False, True)"},
    {SERIAL_PIC, false, true, "FFEEDDCCBBAA9988", 8, false, false,
     "arrange(bytes.fromhex(t), False, True)"},
    // Nibble: a digit's value a byte.
    {SERIAL_NIBBLE, false, false, "12AB", 4, false, false, "bytes(int(c,16) for c in t)[::-1]"},
    {SERIAL_NIBBLE, false, false, "0123456789ABCDEF", 16, true, true,
     "bytes(int(c,16) for c in t)"},
    {SERIAL_NIBBLE, false, false, "F0E1D", 5, true, false, "bytes(int(c,16) for c in t)"},
    {SERIAL_NIBBLE, false, false, "12AB", 4, true, false,
     "arrange(bytes(int(c,16) for c in t), True, False)"},
};

// Collects the expressions of the whole table first, runs them together, and then encodes each row
// and compares by index.
TEST(SerialEncoding, EveryFormatGivesTheBytesIndependentToolsComputeForTheNumber) {
    std::vector<std::string> expressions;
    for (const EncodeCase& c : kCases)
        expressions.push_back(PythonCase(c));
    const std::vector<std::string> expected = PythonLines(expressions);
    // Must stay an ASSERT: if Python stopped early, expected[i] below would read past the end of
    // the list.
    ASSERT_EQ(expected.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const EncodeCase& c = kCases[i];
        SCOPED_TRACE(std::string(c.text) + " format " + std::to_string(c.format));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(EncodingOf(c.format, c.decimal, c.wordWidth, c.msFirst, c.msByteFirst)
                        .Encode(c.text, c.length, bytes));
        EXPECT_EQ(Hex(bytes), expected[i]);
    }
}

// A number that does not fit is reported by false, and the output still has the full length,
// filled with zeros. 4294967297 and 8589934593 are both 1 modulo 2^32, so a wrapped reading would
// pass them off as 1.
TEST(SerialEncoding, ADecimalBinaryNumberThatDoesNotFitItsBytesGivesZeros) {
    // One past the largest of each length, and ten-digit numbers beyond 32 bits, which a
    // 32-bit reading would wrap into a small number that seems to fit.
    const struct {
        const char* text;
        int length;
    } cases[] = {{"256", 1},        {"999", 1},        {"65536", 2},      {"16777216", 3},
                 {"4294967296", 4}, {"4294967297", 4}, {"8589934593", 4}, {"9999999999", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(
            EncodingOf(SERIAL_BINARY, true, false, true, true).Encode(c.text, c.length, bytes));
        // The size is compared too, so an empty or shortened result fails as well as one that is
        // not zero.
        EXPECT_EQ(bytes, std::vector<uint8_t>(static_cast<size_t>(c.length), 0));
    }
}

// UTF-16 of a text by iconv, as hexadecimal.
std::string Utf16(const std::string& text, const char* encoding) {
    int status = 0;
    // The text goes into a shell command between single quotes, so it must contain none. The -v
    // keeps od from replacing repeated lines with an asterisk, and tr joins the output into one
    // run of digits.
    std::string out = ToolOutput("printf '%s' '" + text + "' | iconv -f ASCII -t " + encoding +
                                     " | od -An -v -tx1 | tr -d ' \\n'",
                                 &status);
    EXPECT_EQ(status, 0);
    return out;
}

// Each character is one 16-bit word, so word order decides the order of characters and byte order
// the halves of each. "1A" with msFirst alone becomes 31 00 41 00.
TEST(SerialEncoding, UnicodeFormatsAreTheTextInUtf16OfEitherByteOrder) {
    const struct {
        int format;
        const char* text;
        bool msFirst;
        bool msByteFirst;
    } cases[] = {
        {SERIAL_UNICODE_DECIMAL, "1234", true, true},
        {SERIAL_UNICODE_DECIMAL, "1234", true, false},
        {SERIAL_UNICODE_DECIMAL, "1234", false, true},
        {SERIAL_UNICODE_DECIMAL, "0123456789012345", false, false},
        {SERIAL_UNICODE_HEX, "1A", true, false},
        {SERIAL_UNICODE_HEX, "FEDCBA9876543210", true, true},
        {SERIAL_UNICODE_HEX, "C0FFEE", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // LS first puts the last character at the lowest address.
        std::string order = c.text;
        // Reversing the characters before the conversion leaves the bytes inside each UTF-16 unit
        // to the encoding name chosen below. Reversing the converted bytes would turn those round
        // too.
        if (!c.msFirst)
            order.assign(order.rbegin(), order.rend());
        // The names with BE or LE make iconv write no byte order mark, which plain UTF-16 could
        // add in front.
        const std::string expected = Utf16(order, c.msByteFirst ? "UTF-16BE" : "UTF-16LE");
        std::vector<uint8_t> bytes;
        // Two device bytes for each character.
        const int length = static_cast<int>(2 * std::string(c.text).size());
        EXPECT_TRUE(EncodingOf(c.format, c.format == SERIAL_UNICODE_DECIMAL, false, c.msFirst,
                               c.msByteFirst)
                        .Encode(c.text, length, bytes));
        EXPECT_EQ(Hex(bytes), expected);
    }
}

// The text keeps its width and wraps: decimal "0999" becomes "1000" and "9999" becomes "0000",
// while hexadecimal "0009" becomes "000A" in capitals.
TEST(SerialEncoding, TheNextNumberIsTheNumberPlusOneInItsBase) {
    const struct {
        int format;
        bool decimal;
        const char* text;
    } cases[] = {
        {SERIAL_BINARY, true, "0999"},     {SERIAL_BINARY, true, "9999"},
        {SERIAL_BCD, true, "00000019"},    {SERIAL_ASCII_DECIMAL, true, "12345"},
        {SERIAL_BINARY, false, "00FF"},    {SERIAL_BINARY, false, "FFFF"},
        {SERIAL_BINARY, false, "0009"},    {SERIAL_NIBBLE, false, "1AF"},
        {SERIAL_UNICODE_HEX, false, "9F"},
    };
    std::vector<std::string> expressions;
    for (const auto& c : cases) {
        const std::string t = c.text;
        // The number of digits serves both as the exponent of the modulus and as the width to fill
        // with zeros.
        const std::string m = std::to_string(t.size());
        // The next number, as text again, wrapping to zeros past the largest.
        expressions.push_back(
            c.decimal
                ? "str((int('" + t + "')+1) % 10**" + m + ").zfill(" + m + ").encode()"
                : "format((int('" + t + "',16)+1) % 16**" + m + ", 'X').zfill(" + m + ").encode()");
    }
    const std::vector<std::string> expected = PythonLines(expressions);
    ASSERT_EQ(expected.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::string next = EncodingOf(cases[i].format, cases[i].decimal, false, false, false)
                                     .Advance(cases[i].text);
        // PythonLines prints every result through hex(), so the new text is compared by its
        // character codes and not as digits.
        EXPECT_EQ(Hex(std::vector<uint8_t>(next.begin(), next.end())), expected[i]);
    }
}

// Only the second byte of each word counts, with the last word lowest. In 3412 34FF the counter is
// 12FF, so the next is 1300, spread out again as 3413 3400. A counter of FFFF wraps to 0000, and
// the first bytes stay 34 throughout.
TEST(SerialEncoding, PicModeCountsInTheSecondByteOfEachWord) {
    const CSerialEncoding pic = EncodingOf(SERIAL_PIC, false, true, true, false);
    EXPECT_EQ(pic.Advance("341234FF"), "34133400");
    EXPECT_EQ(pic.Advance("34FF34FF"), "34003400");
}

// Decimal Binary needs as many digits as the largest number of its bytes: 255 has 3, 65535 has 5,
// 16777215 has 8 and 4294967295 has 10. Hexadecimal Binary, BCD and PIC take two characters a
// byte, ASCII decimal and Nibble one, and the Unicode formats one for every two bytes.
TEST(SerialEncoding, LengthsFollowTheFormatAndBase) {
    const struct {
        int format;
        bool decimal;
        int length;
        int textLength;
        // Depends on format and base, not on the length in the row: the four decimal Binary rows
        // all expect 4.
        int maxLength;
    } cases[] = {
        {SERIAL_BINARY, false, 3, 6, 8},         {SERIAL_BINARY, true, 1, 3, 4},
        {SERIAL_BINARY, true, 2, 5, 4},          {SERIAL_BINARY, true, 3, 8, 4},
        {SERIAL_BINARY, true, 4, 10, 4},         {SERIAL_BCD, true, 4, 8, 8},
        {SERIAL_ASCII_DECIMAL, true, 7, 7, 16},  {SERIAL_PIC, false, 4, 8, 8},
        {SERIAL_NIBBLE, false, 5, 5, 16},        {SERIAL_UNICODE_DECIMAL, true, 8, 4, 32},
        {SERIAL_UNICODE_HEX, false, 32, 16, 32},
    };
    for (const auto& c : cases) {
        // Puts format and length into one number for the trace; the lengths stay below 100, so the
        // two remain readable.
        SCOPED_TRACE(c.format * 100 + c.length);
        const CSerialEncoding encoding = EncodingOf(c.format, c.decimal, false, false, false);
        EXPECT_EQ(encoding.GetTextLength(c.length), c.textLength);
        EXPECT_EQ(encoding.GetMaxLength(), c.maxLength);
    }
}

} // namespace
