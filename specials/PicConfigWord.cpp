/*
 * Holds the PIC configuration words and the user ID in memory between a load from the special
 * bytes and a store back to them. Both words share one 32-bit value, so a setting of the layout
 * can reach either of them by bit number. Selections and ID edits change only the held data; the
 * bytes stay as they are until Store writes them. A separate copy of the words feeds the text
 * display.
 */
#include "specials/PicConfigWord.h"

#include "specials/UserIdText.h"

#include <cstdio>

namespace {
constexpr uint8_t kIdHigh = 0x3F, kIdLowBase = 0xF0;
constexpr uint32_t kUnusedBits = 0xC000; // bits 15 and 14 of a 14-bit word
} // namespace

CPicConfigWord::CPicConfigWord(int variant) : m_layout(GetPicWordLayout(variant)) {}

bool CPicConfigWord::Load(ISpecialBytes& bytes) {
    std::array<uint8_t, 8> id{};
    uint8_t word[2] = {}, second[2] = {};
    for (uint32_t i = 0; i < id.size(); ++i)
        if (!bytes.Read(kIdAddress + i, &id[i], 1))
            return false;
    if (!bytes.Read(kWordAddress, &word[0], 1) || !bytes.Read(kWordAddress + 1, &word[1], 1))
        return false;
    if (m_layout.hasSecondWord && (!bytes.Read(kSecondWordAddress, &second[0], 1) ||
                                   !bytes.Read(kSecondWordAddress + 1, &second[1], 1)))
        return false;
    // The members are set only here, after every read into the locals has succeeded.
    m_id = id;
    m_words = (static_cast<uint32_t>(second[0]) << 24) | (static_cast<uint32_t>(second[1]) << 16) |
              (static_cast<uint32_t>(word[0]) << 8) | word[1];
    m_shown = m_words;
    m_loaded = true;
    return true;
}

bool CPicConfigWord::Store(ISpecialBytes& bytes, bool ramOrder) {
    // Copied before the masks below: without clearBit6, a first word of 0xFFFF stays on display as
    // FFFF while 0x3FFF goes out as the bytes 3F, FF. Bits 16 to 31 are not masked.
    m_shown = m_words;
    m_words &= ~kUnusedBits;
    if (m_layout.clearBit6)
        m_words &= ~0x40u;
    const uint8_t word[2] = {static_cast<uint8_t>(m_words >> 8), static_cast<uint8_t>(m_words)};
    const uint8_t second[2] = {static_cast<uint8_t>(m_words >> 24),
                               static_cast<uint8_t>(m_words >> 16)};
    auto writeId = [&] {
        for (uint32_t i = 0; i < m_id.size(); ++i)
            if (!bytes.Write(kIdAddress + i, &m_id[i], 1))
                return false;
        return true;
    };
    auto writeWords = [&] {
        if (!bytes.Write(kWordAddress, &word[0], 1) || !bytes.Write(kWordAddress + 1, &word[1], 1))
            return false;
        return !m_layout.hasSecondWord || (bytes.Write(kSecondWordAddress, &second[0], 1) &&
                                           bytes.Write(kSecondWordAddress + 1, &second[1], 1));
    };
    return ramOrder ? writeWords() && writeId() : writeId() && writeWords();
}

int CPicConfigWord::Selection(PicSetting s) const {
    return m_loaded ? PicSettingItem(m_layout, s, m_words) : -1;
}

void CPicConfigWord::Select(PicSetting s, int item) {
    m_words = PicSettingEncode(m_layout, s, m_words, item);
}

// Each digit takes one byte pair, the first digit in the lowest pair: 12AB becomes 3F F1 3F F2 3F
// FA 3F FB. UserId reverses this from the low nibbles of the odd bytes.
bool CPicConfigWord::EditUserId(const std::string& text) {
    const auto value = ParseUserId(text, 4);
    if (!value)
        return false;
    for (int i = 0; i < 4; ++i) {
        m_id[2 * i] = kIdHigh;
        m_id[2 * i + 1] = static_cast<uint8_t>(kIdLowBase | ((*value >> (12 - 4 * i)) & 0xF));
    }
    return true;
}

uint32_t CPicConfigWord::UserId() const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 4) | (m_id[2 * i + 1] & 0xFu);
    return value;
}

std::string CPicConfigWord::UserIdText() const {
    return m_loaded ? FormatUserId(UserId(), 4) : "FFFF";
}

std::string CPicConfigWord::WordText() const {
    char text[16];
    // The first word comes before the slash, although it is the low half of the value.
    if (m_layout.hasSecondWord)
        std::snprintf(text, sizeof text, "%04X/%04X", m_shown & 0xFFFF, m_shown >> 16);
    else
        std::snprintf(text, sizeof text, "%04X", m_shown & 0xFFFF);
    return text;
}
