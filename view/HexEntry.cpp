/*
 * Parses and formats hex numbers of limited width, and gives an edit its last good value back when
 * the typed text does not fit.
 */
#include "view/HexEntry.h"

#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace HexEntry {

bool Read(const std::string& text, int digits, uint32_t& value) {
    // Up to eight digits fit the 32-bit result without losing bits in the shifts.
    if (text.empty() || text.size() > static_cast<size_t>(digits))
        return false;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}

// 0x1F with 4 digits gives "001F".
std::string Shown(uint32_t value, int digits) { return Format("%0*X", digits, value); }

Result Edit(const std::string& text, int digits, uint32_t maximum, uint32_t& value) {
    const std::string upper = ToUpperAscii(text);
    uint32_t typed = 0;
    // An empty text fails Read too, so emptying the edit brings the old value back.
    if (!Read(upper, digits, typed) || typed > maximum) {
        MessageBeep(BeepKind::Asterisk);
        return {Shown(value, digits), true};
    }
    value = typed;
    return {upper, false};
}

} // namespace HexEntry
