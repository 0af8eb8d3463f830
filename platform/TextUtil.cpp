/*
 * Converts, compares, checks and cuts texts held as bytes. Letter case is changed for ASCII
 * letters alone, independent of the locale. The UTF-8 functions share one decoder, Utf8Length,
 * which judges the character at a given position: IsUtf8 rejects a text at the first byte it
 * cannot accept, while Utf8Prefix steps over such a byte.
 */
#include "platform/TextUtil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {
// Bytes outside A to Z pass unchanged, so the bytes of multi-byte UTF-8 characters are never
// altered.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
} // namespace

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string_view TrimRight(std::string_view text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

int HexDigitValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and the writing call below
    // keeps the original.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        // One byte more than the text, for the null that vsnprintf writes; the second resize cuts
        // it off. An empty result or a format error skips this and gives an empty string.
        out.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(size));
    }
    va_end(args);
    return out;
}

std::string OneLine(std::string_view text, std::string_view separator) {
    std::string joined;
    size_t start = 0;
    // The text's end closes the last line too, and start then passes the size, which ends the
    // loop. CR LF leaves an empty piece between its two bytes, which drops out: "a\r\n\r\nb"
    // joined by ", " gives "a, b".
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty()) {
            if (!joined.empty())
                joined += separator;
            joined += line;
        }
        start = end + 1;
    }
    return joined;
}

namespace {
// The bytes of the UTF-8 character that starts at text[at], or 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and leads
    // above F4 because they would pass 10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's are no characters.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0
    // 80 to the surrogate D800.
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}
} // namespace

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8Length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // The top two bits go into the lead byte and the low six into the next: E9 becomes C3
            // A9.
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string Utf8Prefix(std::string_view text, size_t characters, size_t bytes) {
    size_t at = 0;
    for (size_t count = 0; count < characters && at < text.size(); ++count) {
        // A byte that starts no character counts as one of its own.
        const size_t length = std::max<size_t>(Utf8Length(text, at), 1);
        // A character that would pass the byte limit is left out whole: "é" takes two bytes, so
        // "aé" cut to 2 bytes gives "a".
        if (at + length > bytes)
            break;
        at += length;
    }
    return std::string(text.substr(0, at));
}
