/*
 * Reads numbers from fixed-width hex fields by position and writes them by appending.
 */
#include "emulator/EmulatorText.h"

#include <cstdio>

bool ParseHex(const std::string& line, size_t pos, size_t width, uint32_t& value) {
    // More than 8 digits would overflow the 32-bit result. On failure value keeps what it held.
    if (pos + width > line.size() || width == 0 || width > 8)
        return false;
    uint32_t v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        const char c = line[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0)
            return false;
        v = (v << 4) | static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}

std::string Hex(const std::string& prefix, uint32_t value, int width) {
    char buffer[16];
    // The width is a minimum: 0x5 at width 2 gives "05", but 0x123 gives "123".
    std::snprintf(buffer, sizeof buffer, "%0*X", width, static_cast<unsigned>(value));
    return prefix + buffer;
}
