/*
 * Turns typed text into a 32-bit address and a value back into text; typing and showing both go
 * through the one parser.
 */
#include "controllers/HexAddressEdit.h"

#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {
constexpr size_t kDigits = 8;
} // namespace

bool CHexAddressEdit::ParseAddress(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > kDigits)
        return false;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = HexDigitValue(static_cast<unsigned char>(c));
        if (digit < 0)
            return false;
        // Four bits a digit: "1F" gives 1, then 1 << 4 | 15 = 31. Eight digits fill the 32 bits
        // exactly, so the length check above keeps this shift from losing any.
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}

bool CHexAddressEdit::Typed(const std::string& text) {
    if (text.empty()) {
        m_text.clear();
        return true;
    }
    uint32_t value = 0;
    if (!ParseAddress(text, value)) {
        MessageBeep(BeepKind::Asterisk);
        return false;
    }
    m_text = text;
    m_value = value;
    return true;
}

void CHexAddressEdit::Show(uint32_t value) {
    m_value = value;
    uint32_t shown = 0;
    // An empty text fails the parse, so it too is rewritten; "1f" stays for 0x1F.
    if (!ParseAddress(m_text, shown) || shown != value)
        m_text = Format("%08X", value);
}
