#include "specials/UserIdText.h"

#include <cctype>
#include <cstdio>

std::optional<uint32_t> ParseUserId(const std::string& text, int maxDigits) {
    if (text.empty() || static_cast<int>(text.size()) > maxDigits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        const int up = std::toupper(static_cast<unsigned char>(c));
        value = (value << 4) | static_cast<uint32_t>(up <= '9' ? up - '0' : up - 'A' + 10);
    }
    return value;
}

std::string FormatUserId(uint32_t value, int maxDigits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", maxDigits, value);
    return text;
}
