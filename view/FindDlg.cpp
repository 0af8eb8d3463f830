/*
 * Turns typed hex or character text into the elements of a search pattern and turns those elements
 * back into text. Both edit methods work on the same array and length: a valid text sets its
 * element, an empty one cuts the pattern short, and any other beeps and leaves the pattern alone.
 */
#include "view/FindDlg.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/HexEntry.h"

namespace {
constexpr uint32_t IDS_FIND_EXPLANATION = 3543;
} // namespace

std::string CFindDlg::Explanation() { return LoadString(IDS_FIND_EXPLANATION); }

std::vector<uint8_t> CFindDlg::PatternBytes() const {
    std::vector<uint8_t> bytes;
    // Shifting from the top byte down makes the order independent of the machine: the 16-bit
    // element 0x1234 gives 0x12, then 0x34.
    for (int i = 0; i < m_length; ++i)
        for (int b = Bytes() - 1; b >= 0; --b)
            bytes.push_back(static_cast<uint8_t>(m_pattern[i] >> (8 * b)));
    return bytes;
}

void CFindDlg::Took(int index) {
    // Setting an element past the end takes in the gap before it: with length 2, index 5 makes the
    // length 6, and elements 2 to 4 count with the values the array holds.
    if (index >= m_length)
        m_length = index + 1;
}

void CFindDlg::Cleared(int index) {
    // Clearing an element drops the later ones as well, but their values stay in the array.
    if (index < m_length)
        m_length = index;
}

CFindDlg::EditOutcome CFindDlg::EditHex(int index, const std::string& text, bool typed) {
    EditOutcome outcome;
    const std::string upper = ToUpperAscii(text);
    uint32_t value = 0;
    if (upper.empty())
        Cleared(index);
    else if (HexEntry::Read(upper, HexLimit(), value)) {
        m_pattern[index] = value;
        Took(index);
    } else {
        outcome.beep = true;
        MessageBeep(BeepKind::Asterisk);
    }
    // HexText returns a short text as typed, so in a byte pattern "5" stays put and "05" moves the
    // focus on.
    outcome.advance = !outcome.beep && typed && index < kMaxElements - 1 &&
                      HexText(index, upper).size() == static_cast<size_t>(HexLimit());
    return outcome;
}

CFindDlg::EditOutcome CFindDlg::EditChars(int index, const std::string& text, bool typed) {
    EditOutcome outcome;
    if (text.empty()) {
        Cleared(index);
    } else if (text.size() == static_cast<size_t>(Bytes())) {
        // The placeholder stands for a byte that cannot be shown. Storing it would turn an 0x05
        // shown that way into 0xB7, so the old value stays.
        if (m_bits == 8 && text[0] != kPlaceholder)
            m_pattern[index] = static_cast<uint8_t>(text[0]);
        Took(index);
    } else {
        outcome.beep = true;
        MessageBeep(BeepKind::Asterisk);
    }
    outcome.advance = !outcome.beep && typed && index < kMaxElements - 1 &&
                      CharText(index).size() == static_cast<size_t>(Bytes());
    return outcome;
}

void CFindDlg::Clear() {
    m_length = 0;
    m_pattern.fill(0);
}

std::string CFindDlg::HexText(int index, const std::string& current) const {
    if (index >= m_length)
        return {};
    uint32_t shown = 0;
    if (HexEntry::Read(current, HexLimit(), shown) && shown == m_pattern[index])
        return current;
    return HexEntry::Shown(m_pattern[index], HexLimit());
}

std::string CFindDlg::CharText(int index) const {
    if (index >= m_length)
        return {};
    std::string text;
    for (int b = Bytes() - 1; b >= 0; --b) {
        const auto c = static_cast<uint8_t>(m_pattern[index] >> (8 * b));
        text += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : kPlaceholder;
    }
    return text;
}
