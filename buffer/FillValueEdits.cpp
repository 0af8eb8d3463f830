/*
 * Keeps one 16-bit word as the value behind both edits and derives the byte from it. Show has to
 * run before the texts are read, since construction leaves them empty. An accepted change updates
 * the word, keeps the text as typed and rewrites just the other edit.
 */
#include "buffer/FillValueEdits.h"

#include "buffer/ObjFileTypes.h"
#include "platform/DataExchange.h"
#include "platform/TextUtil.h"

void CFillValueEdits::Show(uint16_t blank) {
    if (m_mode != FILL_CUSTOM) {
        m_mode = FILL_AS_DEVICE;
        m_word = blank;
    }
    ShowWord();
    ShowByte();
}

void CFillValueEdits::ChooseMode(int mode, uint16_t blank) {
    m_mode = mode == FILL_CUSTOM ? FILL_CUSTOM : FILL_AS_DEVICE;
    Show(blank);
}

bool CFillValueEdits::TypeWord(const std::string& text) {
    std::string typed = text;
    uint32_t value = m_word;
    if (!ParseHexEdit(typed, value, true)) {
        m_wordText = typed;
        return false;
    }
    m_word = static_cast<uint16_t>(value);
    m_wordText = text;
    ShowByte();
    return true;
}

bool CFillValueEdits::TypeByte(const std::string& text) {
    std::string typed = text;
    uint32_t value = GetByte();
    if (!ParseHexEdit(typed, value, false)) {
        m_byteText = typed;
        return false;
    }
    // The high byte stays: typing "34" over 0x12FF gives 0x1234.
    m_word = static_cast<uint16_t>((m_word & 0xFF00) | (value & 0xFF));
    m_byteText = text;
    ShowWord();
    return true;
}

void CFillValueEdits::ShowWord() { m_wordText = Format("%04X", m_word); }

void CFillValueEdits::ShowByte() { m_byteText = Format("%02X", GetByte()); }
