/*
 * Searches the text for ACTION and returns the identifier behind it, one per call, resuming where
 * the last call stopped.
 */
#include "jtag/JamActionScanner.h"

#include "jtag/JamChars.h"

bool CJamActionScanner::FindNextAction(std::string& name) {
    static const char kWord[] = "ACTION";
    const auto at = [this](int32_t i) { return static_cast<unsigned char>(m_text[i]); };
    // m_end is the last byte's own offset, so a match needs two more bytes after the six letters.
    for (; m_text && m_position + 7 <= m_end; ++m_position) {
        int matched = 0;
        while (matched < 6 && JamToupper(at(m_position + matched)) == kWord[matched])
            ++matched;
        if (matched < 6)
            continue;
        int32_t p = m_position + 6;
        while (p <= m_end && (at(p) == ' ' || at(p) == '\t' || at(p) == '\r' || at(p) == '\n'))
            ++p;
        name.clear();
        for (; p <= m_end && JamIsNameChar(at(p)); ++p)
            if (name.size() < kMaxName)
                name.push_back(static_cast<char>(at(p)));
        m_position = p;
        return true;
    }
    return false;
}
