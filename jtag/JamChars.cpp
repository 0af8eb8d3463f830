/*
 * Compares texts and reads numbers byte by byte, by the locale-free character classes alone.
 */
#include "jtag/JamChars.h"

#include <cstdint>

bool JamEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // The casts keep bytes above 127 from reaching the classes as negative numbers where char is
    // signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (JamToupper(static_cast<unsigned char>(a[i])) !=
            JamToupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int JamAtoi(const std::string& text, size_t from) {
    uint32_t value = 0;
    for (size_t i = from; i < text.size() && JamIsdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int>(value);
}
