/*
 * Turns the text of a serial number into a given number of bytes and counts such a text up by one.
 * The format, base and adjust settings share one word, and each setter here replaces only its own
 * bits. Format and base together decide how many characters a length takes, and which characters
 * are allowed. Encode first lays the bytes out in the order of the text, most significant first,
 * and Arrange then puts them into the chosen word and byte order.
 */
#include "controllers/SerialEncoding.h"

#include <algorithm>

namespace {

// Fields of m_word: base in bits 0 to 2, adjust in bits 3 and 4, format in bits 7 to 9.
constexpr uint16_t kBaseBits = 7;
constexpr uint16_t kFormatBits = 7u << 7;
constexpr uint16_t kAdjustBits = 3u << 3;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The character at i of a number's text; a text shorter than its format reads as zeros there.
char At(const std::string& text, size_t i) { return i < text.size() ? text[i] : '0'; }

} // namespace

// Lower-case letters and other characters count as 0, so hex text must be in capitals.
int CSerialEncoding::DigitValue(char c) {
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool CSerialEncoding::IsUnicode() const {
    const int format = GetFormat();
    return format == SERIAL_UNICODE_DECIMAL || format == SERIAL_UNICODE_HEX;
}

void CSerialEncoding::SetDecimal(bool decimal) {
    m_word = static_cast<uint16_t>((m_word & ~kBaseBits) | (decimal ? 1 : 0));
}

void CSerialEncoding::SetFormat(int format) {
    // The mask keeps a format above 7 from spilling into the bits above the field: 9 would be
    // stored as 1.
    m_word = static_cast<uint16_t>((m_word & ~kFormatBits) | ((format & 7) << 7));
}

void CSerialEncoding::SetAdjust(int adjust) {
    m_word = static_cast<uint16_t>((m_word & ~kAdjustBits) | ((adjust & 3) << 3));
}

// Forces the base that the format implies, so it belongs after SetFormat. Other formats keep their
// base, rewritten as plain 0 or 1.
void CSerialEncoding::ApplyBaseRule() {
    switch (GetFormat()) {
    case SERIAL_BCD:
    case SERIAL_ASCII_DECIMAL:
    case SERIAL_UNICODE_DECIMAL: SetDecimal(true); break;
    case SERIAL_PIC:
    case SERIAL_NIBBLE:
    case SERIAL_UNICODE_HEX: SetDecimal(false); break;
    default: SetDecimal(IsDecimal()); break;
    }
}

int CSerialEncoding::GetMaxLength() const {
    switch (GetFormat()) {
    // Decimal stops at 4 bytes, the longest length whose largest number fits the ten digits
    // GetTextLength gives at most for it.
    case SERIAL_BINARY: return IsDecimal() ? 4 : 8;
    case SERIAL_ASCII_DECIMAL:
    case SERIAL_NIBBLE: return 16;
    case SERIAL_UNICODE_DECIMAL:
    case SERIAL_UNICODE_HEX: return 32;
    default: return 8;
    }
}

bool CSerialEncoding::HasWordOrder(int length) const {
    // A 3-byte number with neither word width nor a Unicode format has no word order; a 4-byte one
    // has.
    return GetFormat() != SERIAL_PIC && (IsWordWidth() || IsUnicode() || length % 2 == 0);
}

// For 4 bytes, hex text takes 8 characters, nibble text 4 and Unicode text 2.
int CSerialEncoding::GetTextLength(int length) const {
    const int format = GetFormat();
    if (!IsDecimal()) {
        if (format == SERIAL_NIBBLE)
            return length;
        return format == SERIAL_UNICODE_HEX ? length / 2 : 2 * length;
    }
    switch (format) {
    case SERIAL_BCD: return 2 * length;
    case SERIAL_ASCII_DECIMAL: return length;
    case SERIAL_UNICODE_DECIMAL: return length / 2;
    default:
        // Enough decimal digits for the largest number of the length.
        switch (length) {
        // The largest values are 255, 65535, 16777215 and 4294967295, with 3, 5, 8 and 10 digits.
        case 1: return 3;
        case 2: return 5;
        case 3: return 8;
        default: return 10;
        }
    }
}

int CSerialEncoding::GetAdjustLength(int length) const {
    switch (GetAdjust()) {
    case SERIAL_ADJUST_INVERSE: return length;
    case 2: return 2;
    default: return 0;
    }
}

bool CSerialEncoding::IsDigitAllowed(char c) const {
    // BCD refuses A to F even while the base bits still say hex.
    if (IsDecimal() || GetFormat() == SERIAL_BCD)
        return IsDecimalDigit(c);
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F');
}

bool CSerialEncoding::IsTextValid(const std::string& text, int maxLength) const {
    // An empty text is valid, and a negative maximum counts as 0.
    return text.size() <= static_cast<size_t>(std::max(maxLength, 0)) &&
           std::all_of(text.begin(), text.end(), [this](char c) { return IsDigitAllowed(c); });
}

// Expects the most significant byte first. Units are put in order whole, then the bytes inside
// each one. As words, 11 22 33 44 becomes 22 11 44 33 with only msFirst set, 33 44 11 22 with only
// msByteFirst set, and 44 33 22 11 with neither.
std::vector<uint8_t> CSerialEncoding::Arrange(const std::vector<uint8_t>& bytes, bool words,
                                              bool msFirst, bool msByteFirst) {
    const size_t unit = words ? 2 : 1;
    const size_t units = (bytes.size() + unit - 1) / unit;
    std::vector<uint8_t> out;
    out.reserve(bytes.size());
    for (size_t k = 0; k < units; ++k) {
        const size_t first = (msFirst ? k : units - 1 - k) * unit;
        // With an odd number of bytes the last unit holds just one, which is copied alone. In
        // least-significant-first order it comes out first.
        const size_t count = std::min(unit, bytes.size() - first);
        if (count == 2 && !msByteFirst) {
            out.push_back(bytes[first + 1]);
            out.push_back(bytes[first]);
        } else {
            out.insert(out.end(), bytes.begin() + static_cast<long>(first),
                       bytes.begin() + static_cast<long>(first + count));
        }
    }
    return out;
}

// Reads the digits as one number and stores it in binary: "00300" in 2 bytes is 01 2C. A number
// too large returns false with all bytes zero, as "70000" does in 2 bytes, so the caller must
// check the result.
bool CSerialEncoding::EncodeDecimalBinary(const std::string& text, int length,
                                          std::vector<uint8_t>& bytes) const {
    const size_t n = static_cast<size_t>(length);
    const int digits = GetTextLength(length);
    // A text of more digits than a 64-bit number holds never fits, whatever the length.
    uint64_t value = 0;
    bool fits = true;
    for (int i = 0; i < digits; ++i) {
        const char c = At(text, static_cast<size_t>(i));
        const uint64_t digit = IsDecimalDigit(c) ? static_cast<uint64_t>(c - '0') : 0;
        // Tested before the multiplication, which could wrap. The loop then goes on, but fits
        // stays false.
        if (value > (UINT64_MAX - digit) / 10)
            fits = false;
        value = value * 10 + digit;
    }
    // From 8 bytes on each 64-bit value fits, and shifting by 64 bits or more would be undefined.
    if (n < 8 && (value >> (8 * n)) != 0)
        fits = false;
    std::vector<uint8_t> order(n, 0);
    if (fits)
        for (size_t i = 0; i < n && i < 8; ++i)
            order[n - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    bytes = Arrange(order, HasWordOrder(length), IsMsFirst(), IsMsByteFirst());
    return fits;
}

// Returns false only for a decimal binary number that does not fit. Text beyond what the length
// needs is ignored.
bool CSerialEncoding::Encode(const std::string& text, int length,
                             std::vector<uint8_t>& bytes) const {
    const size_t n = static_cast<size_t>(std::max(length, 0));
    const bool words = HasWordOrder(length);
    std::vector<uint8_t> order(n, 0);
    switch (GetFormat()) {
    case SERIAL_BINARY:
        if (IsDecimal())
            return EncodeDecimalBinary(text, length, bytes);
        // Hex binary packs two digits into a byte just as BCD does: "1A2B" gives 1A 2B.
        [[fallthrough]];
    case SERIAL_BCD:
    case SERIAL_PIC:
        for (size_t i = 0; i < n; ++i)
            order[i] = static_cast<uint8_t>(DigitValue(At(text, 2 * i)) << 4 |
                                            DigitValue(At(text, 2 * i + 1)));
        // PIC mode keeps each word's bytes as the text has them.
        if (GetFormat() == SERIAL_PIC)
            bytes = Arrange(order, true, IsMsFirst(), true);
        else
            bytes = Arrange(order, words, IsMsFirst(), IsMsByteFirst());
        return true;
    case SERIAL_ASCII_DECIMAL:
    case SERIAL_NIBBLE:
        for (size_t i = 0; i < n; ++i) {
            const char c = At(text, i);
            // "12" becomes 01 02 as nibbles but 31 32 in ASCII, where the character code itself is
            // stored.
            order[i] = static_cast<uint8_t>(GetFormat() == SERIAL_NIBBLE ? DigitValue(c) : c);
        }
        bytes = Arrange(order, words, IsMsFirst(), IsMsByteFirst());
        return true;
    case SERIAL_UNICODE_DECIMAL:
    case SERIAL_UNICODE_HEX:
        // Each character a 16-bit unit: its high byte 0, its low byte the character's code.
        for (size_t i = 0; i + 1 < n; i += 2)
            order[i + 1] = static_cast<uint8_t>(At(text, i / 2));
        // Always arranged as words, since a character spans two bytes. "1A" in 4 bytes is 00 31 00
        // 41 before this step, and 41 00 31 00 when neither order flag is set.
        bytes = Arrange(order, true, IsMsFirst(), IsMsByteFirst());
        return true;
    default:
        // A format no dialog offers leaves the bytes as they were read.
        bytes.resize(n, 0);
        return true;
    }
}

// Counts from the last character and moves left only while there is a carry: decimal "0199"
// becomes "0200", hex "09FF" becomes "0A00". The length never changes, so "9999" wraps to "0000"
// without any sign to the caller.
std::string CSerialEncoding::Advance(std::string text) const {
    // In PIC mode the carry jumps over the first two characters of every four: "340034FF" becomes
    // "34013400".
    const bool pic = GetFormat() == SERIAL_PIC;
    for (size_t i = text.size(); i-- > 0;) {
        char& c = text[i];
        if (IsDecimal()) {
            if (c != '9') {
                ++c;
                break;
            }
            c = '0';
            continue;
        }
        // PIC mode counts in the second byte of each word; the first stays as typed.
        if (pic && (i / 2) % 2 == 0)
            continue;
        // The character after '9' is not 'A', so this step cannot be a plain increment.
        if (c == '9') {
            c = 'A';
            break;
        }
        if (c != 'F') {
            ++c;
            break;
        }
        c = '0';
    }
    return text;
}
