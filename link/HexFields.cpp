#include "link/HexFields.h"

namespace {
int Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool ScanHex(const std::string& line, size_t& pos, int width, uint32_t& value) {
    size_t p = pos;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    uint32_t v = 0;
    int digits = 0;
    while (digits < width && p < line.size() && Digit(line[p]) >= 0) {
        v = (v << 4) | static_cast<uint32_t>(Digit(line[p]));
        ++p;
        ++digits;
    }
    if (!digits)
        return false;
    value = v;
    pos = p;
    return true;
}

bool HexPair(const std::string& line, size_t pos, uint32_t& value) {
    if (pos + 2 > line.size() || Digit(line[pos]) < 0 || Digit(line[pos + 1]) < 0)
        return false;
    value = static_cast<uint32_t>(Digit(line[pos]) * 16 + Digit(line[pos + 1]));
    return true;
}
