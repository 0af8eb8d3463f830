#pragma once
// The player's own character classes, independent of any locale: JAM text is read the same
// whatever the user's language settings are. Characters are taken as 0..255.

#include <string>

inline int JamToupper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
inline bool JamIscntrl(int c) { return (c >= 0 && c <= 31) || c == 127; }
inline bool JamIsalpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool JamIsdigit(int c) { return c >= '0' && c <= '9'; }
inline bool JamIsalnum(int c) { return JamIsalpha(c) || JamIsdigit(c); }
inline bool JamIsspace(int c) { return (c >= 9 && c <= 13) || c == ' '; }
inline bool JamIsNameChar(int c) { return JamIsalnum(c) || c == '_'; }
inline bool JamIsxdigit(int c) {
    return JamIsdigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The value of a hexadecimal digit, -1 for any other character.
inline int JamHexCharValue(int c) {
    if (JamIsdigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Compares two texts without regard to case (a-z folded to A-Z only).
bool JamEqualNoCase(const std::string& a, const std::string& b);
// The value of leading decimal digits, without sign or white space; 0 when there are none.
// Accumulates modulo 2^32.
int JamAtoi(const std::string& text, size_t from = 0);
