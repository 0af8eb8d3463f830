/*
 * Converts dialog fields between text and numbers. Values are written only after the whole text
 * has passed, so a refused entry leaves the old value intact, and ParseHexEdit relies on that to
 * restore its field.
 */
#include "platform/DataExchange.h"

#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <charconv>

namespace {
constexpr const char* kBadAddress = "Hexadecimal Address is not valid\nPlease re-enter";
} // namespace

bool ParseHexDigits(std::string_view text, int maxDigits, uint32_t& value) {
    if (text.empty() || text.size() > static_cast<size_t>(maxDigits))
        return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit = HexDigitValue(static_cast<unsigned char>(c));
        if (digit < 0)
            return false;
        // Each digit adds four bits: "1F" gives 1, then 16 + 15 = 31. Eight digits fill the 32
        // bits, so maxDigits must not exceed 8.
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}

bool DDX_HexAddress(bool save, std::string& text, uint32_t& address) {
    if (!save) {
        text = Format("%08X", address);
        return true;
    }
    text = ToUpperAscii(text);
    if (ParseHexDigits(text, 8, address))
        return true;
    MessageBoxText(kBadAddress, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool ParseHexEdit(std::string& text, uint32_t& value, bool word) {
    if (ParseHexDigits(ToUpperAscii(text), word ? 4 : 2, value))
        return true;
    // Masked to the field's width: an old value of 0x1FF comes back as "FF" in a byte field.
    text = word ? Format("%04X", value & 0xFFFF) : Format("%02X", value & 0xFF);
    MessageBeep(BeepKind::Asterisk);
    return false;
}

bool DDX_IntRange(bool save, std::string& text, int& value, int lo, int hi) {
    if (!save) {
        text = Format("%d", value);
        return true;
    }
    std::string_view digits = text;
    // from_chars takes a minus but no plus, so a plus is stripped first; "+-5" is then refused by
    // the last test below, and "12a" because parsing stops early.
    bool plus = !digits.empty() && digits.front() == '+';
    if (plus)
        digits.remove_prefix(1);
    int v = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, v);
    bool number =
        !digits.empty() && error == std::errc() && stop == end && !(plus && digits.front() == '-');
    if (number && v >= lo && v <= hi) {
        value = v;
        return true;
    }
    MessageBoxText(Format("Please enter an integer between %d and %d.", lo, hi), MsgButtons::Ok,
                   MsgIcon::Exclamation);
    return false;
}
