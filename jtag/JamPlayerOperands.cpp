// The player's Boolean array operands: array slices and literals in binary, hexadecimal,
// compressed and integer form.

#include "jtag/JamChars.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamTypes.h"
#include "jtag/JamUncompress.h"

#include <algorithm>

namespace {

using Reader = CJamStatementReader;

bool IsBooleanArray(int type) {
    return type == JAM_BOOLEAN_ARRAY_WRITABLE || type == JAM_BOOLEAN_ARRAY_INITIALIZED;
}

} // namespace

// Resolves an operand's text to a bit pointer and an inclusive start..end range. The first
// characters pick the literal form; whatever matches none is taken as a name with a slice in
// brackets. Literal bits live in m_literals[slot], so such an operand holds only until the slot is
// filled again, and two literals in use together need different slots. A named array is not
// copied: its operand points into the symbol's heap data.
int CJamPlayer::JamEvaluateBoolArrayExpression(const std::string& text, Operand& operand,
                                               int slot) {
    operand = Operand();
    const std::string t = Reader::Trimmed(text, 0, text.size());
    const int first = t.empty() ? -1 : static_cast<unsigned char>(t[0]);
    if (Stapl()) {
        if (first == '#')
            return JamBinaryLiteralToArray(t.substr(1), operand, slot);
        if (first == '$')
            return JamHexLiteralToArray(t.substr(1), operand, slot);
        if (first == '@')
            return JamCompressedLiteralToArray(t.substr(1), operand, slot);
        if (t.compare(0, 5, "BOOL(") == 0) {
            int32_t value = 0;
            // The text passed on keeps its opening bracket, so BOOL(5) is evaluated as (5). All 32
            // bits of the result become the operand, here with bits 0 and 2 set.
            if (int status = EvaluateInteger(t.substr(4), value))
                return status;
            std::vector<uint32_t>& bits = m_literals[static_cast<size_t>(slot)];
            bits.assign(1, static_cast<uint32_t>(value));
            operand.bits = bits.data();
            operand.end = 31;
            return JAMC_SUCCESS;
        }
    } else if (JamIsdigit(first)) {
        // Outside STAPL a hexadecimal literal has no prefix and must begin with a digit; one that
        // begins with a letter is looked up as an array name.
        return JamHexLiteralToArray(t, operand, slot);
    }
    const size_t open = t.find('[');
    if (open == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    JamSymbolRecord* symbol = nullptr;
    if (int status = m_symbols.JamGetSymbolRecord(Reader::Trimmed(t, 0, open), &symbol))
        return status;
    if (!IsBooleanArray(symbol->type))
        return JAMC_TYPE_MISMATCH;
    const size_t close = MatchingBracket(t, open);
    if (close == std::string::npos)
        return JAMC_SYNTAX_ERROR;
    int32_t start = 0, end = 0;
    if (int status = JamParseSlice(symbol, t.substr(open + 1, close - open - 1), start, end))
        return status;
    if (!symbol->heap)
        return JAMC_INTERNAL_ERROR;
    const int32_t dimension = symbol->heap->dimension;
    if (start < 0 || end < 0 || start >= dimension || end >= dimension)
        return JAMC_BOUNDS_ERROR;
    if (!Reader::Trimmed(t, close + 1, t.size()).empty())
        return JAMC_SYNTAX_ERROR;
    operand.symbol = symbol;
    operand.bits = symbol->heap->data.data();
    operand.start = start;
    operand.end = end;
    return JAMC_SUCCESS;
}

// Turns the text between the brackets into start and end: STAPL's 7..0 and JAM's 0..7 both give 0
// and 7. A lone index, or a range without its first bound such as ..3, is a syntax error. Checking
// the result against the dimension is left to the caller.
int CJamPlayer::JamParseSlice(JamSymbolRecord* symbol, const std::string& text, int32_t& start,
                              int32_t& end) {
    const size_t dots = text.find("..");
    int32_t first = 0, second = 0;
    if (dots != std::string::npos && !Reader::Trimmed(text, 0, dots).empty()) {
        if (int status = EvaluateInteger(text.substr(0, dots), first))
            return status;
        if (int status = EvaluateInteger(text.substr(dots + 2), second))
            return status;
    } else if (Stapl() && Reader::Trimmed(text, 0, text.size()).empty()) {
        if (!symbol || !symbol->heap)
            return JAMC_INTERNAL_ERROR;
        // Empty brackets mean the whole array. The bounds are set high first because the swap
        // below turns them: a dimension of 8 gives 7 and 0, then start 0 and end 7.
        first = symbol->heap->dimension - 1;
        second = 0;
    } else {
        return JAMC_SYNTAX_ERROR;
    }
    // STAPL writes ranges high..low, JAM low..high.
    if (Stapl())
        std::swap(first, second);
    start = first;
    end = second;
    return JAMC_SUCCESS;
}

// The last character is bit 0, so 110 sets bits 1 and 2 and ends at 2. Spaces within the digits
// are refused.
int CJamPlayer::JamBinaryLiteralToArray(const std::string& text, Operand& operand, int slot) {
    if (slot < 0 || slot > 3)
        return JAMC_INTERNAL_ERROR;
    const int32_t count = static_cast<int32_t>(text.size());
    std::vector<uint32_t>& bits = m_literals[static_cast<size_t>(slot)];
    // The spare word keeps data() pointing at storage even for an empty literal, whose end becomes
    // -1.
    bits.assign((text.size() + 31) / 32 + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        const char c = text[static_cast<size_t>(count - 1 - i)];
        if (c != '0' && c != '1')
            return JAMC_SYNTAX_ERROR;
        JamSetBit(bits.data(), i, c == '1');
    }
    operand.bits = bits.data();
    operand.end = count - 1;
    return JAMC_SUCCESS;
}

// Fills four bits a digit from the last digit up: 1A puts A in bits 0 to 3 and 1 in bits 4 to 7,
// so end is 7.
int CJamPlayer::JamHexLiteralToArray(const std::string& text, Operand& operand, int slot) {
    if (slot < 0 || slot > 3)
        return JAMC_INTERNAL_ERROR;
    const int32_t digits = static_cast<int32_t>(text.size());
    std::vector<uint32_t>& bits = m_literals[static_cast<size_t>(slot)];
    bits.assign((text.size() * 4 + 31) / 32 + 1, 0);
    for (int32_t k = 0; k < digits; ++k) {
        const int value =
            JamHexCharValue(static_cast<unsigned char>(text[static_cast<size_t>(digits - 1 - k)]));
        if (value < 0)
            return JAMC_SYNTAX_ERROR;
        for (int b = 0; b < 4; ++b)
            JamSetBit(bits.data(), 4 * k + b, (value >> b) & 1);
    }
    operand.bits = bits.data();
    operand.end = 4 * digits - 1;
    return JAMC_SUCCESS;
}

// Unpacks six-bit characters to bytes, uncompresses these and stores the result as 32-bit words.
// White space between the characters is dropped.
int CJamPlayer::JamCompressedLiteralToArray(const std::string& text, Operand& operand, int slot) {
    if (slot < 0 || slot > 3)
        return JAMC_INTERNAL_ERROR;
    std::string characters;
    for (char c : text) {
        if (JamIsspace(static_cast<unsigned char>(c)))
            continue;
        if (JamAcaCharValue(static_cast<unsigned char>(c)) < 0)
            return JAMC_SYNTAX_ERROR;
        characters.push_back(c);
    }
    const std::vector<uint8_t> packed = JamPackSixBit(characters);
    if (packed.size() < 4)
        return JAMC_SYNTAX_ERROR;
    // The first four bytes hold the uncompressed length, lowest byte first: 16, 0, 0, 0 means 16
    // bytes, or bits 0 to 127.
    const uint32_t length =
        packed[0] | packed[1] << 8 | packed[2] << 16 | static_cast<uint32_t>(packed[3]) << 24;
    // Checked before the buffer is allocated, since the length comes from the program text. The
    // division by 8 keeps length * 8 within int32_t for operand.end.
    if (length > INT32_MAX / 8 || !m_heap.CanTake(length + 4))
        return JAMC_OUT_OF_MEMORY;
    std::vector<uint8_t> out(length + 4);
    const int32_t produced =
        JamUncompress(packed.data(), static_cast<int32_t>(packed.size()), out.data(),
                      static_cast<int32_t>(length), m_context.formatVersion);
    if (produced != static_cast<int32_t>(length))
        return JAMC_SYNTAX_ERROR;
    std::vector<uint32_t>& bits = m_literals[static_cast<size_t>(slot)];
    bits.assign(length / 4 + 2, 0);
    // Byte i goes to word i / 4, lowest byte first: byte 5 lands in bits 8 to 15 of word 1.
    for (uint32_t i = 0; i < length; ++i)
        bits[i / 4] |= static_cast<uint32_t>(out[i]) << (8 * (i % 4));
    operand.bits = bits.data();
    operand.end = static_cast<int32_t>(length * 8) - 1;
    return JAMC_SUCCESS;
}

// Copies as many bits as the shorter range holds; the rest of a longer destination keeps its old
// bits. Source 0..7 into destination 4..6 copies three bits, source bit 0 to bit 4. A range whose
// end lies below its start leaves nothing to copy and is a bounds error.
int CJamPlayer::JamCopyArrayBits(const uint32_t* source, int32_t sourceStart, int32_t sourceEnd,
                                 uint32_t* destination, int32_t destinationStart,
                                 int32_t destinationEnd) {
    const int32_t count =
        std::min(sourceEnd - sourceStart + 1, destinationEnd - destinationStart + 1);
    if (count <= 0)
        return JAMC_BOUNDS_ERROR;
    for (int32_t k = 0; k < count; ++k)
        JamSetBit(destination, destinationStart + k, JamGetBit(source, sourceStart + k));
    return JAMC_SUCCESS;
}
