/*
 * Keeps a map from each target bit to its source and applies it to elements. The edits and boxes
 * change one entry, the buttons rewrite the entries below the width, and Arrange reads the result.
 * Source and complement share one code, so bit 5 is 5 and its complement 37; the forced codes 64
 * and 65 lie above both and are tested before a code is taken apart.
 */
#include "view/ArrangeBitsDlg.h"

#include "platform/StringTable.h"

#include <cctype>
#include <utility>

namespace {

constexpr uint32_t IDS_ARRANGE_EXPLANATION = 3542;

// A text that reads as exactly one decimal number, blanks before it allowed (as "%d%c" reads
// one item).
bool ReadDecimal(const std::string& text, int& value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Nothing is left after the blanks and the sign: an empty text or a lone "-" is no number.
    if (i == text.size())
        return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        // Checked before the next digit is added, so v never passes 10009 and cannot overflow
        // however long the text is. A blank after the number is refused too.
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || v > 1000)
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

} // namespace

CArrangeBitsDlg::CArrangeBitsDlg(int widthBits) : m_width(widthBits) { ClearTransform(); }

std::string CArrangeBitsDlg::Explanation() { return LoadString(IDS_ARRANGE_EXPLANATION); }

std::string CArrangeBitsDlg::EditText(int t, const std::string& current) const {
    const int code = m_map[t];
    if (code == kForceZero)
        return "F";
    if (code == kForceOne)
        return "T";
    const int bit = code & 31;
    int shown = -1;
    // Keeps " 5" or "05" as typed when the bit is 5, so that the edit is not rewritten under the
    // user.
    if (ReadDecimal(current, shown) && shown == bit)
        return current;
    return std::to_string(bit);
}

bool CArrangeBitsDlg::IsComplemented(int t) const {
    const int code = m_map[t];
    return code != kForceZero && code != kForceOne && (code & kComplement) != 0;
}

void CArrangeBitsDlg::EditBit(int t, const std::string& text, bool complemented) {
    if (text == "F" || text == "f") {
        m_map[t] = kForceZero;
        return;
    }
    if (text == "T" || text == "t") {
        m_map[t] = kForceOne;
        return;
    }
    int bit = -1;
    // A refused text leaves the entry as it was, and EditText then shows the old source again.
    if (ReadDecimal(text, bit) && bit >= 0 && bit < m_width)
        m_map[t] = bit + (complemented ? kComplement : 0);
}

void CArrangeBitsDlg::CheckBit(int t, bool checked) {
    int& code = m_map[t];
    if (code == kForceZero || code == kForceOne)
        return;
    // The old flag is cleared before the new one is set, so checking twice is the same as checking
    // once.
    code = (code & ~kComplement) | (checked ? kComplement : 0);
}

void CArrangeBitsDlg::ClearTransform() {
    // Sets all 32 entries, also those from the width up, which the other buttons leave alone.
    for (int t = 0; t < kBits; ++t)
        m_map[t] = t;
}

void CArrangeBitsDlg::ReverseBits() {
    // A copy is needed because the loop overwrites entries that it still has to read. With width
    // 8, target 0 takes old entry 7 and target 7 old entry 0; complements and forced bits move
    // along.
    const std::array<int, kBits> old = m_map;
    for (int t = 0; t < m_width; ++t)
        m_map[t] = old[m_width - 1 - t];
}

void CArrangeBitsDlg::InvertPolarity() {
    for (int t = 0; t < m_width; ++t) {
        int& code = m_map[t];
        if (code == kForceZero)
            code = kForceOne;
        else if (code == kForceOne)
            code = kForceZero;
        else
            code ^= kComplement;
    }
}

void CArrangeBitsDlg::SwapNibbles() {
    // Swaps within each byte: entries 0 to 3 with 4 to 7, then 8 to 11 with 12 to 15, and so on.
    for (int base = 0; base < m_width; base += 8)
        for (int i = 0; i < 4; ++i)
            std::swap(m_map[base + i], m_map[base + 4 + i]);
}

void CArrangeBitsDlg::SwapWords() {
    // An element of 8 or 16 bits has no second word; swapping would bring in entries from outside
    // it.
    if (m_width <= 16)
        return;
    for (int t = 0; t < 16; ++t)
        std::swap(m_map[t], m_map[16 + t]);
}

uint32_t CArrangeBitsDlg::Arrange(uint32_t value) const {
    uint32_t result = 0;
    for (int t = 0; t < m_width; ++t) {
        const int code = m_map[t];
        uint32_t bit = 0;
        // A forced 0 matches neither branch and leaves the bit at 0. With width 8 and the map
        // reversed, 0x01 gives 0x80: target 7 reads source 0.
        if (code == kForceOne) {
            bit = 1;
        } else if (code < kForceZero) {
            // A source bit outside the element reads as 0, and so does its complement.
            const int source = code & 31;
            if (source < m_width)
                bit = (value >> source & 1) ^ ((code & kComplement) ? 1 : 0);
        }
        result |= bit << t;
    }
    return result;
}
