/*
 * Reads hex fields out of reply lines. On failure both functions leave their outputs untouched.
 */
#include "link/HexFields.h"

#include "platform/TextUtil.h"

bool ScanHex(const std::string& line, size_t& pos, int width, uint32_t& value) {
    size_t p = pos;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    uint32_t v = 0;
    int digits = 0;
    // With width 4, " 1F2G" gives 0x1F2 and stops at the G; "12345" gives 0x1234 and leaves the 5
    // for the next field.
    while (digits < width && p < line.size() && HexDigitValue(line[p]) >= 0) {
        v = (v << 4) | static_cast<uint32_t>(HexDigitValue(line[p]));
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
    if (pos + 2 > line.size() || HexDigitValue(line[pos]) < 0 || HexDigitValue(line[pos + 1]) < 0)
        return false;
    value = static_cast<uint32_t>(HexDigitValue(line[pos]) * 16 + HexDigitValue(line[pos + 1]));
    return true;
}
