/*
 * Serves the program text by position; reads check both bounds because a new image keeps the old
 * position, which may lie beyond its end.
 */
#include "jtag/JamText.h"

void CJamText::JamSetProgramBuffer(const char* text, int32_t size) {
    m_text = reinterpret_cast<const unsigned char*>(text);
    m_size = text && size > 0 ? size : 0;
}

int CJamText::JamGetc() {
    if (m_position < 0 || m_position >= m_size)
        return -1;
    return m_text[m_position++];
}

int CJamText::JamSeek(int32_t position) {
    if (position < 0 || position >= m_size)
        return -1;
    m_position = position;
    return 0;
}
